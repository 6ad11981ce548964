/*
 * Runs the localization store against tables held in memory and a preference folder made anew per
 * test. A lookup makes the store load its table through the function the fixture installs, so a
 * test sets up its resources first and triggers the load with its first Get. The store is static
 * and shared between tests, which is why Reset frames each of them. Calling NewRun in the middle
 * of a test drops the loaded tables but keeps the preferences on disk, which is how a restart of
 * the game is imitated.
 */
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Platform/Services/UserDefaults.h"
#include "Scripts/EngineAPI/Platform/PlayerPrefs.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/Localization.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using calvex::String;
using OrvelEngine::PlayerPrefs;
using WidgetKit::Localization;

Ref<String> S(const std::string& text)
{
    return String::FromUtf8(text);
}

std::string Text(const Ref<String>& text)
{
    // A null string gets its own marker, so a lookup that gives null fails a comparison with an
    // empty text.
    return text.IsNull() ? "<null>" : text->ToUtf8();
}

Localization::Bytes Bytes(const std::string& text)
{
    Localization::Bytes bytes = calvex::Array<uint8_t>::New(static_cast<int64_t>(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
        bytes->At(static_cast<int64_t>(i)) = static_cast<uint8_t>(text[i]);
    return bytes;
}

// "btn" has a variant whose second-language text is empty; "menu.quit" has no second-language text.
constexpr const char* kTable = "KEY,English,Deutsch\r\n"
                               "menu.play,Play,Spielen\r\n"
                               "menu.quit,Quit,\r\n"
                               "btn,Press,Druck\r\n"
                               "btn.variant,Tap,\"\"\r\n";

// The store over a fresh preference folder, with its resources served by name from the test.
class LocalizationStore : public KitSceneFixture
{
protected:
    void SetUp() override
    {
        KitSceneFixture::SetUp();
        // mkdtemp writes the final name into this buffer, so it has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/orvel-l10n-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        UserDefaultsOpenStore((m_Folder + "/PlayerPrefs").c_str());
        NewRun();
    }
    void TearDown() override
    {
        Localization::Reset();
        // The store is closed before its folder is deleted. The base class comes last, in the
        // reverse order of SetUp.
        UserDefaultsCloseStore();
        std::filesystem::remove_all(m_Folder);
        KitSceneFixture::TearDown();
    }
    // What the store holds when the game starts again over the same preferences.
    void NewRun()
    {
        // The counter m_Changes is not cleared here, so a test that calls NewRun again counts the
        // notifications of both runs.
        Localization::Reset();
        Localization::SetLoadFunction(
            [this](const Ref<String>& name)
            {
                // The map is searched at each request, so a test may replace m_Resources up to the
                // moment of the load. A name it lacks gives null bytes.
                auto found = m_Resources.find(Text(name));
                return found == m_Resources.end() ? Localization::Bytes() : Bytes(found->second);
            });
        Localization::SetChangeHandler([this] { ++m_Changes; });
    }
    std::string Get(const char* key) { return Text(Localization::Get(S(key))); }
    std::string StoredLanguage()
    {
        return Text(PlayerPrefs::GetString(S(WidgetKit::kLanguagePreference), S("<none>")));
    }

    std::map<std::string, std::string> m_Resources{{WidgetKit::kLocalizationResource, kTable}};
    int m_Changes = 0;
    std::string m_Folder;
};

TEST_F(LocalizationStore, AFirstRunReadsTheFirstLanguageWithoutStoringIt)
{
    EXPECT_EQ(Get("menu.play"), "Play");
    EXPECT_EQ(Text(Localization::GetLanguage()), "English");
    // The fallback shows that no preference was written: English is in use merely as the first
    // column.
    EXPECT_EQ(StoredLanguage(), "<none>");
    EXPECT_EQ(Get("menu.unknown"), "menu.unknown");
    EXPECT_EQ(Get("btn"), "Tap") << "the variant comes first";
}

TEST_F(LocalizationStore, TheSecondLanguageFallsBackToTheFirstAndIsKeptForTheNextRun)
{
    Ref<OrvelEngine::GameObject> root = Object("Root");
    AddKit<WidgetKit::UIRoot>(root, "UIRoot")->Awake();
    Ref<OrvelEngine::GameObject> label = Object("Label", root);
    AddTestScript<OrvelEngine::MonoBehaviour>(label, "Receiver", "Game");
    RunFrame();
    // Empties the recorded calls, so the next check sees just what the selection sends.
    TakeCalls();

    Localization::SetLanguage(S("Deutsch"));
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"Label:OnLocalize"});
    EXPECT_EQ(Get("menu.play"), "Spielen");
    EXPECT_EQ(Get("menu.quit"), "Quit") << "an empty text reads as the first language's";
    EXPECT_EQ(Get("btn"), "") << "a variant wins even when empty";
    EXPECT_EQ(Get("menu.unknown"), "menu.unknown");
    EXPECT_EQ(StoredLanguage(), "Deutsch");

    NewRun();
    EXPECT_EQ(Get("menu.play"), "Spielen");
    // The three are the first run's load, the selection of Deutsch and the second run's load.
    EXPECT_EQ(m_Changes, 3) << "each table load notifies, and so does the selection";
}

TEST_F(LocalizationStore, MergingAddsNewLanguagesAndKeepsWhatAShortRecordLacks)
{
    // This lookup loads the first table, so the merge below has something to add to.
    ASSERT_EQ(Get("menu.play"), "Play");
    // The second record is shorter than its header: its French text stays what the merge first gave it.
    ASSERT_TRUE(Localization::LoadCSV(
        Bytes("KEY,Deutsch,Francais\nmenu.play,Spielen!,Jouer\nmenu.quit,Ende\n"), true));
    // English and Deutsch keep columns 0 and 1, and the new language goes behind them.
    EXPECT_EQ(Text(Localization::GetKnownLanguages()->At(2)), "Francais");
    Localization::SetLanguage(S("Francais"));
    EXPECT_EQ(Get("menu.play"), "Jouer");
    // The merge first gave this key its English text, so it reads "Quit" and not the "Ende" of the
    // short record.
    EXPECT_EQ(Get("menu.quit"), "Quit");
    EXPECT_EQ(Get("btn"), "Tap") << "keys missing from the second table show the first language";
    Localization::SetLanguage(S("Deutsch"));
    EXPECT_EQ(Get("menu.play"), "Spielen!");
    EXPECT_EQ(Get("menu.quit"), "Ende");
    EXPECT_TRUE(LogsContaining(WidgetKit::kRepeatedLocalizationKey).empty())
        << "merged keys are expected twice";
}

TEST_F(LocalizationStore, AnUnknownLanguageClearsTheTablesAndNoTableGivesNull)
{
    ASSERT_EQ(Get("menu.play"), "Play");
    Localization::SetLanguage(S("Klingon"));
    // With the tables cleared a key reads as itself, unlike the null below, where no table could
    // be loaded.
    EXPECT_EQ(Get("menu.play"), "menu.play");
    EXPECT_EQ(LogsContaining(WidgetKit::kLanguageNotFound).size(), 1u);

    m_Resources.clear();
    NewRun();
    EXPECT_EQ(Get("menu.play"), "<null>");
    EXPECT_EQ(Get("menu.play"), "<null>");
    // Both lookups log, so the failed load does not silence the second one.
    EXPECT_EQ(LogsContaining(WidgetKit::kNoLocalizationData).size(), 2u);
}

TEST_F(LocalizationStore, WithoutACsvTableTheLanguagesOwnTableIsRead)
{
    // The resource carries the language's name and holds "key = value" lines instead of columns.
    m_Resources = {{"English", "menu.play = Play\nmenu.quit = Quit\n"}};
    EXPECT_EQ(Get("menu.play"), "Play");
    EXPECT_TRUE(Localization::Exists(S("menu.quit")));
    EXPECT_FALSE(Localization::Exists(S("menu.none")));
    // Loading a language's own table stores the choice, whereas the first run over a CSV table
    // leaves the preference unset.
    EXPECT_EQ(StoredLanguage(), "English");
    EXPECT_EQ(m_Changes, 1);
}

TEST_F(LocalizationStore, RepeatedKeysKeepTheLaterRecordWithAWarning)
{
    m_Resources = {{WidgetKit::kLocalizationResource, "KEY,English\nk,first\nk,second\n,skipped\nlonely\n"}};
    EXPECT_EQ(Get("k"), "second");
    EXPECT_EQ(LogsContaining(WidgetKit::kRepeatedLocalizationKey).size(), 1u);
    // Just "k" remains: the record with an empty key and the one without a text add no entry.
    EXPECT_EQ(Localization::GetDictionary().size(), 1u);
}
} // namespace
