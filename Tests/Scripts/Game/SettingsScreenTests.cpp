/*
 * Checks the settings screen through its sliders: moving one changes the stored volume and the
 * matching audio source, and opening the screen carries the stored volumes back into the sliders.
 * SetUp wires every reference while the holder is inactive, then activates it and runs a frame,
 * which uses up each slider's first notification. Tests thus begin with both handlers armed and
 * both sliders at 1.
 */
#include "Tests/Scripts/Game/MainScreenFixture.h"

#include "Scripts/Game/Screens/SettingsScreen.h"
#include "Scripts/WidgetKit/Controls/UISlider.h"
#include "Scripts/WidgetKit/Core/EventDelegate.h"
#include "Scripts/WidgetKit/Core/UITexture.h"

namespace
{
using namespace MainScreenTesting;
using TouchGame::SettingsScreen;
using WidgetKit::UISlider;

// The settings panel over the main screen: two 11-step sliders starting at 1 whose change lists call the
// screen with the slider, a panel at scale 0, two shown objects, the three labels, and one sound-effect
// source on the controller.
class SettingsPanel : public MainScreen
{
protected:
    void SetUp() override
    {
        MainScreen::SetUp();
        GameSettings::bgmVolume = 1.0f;
        for (const char* key :
             {TouchGame::kSettingsTitleKey, TouchGame::kSettingsSoundEffectKey, TouchGame::kSettingsMusicKey})
        {
            Ref<TouchGame::TextTableEntry> entry = calvex::New<TouchGame::TextTableEntry>();
            entry->key = Text(key);
            // The same text in all three languages keeps the label checks independent of the
            // current language.
            entry->chineseText = entry->englishText = entry->japaneseText =
                Text((std::string("text of ") + key).c_str());
            TouchGame::TextTable::GetInstance()->asset->entries->Add(entry);
        }
        effects = Object("Effects", root)->AddComponent<OrvelEngine::AudioSource>();
        screen->soundSources->Add(effects);
        Ref<GameObject> holder = Object("Settings", root);
        // Inactive until its fields are wired, so the screen and its sliders start with their
        // references in place.
        holder->SetActive(false);
        settings = holder->AddComponent<SettingsScreen>();
        settings->panel = Object("Panel", holder);
        settings->panel->get_transform()->set_localScale(OrvelEngine::Vector3{0, 0, 0});
        settings->shownObjectA = Panel("ShownA");
        settings->shownObjectB = Panel("ShownB");
        settings->seSlider = Slider("SE", "OnSeChanged");
        settings->bgmSlider = Slider("BGM", "OnBgmChanged");
        settings->labelA = Label("Title", holder);
        settings->labelB = Label("SECaption", holder);
        settings->labelC = Label("BGMCaption", holder);
        holder->SetActive(true);
        Frame(0.02); // the sliders' first notifications
    }
    // Needs settings and its panel already set: the panel becomes the slider's parent and the
    // screen the target of its change call. The handler is found by its text, so the compiler
    // won't notice if the method is renamed.
    Ref<UISlider> Slider(const char* name, const char* handler)
    {
        Ref<UISlider> slider = AddKit<UISlider>(Object(name, settings->panel), "UISlider");
        Ref<WidgetKit::UITexture> fill =
            AddKit<WidgetKit::UITexture>(Object("Fill", slider->get_gameObject()), "UITexture");
        fill->width = 400;
        slider->foregroundWidget = fill;
        // Eleven steps put the values 0.1 apart, from 0 to 1.
        slider->numberOfSteps = 11;
        // Written to the field before the handler is attached, so setting up the start value calls
        // nothing.
        slider->rawValue = 1.0f;
        Ref<WidgetKit::EventDelegate> call =
            WidgetKit::EventDelegate::New(Ref<OrvelEngine::MonoBehaviour>(settings.Get()), Text(handler));
        (*call->GetParameters())[0] = WidgetKit::EventDelegate::Parameter::New(
            Ref<calvex::MObject>(static_cast<calvex::MObject*>(slider.Get())));
        slider->onChange->Add(call);
        return slider;
    }
    float Scale() { return settings->panel->get_transform()->get_localScale().x; }
    bool ObjectsShown()
    {
        return settings->shownObjectA->get_activeSelf() && settings->shownObjectB->get_activeSelf();
    }

    Ref<SettingsScreen> settings;
    Ref<OrvelEngine::AudioSource> effects;
};

TEST_F(SettingsPanel, TheFirstNotificationOfEachSliderIsIgnoredAndLaterOnesApplyTheSteppedValueAtOnce)
{
    EXPECT_TRUE(settings->seArmed && settings->bgmArmed) << "each slider notified as it started";
    EXPECT_EQ(GameSettings::seVolume, 1.0f);
    EXPECT_EQ(GameSettings::bgmVolume, 1.0f);
    struct Case
    {
        // The slider to move and the value to set, then what is expected afterwards. Rows build on
        // one another: once the first row sets seVolume to 0.5, it stays there through the two BGM
        // rows. A music value of -1 skips the music check, since no music source is expected
        // before the first BGM change.
        const char* slider;
        float set, se, bgm, effects, music;
    };
    // The music is capped at half volume while the setting keeps the slider's value; 0.53 steps to 0.5.
    const Case cases[] = {
        {"SE", 0.53f, 0.5f, 1.0f, 0.5f, -1.0f}, {"BGM", 0.3f, 0.5f, 0.3f, 0.5f, 0.3f},
        {"BGM", 0.8f, 0.5f, 0.8f, 0.5f, 0.5f},  {"SE", 0.0f, 0.0f, 0.8f, 0.0f, 0.5f},
        {"BGM", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.slider) + " " + std::to_string(c.set));
        (std::string(c.slider) == "SE" ? settings->seSlider : settings->bgmSlider)->SetValue(c.set);
        EXPECT_FLOAT_EQ(GameSettings::seVolume, c.se);
        EXPECT_FLOAT_EQ(GameSettings::bgmVolume, c.bgm);
        EXPECT_FLOAT_EQ(effects->get_volume(), c.effects);
        if (c.music >= 0.0f)
        {
            ASSERT_TRUE(TouchGame::GameSound::musicSource) << "the music holder is made on first use";
            EXPECT_FLOAT_EQ(TouchGame::GameSound::musicSource->get_volume(), c.music);
        }
    }
    // Still -1 after ten volume checks' worth of slider moves, so no change wrote the stored data.
    EXPECT_EQ(StoredCoins(), -1) << "the screen does not save";
}

TEST_F(SettingsPanel, OpeningScalesTheStoredVolumesInAndClosingHidesAtOnceSoTheNextOpeningStartsFromZero)
{
    // Values other than the sliders' 1 prove that opening copies them. Both are multiples of 0.1,
    // so stepping leaves them as they are and the handlers write back the same numbers.
    GameSettings::seVolume = 0.5f;
    GameSettings::bgmVolume = 0.8f;
    // The second round shows that closing left the panel at scale 0 and ready to scale in again.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        settings->Open();
        Frame(0.05);
        EXPECT_GT(Scale(), 0.0f);
        EXPECT_LT(Scale(), 1.0f) << "opening starts from scale 0";
        // The two objects wait for the tween to end; they appear only once the panel has reached
        // full scale.
        EXPECT_FALSE(ObjectsShown());
        Frame(0.3);
        EXPECT_FLOAT_EQ(Scale(), 1.0f);
        EXPECT_TRUE(ObjectsShown());
        EXPECT_FLOAT_EQ(settings->seSlider->GetValue(), 0.5f);
        EXPECT_FLOAT_EQ(settings->bgmSlider->GetValue(), 0.8f);
        settings->Close();
        EXPECT_EQ(Scale(), 0.0f) << "no closing tween";
        // Both must be off. Negating ObjectsShown would also pass with one of them still on.
        EXPECT_FALSE(settings->shownObjectA->get_activeSelf() || settings->shownObjectB->get_activeSelf());
        // A frame later the scale is still 0, so no leftover opening tween is writing to it.
        Frame(0.1);
        EXPECT_EQ(Scale(), 0.0f);
    }
    EXPECT_FLOAT_EQ(GameSettings::seVolume, 0.5f) << "showing the stored values changes nothing";
    EXPECT_FLOAT_EQ(GameSettings::bgmVolume, 0.8f);
}

TEST_F(SettingsPanel, AMissingSliderIsSkippedAndTheLabelsShowTheirThreeKeys)
{
    settings->seSlider = Ref<WidgetKit::UIProgressBar>();
    GameSettings::bgmVolume = 0.4f;
    // Called directly, in place of waiting for the opening tween to end. With one slider null, the
    // other must still take its stored value and the objects must still appear.
    settings->OnOpened();
    EXPECT_TRUE(ObjectsShown());
    EXPECT_FLOAT_EQ(settings->bgmSlider->GetValue(), 0.4f);
    EXPECT_EQ(Shown(settings->labelA), "text of settings.title");
    EXPECT_EQ(Shown(settings->labelB), "text of settings.se");
    EXPECT_EQ(Shown(settings->labelC), "text of settings.bgm");
}
} // namespace
