/*
 * Drives the main screen from three sources: engine callbacks, button handlers registered by name
 * in Reflect, and speech events from the character model. State that outlasts the screen, such as
 * coins, unlocks, bonus time and pause, is kept in GameSettings; the controller holds just the
 * menu flag, the information level and the measured bar width. Start must run before the first
 * coin change, because the coin animation restores a width measured there. The bonus alternates
 * between two states: TakeBonus stamps the time, and CheckBonus later compares it with the clock
 * before MakeBonusAvailable swaps the objects back.
 */
#include "Scripts/Game/MainGameController.h"

#include "Platform/Calvex/DateTime.h"
#include "Scripts/CharacterModel/Character/CharacterModel.h"
#include "Scripts/CharacterModel/Character/CharacterModelComponent.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/Game/GameSettings.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/InfoPopup.h"
#include "Scripts/Game/ItemPopup.h"
#include "Scripts/Game/ItemRecord.h"
#include "Scripts/Game/TextLabels.h"
#include "Scripts/Game/TextTable.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Tweens/TweenAlpha.h"
#include "Scripts/WidgetKit/Tweens/TweenWidth.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

using calvex::Ref;
using calvex::String;
using OrvelEngine::GameObject;

namespace TouchGame
{
namespace
{
// Target width of the coin bar's tween. It is not the resting width, which Start measures and
// RestoreCoinBar puts back.
constexpr int32_t kCoinBarPulseWidth = 300;
constexpr float kCoinBarPulseSeconds = 0.5f;
constexpr float kBonusFadeSeconds = 1.0f;
constexpr int32_t kReactionPriority = 3;

Ref<String> Utf8(const char* text)
{
    return String::FromUtf8(text);
}

// Plain digits with a leading minus when negative and no grouping: 1234567 gives "1234567", -5
// gives "-5".
Ref<String> Decimal(int32_t value)
{
    return String::FromUtf8(std::to_string(value));
}

// Lets callers pass optional scene objects without testing them first: a null reference leaves
// everything as it is.
void SetActive(const Ref<GameObject>& object, bool active)
{
    if (object)
        object->SetActive(active);
}

} // namespace

void PanelSet::Reflect(calvex::ClassBuilder<PanelSet>& r)
{
    r.Field("menuPanel", &PanelSet::menuPanel, calvex::FA::Public);
    r.Field("pausingPanel", &PanelSet::pausingPanel, calvex::FA::Public);
    r.Field("panelA", &PanelSet::panelA, calvex::FA::Public);
    r.Field("infoListPanel", &PanelSet::infoListPanel, calvex::FA::Public);
    r.Field("bonusReadyPanel", &PanelSet::bonusReadyPanel, calvex::FA::Public);
    r.Field("panelB", &PanelSet::panelB, calvex::FA::Public);
    r.Field("infoDetailPanel", &PanelSet::infoDetailPanel, calvex::FA::Public);
    r.Field("bonusTakenPanel", &PanelSet::bonusTakenPanel, calvex::FA::Public);
    r.Field("fadeOverlay", &PanelSet::fadeOverlay, calvex::FA::Public);
    r.Field("speechBalloon", &PanelSet::speechBalloon, calvex::FA::Public);
    r.Method("ShowPanel", &PanelSet::ShowPanel);
}

void PanelSet::ShowPanel(const Ref<GameObject>& panel, bool show)
{
    SetActive(panel, show);
}

// The strings are the names under which members are looked up, so renaming a C++ member must not
// change its string here. OnInfoButton, Fade, HideFadeOverlay and RestoreCoinBar are not
// registered, because this class reaches them by direct calls or bound delegates.
void MainGameController::Reflect(calvex::ClassBuilder<MainGameController>& r)
{
    using Self = MainGameController;
    r.Field("panels", &Self::panels, calvex::FA::Public);
    r.Field("buyPopup", &Self::buyPopup, calvex::FA::Public);
    r.Field("usePopup", &Self::usePopup, calvex::FA::Public);
    r.Field("messagePopup", &Self::messagePopup, calvex::FA::Public);
    r.Field("bonusNotReadyMarker", &Self::bonusNotReadyMarker, calvex::FA::Public);
    r.Field("secondaryScreen", &Self::secondaryScreen, calvex::FA::Public);
    r.Field("infoPopup", &Self::infoPopup, calvex::FA::Public);
    r.Field("bonusTakenMarker", &Self::bonusTakenMarker, calvex::FA::Public);
    r.Field("bonusButton", &Self::bonusButton, calvex::FA::Public);
    r.Field("coinLabel", &Self::coinLabel, calvex::FA::Public);
    r.Field("itemCatalog", &Self::itemCatalog, calvex::FA::Public);
    r.Field("soundSources", &Self::soundSources, calvex::FA::Public);
    r.Field("periodLabel", &Self::periodLabel, calvex::FA::Public);
    r.Field("timeLabel", &Self::timeLabel, calvex::FA::Public);
    // Registered as private, like infoState and coinBarWidth, although the C++ class declares them
    // public: they are running state, not references to assign.
    r.Field("menuClosed", &Self::menuClosed, calvex::FA::Private);
    r.Field("infoState", &Self::infoState, calvex::FA::Private);
    r.Field("coinBar", &Self::coinBar, calvex::FA::Public);
    r.Field("coinBarCurve", &Self::coinBarCurve, calvex::FA::Public);
    r.Field("coinBarWidth", &Self::coinBarWidth, calvex::FA::Private);
    r.Method(".ctor", &Self::Ctor);
    r.Method<&Self::Start>("Start");
    r.Method<&Self::OnEnable>("OnEnable");
    r.Method<&Self::OnDisable>("OnDisable");
    r.Method<&Self::OnApplicationQuit>("OnApplicationQuit");
    r.Method<&Self::OnDestroy>("OnDestroy");
    r.Method("OnApplicationFocus", &Self::OnApplicationFocus);
    r.Method("OnApplicationPause", &Self::OnApplicationPause);
    r.Method("AddCoins", &Self::AddCoins);
    r.Method("AddCoinsWithReaction", &Self::AddCoinsWithReaction);
    r.Method("ShowMessage", &Self::ShowMessage);
    r.Method("ApplySoundVolume", &Self::ApplySoundVolume);
    r.Method<&Self::CheckBonus>("CheckBonus");
    r.Method<&Self::MakeBonusAvailable>("MakeBonusAvailable");
    r.Method<&Self::TakeBonus>("TakeBonus");
    r.Method("OnItemButton", &Self::OnItemButton);
    r.Method<&Self::OnItemButton0>("OnItemButton0");
    r.Method<&Self::OnItemButton1>("OnItemButton1");
    r.Method<&Self::OnItemButton2>("OnItemButton2");
    r.Method<&Self::OnItemButton3>("OnItemButton3");
    r.Method<&Self::OnItemButton4>("OnItemButton4");
    r.Method<&Self::OnItemButton5>("OnItemButton5");
    r.Method<&Self::OnItemButton6>("OnItemButton6");
    r.Method<&Self::OnItemButton7>("OnItemButton7");
    r.Method<&Self::OnItemButton8>("OnItemButton8");
    r.Method("ShowInfo", &Self::ShowInfo);
    r.Method<&Self::OnInfoButton0>("OnInfoButton0");
    r.Method<&Self::OnInfoButton1>("OnInfoButton1");
    r.Method<&Self::OnInfoButton2>("OnInfoButton2");
    r.Method<&Self::OnInfoButton3>("OnInfoButton3");
    r.Method<&Self::OnInfoButton4>("OnInfoButton4");
    r.Method<&Self::OnInfoButton5>("OnInfoButton5");
    r.Method<&Self::OnInfoButton6>("OnInfoButton6");
    r.Method<&Self::OnInfoButton7>("OnInfoButton7");
    r.Method<&Self::OnInfoButton8>("OnInfoButton8");
    r.Method<&Self::CloseTopPopup>("CloseTopPopup");
    r.Method<&Self::ToggleMenu>("ToggleMenu");
    r.Method<&Self::CloseMenu>("CloseMenu");
    r.Method<&Self::OpenPausingPanel>("OpenPausingPanel");
    r.Method<&Self::ClosePausingPanel>("ClosePausingPanel");
    r.Method<&Self::ShowPanelA>("ShowPanelA");
    r.Method<&Self::HidePanelA>("HidePanelA");
    r.Method<&Self::ShowPanelB>("ShowPanelB");
    r.Method<&Self::HidePanelB>("HidePanelB");
    r.Method<&Self::OpenInfoList>("OpenInfoList");
    r.Method<&Self::InfoBack>("InfoBack");
    r.Method<&Self::ShowSecondaryScreen>("ShowSecondaryScreen");
    // Registered under the constant that Start hands to InvokeRepeating. Both places must use it,
    // or the timer would ask for a name that does not exist.
    r.Method<&Self::UpdateClock>(kClockMethod);
    r.Method("OnSpeech", &Self::OnSpeech);
}

// The settings hold the character as a plain Component, so its class is checked before the
// static_cast; a component of another class gives null, just as no character does. Callers have to
// test the result.
Ref<Puppet::CharacterModel> MainGameController::CurrentModel()
{
    const Ref<OrvelEngine::Component> character = GameSettings::currentCharacter;
    if (!character ||
        !calvex::IsInstanceOf(character.Get(), calvex::ClassOf<Puppet::CharacterModelComponent>()))
        return Ref<Puppet::CharacterModel>();
    return static_cast<Puppet::CharacterModelComponent*>(character.Get())->GetModel();
}

// Seasons 0 and 1 share one group, and a value outside the known range falls into it too, so there
// is always a group name to play.
const char* MainGameController::ReactionGroupOf(int32_t season)
{
    if (season == 2)
        return Puppet::kGroupAutumn;
    if (season == 3)
        return Puppet::kGroupWinter;
    return Puppet::kGroupSpringSummer;
}

// The list has to exist before ApplySoundVolume walks it, and the flag has to start true so that
// the first ToggleMenu opens the menu.
void MainGameController::Ctor()
{
    soundSources = calvex::List<Ref<OrvelEngine::AudioSource>>::New();
    menuClosed = true;
    OrvelEngine::MonoBehaviour::Ctor();
}

void MainGameController::Start()
{
    // Measured once, before any tween has changed the bar. Reading the width when a pulse begins
    // could pick up a half-finished one from the pulse before and make it permanent.
    if (coinBar)
        coinBarWidth = coinBar->GetWidth();
    ApplySoundVolume(GameSettings::seVolume);
    // With a delay of 0 the clock is filled at once instead of showing its placeholder for the
    // first second; after that it refreshes each second.
    InvokeRepeating(Utf8(kClockMethod), 0.0f, 1.0f);
}

void MainGameController::OnEnable()
{
    // A scene without the coin label still publishes the screen: the coins only change through it.
    if (coinLabel)
        coinLabel->SetText(Decimal(GameSettings::coins));
    // The most recently enabled controller becomes the shared instance, replacing an earlier one.
    instance = Ref<MainGameController>(this);
    Puppet::CharacterModel::AddSpeechHandler(
        Puppet::CharacterModel::SpeechHandler::Bind<&MainGameController::OnSpeech>(this));
}

void MainGameController::OnDisable()
{
    // Cleared only while it still points here. If a second controller was enabled in the meantime,
    // it has taken over the instance and must keep it.
    if (instance.Get() == this)
        instance = Ref<MainGameController>();
    // Removal works by equality, so a newly bound delegate with the same method and object takes
    // off the one OnEnable added. The two must stay paired, or a disabled screen would go on
    // receiving speech.
    Puppet::CharacterModel::RemoveSpeechHandler(
        Puppet::CharacterModel::SpeechHandler::Bind<&MainGameController::OnSpeech>(this));
}

// One exit may pass through several of the four saving callbacks, for example losing focus,
// pausing and then quitting, so Save has to tolerate repeated calls with nothing changed in
// between.
void MainGameController::OnApplicationQuit()
{
    GameSettings::Save();
}

void MainGameController::OnDestroy()
{
    GameSettings::Save();
}

// Only losing focus saves; regaining it has nothing new to store. OnApplicationPause follows the
// same rule for resuming.
void MainGameController::OnApplicationFocus(bool focus)
{
    if (!focus)
        GameSettings::Save();
}

void MainGameController::OnApplicationPause(bool pause)
{
    if (pause)
        GameSettings::Save();
}

void MainGameController::AddCoins(int32_t amount)
{
    if (!coinLabel)
        return;
    // Saturated: a balance past the int limits would be undefined, and nothing earns or spends that much.
    const int64_t sum = static_cast<int64_t>(GameSettings::coins) + amount;
    // The sum is widened to 64 bits before adding, so it cannot overflow before the clamp sees it:
    // 2147483000 coins plus 1000 make 2147484000, which is stored as 2147483647. A negative amount
    // spends.
    GameSettings::coins = static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    // Shows the stored balance rather than the raw sum, so the label agrees with what will be
    // saved even when the clamp took effect.
    coinLabel->SetText(Decimal(GameSettings::coins));
    // Without its bar the balance still changes: a purchase must not lose its coins half-way.
    if (!coinBar)
        return;
    const Ref<WidgetKit::TweenWidth> pulse =
        WidgetKit::TweenWidth::Begin(coinBar, kCoinBarPulseSeconds, kCoinBarPulseWidth, coinBarCurve);
    pulse->SetOnFinished(WidgetKit::EventDelegate::Handler::Bind<&MainGameController::RestoreCoinBar>(this));
}

// Reached only as the finish handler of the tween AddCoins begins, which it does after checking
// the bar. It undoes the widening, so repeated payments do not leave the bar at the pulse width.
void MainGameController::RestoreCoinBar()
{
    coinBar->SetWidth(coinBarWidth);
}

// The coins are booked first and the reaction is an extra: without a current model the balance has
// already changed and the method just ends. Without a coin label the reverse holds, and the
// character still reacts.
void MainGameController::AddCoinsWithReaction(int32_t amount)
{
    AddCoins(amount);
    const Ref<Puppet::CharacterModel> model = CurrentModel();
    if (!model)
        return;
    model->StartRandomMotion(Utf8(ReactionGroupOf(GameSettings::season)), kReactionPriority);
    // A reaction counts as activity, so the idle timer starts over along with the motion.
    model->ResetIdleTimer();
}

void MainGameController::ShowMessage(const Ref<String>& text, bool showOk)
{
    if (!messagePopup)
        return;
    // The text is set before the popup is activated, so it never appears with the message from its
    // last use.
    messagePopup->SetMessage(text, showOk);
    messagePopup->get_gameObject()->SetActive(true);
}

// Brings the volume into 0..1 before applying it, so 1.4 plays as 1.0 and -0.2 as silence. Empty
// slots in the list are passed over. The settings' stored volume is not changed here.
void MainGameController::ApplySoundVolume(float volume)
{
    const float clamped = std::clamp(volume, 0.0f, 1.0f);
    for (int32_t i = 0; i < soundSources->Count(); ++i)
        if (const Ref<OrvelEngine::AudioSource> source = soundSources->At(i); source)
            source->set_volume(clamped);
}

// Decides whether the bonus is due. Taken at 10:00, it is due at 11:30: at 11:29 the "not ready"
// marker is shown and the method stops, while at exactly 11:30 the comparison is no longer greater
// and the bonus is offered.
void MainGameController::CheckBonus()
{
    // Cleared on both outcomes, since asking for the bonus settles the reaction that TakeBonus
    // left pending.
    GameSettings::bonusReactionPending = false;
    const calvex::DateTime due = GameSettings::lastBonusTime.AddHours(1.0).AddMinutes(30.0);
    if (due > calvex::DateTime::get_Now())
    {
        if (bonusNotReadyMarker)
            bonusNotReadyMarker->get_gameObject()->SetActive(true);
        if (const Ref<Puppet::CharacterModel> model = CurrentModel(); model)
            model->ResetIdleTimer();
        return;
    }
    MakeBonusAvailable();
}

// The exact mirror of TakeBonus: whatever one shows the other hides, so the button with its ready
// panel and the marker with its taken panel are never both left on. An object added to one method
// belongs in the other as well.
void MainGameController::MakeBonusAvailable()
{
    GameSettings::bonusReactionPending = false;
    // Started before the swap, so the objects below change while the overlay is at its starting
    // alpha of 1 and the new state emerges as it fades.
    Fade(kBonusFadeSeconds);
    SetActive(bonusTakenMarker, false);
    panels->ShowPanel(panels->bonusTakenPanel, false);
    SetActive(bonusButton, true);
    panels->ShowPanel(panels->bonusReadyPanel, true);
}

// Switches the screen to the taken state and starts the wait. It neither pays coins nor checks the
// due time; that check is in CheckBonus.
void MainGameController::TakeBonus()
{
    GameSettings::bonusReactionPending = true;
    Fade(kBonusFadeSeconds);
    SetActive(bonusButton, false);
    panels->ShowPanel(panels->bonusReadyPanel, false);
    SetActive(bonusTakenMarker, true);
    panels->ShowPanel(panels->bonusTakenPanel, true);
    // The next due time is counted from this moment, not from when the bonus became available, so
    // bonuses left waiting do not pile up.
    GameSettings::lastBonusTime = calvex::DateTime::get_Now();
}

void MainGameController::Fade(float seconds)
{
    // The overlay is inactive between fades, because HideFadeOverlay switches it off, so it must
    // be activated again before each tween. It is used here without ShowPanel's null check and
    // therefore has to be assigned.
    panels->fadeOverlay->SetActive(true);
    const Ref<WidgetKit::TweenAlpha> fade =
        WidgetKit::TweenAlpha::Begin(panels->fadeOverlay, seconds, 1.0f, 0.0f);
    fade->SetOnFinished(WidgetKit::EventDelegate::Handler::Bind<&MainGameController::HideFadeOverlay>(this));
}

// At alpha 0 the overlay would be invisible but still active, so it is deactivated once the fade
// ends.
void MainGameController::HideFadeOverlay()
{
    panels->fadeOverlay->SetActive(false);
}

// Opens the use popup for an owned item and the buy popup for one still locked. The index is an
// item type, which need not be the record's position in the catalog.
void MainGameController::OnItemButton(int32_t index)
{
    // Guards the itemUnlocks access further down; the sign is tested first because a negative
    // index would turn into a huge size_t.
    if (index < 0 || static_cast<size_t>(index) >= GameSettings::itemUnlocks.size())
        return;
    Ref<ItemRecord> record;
    // The search stops at the first record of the type. With types 7, 4, 4 in the catalog, index 4
    // opens the second record and the third is never reached.
    if (itemCatalog)
        for (int32_t i = 0; i < itemCatalog->records->Count() && !record; ++i)
            if (const Ref<ItemRecord> candidate = itemCatalog->records->At(i); candidate->type == index)
                record = candidate;
    if (!record)
        return;
    // The stored value is a number, not a flag: 0 means still to buy, and 1 or more means owned.
    if (GameSettings::itemUnlocks[static_cast<size_t>(index)] >= 1)
    {
        if (!usePopup)
            return;
        usePopup->get_gameObject()->SetActive(true);
        usePopup->OpenUse(record->GetName(), record->spriteName, record->type);
        return;
    }
    if (!buyPopup)
        return;
    buyPopup->get_gameObject()->SetActive(true);
    buyPopup->OpenBuy(record->GetName(), record->key, record->spriteName, record->priceText,
                      record->description, record->type);
}

// These nine methods exist because a button's handler takes no argument; each supplies its own
// fixed index. The numbers must match the item types in the catalog.
void MainGameController::OnItemButton0()
{
    OnItemButton(0);
}
void MainGameController::OnItemButton1()
{
    OnItemButton(1);
}
void MainGameController::OnItemButton2()
{
    OnItemButton(2);
}
void MainGameController::OnItemButton3()
{
    OnItemButton(3);
}
void MainGameController::OnItemButton4()
{
    OnItemButton(4);
}
void MainGameController::OnItemButton5()
{
    OnItemButton(5);
}
void MainGameController::OnItemButton6()
{
    OnItemButton(6);
}
void MainGameController::OnItemButton7()
{
    OnItemButton(7);
}
void MainGameController::OnItemButton8()
{
    OnItemButton(8);
}

// The state moves to 2 only once the popup has been filled. Without a popup it stays as it was, so
// InfoBack cannot enter its detail branch and use a missing popup.
void MainGameController::ShowInfo(const Ref<String>& pictureId, const Ref<String>& textKey)
{
    if (!infoPopup)
        return;
    infoPopup->Show(pictureId, textKey);
    panels->ShowPanel(panels->infoDetailPanel, true);
    infoState = 2;
}

void MainGameController::OnInfoButton(int32_t index)
{
    // The bound comes from the picture ids, and the same index then reads the text keys. The two
    // tables are paired by position and must have the same length.
    if (index < 0 || static_cast<size_t>(index) >= kInfoPictureIds.size())
        return;
    const size_t at = static_cast<size_t>(index);
    ShowInfo(Utf8(kInfoPictureIds[at]), Utf8(kInfoTextKeys[at]));
}

// Fixed-index handlers as for the items, but here the number is a position in the information
// tables.
void MainGameController::OnInfoButton0()
{
    OnInfoButton(0);
}
void MainGameController::OnInfoButton1()
{
    OnInfoButton(1);
}
void MainGameController::OnInfoButton2()
{
    OnInfoButton(2);
}
void MainGameController::OnInfoButton3()
{
    OnInfoButton(3);
}
void MainGameController::OnInfoButton4()
{
    OnInfoButton(4);
}
void MainGameController::OnInfoButton5()
{
    OnInfoButton(5);
}
void MainGameController::OnInfoButton6()
{
    OnInfoButton(6);
}
void MainGameController::OnInfoButton7()
{
    OnInfoButton(7);
}
void MainGameController::OnInfoButton8()
{
    OnInfoButton(8);
}

// Closes one layer per call. A message can lie over the buy or use popup, so the first call
// removes just the message and a second one closes the popup beneath. Those two are switched off
// without asking which is open.
void MainGameController::CloseTopPopup()
{
    if (messagePopup && messagePopup->get_gameObject()->get_activeSelf())
    {
        messagePopup->get_gameObject()->SetActive(false);
        return;
    }
    if (buyPopup)
        buyPopup->get_gameObject()->SetActive(false);
    if (usePopup)
        usePopup->get_gameObject()->SetActive(false);
}

void MainGameController::ToggleMenu()
{
    GameSettings::SetPaused(true);
    // Remembered before the flip, because the panel must show exactly when the menu was closed:
    // true here makes menuClosed false and the panel visible.
    const bool wasClosed = menuClosed;
    menuClosed = !menuClosed;
    panels->ShowPanel(panels->menuPanel, wasClosed);
}

// Sets the closed state outright instead of flipping it, so calling it with the menu already
// closed does no harm and the next ToggleMenu still opens it.
void MainGameController::CloseMenu()
{
    menuClosed = true;
    panels->ShowPanel(panels->menuPanel, false);
    GameSettings::SetPaused(false);
}

// The pause is set before the panel appears and lifted after it is hidden, so the pause spans the
// whole time the panel is up.
void MainGameController::OpenPausingPanel()
{
    GameSettings::SetPaused(true);
    panels->ShowPanel(panels->pausingPanel, true);
}

void MainGameController::ClosePausingPanel()
{
    panels->ShowPanel(panels->pausingPanel, false);
    GameSettings::SetPaused(false);
}

// Panels A and B are independent of each other and of the menu: showing one neither hides the
// other nor pauses the game, and no flag records it.
void MainGameController::ShowPanelA()
{
    panels->ShowPanel(panels->panelA, true);
}
void MainGameController::HidePanelA()
{
    panels->ShowPanel(panels->panelA, false);
}
void MainGameController::ShowPanelB()
{
    panels->ShowPanel(panels->panelB, true);
}
void MainGameController::HidePanelB()
{
    panels->ShowPanel(panels->panelB, false);
}

// infoState counts how deep the player is: 0 closed, 1 list, 2 detail.
void MainGameController::OpenInfoList()
{
    infoState = 1;
    panels->ShowPanel(panels->infoListPanel, true);
}

// Goes back one level per call, so from a detail page two calls lead through the list (2 to 1) to
// closed (1 to 0), and at 0 nothing happens. The list is not shown again on the way back because
// ShowInfo left it active beneath the detail panel.
void MainGameController::InfoBack()
{
    if (infoState == 1)
    {
        panels->ShowPanel(panels->infoListPanel, false);
        infoState = 0;
    }
    else if (infoState == 2)
    {
        infoState = 1;
        const Ref<String> key = Utf8(kDefaultInfoKey);
        infoPopup->Show(TextTable::GetInstance()->GetText(key), key);
        panels->ShowPanel(panels->infoDetailPanel, false);
    }
}

// Only opens the screen; this class has no counterpart that hides it.
void MainGameController::ShowSecondaryScreen()
{
    if (secondaryScreen)
        secondaryScreen->get_gameObject()->SetActive(true);
}

void MainGameController::UpdateClock()
{
    // Read once, so hour and minute come from the same moment even when the minute turns during
    // the call.
    const calvex::DateTime now = calvex::DateTime::get_Now();
    const int32_t hour = now.get_Hour();
    // Noon counts as afternoon and midnight as morning: hour 12 is above 11, hour 0 is not.
    periodLabel->SetText(Utf8(hour > 11 ? kClockAfternoon : kClockMorning));
    char minute[4];
    // The minute is padded and the hour is not, so five past nine reads 9, the separator, 05. The
    // buffer holds two digits and the terminator with one to spare.
    std::snprintf(minute, sizeof minute, "%02d", now.get_Minute());
    timeLabel->SetText(String::FromUtf8(std::to_string(hour) + kClockSeparator + minute));
}

void MainGameController::OnSpeech(Ref<String> text)
{
    const Ref<SpeechLabel> balloon = panels->speechBalloon;
    // Null or empty text is the signal that the character has stopped speaking. The balloon is
    // hidden with its old text still in it.
    if (text.IsNull() || text->Length() == 0)
    {
        balloon->get_gameObject()->SetActive(false);
        return;
    }
    // Set before activating, so the previous line does not flash up when the balloon returns.
    balloon->SetText(text);
    balloon->get_gameObject()->SetActive(true);
}
} // namespace TouchGame
