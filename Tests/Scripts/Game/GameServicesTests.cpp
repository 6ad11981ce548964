/*
 * Checks the game's rules for seasons, day periods and languages, then its settings, music volume,
 * text table and the services it installs for the character and the widget kit. The settings are
 * static members that outlive a test, so the fixture takes a snapshot before each test, puts it
 * back afterwards and gives each test a new preference store. Settings tests place values in the
 * store or in the static members, call Load or Save and compare the other side. The services test
 * installs the game's implementations and checks that calls through the shared interfaces reach
 * those same settings.
 */
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Scripts/Game/GameTestSupport.h"
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Platform/Services/UserDefaults.h"
#include "Scripts/CharacterModel/Character/CharacterGameServices.h"
#include "Scripts/EngineAPI/Platform/PlayerPrefs.h"
#include "Scripts/Game/GameServices.h"
#include "Scripts/Game/GameSettings.h"
#include "Scripts/Game/GameSound.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/ItemEffectPlayer.h"
#include "Scripts/Game/TextTable.h"
#include "Scripts/Game/TextTableAsset.h"
#include "Scripts/Game/TimePeriods.h"
#include "Scripts/Game/TouchGameAssembly.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using calvex::DateTime;
using calvex::DateTimeKind;
using calvex::Ref;
using OrvelEngine::PlayerPrefs;
using TouchGame::GameSettings;

Ref<calvex::String> Text(const char* text)
{
    return calvex::String::FromUtf8(text);
}

// Seconds are fixed at 0, so a case at 23:59 lies one minute before the boundary and one at 0:00
// exactly on it.
DateTime Local(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute)
{
    return DateTime::Make(year, month, day, hour, minute, 0, DateTimeKind::Local);
}

TEST(TimePeriods, SeasonsTurnOnTheFifteenthAndDayPeriodsOnTheHour)
{
    struct Case
    {
        DateTime when;
        int32_t season;
    };
    // Season 0 starts on 15 March, 1 on 15 June, 2 on 15 September and 3 on 15 December. Season 3
    // runs across the new year until 14 March, so January and a leap day belong to it. Most
    // boundaries are tried from both sides.
    const Case seasons[] = {
        {Local(2025, 6, 14, 23, 59), 0},  {Local(2025, 6, 15, 0, 0), 1},   {Local(2025, 3, 14, 12, 0), 3},
        {Local(2025, 3, 15, 0, 0), 0},    {Local(2025, 12, 31, 12, 0), 3}, {Local(2026, 1, 1, 0, 0), 3},
        {Local(2024, 2, 29, 12, 0), 3},   {Local(2025, 9, 14, 23, 59), 1}, {Local(2025, 9, 15, 0, 0), 2},
        {Local(2025, 12, 14, 23, 59), 2}, {Local(2025, 12, 15, 0, 0), 3},
    };
    for (const Case& c : seasons)
        EXPECT_EQ(TouchGame::TimePeriods::GetSeason(c.when), c.season)
            << c.when.get_Month() << "-" << c.when.get_Day();
    // The three arrays are read by the same index. Day periods change at 5, 11, 15 and 21 o'clock,
    // and period 3 runs over midnight: 21:30 and 4:30 both give 3.
    const int32_t hours[] = {4, 5, 10, 11, 14, 15, 20, 21};
    const int32_t periods[] = {3, 0, 0, 1, 1, 2, 2, 3};
    // The second scheme has gaps and answers -1 in them, as at 4:30, 10:30 and 16:00, so its
    // result cannot be used as an index without a check.
    const int32_t fives[] = {-1, 0, -1, 1, 1, 1, 3, 3};
    for (size_t i = 0; i < std::size(hours); ++i)
    {
        EXPECT_EQ(TouchGame::TimePeriods::GetDayPeriod(Local(2025, 6, 20, hours[i], 30)), periods[i])
            << hours[i];
        EXPECT_EQ(TouchGame::TimePeriods::GetFivePeriod(Local(2025, 6, 20, hours[i], 30)), fives[i])
            << hours[i];
    }
    EXPECT_EQ(TouchGame::TimePeriods::GetFivePeriod(Local(2025, 6, 20, 23, 0)), 4);
    EXPECT_EQ(TouchGame::TimePeriods::GetFivePeriod(Local(2025, 6, 20, 16, 0)), -1);
}

TEST(GameLanguages, ChineseJapaneseAndEnglishForEverythingElse)
{
    // Pairs of system and game language by index. The codes 6, 40 and 41 share one game language,
    // 22 keeps its own, and the rest, among them 23, 42 and 0, fall back to 10.
    const int32_t system[] = {6, 40, 41, 22, 10, 42, 23, 0};
    const int32_t game[] = {6, 6, 6, 22, 10, 10, 10, 10};
    for (size_t i = 0; i < std::size(system); ++i)
        EXPECT_EQ(GameSettings::LanguageOf(system[i]), game[i]) << system[i];
}

// The settings over a fresh preference folder; each test starts from the in-memory defaults.
class GameSettingsStore : public KitSceneFixture
{
protected:
    static void SetUpTestSuite()
    {
        KitSceneFixture::SetUpTestSuite();
        LoadTouchGameAssembly();
    }
    // The library's assemblies must be open and script components enabled before a test calls
    // Load, which adds a game script to an object.
    void SetUp() override
    {
        KitSceneFixture::SetUp();
        OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", WidgetKit::kAssemblyFileName,
                        TouchGame::kAssemblyFileName});
        // Loading the settings makes the music's holder, a game script added by type.
        EnableScriptComponents();
        char pattern[] = "/tmp/orvel-game-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        UserDefaultsOpenStore((m_Folder + "/PlayerPrefs").c_str());
        // Taken before the test changes a setting. Together with the restore in TearDown this
        // hands each test the same starting values.
        m_Saved = Snapshot();
    }
    // Persistent objects go first, since the music's holder survives scene changes and would
    // otherwise be found by the next test. The store is closed before its folder is deleted.
    void TearDown() override
    {
        DestroyPersistentGameObjects();
        Restore(m_Saved);
        UserDefaultsCloseStore();
        std::filesystem::remove_all(m_Folder);
        KitSceneFixture::TearDown();
    }
    // Snapshot fills this by position, so the fields must stay in the order of its list. Swapping
    // neighbours of one type, such as se and bgm, would still compile and exchange their values. A
    // new setting needs a place here, in Snapshot and in Restore.
    struct Values
    {
        int32_t coins, variant, greeting;
        DateTime bonus;
        std::array<int32_t, GameSettings::kItemCount> items;
        float se, bgm;
        bool paused;
        float resume;
        // What the character reads and writes.
        float idle;
        bool first, second, bonusReaction;
        int32_t character, season, period;
        Ref<OrvelEngine::Component> component;
    };
    static Values Snapshot()
    {
        return {GameSettings::coins,
                GameSettings::selectedVariant,
                GameSettings::greetingPending,
                GameSettings::lastBonusTime,
                GameSettings::itemUnlocks,
                GameSettings::seVolume,
                GameSettings::bgmVolume,
                GameSettings::inputPaused,
                GameSettings::resumeTime,
                GameSettings::idleInterval,
                GameSettings::firstMotionPlayed,
                GameSettings::secondMotionPlayed,
                GameSettings::bonusReactionPending,
                GameSettings::characterIndex,
                GameSettings::season,
                GameSettings::dayPeriod,
                GameSettings::currentCharacter};
    }
    // Writes the static members only and leaves the store alone, so a test can wipe the memory and
    // still load what it saved.
    static void Restore(const Values& v)
    {
        GameSettings::idleInterval = v.idle;
        GameSettings::firstMotionPlayed = v.first;
        GameSettings::secondMotionPlayed = v.second;
        GameSettings::bonusReactionPending = v.bonusReaction;
        GameSettings::characterIndex = v.character;
        GameSettings::season = v.season;
        GameSettings::dayPeriod = v.period;
        GameSettings::currentCharacter = v.component;
        GameSettings::coins = v.coins;
        GameSettings::selectedVariant = v.variant;
        GameSettings::greetingPending = v.greeting;
        GameSettings::lastBonusTime = v.bonus;
        GameSettings::itemUnlocks = v.items;
        GameSettings::seVolume = v.se;
        GameSettings::bgmVolume = v.bgm;
        GameSettings::inputPaused = v.paused;
        GameSettings::resumeTime = v.resume;
    }

    std::string m_Folder;
    Values m_Saved{};
};

TEST_F(GameSettingsStore, ANewPlayerHasNoCoinsItemZeroAndTheBonusDue)
{
    const DateTime before = DateTime::get_Now();
    GameSettings::Load();
    EXPECT_EQ(GameSettings::coins, 0);
    EXPECT_EQ(GameSettings::itemUnlocks, (std::array<int32_t, 9>{1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(GameSettings::selectedVariant, 0);
    EXPECT_EQ(GameSettings::seVolume, 1.0f);
    EXPECT_EQ(GameSettings::bgmVolume, 1.0f);
    EXPECT_EQ(GameSettings::greetingPending, 1);
    // Two hours back, to the second the text keeps.
    const double hoursBack = (before - GameSettings::lastBonusTime).get_TotalMilliseconds() / 3600000.0;
    EXPECT_NEAR(hoursBack, 2.0, 2.0 / 3600.0);
}

TEST_F(GameSettingsStore, SaveThenLoadRestoresEveryPersistedValueUnderItsKey)
{
    // Values unlike a new player's, so a setting that is not saved or not loaded shows up as a
    // difference below.
    GameSettings::coins = 1234;
    // A whole second, because the text has no fractions and the ticks are compared exactly after
    // the round trip.
    GameSettings::lastBonusTime = DateTime::Make(2025, 6, 20, 6, 0, 0, DateTimeKind::Unspecified);
    GameSettings::selectedVariant = 8;
    GameSettings::itemUnlocks = {1, 1, 0, 2, 0, 0, 0, 0, 1};
    GameSettings::seVolume = 0.25f;
    GameSettings::bgmVolume = 0.8f;
    GameSettings::greetingPending = 0;
    GameSettings::Save();
    EXPECT_EQ(PlayerPrefs::GetString(Text(TouchGame::kBonusTimeKey))->ToUtf8(), "2025-06-20T06:00:00");
    // Items are stored one per key, "item" plus the index: itemUnlocks[3] is 2.
    EXPECT_EQ(PlayerPrefs::GetInt(Text("item3")), 2);
    const Values saved = Snapshot();
    // Sets the members to zero, so what Load brings back can only come from the store.
    Restore(Values{});
    GameSettings::Load();
    const Values loaded = Snapshot();
    EXPECT_EQ(loaded.coins, saved.coins);
    EXPECT_EQ(loaded.bonus.ticks, saved.bonus.ticks);
    EXPECT_EQ(loaded.variant, saved.variant);
    EXPECT_EQ(loaded.items, saved.items);
    EXPECT_EQ(loaded.se, saved.se);
    EXPECT_EQ(loaded.bgm, 0.8f) << "stored as set; only the music source is held to 0.5";
    EXPECT_EQ(loaded.greeting, 0);
}

TEST_F(GameSettingsStore, StoredValuesTheGameCannotUseArePutRightWithAWarning)
{
    // Each entry is wrong in its own way. Volumes move to the nearer end of their range, 7.5 to 1
    // and -1 to 0, while the variant 42 goes back to 0. The coins and the time have the wrong type
    // or form and fall to zero without a warning.
    PlayerPrefs::SetString(Text(TouchGame::kCoinsKey), Text("12"));
    PlayerPrefs::SetInt(Text(TouchGame::kVariantKey), 42);
    PlayerPrefs::SetFloat(Text(TouchGame::kSoundEffectVolumeKey), 7.5f);
    PlayerPrefs::SetFloat(Text(TouchGame::kMusicVolumeKey), -1.0f);
    PlayerPrefs::SetString(Text(TouchGame::kBonusTimeKey), Text("yesterday"));
    {
        ScopedLogCapture log;
        GameSettings::Load();
        EXPECT_EQ(log.Messages(kLogTypeWarning).size(), 3u) << "variant and both volumes";
    }
    EXPECT_EQ(GameSettings::coins, 0) << "a text is no number of coins";
    EXPECT_EQ(GameSettings::selectedVariant, 0);
    EXPECT_EQ(GameSettings::seVolume, 1.0f);
    EXPECT_EQ(GameSettings::bgmVolume, 0.0f);
    EXPECT_EQ(GameSettings::lastBonusTime.ticks, 0) << "an unreadable time makes the bonus due";

    // The load makes the two-hours-back default only when its first read finds no text: a stored empty
    // text stays unreadable, and a number under the key (no text) gives a new player's time.
    PlayerPrefs::SetString(Text(TouchGame::kBonusTimeKey), Text(""));
    GameSettings::Load();
    EXPECT_EQ(GameSettings::lastBonusTime.ticks, 0) << "an empty stored time";
    PlayerPrefs::SetInt(Text(TouchGame::kBonusTimeKey), 5);
    const DateTime loadedAt = DateTime::get_Now();
    GameSettings::Load();
    EXPECT_NEAR((loadedAt - GameSettings::lastBonusTime).get_TotalMilliseconds() / 3600000.0, 2.0,
                2.0 / 3600.0)
        << "a number under the bonus key";

    // NaN fails every ordering comparison, so a simple test against the two ends of the range may
    // let it through. The load has to end at 1 all the same.
    PlayerPrefs::SetFloat(Text(TouchGame::kSoundEffectVolumeKey), std::nanf(""));
    PlayerPrefs::SetString(Text(TouchGame::kBonusTimeKey), Text("9999-01-01T00:00:00"));
    const DateTime before = DateTime::get_Now();
    GameSettings::Load();
    EXPECT_EQ(GameSettings::seVolume, 1.0f);
    // One second of slack, since the time the load sets may have lost its fraction and then lies
    // just before the clock reading above.
    EXPECT_GE(GameSettings::lastBonusTime.ticks + DateTime::kTicksPerSecond, before.ticks)
        << "a future bonus time becomes the load's";
    EXPECT_LE(GameSettings::lastBonusTime.ticks, DateTime::get_Now().ticks);
}

TEST_F(GameSettingsStore, AWriteTheStoreRefusesLeavesTheOtherValuesWrittenAndOneErrorNamingIt)
{
    PlayerPrefs::SetInt(Text(TouchGame::kCoinsKey), 1);
    // A value that fills the store leaves room for no new entry: only the coins, already there, change.
    UserDefaultValue filler;
    filler.kind = UserDefaultKind::kString;
    // At most 96 bytes stay free. Overwriting the coins 1 with 77 needs hardly any of them, but
    // the items and the keys after them would be new entries.
    filler.text = std::string(kUserDefaultsMaxStoreSize - 96, 'x');
    ASSERT_TRUE(UserDefaultsSet("filler", filler));
    GameSettings::coins = 77;
    {
        ScopedLogCapture log;
        // The store's refusals raise inside the save, as in a script call.
        calvex::InvocationScope invocation;
        GameSettings::Save();
        // The store logs each refusal itself; the game's one line names them together.
        std::vector<std::string> errors;
        // Only the game's summary line is counted, picked out by its wording, because the store's
        // own errors are in the same log.
        for (const std::string& message : log.Messages(kLogTypeError))
            if (message.find("refused the game's") != std::string::npos)
                errors.push_back(message);
        ASSERT_EQ(errors.size(), 1u);
        // One refused write must not end the save: the line names the first items as well as the
        // greeting, so the later keys were still tried.
        EXPECT_NE(errors[0].find("item0, item1"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("greeting"), std::string::npos) << errors[0];
        EXPECT_EQ(errors[0].find("coins"), std::string::npos) << errors[0];
    }
    EXPECT_EQ(PlayerPrefs::GetInt(Text(TouchGame::kCoinsKey)), 77);
}

TEST_F(GameSettingsStore, InputWaitsFourHundredthsOfASecondAfterAResume)
{
    GameSettings::SetPaused(true);
    EXPECT_TRUE(GameSettings::IsPaused());
    EXPECT_FALSE(GameSettings::IsInputReady());
    const float resumeBefore = GameSettings::resumeTime;
    GameSettings::SetPaused(true);
    EXPECT_EQ(GameSettings::resumeTime, resumeBefore) << "pausing leaves the resume time";
    GameSettings::SetPaused(false);
    EXPECT_FALSE(GameSettings::IsInputReady()) << "no engine time has passed";
    // Moves the resume time back instead of waiting, because the engine's clock does not advance
    // within the test. For IsInputReady this looks the same as 0.04 seconds having passed.
    GameSettings::resumeTime -= 0.04f;
    EXPECT_TRUE(GameSettings::IsInputReady());
}

TEST_F(GameSettingsStore, TheMusicHasOneHolderAndNeverPlaysAboveHalfVolume)
{
    using TouchGame::GameSound;
    GameSound::SetBgmVolume(0.3f); // before the music exists: nothing
    PlayerPrefs::SetFloat(Text(TouchGame::kMusicVolumeKey), 0.8f);
    GameSettings::Load();
    // Load has already made the holder, so this finds it instead of creating a second one.
    Ref<GameSound> music = GameSound::GetInstance();
    ASSERT_FALSE(music.IsNull());
    EXPECT_EQ(GameSound::GetInstance().Get(), music.Get()) << "one holder";
    EXPECT_EQ(GameSettings::bgmVolume, 0.8f);
    EXPECT_EQ(GameSound::musicSource->get_volume(), 0.5f) << "the stored 0.8 under the cap";
    // Requested and played volumes by index. Up to 0.5 they are equal, and 1.0 is held at 0.5.
    const float volumes[] = {0.3f, 0.5f, 1.0f, 0.0f};
    const float played[] = {0.3f, 0.5f, 0.5f, 0.0f};
    for (size_t i = 0; i < std::size(volumes); ++i)
    {
        GameSound::SetBgmVolume(volumes[i]);
        EXPECT_EQ(GameSound::musicSource->get_volume(), played[i]) << volumes[i];
    }
}

TEST_F(GameSettingsStore, TextsComeFromTheFirstRowOfTheirKeyInTheLanguagesColumn)
{
    Ref<TouchGame::TextTableAsset> table = calvex::New<TouchGame::TextTableAsset>();
    table->entries = calvex::New<calvex::List<Ref<TouchGame::TextTableEntry>>>();
    // The texts are passed in the order Chinese, English, Japanese.
    const auto row = [&](const char* key, const char* zh, const char* en, const char* ja)
    {
        Ref<TouchGame::TextTableEntry> entry = calvex::New<TouchGame::TextTableEntry>();
        entry->key = Text(key);
        entry->chineseText = Text(zh);
        entry->englishText = Text(en);
        entry->japaneseText = Text(ja);
        table->entries->Add(entry);
    };
    row("hello", "ni hao", "hello", "konnichiwa");
    // The same key again with other texts, to show that the earlier row wins. The next row differs
    // only in case and must count as a key of its own.
    row("hello", "second", "second", "second");
    row("Hello", "case", "case", "case");
    struct Case
    {
        const char* key;
        int32_t language;
        const char* text; // null: no row
    };
    const Case cases[] = {
        {"hello", 6, "ni hao"}, {"hello", 40, "ni hao"}, {"hello", 41, "ni hao"}, {"hello", 22, "konnichiwa"},
        {"hello", 10, "hello"}, {"hello", 23, "hello"},  {"Hello", 10, "case"},   {"bye", 10, nullptr},
    };
    for (const Case& c : cases)
    {
        // A missing key gives null and not an empty text, so callers can tell the two apart.
        Ref<calvex::String> text = table->Lookup(Text(c.key), c.language);
        if (c.text == nullptr)
            EXPECT_TRUE(text.IsNull()) << c.key;
        else
            EXPECT_EQ(text.IsNull() ? "null" : text->ToUtf8(), c.text) << c.key << " " << c.language;
    }
}

// What the game installs before its first scene: the kit's sound volume is the settings' own, and the
// character's services read and write the settings, the text table, the time periods and the current
// item-effect player.
TEST_F(GameSettingsStore, TheServicesInstalledOnLoadAnswerFromTheGamesOwnParts)
{
    // The installed services are shared by the whole process, so the earlier ones are kept and
    // installed again at the end.
    const Ref<Puppet::CharacterGameServices> before = Puppet::CharacterServices::Get();
    TouchGame::GameServices::Install();
    // Tried in both directions: a change in the settings is seen by the kit, and a volume set
    // through the kit lands in the settings.
    GameSettings::seVolume = 0.25f;
    EXPECT_EQ(WidgetKit::WidgetTools::GetSoundVolume(), 0.25f);
    WidgetKit::WidgetTools::SetSoundVolume(0.75f);
    EXPECT_EQ(GameSettings::seVolume, 0.75f);

    Ref<Puppet::CharacterGameServices> services = Puppet::CharacterServices::Get();
    GameSettings::idleInterval = 7.5f;
    EXPECT_EQ(services->GetIdleInterval(), 7.5f);
    services->SetGreetingPending(0);
    services->SetFirstStagePlayed(true);
    services->SetSecondStagePlayed(true);
    services->SetBonusPending(true);
    // The recorded season and day period are what the character last noted, and they go to the
    // settings. GetSeason and GetDayPeriod do not return them: below they are compared with the
    // TimePeriods functions, which take no date here.
    services->SetRecordedSeason(2);
    services->SetRecordedDayPeriod(3);
    Ref<OrvelEngine::GameObject> character = Object("Character");
    // The services take any component as the current character, so the object's transform is
    // enough.
    Ref<OrvelEngine::Component> component = character->get_transform();
    services->SetCurrentCharacter(component, 1);
    EXPECT_EQ(GameSettings::greetingPending, 0);
    EXPECT_TRUE(GameSettings::firstMotionPlayed && GameSettings::secondMotionPlayed);
    EXPECT_TRUE(GameSettings::bonusReactionPending);
    EXPECT_EQ(GameSettings::season, 2);
    EXPECT_EQ(GameSettings::dayPeriod, 3);
    EXPECT_EQ(GameSettings::currentCharacter.Get(), component.Get());
    EXPECT_EQ(services->GetCharacterNumber(), 1);
    EXPECT_TRUE(services->IsSecondStagePlayed() && services->IsBonusPending());
    EXPECT_EQ(services->GetSeason(), TouchGame::TimePeriods::GetSeason());
    EXPECT_EQ(services->GetDayPeriod(), TouchGame::TimePeriods::GetDayPeriod());
    GameSettings::SetPaused(true);
    EXPECT_FALSE(services->IsInputReady());
    GameSettings::SetPaused(false);

    // The item effects' source is the current player's while it lives.
    EXPECT_TRUE(services->GetItemEffectSource().IsNull());
    Ref<OrvelEngine::GameObject> effects = Object("Effects");
    Ref<OrvelEngine::AudioSource> source = effects->AddComponent<OrvelEngine::AudioSource>();
    Ref<TouchGame::ItemEffectPlayer> player = effects->AddComponent<TouchGame::ItemEffectPlayer>();
    // Start is called by hand to make this player the current one. The source on the same object
    // is then the one the services answer with.
    player->Start();
    EXPECT_EQ(services->GetItemEffectSource().Get(), source.Get());
    // Destroying the player must also clear the static reference to it, or the services would go
    // on answering with the source of a destroyed player.
    OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(player.Get()));
    EXPECT_TRUE(services->GetItemEffectSource().IsNull());
    EXPECT_TRUE(TouchGame::ItemEffectPlayer::current.IsNull());

    // Texts come from the game's table, in the settings' language.
    {
        ScopedLogCapture log; // no table among the resources here: one error
        TouchGame::TextTable::GetInstance();
    }
    Ref<TouchGame::TextTableAsset> table = calvex::New<TouchGame::TextTableAsset>();
    table->entries = calvex::New<calvex::List<Ref<TouchGame::TextTableEntry>>>();
    Ref<TouchGame::TextTableEntry> entry = calvex::New<TouchGame::TextTableEntry>();
    entry->key = Text("line-greeting");
    entry->chineseText = Text("ni hao");
    entry->englishText = Text("Hello@there");
    entry->japaneseText = Text("konnichiwa");
    table->entries->Add(entry);
    // The instance has to exist before it can be given a table, hence the first GetInstance call
    // above with its expected error.
    TouchGame::TextTable::GetInstance()->asset = table;
    // The language is not part of Values, so TearDown does not restore it and the test has to do
    // so itself.
    const int32_t language = GameSettings::language;
    GameSettings::language = 10;
    // Language 10 picks the English column, and "@" in a table text stands for a line break:
    // "Hello@there" arrives as two lines.
    EXPECT_EQ(services->GetText(Text("line-greeting"))->ToUtf8(), "Hello\nthere");
    GameSettings::language = language;

    // After this the shared services must no longer be the game's. Only then are the earlier ones
    // put back, as installing them first would hide an Uninstall that did nothing.
    TouchGame::GameServices::Uninstall();
    EXPECT_NE(Puppet::CharacterServices::Get().Get(), services.Get());
    Puppet::CharacterServices::Install(before);
    WidgetKit::WidgetTools::SetSoundVolume(1.0f); // the kit keeps the last volume it read as its own
}
} // namespace
