/*
 * Connects the settings panel's sliders with the volumes kept in GameSettings, in both directions.
 * Open starts the scale tween, whose end calls OnOpened to copy the stored volumes into the
 * sliders; from then on the two change handlers carry slider values back to the settings and on to
 * the sound code. Each handler has its own armed flag, and nothing here resets it, so the ignored
 * first notification is one per component and not one per opening. Labels are filled once, from
 * Start.
 */
#include "Scripts/Game/Screens/SettingsScreen.h"

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/Game/GameSettings.h"
#include "Scripts/Game/GameSound.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/MainGameController.h"
#include "Scripts/Game/TextTable.h"
#include "Scripts/WidgetKit/Controls/UIProgressBar.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Tweens/TweenScale.h"

using calvex::Ref;

namespace TouchGame
{
namespace
{
bool Exists(OrvelEngine::Object* object)
{
    return OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(object));
}

// The value is set before the forced update, so the refresh works with the new one.
void ShowValue(const Ref<WidgetKit::UIProgressBar>& slider, float value)
{
    if (!Exists(slider.Get()))
        return;
    slider->SetValue(value);
    slider->ForceUpdate();
}
} // namespace

void SettingsScreen::Reflect(calvex::ClassBuilder<SettingsScreen>& r)
{
    r.Field("seSlider", &SettingsScreen::seSlider, calvex::FA::Public);
    r.Field("bgmSlider", &SettingsScreen::bgmSlider, calvex::FA::Public);
    r.Field("panel", &SettingsScreen::panel, calvex::FA::Public);
    r.Field("shownObjectA", &SettingsScreen::shownObjectA, calvex::FA::Public);
    r.Field("shownObjectB", &SettingsScreen::shownObjectB, calvex::FA::Public);
    r.Field("bgmArmed", &SettingsScreen::bgmArmed, calvex::FA::Private);
    r.Field("seArmed", &SettingsScreen::seArmed, calvex::FA::Private);
    r.Field("labelA", &SettingsScreen::labelA, calvex::FA::Public);
    r.Field("labelB", &SettingsScreen::labelB, calvex::FA::Public);
    r.Field("labelC", &SettingsScreen::labelC, calvex::FA::Public);
    r.Method<&SettingsScreen::Start>("Start");
    r.Method<&SettingsScreen::ApplyTexts>("ApplyTexts");
    r.Method<&SettingsScreen::Open>("Open");
    r.Method<&SettingsScreen::OnOpened>("OnOpened");
    r.Method<&SettingsScreen::Close>("Close");
    r.Method("OnBgmChanged", &SettingsScreen::OnBgmChanged);
    r.Method("OnSeChanged", &SettingsScreen::OnSeChanged);
}

void SettingsScreen::Start()
{
    ApplyTexts();
}

void SettingsScreen::ApplyTexts()
{
    // Pairs each label with its text key. The raw pointers are only borrowed from the fields for
    // this call, and a missing label is skipped without affecting the others.
    const std::pair<WidgetKit::UILabel*, const char*> labels[] = {{labelA.Get(), kSettingsTitleKey},
                                                                  {labelB.Get(), kSettingsSoundEffectKey},
                                                                  {labelC.Get(), kSettingsMusicKey}};
    for (const auto& [label, key] : labels)
        if (Exists(label))
            label->SetText(TextTable::GetInstance()->GetText(calvex::String::FromUtf8(key)));
}

void SettingsScreen::Open()
{
    // The target is full scale, the counterpart of the zero scale that Close leaves behind.
    const Ref<WidgetKit::TweenScale> tween =
        WidgetKit::TweenScale::Begin(panel, kOpenSeconds, OrvelEngine::Vector3{1.0f, 1.0f, 1.0f});
    tween->AddOnFinished(WidgetKit::EventDelegate::Handler::Bind<&SettingsScreen::OnOpened>(this));
}

void SettingsScreen::OnOpened()
{
    // The sliders get their values before the two objects are activated.
    ShowValue(bgmSlider, GameSettings::bgmVolume);
    ShowValue(seSlider, GameSettings::seVolume);
    shownObjectA->SetActive(true);
    shownObjectB->SetActive(true);
}

void SettingsScreen::Close()
{
    // The panel is hidden by scale alone and its object stays active; only the two shown objects
    // are deactivated.
    panel->get_transform()->set_localScale(OrvelEngine::Vector3{0.0f, 0.0f, 0.0f});
    shownObjectA->SetActive(false);
    shownObjectB->SetActive(false);
}

void SettingsScreen::OnBgmChanged(Ref<WidgetKit::UIProgressBar> slider)
{
    // With bgmVolume at 0.4, a first notification carrying 1.0 only sets the flag and the 0.4
    // survives; a second one carrying 0.7 is stored and applied.
    if (!bgmArmed)
    {
        bgmArmed = true;
        return;
    }
    GameSettings::bgmVolume = slider->GetValue();
    GameSound::GetInstance();
    GameSound::SetBgmVolume(GameSettings::bgmVolume);
}

void SettingsScreen::OnSeChanged(Ref<WidgetKit::UIProgressBar> slider)
{
    if (!seArmed)
    {
        seArmed = true;
        return;
    }
    GameSettings::seVolume = slider->GetValue();
    // The volume is already stored at this point, so without a main controller only the immediate
    // change to its sources is skipped.
    if (Exists(MainGameController::instance.Get()))
        MainGameController::instance->ApplySoundVolume(GameSettings::seVolume);
}
} // namespace TouchGame
