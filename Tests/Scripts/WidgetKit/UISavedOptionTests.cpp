/*
 * Checks that controls keep their state in the preferences, and that a popup list can pick the
 * language. A saved option sits on a control's object, restores the stored value when it is
 * enabled, and writes the new one on a change or, for a set of toggles, when it is disabled. What
 * is stored or set before the option is added therefore decides the outcome. The language cases
 * feed a small table to the localization, whose state is shared by the process and is reset around
 * each test.
 */
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Platform/Services/UserDefaults.h"
#include "Scripts/EngineAPI/Platform/PlayerPrefs.h"
#include "Scripts/WidgetKit/Controls/LanguageSelection.h"
#include "Scripts/WidgetKit/Controls/PopupRegistration.h"
#include "Scripts/WidgetKit/Controls/PopupTexts.h"
#include "Scripts/WidgetKit/Controls/UIPopupList.h"
#include "Scripts/WidgetKit/Controls/UISavedOption.h"
#include "Scripts/WidgetKit/Controls/UISlider.h"
#include "Scripts/WidgetKit/Controls/UISoundVolume.h"
#include "Scripts/WidgetKit/Controls/UIToggle.h"
#include "Scripts/WidgetKit/Core/ControlHooks.h"
#include "Scripts/WidgetKit/Core/Localization.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::PlayerPrefs;
using WidgetKit::EventDelegate;
using WidgetKit::Localization;
using WidgetKit::UIPopupList;
using WidgetKit::UISavedOption;
using WidgetKit::UIToggle;

Ref<calvex::String> Text(const char* text)
{
    return calvex::String::FromUtf8(text);
}
// A null string reads as the word null, which keeps it apart from an empty one in failure
// messages.
std::string Utf8(const Ref<calvex::String>& text)
{
    return text.IsNull() ? std::string("null") : text->ToUtf8();
}

// Controls over a fresh preference folder: what a saved option writes is read back through the preferences.
class SavedOptions : public KitSceneFixture
{
protected:
    void SetUp() override
    {
        KitSceneFixture::SetUp();
        EnableScriptComponents();
        // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array and
        // not a literal.
        char pattern[] = "/tmp/orvel-saved-option-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        UserDefaultsOpenStore((m_Folder + "/PlayerPrefs").c_str());
    }
    void TearDown() override
    {
        // The store is closed first, so that its folder is not deleted while the store is still
        // open.
        UserDefaultsCloseStore();
        std::filesystem::remove_all(m_Folder);
        KitSceneFixture::TearDown();
    }
    Ref<UIPopupList> Popup(const char* name)
    {
        const Ref<UIPopupList> popup = AddKit<UIPopupList>(Object(name), "UIPopupList");
        for (const char* item : {"Red", "Green", "Blue"})
            popup->AddItem(Text(item));
        return popup;
    }
    // The key of an option whose keyName is empty: a fixed prefix and the name of its object.
    static Ref<calvex::String> DefaultKey(const char* name)
    {
        return Text((std::string(WidgetKit::kSavedOptionKeyPrefix) + name).c_str());
    }

    std::string m_Folder;
};

TEST_F(SavedOptions, APopupSelectionIsSavedUnderTheNamedOrTheDefaultKeyAndRestored)
{
    const Ref<UIPopupList> quality = Popup("Quality");
    AddKit<UISavedOption>(quality->get_gameObject(), "UISavedOption");
    quality->set_value(Text("Green"));
    EXPECT_EQ(Utf8(PlayerPrefs::GetString(DefaultKey("Quality"))), "Green")
        << "an empty key: prefix and name";

    PlayerPrefs::SetString(Text("colour"), Text("Blue"));
    const Ref<UIPopupList> colour = Popup("Colour");
    const Ref<GameObject> object = colour->get_gameObject();
    // The object is inactive while the option is added, so keyName is set before the option is
    // first enabled. On an active object it would look up the default key instead and find
    // nothing.
    object->SetActive(false);
    AddKit<UISavedOption>(object, "UISavedOption")->keyName = Text("colour");
    object->SetActive(true);
    EXPECT_EQ(Utf8(colour->get_value()), "Blue") << "restored on enable";
    EXPECT_FALSE(PlayerPrefs::HasKey(DefaultKey("Colour")));
}

TEST_F(SavedOptions, AToggleRestoresAnyStoredNonZeroAsOnAndItsStartStateWithoutOne)
{
    struct Case
    {
        const char* name;
        bool stored;
        int32_t value;
        bool startsActive;
        bool on;
    };
    // A stored 5 counts as on, and a stored 0 beats a start state of on. Only where nothing is
    // stored does startsActive decide.
    const Case cases[] = {
        {"Five", true, 5, false, true},
        {"Zero", true, 0, true, false},
        {"AbsentOn", false, 0, true, true},
        {"AbsentOff", false, 0, false, false},
    };
    for (const Case& c : cases)
    {
        if (c.stored)
            PlayerPrefs::SetInt(DefaultKey(c.name), c.value);
        const Ref<UIToggle> toggle = AddKit<UIToggle>(Object(c.name), "UIToggle");
        // Set before the option is added, which settles the toggle's value at once.
        toggle->startsActive = c.startsActive;
        AddKit<UISavedOption>(toggle->get_gameObject(), "UISavedOption");
        EXPECT_EQ(toggle->get_value(), c.on) << c.name;
    }
}

TEST_F(SavedOptions, ASteppedSliderRestoresTheStepAndWritesItBack)
{
    PlayerPrefs::SetFloat(DefaultKey("Volume"), 0.3f);
    const Ref<WidgetKit::UISlider> slider = AddKit<WidgetKit::UISlider>(Object("Volume"), "UISlider");
    slider->numberOfSteps = 5;
    AddKit<UISavedOption>(slider->get_gameObject(), "UISavedOption");
    // Five steps lie 0.25 apart: 0.3 / 0.25 = 1.2, so the nearest step is the first above 0, at
    // 0.25.
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.25f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(DefaultKey("Volume")), 0.25f)
        << "the restore itself saved the step";
}

TEST_F(SavedOptions, ARadioSetIsSavedOnlyWhenDisabledAndRestoredByName)
{
    const Ref<GameObject> set = Object("Difficulty");
    const Ref<UIToggle> easy = AddKit<UIToggle>(Object("Easy", set), "UIToggle");
    const Ref<UIToggle> hard = AddKit<UIToggle>(Object("Hard", set), "UIToggle");
    easy->startsActive = true;
    // The option sits on the parent of the toggles, which has no control itself, so it stores the
    // name of the toggle that is on instead of a value.
    const Ref<UISavedOption> option = AddKit<UISavedOption>(set, "UISavedOption");
    EXPECT_FALSE(easy->get_value()) << "no stored name switches every toggle off";
    hard->set_value(true);
    EXPECT_FALSE(PlayerPrefs::HasKey(DefaultKey("Difficulty"))) << "not on each change";
    option->set_enabled(false);
    EXPECT_EQ(Utf8(PlayerPrefs::GetString(DefaultKey("Difficulty"))), "Hard");
    // The toggle is switched off while the option is disabled, so only the stored name Hard can
    // bring it back.
    hard->set_value(false);
    option->set_enabled(true);
    EXPECT_TRUE(hard->get_value());
    EXPECT_FALSE(easy->get_value());
}

TEST_F(SavedOptions, ASoundVolumeSliderShowsAndSetsTheKitVolume)
{
    // The volume belongs to the whole kit, so it is put back at the end for later tests.
    const float before = WidgetKit::WidgetTools::GetSoundVolume();
    WidgetKit::WidgetTools::SetSoundVolume(0.5f);
    const Ref<WidgetKit::UISlider> slider = AddKit<WidgetKit::UISlider>(Object("Sound"), "UISlider");
    AddKit<WidgetKit::UISoundVolume>(slider->get_gameObject(), "UISoundVolume");
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
    slider->SetValue(0.75f);
    EXPECT_FLOAT_EQ(WidgetKit::WidgetTools::GetSoundVolume(), 0.75f);
    WidgetKit::WidgetTools::SetSoundVolume(before);
}

// Language selections over a table of two languages, loaded on first use.
class LanguageSelections : public SavedOptions
{
protected:
    void SetUp() override
    {
        SavedOptions::SetUp();
        // Languages loaded by an earlier test would otherwise still be there, and the case without
        // languages depends on their absence.
        Localization::Reset();
    }
    void TearDown() override
    {
        Localization::Reset();
        SavedOptions::TearDown();
    }
    static void LoadTable()
    {
        const std::string table = "KEY,English,Deutsch\nmenu.play,Play,Spielen\n";
        // The loader ignores what it is asked for and answers with the table's bytes. It captures
        // the table by value, since it runs after this function has returned. The first row names
        // the languages; the row after it holds a key and its texts.
        Localization::SetLoadFunction(
            [table](const Ref<calvex::String>&)
            {
                Localization::Bytes bytes = calvex::Array<uint8_t>::New(static_cast<int64_t>(table.size()));
                for (size_t i = 0; i < table.size(); ++i)
                    bytes->At(static_cast<int64_t>(i)) = static_cast<uint8_t>(table[i]);
                return bytes;
            });
    }
    Ref<UIPopupList> Chooser(const char* name)
    {
        // Popup adds three colours first, so a test can tell whether the selection replaced the
        // items.
        const Ref<UIPopupList> popup = Popup(name);
        AddKit<WidgetKit::LanguageSelection>(popup->get_gameObject(), "LanguageSelection");
        return popup;
    }
};

TEST_F(LanguageSelections, WithoutLanguagesTheListKeepsItsItems)
{
    const Ref<UIPopupList> popup = Chooser("Language");
    ASSERT_EQ(popup->items->Count(), 3);
    EXPECT_EQ(Utf8(popup->items->At(0)), "Red");
}

TEST_F(LanguageSelections, TheListOffersTheLanguagesAndPickingOneSwitchesToIt)
{
    LoadTable();
    const Ref<UIPopupList> popup = Chooser("Language");
    ASSERT_EQ(popup->items->Count(), 2);
    EXPECT_EQ(Utf8(popup->items->At(1)), "Deutsch");
    EXPECT_EQ(Utf8(popup->get_value()), Utf8(Localization::GetLanguage()));
    RunFrame();
    popup->set_value(Text("Deutsch"));
    EXPECT_EQ(Utf8(Localization::GetLanguage()), "Deutsch");
    EXPECT_EQ(Utf8(Localization::Get(Text("menu.play"))), "Spielen");

    const Ref<UIPopupList> second = Chooser("Second");
    EXPECT_EQ(Utf8(second->get_value()), "Deutsch") << "a later list shows the current language";
    RunFrame();
    second->set_value(Text("English"));
    EXPECT_EQ(Utf8(Localization::GetLanguage()), "English");
}
TEST_F(LanguageSelections, ALabelShowsALocalizedSelectionInTheCurrentLanguage)
{
    LoadTable();
    Localization::SetLanguage(Text("Deutsch"));
    const Ref<UIPopupList> popup = Popup("Menu");
    popup->items->Clear();
    popup->AddItem(Text("menu.play"));
    const Ref<WidgetKit::UILabel> shown = AddKit<WidgetKit::UILabel>(Object("Shown"), "UILabel");
    EventDelegate::Add(popup->onChange,
                       EventDelegate::Handler::Bind<&WidgetKit::UILabel::ShowCurrentSelection>(shown.Get()));
    WidgetKit::ControlHooks& hooks = WidgetKit::GetControlHooks();
    // The hooks are shared by the process, so a copy is taken before the popup's are installed and
    // written back at the end.
    const WidgetKit::ControlHooks saved = hooks;
    WidgetKit::InstallPopupHooks();
    popup->set_value(Text("menu.play"));
    EXPECT_EQ(Utf8(shown->GetText()), "menu.play") << "a list of plain texts";
    popup->isLocalized = true;
    // The value is the same as before, yet setting it again must run onChange, or the label would
    // still show the key.
    popup->set_value(Text("menu.play"));
    EXPECT_EQ(Utf8(shown->GetText()), "Spielen") << "a localized list";
    hooks = saved;
}
} // namespace
