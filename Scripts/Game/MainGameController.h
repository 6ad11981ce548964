#pragma once

#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/Audio/AudioSource.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace Puppet
{
class CharacterModel;
}
namespace WidgetKit
{
class UILabel;
class UIWidget;
} // namespace WidgetKit

namespace TouchGame
{
class InfoPopup;
class ItemCatalog;
class ItemPopup;
class SpeechLabel;

// The main screen's panels, shown and hidden by activating their objects; a missing one is ignored.
class PanelSet : public calvex::MObject
{
    CALVEX_CLASS(PanelSet, calvex::MObject);

public:
    calvex::Ref<OrvelEngine::GameObject> menuPanel;
    calvex::Ref<OrvelEngine::GameObject> pausingPanel;
    calvex::Ref<OrvelEngine::GameObject> panelA;
    calvex::Ref<OrvelEngine::GameObject> infoListPanel;
    calvex::Ref<OrvelEngine::GameObject> bonusReadyPanel;
    calvex::Ref<OrvelEngine::GameObject> panelB;
    calvex::Ref<OrvelEngine::GameObject> infoDetailPanel;
    calvex::Ref<OrvelEngine::GameObject> bonusTakenPanel;
    calvex::Ref<OrvelEngine::GameObject> fadeOverlay;
    calvex::Ref<SpeechLabel> speechBalloon;

    virtual void ShowPanel(const calvex::Ref<OrvelEngine::GameObject>& panel, bool show);
};

// The main screen: the coin balance and its bar, the nine item and nine information buttons, the bonus
// (due 1 h 30 min after it was last taken), the menu and panels, the clock, the character's speech
// balloon and the tap reaction. It is the live `instance` while enabled and saves the game when the
// application quits, pauses or loses focus and when it is destroyed. Every coin change goes through
// AddCoins, which saturates at the int limits (a balance may go negative).
class MainGameController : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(MainGameController, OrvelEngine::MonoBehaviour);

public:
    static inline calvex::Ref<MainGameController> instance;

    calvex::Ref<PanelSet> panels;
    calvex::Ref<ItemPopup> buyPopup;
    calvex::Ref<ItemPopup> usePopup;
    calvex::Ref<ItemPopup> messagePopup;
    calvex::Ref<OrvelEngine::Component> bonusNotReadyMarker;
    calvex::Ref<OrvelEngine::Component> secondaryScreen;
    calvex::Ref<InfoPopup> infoPopup;
    calvex::Ref<OrvelEngine::GameObject> bonusTakenMarker;
    calvex::Ref<OrvelEngine::GameObject> bonusButton;
    calvex::Ref<WidgetKit::UILabel> coinLabel;
    calvex::Ref<ItemCatalog> itemCatalog;
    calvex::Ref<calvex::List<calvex::Ref<OrvelEngine::AudioSource>>> soundSources;
    calvex::Ref<WidgetKit::UILabel> periodLabel;
    calvex::Ref<WidgetKit::UILabel> timeLabel;
    bool menuClosed;
    int32_t infoState;
    calvex::Ref<WidgetKit::UIWidget> coinBar;
    calvex::Ref<OrvelEngine::AnimationCurve> coinBarCurve;
    int32_t coinBarWidth;

    // The model of the settings' current character, or null.
    static calvex::Ref<Puppet::CharacterModel> CurrentModel();
    // The character's reaction group of a season: the second and third seasonal groups for 2 and 3, the
    // first for every other value.
    static const char* ReactionGroupOf(int32_t season);

    void Ctor();
    void Start();
    void OnEnable();
    void OnDisable();
    void OnApplicationQuit();
    void OnDestroy();
    void OnApplicationFocus(bool focus);
    void OnApplicationPause(bool pause);

    // Nothing without a coin label.
    void AddCoins(int32_t amount);
    void AddCoinsWithReaction(int32_t amount);
    void ShowMessage(const calvex::Ref<calvex::String>& text, bool showOk);
    void ApplySoundVolume(float volume);
    void CheckBonus();
    void MakeBonusAvailable();
    void TakeBonus();
    // Indexes outside 0..8, and items without a record, open nothing.
    void OnItemButton(int32_t index);
    void OnItemButton0();
    void OnItemButton1();
    void OnItemButton2();
    void OnItemButton3();
    void OnItemButton4();
    void OnItemButton5();
    void OnItemButton6();
    void OnItemButton7();
    void OnItemButton8();
    void ShowInfo(const calvex::Ref<calvex::String>& pictureId, const calvex::Ref<calvex::String>& textKey);
    // Information button 0..8; other indexes show nothing.
    void OnInfoButton(int32_t index);
    void OnInfoButton0();
    void OnInfoButton1();
    void OnInfoButton2();
    void OnInfoButton3();
    void OnInfoButton4();
    void OnInfoButton5();
    void OnInfoButton6();
    void OnInfoButton7();
    void OnInfoButton8();
    void CloseTopPopup();
    void ToggleMenu();
    void CloseMenu();
    void OpenPausingPanel();
    void ClosePausingPanel();
    void ShowPanelA();
    void HidePanelA();
    void ShowPanelB();
    void HidePanelB();
    void OpenInfoList();
    void InfoBack();
    void ShowSecondaryScreen();
    void UpdateClock();
    void OnSpeech(calvex::Ref<calvex::String> text);
    // Shows the fade overlay fading out over the seconds given, and hides it when done.
    void Fade(float seconds);

private:
    void HideFadeOverlay();
    void RestoreCoinBar();
};
} // namespace TouchGame
