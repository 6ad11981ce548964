#pragma once

#include "Scripts/CharacterModel/Character/CharacterModelComponent.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/Game/MainGameController.h"
#include "Scripts/WidgetKit/Controls/UIProgressBar.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UISpriteBase.h"

#include <string>
#include <vector>

namespace TouchGameSample
{
// Logs the main screen's session, one "main: frame N: ..." line a change, in the frame it is seen after
// every Update (Samples/check-touchgame.sh compares them with expected-main.txt): the coins, the unlocks
// and the variant of the settings, the coin label, the clock's two labels, the balloon's text, each
// watched object shown or hidden, each watched label's text, the controller's information state,
// whether the input is held, and the fade overlay's alpha in each of alphaFrames. At its first frame it logs
// the bonus time the start-up loaded. It logs the volumes and the settings panel (closed at scale 0,
// open at 1, moving between), the screen's size and mode, what its two sliders show (again the frame after
// the panel opened), the pinch camera's size and position, the bonus bar's fill amount and where the hint
// arrow comes to rest. In each of drawnFrames it logs the listed parameters and part opacities the
// character's last update left, drawn in the frame before, as "character: frame N drawn NAME=V ... parts
// NAME=O ..." (orvel-sample-check --character-model-pixels reads them). At lastFrame it quits; the main
// screen saves on the way out.
class MainProbe : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(MainProbe, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;

public:
    Ref<WidgetKit::UILabel> coinLabel;
    Ref<WidgetKit::UILabel> speech;
    Ref<WidgetKit::UILabel> periodLabel;
    Ref<WidgetKit::UILabel> timeLabel;
    Ref<TouchGame::MainGameController> controller;
    Ref<calvex::Array<Ref<OrvelEngine::GameObject>>> watched;
    Ref<calvex::Array<Ref<WidgetKit::UILabel>>> labels;
    Ref<WidgetKit::UIWidget> fade;
    Ref<calvex::Array<int32_t>> alphaFrames;
    Ref<OrvelEngine::GameObject> settingsPanel;
    Ref<WidgetKit::UIProgressBar> seSlider;
    Ref<WidgetKit::UIProgressBar> bgmSlider;
    Ref<OrvelEngine::Camera> pinchCamera;
    Ref<WidgetKit::UISpriteBase> bonusFill;
    Ref<OrvelEngine::Transform> hintArrow;
    Ref<Puppet::CharacterModelComponent> character;
    Ref<calvex::Array<int32_t>> drawnFrames;
    Ref<calvex::Array<Ref<calvex::String>>> parameters;
    Ref<calvex::Array<Ref<calvex::String>>> parts;
    int32_t lastFrame;

    void Update();
    void LateUpdate();

private:
    void Report(const std::string& what, const std::string& now, std::string& before);
    void LogDrawn();
    std::string Settings() const;

    int32_t m_Frames = 0;
    std::string m_Settings;
    std::string m_Coins;
    std::string m_Speech;
    std::string m_Clock;
    std::string m_InfoState;
    std::string m_Input;
    std::vector<std::string> m_Shown;
    std::vector<std::string> m_Labels;
    std::string m_Volumes;
    std::string m_Panel;
    std::string m_Sliders;
    std::string m_Camera;
    std::string m_Screen;
    int32_t m_OpenedAt = -2;
    std::string m_Fill;
    std::string m_ArrowMoving;
    std::string m_Arrow;
};
} // namespace TouchGameSample
