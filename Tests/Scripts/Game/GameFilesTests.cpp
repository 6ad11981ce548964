/*
 * Checks the game's key/value text files and the arrays it keeps as preference texts, using real
 * files and a real store in a temporary folder. The fixture swaps its own resource manager into
 * the global manager table and opens a preference store in that folder, then undoes both, so
 * nothing stored by one test reaches the next. File tests mostly go from a literal text through
 * Parse to a flat list of entries, or through SaveOn to the bytes on disk. Array tests write
 * through PrefArrays, look at the raw text in PlayerPrefs and read it back. Script exceptions are
 * compared by the start of their text, so the messages after the type name stay free to change.
 */
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Scripts/Game/GameTestSupport.h"
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Platform/Services/UserDefaults.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Player/Settings/ResourceManager.h"
#include "Scripts/EngineAPI/Platform/PlayerPrefs.h"
#include "Scripts/Game/KeyValueFile.h"
#include "Scripts/Game/PrefArrays.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::PlayerPrefs;
using TouchGame::KeyValueFile;
using TouchGame::PrefArrays;

// The game's library with a fresh preference store, a documents folder of its own and a resource
// manager for text resources.
class GameFiles : public KitSceneFixture
{
protected:
    static void SetUpTestSuite()
    {
        KitSceneFixture::SetUpTestSuite();
        LoadTouchGameAssembly();
    }
    // Runs again for each test, so the folder, the store and the resource manager are new each
    // time. The base set-up has to come first, because the objects made here are produced and
    // registered in the engine state it prepares.
    void SetUp() override
    {
        KitSceneFixture::SetUp();
        OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", WidgetKit::kAssemblyFileName,
                        TouchGame::kAssemblyFileName});
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal. After the call it holds the real path.
        char pattern[] = "/tmp/orvel-game-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        UserDefaultsOpenStore((m_Folder + "/PlayerPrefs").c_str());
        // The slot belongs to the whole process, so its former holder is kept and put back by
        // TearDown.
        m_PreviousResources = GetManagerTable().GetManager(kResourceManagerSlot);
        m_Resources = static_cast<ResourceManager*>(Object::RegisterWithNewInstanceID(
            ProduceObject<ResourceManager>(kMemBaseObject, kCreationModeNormal)));
        GetManagerTable().SetManager(kResourceManagerSlot, m_Resources);
    }
    // Undoes SetUp in reverse: the manager slot gets its former holder back while the engine state
    // still stands, and the store is closed before the folder with its file is deleted.
    void TearDown() override
    {
        GetManagerTable().SetManager(kResourceManagerSlot, m_PreviousResources);
        UserDefaultsCloseStore();
        std::filesystem::remove_all(m_Folder);
        KitSceneFixture::TearDown();
    }
    static Ref<calvex::String> S(const std::string& text) { return calvex::String::FromUtf8(text); }
    // Makes a text asset that a later Load can find under the path. The asset is registered first
    // because the resource manager is given a reference built from its instance ID, which an
    // unregistered object would not have.
    void AddText(const char* path, const char* text)
    {
        auto* asset = static_cast<::TextAsset*>(Object::RegisterWithNewInstanceID(
            ProduceObject<::TextAsset>(kMemBaseObject, kCreationModeNormal)));
        asset->AssignText(text);
        m_Resources->AddResource(path, PPtr<::Object>(asset->GetInstanceID()));
    }
    // The name given here serves twice: Load looks for a resource of that name, and SaveOn writes
    // to that name plus ".txt".
    static Ref<KeyValueFile> Parsed(const char* text)
    {
        Ref<KeyValueFile> file = KeyValueFile::New(S("Tuning"));
        file->Parse(S(text), true);
        return file;
    }
    // Every entry as key, value and comment, in enumeration order.
    static std::vector<std::string> Entries(KeyValueFile& file)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < file.Count(); ++i)
            out.push_back(file.KeyAt(i)->ToUtf8() + "|" + file.EntryAt(i)->value->ToUtf8() + "|" +
                          file.EntryAt(i)->comment->ToUtf8());
        return out;
    }
    // Opens in binary so that the byte order mark and the line ends arrive exactly as written. A
    // file that cannot be opened gives an empty string.
    std::string Read(const std::string& name) const
    {
        std::ifstream in(m_Folder + "/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string m_Folder;
    ResourceManager* m_Resources = nullptr;
    // Not owned by the test, only remembered for TearDown.
    GameManager* m_PreviousResources = nullptr;
};

// Shared by several tests, which rely on its details: both separators, a comment after a value, a
// comment line of its own and one line with no separator, which yields no entry.
constexpr const char* kTuning =
    "# the game's tuning\nspeed=2.5 # per second\nname:Mia\nflag=true\ncount=7\nbroken\n";

TEST_F(GameFiles, PairsAndCommentLinesParseIntoEntriesInTheirOrder)
{
    // Lines end at \r\n, \r or \n alike. A comment line is stored under "#" plus its line index
    // with an empty value, hence "#0" for the first line. In "speed=2.5 # per second" the comment
    // starts at the marker, so the value keeps the space before it: "2.5 ".
    Ref<KeyValueFile> file = Parsed("# head\r\n\r\nspeed=2.5 # per second\rname:Mia\nkey=\n=value\n"
                                    "a=b=c\nname=Other\n  # indented\n");
    EXPECT_EQ(Entries(*file),
              (std::vector<std::string>{"#0||# head", "speed|2.5 |# per second", "name|Mia|"}))
        << "a key and a separator only, a value alone, three parts and spaces before the marker are ignored; "
           "the first name wins";
    // Two empty lines take the indexes 0 and 1, so the comment is stored as "#2".
    Ref<KeyValueFile> indexed = Parsed("\n\n# third\n");
    EXPECT_EQ(Entries(*indexed), (std::vector<std::string>{"#2||# third"}))
        << "empty lines count for the index";
}

TEST_F(GameFiles, TypedGettersConvertAndMissingKeysGiveTheDefaults)
{
    Ref<KeyValueFile> file = Parsed(kTuning);
    EXPECT_FLOAT_EQ(file->GetFloat(S("speed")), 2.5f) << "the value's trailing space is the parse's to take";
    EXPECT_EQ(file->GetString(S("name"))->ToUtf8(), "Mia");
    EXPECT_TRUE(file->GetBool(S("flag")));
    EXPECT_EQ(file->GetInt(S("count")), 7);
    EXPECT_EQ(file->GetInt(S("missing")), 0);
    EXPECT_EQ(file->GetFloat(S("missing")), 0.0f);
    EXPECT_FALSE(file->GetBool(S("missing")));
    EXPECT_EQ(file->GetString(S("missing"))->ToUtf8(), "");
    EXPECT_TRUE(file->GetString(S("broken"))->Length() == 0) << "a line of one part is no entry";

    // The starting values differ from what a failed lookup gives, so the checks below prove that
    // the Try getters overwrite their output even when they return false.
    int32_t number = -1;
    float real = -1.0f;
    bool flag = true;
    Ref<calvex::String> text = S("x");
    EXPECT_FALSE(file->TryGetInt(S("missing"), number));
    EXPECT_EQ(number, 0);
    EXPECT_FALSE(file->TryGetFloat(S("missing"), real));
    EXPECT_EQ(real, 0.0f);
    EXPECT_FALSE(file->TryGetBool(S("missing"), flag));
    EXPECT_FALSE(flag);
    EXPECT_FALSE(file->TryGetString(S("missing"), text));
    EXPECT_EQ(text->ToUtf8(), "");
    EXPECT_TRUE(file->TryGetInt(S("count"), number));
    EXPECT_EQ(number, 7);
    EXPECT_TRUE(file->TryGetString(S("name"), text));
    EXPECT_EQ(text->ToUtf8(), "Mia");

    // A key that exists with a text of the wrong form raises, also in the Try getters: false from
    // them means only that the key is missing. Here "Mia" is no int and "7" is no bool.
    EXPECT_EQ(Raised([&] { file->GetInt(S("name")); }).substr(0, 23), "System.FormatException:");
    EXPECT_EQ(Raised([&] { file->TryGetBool(S("count"), flag); }).substr(0, 23), "System.FormatException:");
    EXPECT_EQ(Raised([&] { file->GetInt(nullptr); }).substr(0, 28), "System.ArgumentNullException");
}

TEST_F(GameFiles, ParsingTwiceKeepsTheFirstPairsAndRefusesASecondCommentLineOfAnIndex)
{
    Ref<KeyValueFile> file = Parsed("a=1\n# note\n");
    file->Parse(S("a=2\nb=3\n"), false);
    EXPECT_EQ(file->GetInt(S("a")), 1);
    EXPECT_EQ(file->GetInt(S("b")), 3);
    EXPECT_EQ(Raised([&] { file->Parse(S("x=1\n# again\n"), false); }).substr(0, 24),
              "System.ArgumentException");
    file->Parse(S("c=4\n"), true);
    EXPECT_EQ(Entries(*file), (std::vector<std::string>{"c|4|"})) << "clear empties the entries first";
}

TEST_F(GameFiles, SetStoresTheTextFormAndKeepsAnExistingComment)
{
    Ref<KeyValueFile> file = Parsed("speed=1 # per second\n");
    // The boxed float becomes "2.5" while the entry's comment stays. A null value is stored as an
    // empty text, and new keys get an empty comment.
    file->Set(S("speed"), Ref<calvex::MObject>(calvex::Boxed<float>::New(2.5f).Get()));
    file->Set(S("none"), nullptr);
    file->Set(S("word"), Ref<calvex::MObject>(S("hi").Get()));
    EXPECT_EQ(Entries(*file), (std::vector<std::string>{"speed|2.5|# per second", "none||", "word|hi|"}));
}

TEST_F(GameFiles, LoadReadsTheTextResourceAndAMissingOneLeavesTheEntries)
{
    // Registered in lower case but loaded below as "Tuning" and "Other", so the lookup must not
    // depend on case.
    AddText("tuning", kTuning);
    AddText("other", "x=1");
    Ref<KeyValueFile> file = KeyValueFile::New(S("Tuning"));
    ASSERT_TRUE(file->Load());
    EXPECT_EQ(file->GetInt(S("count")), 7);
    file->resourceName = S("Missing");
    EXPECT_FALSE(file->Load());
    EXPECT_EQ(file->GetInt(S("count")), 7) << "untouched";
    file->resourceName = S("Other");
    ASSERT_TRUE(file->Load());
    EXPECT_EQ(Entries(*file), (std::vector<std::string>{"x|1|"})) << "a load clears first";
}

TEST_F(GameFiles, SaveWritesPairsAndBareCommentLinesOnlyOnItsPlatforms)
{
    Ref<KeyValueFile> file = Parsed(kTuning);
    // SaveOn takes the platform as an argument, so one test can try both the refusing and the
    // writing platforms wherever it runs.
    for (int32_t platform : {1, 3, 8, 11})
        EXPECT_FALSE(file->SaveOn(platform, m_Folder)) << platform;
    EXPECT_FALSE(std::filesystem::exists(m_Folder + "/Tuning.txt")) << "the player's platform writes nothing";
    for (int32_t platform : {0, 2, 7})
    {
        // Removed before each round, so the text read below can only come from this platform's
        // save.
        std::filesystem::remove(m_Folder + "/Tuning.txt");
        ASSERT_TRUE(file->SaveOn(platform, m_Folder)) << platform;
        // A pair is written as key, "=", value, one space and its comment. The value "2.5 " brings
        // its own space, so speed shows two before the marker, and name ends in a space because
        // its comment is empty. "name:Mia" comes out with "=", and the line without a separator is
        // gone. The first three bytes are the UTF-8 byte order mark.
        EXPECT_EQ(Read("Tuning.txt"), "\xEF\xBB\xBF# the game's tuning\nspeed=2.5  # per second\nname=Mia \n"
                                      "flag=true \ncount=7 \n");
    }
    EXPECT_FALSE(std::filesystem::exists(m_Folder + "/Tuning.txt.part"))
        << "written beside, then renamed over";

    // The written file reads back to the same entries (the value's space is its own).
    Ref<KeyValueFile> again = KeyValueFile::New(S("Again"));
    // substr(3) cuts off the byte order mark, which would otherwise become part of the first line
    // and hide its "#" from the parse.
    again->Parse(S(Read("Tuning.txt").substr(3)), true);
    EXPECT_FLOAT_EQ(again->GetFloat(S("speed")), 2.5f);
    EXPECT_EQ(again->GetString(S("name"))->ToUtf8(), "Mia ");
}

TEST_F(GameFiles, SaveRefusesNamesThatLeaveTheDocumentsFolder)
{
    // Saving into a subfolder gives "../escape" a place to land inside the test's own folder,
    // where the check for escape.txt below would find it.
    std::filesystem::create_directory(m_Folder + "/inner");
    for (const char* name : {"../escape", "a/b", "a\\b", ".", "..", ""})
    {
        Ref<KeyValueFile> file = KeyValueFile::New(S(name));
        file->Parse(S("a=1"), true);
        ScopedLogCapture log;
        EXPECT_FALSE(file->SaveOn(0, m_Folder + "/inner")) << name;
        EXPECT_EQ(log.Messages(kLogTypeError).size(), 1u) << name;
    }
    // Built from an explicit length, since a C string would end at the zero character. Passed on
    // as a C path, the name would be cut to "a", which is why a.txt is looked for below.
    Ref<KeyValueFile> nul = KeyValueFile::New(calvex::NewString(std::u16string_view(u"a\0b", 3)));
    ScopedLogCapture log;
    EXPECT_FALSE(nul->SaveOn(0, m_Folder));
    EXPECT_FALSE(std::filesystem::exists(m_Folder + "/escape.txt"));
    EXPECT_FALSE(std::filesystem::exists(m_Folder + "/a.txt"));
}

TEST_F(GameFiles, CloseSavesAndLeavesTheFileUnusable)
{
    Ref<KeyValueFile> file = Parsed("a=1");
    file->Close();
    // Without the Close this would return 1. Afterwards even a typed getter raises, where a key
    // that is merely missing would give 0.
    EXPECT_EQ(Raised([&] { file->GetInt(S("a")); }).substr(0, 31), "System.NullReferenceException: ");
}

TEST_F(GameFiles, ParseRowsSplitsLinesWithoutTheMarkerIntoTheirParts)
{
    // Separators are whole strings in a script array, and all of them apply to the same line:
    // "a,b;c" is cut at both kinds into three parts.
    Ref<calvex::Array<Ref<calvex::String>>> separators = calvex::Array<Ref<calvex::String>>::New(2);
    (*separators)[0] = S(",");
    (*separators)[1] = S(";");
    Ref<KeyValueFile::Rows> rows =
        KeyValueFile::ParseRows(S("a,b;c\n\n# skip\nx # skip too\n,,\nd\r\ne,,f"), separators);
    std::vector<std::string> flat;
    for (int32_t i = 0; i < rows->Count(); ++i)
    {
        std::string row;
        for (uint32_t j = 0; j < rows->At(i)->Length(); ++j)
            row += (j ? "/" : "") + (*rows->At(i))[j]->ToUtf8();
        flat.push_back(row);
    }
    EXPECT_EQ(flat, (std::vector<std::string>{"a/b/c", "d", "e/f"}));
}

TEST_F(GameFiles, ArraysReadBackElementForElementFromTheirStoredTexts)
{
    Ref<calvex::Array<int32_t>> ints = calvex::Array<int32_t>::New(3);
    (*ints)[0] = 3;
    (*ints)[1] = 1;
    (*ints)[2] = 4;
    ASSERT_TRUE(PrefArrays::WriteInts(S("ints"), ints));
    EXPECT_EQ(PlayerPrefs::GetString(S("ints"))->ToUtf8(), "3,1,4");
    Ref<calvex::Array<int32_t>> readInts = PrefArrays::ReadInts(S("ints"));
    ASSERT_EQ(readInts->Length(), 3u);
    EXPECT_EQ((*readInts)[2], 4);

    // Element 0 is never set and keeps the array's initial false, stored as "False".
    Ref<calvex::Array<bool>> bools = calvex::Array<bool>::New(2);
    (*bools)[1] = true;
    ASSERT_TRUE(PrefArrays::WriteBools(S("bools"), bools));
    EXPECT_EQ(PlayerPrefs::GetString(S("bools"))->ToUtf8(), "False,True");
    Ref<calvex::Array<bool>> readBools = PrefArrays::ReadBools(S("bools"));
    ASSERT_EQ(readBools->Length(), 2u);
    EXPECT_TRUE((*readBools)[1]);

    // Strings are joined with "|" unless the caller names another separator. The empty middle
    // element leaves two separators side by side, and reading must not merge them, or the later
    // elements would move down by one.
    Ref<calvex::Array<Ref<calvex::String>>> strings = calvex::Array<Ref<calvex::String>>::New(3);
    (*strings)[0] = S("a");
    (*strings)[1] = S("");
    (*strings)[2] = S("b c");
    ASSERT_TRUE(PrefArrays::WriteStrings(S("strings"), strings));
    EXPECT_EQ(PlayerPrefs::GetString(S("strings"))->ToUtf8(), "a||b c");
    Ref<calvex::Array<Ref<calvex::String>>> readStrings = PrefArrays::ReadStrings(S("strings"));
    ASSERT_EQ(readStrings->Length(), 3u) << "empty elements are kept";
    EXPECT_EQ((*readStrings)[2]->ToUtf8(), "b c");
    // The separator is not stored with the text, so the reader has to be given the same one as the
    // writer.
    ASSERT_TRUE(PrefArrays::WriteStrings(S("semi"), u';', strings));
    EXPECT_EQ(PrefArrays::ReadStrings(S("semi"), u';')->Length(), 3u);

    ASSERT_TRUE(PrefArrays::WriteVector3(S("vector"), OrvelEngine::Vector3{1.0f, 2.5f, -3.0f}));
    EXPECT_EQ(PlayerPrefs::GetString(S("vector"))->ToUtf8(), "1,2.5,-3");
    const OrvelEngine::Vector3 vector = PrefArrays::ReadVector3(S("vector"));
    EXPECT_EQ(vector.y, 2.5f);
    EXPECT_EQ(vector.z, -3.0f);
    Ref<calvex::Array<float>> floats = PrefArrays::ReadFloats(S("vector"));
    EXPECT_EQ(floats->Length(), 3u) << "a vector is its float array";
}

TEST_F(GameFiles, ArrayWritersRefuseWhatWouldNotReadBackAndLeaveTheKey)
{
    // A known value under the key shows, after all the refusals, that none of them wrote or
    // deleted anything.
    PlayerPrefs::SetString(S("kept"), S("9"));
    EXPECT_FALSE(PrefArrays::WriteInts(S("kept"), calvex::Array<int32_t>::New(0)));
    EXPECT_FALSE(PrefArrays::WriteFloats(S("kept"), calvex::Array<float>::New(0)));
    EXPECT_FALSE(PrefArrays::WriteBools(S("kept"), calvex::Array<bool>::New(0)));
    EXPECT_FALSE(PrefArrays::WriteStrings(S("kept"), calvex::Array<Ref<calvex::String>>::New(0)));
    Ref<calvex::Array<Ref<calvex::String>>> split = calvex::Array<Ref<calvex::String>>::New(1);
    (*split)[0] = S("x|y");
    EXPECT_FALSE(PrefArrays::WriteStrings(S("kept"), split)) << "an element holding the separator";
    (*split)[0] = S("x;y");
    EXPECT_FALSE(PrefArrays::WriteStrings(S("kept"), u';', split));
    EXPECT_TRUE(PrefArrays::WriteStrings(S("other"), split)) << "another separator is plain text";
    EXPECT_EQ(PlayerPrefs::GetString(S("kept"))->ToUtf8(), "9");
    // An empty array is refused with false, but a null one raises, so callers cannot treat the two
    // alike.
    EXPECT_EQ(Raised([] { PrefArrays::WriteInts(S("kept"), nullptr); }).substr(0, 30),
              "System.NullReferenceException:");

    // A store with no room refuses the write: false, never a raise.
    UserDefaultValue filler;
    filler.kind = UserDefaultKind::kString;
    // Leaves at most 96 bytes free. The 64 zeros below join to 64 digits and 63 commas, 127
    // characters, which cannot fit.
    filler.text = std::string(kUserDefaultsMaxStoreSize - 96, 'x');
    ASSERT_TRUE(UserDefaultsSet("filler", filler));
    Ref<calvex::Array<int32_t>> many = calvex::Array<int32_t>::New(64);
    // Inside this scope the store's refusal raises as it does in a script call, and the writer has
    // to turn that into false.
    calvex::InvocationScope invocation;
    ScopedLogCapture log;
    EXPECT_FALSE(PrefArrays::WriteInts(S("full"), many));
    EXPECT_FALSE(PlayerPrefs::HasKey(S("full")));
}

TEST_F(GameFiles, ArrayReadersOfMissingKeysGiveEmptyOrDefaultArrays)
{
    EXPECT_EQ(PrefArrays::ReadInts(S("none"))->Length(), 0u);
    EXPECT_EQ(PrefArrays::ReadStrings(S("none"))->Length(), 0u);
    // The default and the count apply only when the key is missing: three sevens add up to 21. A
    // count of zero or below gives an empty array, not an error.
    Ref<calvex::Array<int32_t>> sevens = PrefArrays::ReadInts(S("none"), 7, 3);
    ASSERT_EQ(sevens->Length(), 3u);
    EXPECT_EQ((*sevens)[0] + (*sevens)[1] + (*sevens)[2], 21);
    EXPECT_EQ(PrefArrays::ReadFloats(S("none"), 1.5f, 0)->Length(), 0u);
    EXPECT_EQ(PrefArrays::ReadBools(S("none"), true, -2)->Length(), 0u);
    Ref<calvex::Array<Ref<calvex::String>>> words = PrefArrays::ReadStrings(S("none"), S("w"), 2);
    ASSERT_EQ(words->Length(), 2u);
    EXPECT_EQ((*words)[1]->ToUtf8(), "w");

    PlayerPrefs::SetString(S("two"), S("1,2"));
    EXPECT_EQ(PrefArrays::ReadInts(S("two"), 7, 5)->Length(), 2u) << "a stored key reads as stored";
    const OrvelEngine::Vector3 zero = PrefArrays::ReadVector3(S("two"));
    EXPECT_EQ(zero.x + zero.y + zero.z, 0.0f) << "two floats are no vector";
    PlayerPrefs::SetString(S("bad"), S("1,x"));
    EXPECT_EQ(Raised([] { PrefArrays::ReadInts(S("bad")); }).substr(0, 23), "System.FormatException:");
    // An empty stored text is not a missing key: it raises, where a missing key gives an empty
    // array.
    PlayerPrefs::SetString(S("empty"), S(""));
    EXPECT_EQ(Raised([] { PrefArrays::ReadFloats(S("empty")); }).substr(0, 23), "System.FormatException:");
}
} // namespace
