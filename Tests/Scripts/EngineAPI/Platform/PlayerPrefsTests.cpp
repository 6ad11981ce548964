/*
 * Exercises the script preference calls against a real store file in a temporary folder created
 * for each test. The fixture opens the store before the test body and closes it before deleting
 * the folder; closing and reopening it midway stands in for a restart of the player. The tests
 * cover the kind a value is stored as, defaults, key spelling, null arguments, persistence and a
 * write that finds no room.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Platform/Services/UserDefaults.h"
#include "Scripts/EngineAPI/Platform/PlayerPrefs.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
using OrvelEngine::PlayerPrefs;

// Null can't go through here, since a std::string can't be built from a null pointer; tests of
// null arguments pass nullptr straight to PlayerPrefs.
calvex::Ref<calvex::String> S(const std::string& text)
{
    return calvex::NewString(std::string_view(text));
}

std::string Text(const calvex::Ref<calvex::String>& text)
{
    return text.IsNull() ? "<null>" : text->ToUtf8();
}

// The scripting layer over a preference store of a fresh temporary folder.
class PlayerPrefsBindings : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        // A writable array, not a pointer to a literal, because mkdtemp replaces the X characters
        // in place with the name it picked.
        char pattern[] = "/tmp/orvel-prefs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        ReopenStore();
    }
    void TearDown() override
    {
        // The store is closed while its folder still exists, and the base fixture goes last, in
        // the reverse order of SetUp.
        UserDefaultsCloseStore();
        std::filesystem::remove_all(m_Folder);
        ScriptFixture::TearDown();
    }
    // What a new player run over the same data finds.
    void ReopenStore() { UserDefaultsOpenStore((m_Folder + "/PlayerPrefs").c_str()); }

    // Kept for the whole test so that each ReopenStore call opens the same path and TearDown knows
    // what to remove.
    std::string m_Folder;
};

enum class Kind
{
    kInt,
    kFloat,
    kString,
};

TEST_F(PlayerPrefsBindings, AValueReadsBackOnlyAsTheKindItWasSetAs)
{
    struct Case
    {
        Kind kind;
        int32_t asInt;        // GetInt(key, 7)
        float asFloat;        // GetFloat(key, 1.5)
        const char* asString; // GetString(key, "none")
    };
    // The defaults 7, 1.5 and "none" differ from the stored 5, 2.5 and "text", so a fallback can't
    // be mistaken for a hit. The key is shared by all rows: after the float write GetInt gives 7,
    // not the 5 of the row before, so a write of another kind replaces the entry.
    const Case cases[] = {
        {Kind::kInt, 5, 1.5f, "none"},
        {Kind::kFloat, 7, 2.5f, "none"},
        {Kind::kString, 7, 1.5f, "text"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.kind));
        if (c.kind == Kind::kInt)
            PlayerPrefs::SetInt(S("k"), 5);
        else if (c.kind == Kind::kFloat)
            PlayerPrefs::SetFloat(S("k"), 2.5f);
        else
            PlayerPrefs::SetString(S("k"), S("text"));
        EXPECT_EQ(PlayerPrefs::GetInt(S("k"), 7), c.asInt);
        EXPECT_EQ(PlayerPrefs::GetFloat(S("k"), 1.5f), c.asFloat);
        EXPECT_EQ(Text(PlayerPrefs::GetString(S("k"), S("none"))), c.asString);
        EXPECT_TRUE(PlayerPrefs::HasKey(S("k")));
    }
    // The loop ended on a string, so this makes the entry an int again; the float and string reads
    // below then show their implicit defaults, 0 and an empty string.
    PlayerPrefs::SetInt(S("k"), 5);
    EXPECT_EQ(PlayerPrefs::GetInt(S("k")), 5) << "the one-argument read defaults to 0";
    EXPECT_EQ(PlayerPrefs::GetFloat(S("k")), 0.0f);
    EXPECT_EQ(Text(PlayerPrefs::GetString(S("k"))), "");
}

TEST_F(PlayerPrefsBindings, MissingKeysGiveTheDefaultAndDeletingThemDoesNothing)
{
    EXPECT_FALSE(PlayerPrefs::HasKey(S("missing")));
    EXPECT_EQ(Text(PlayerPrefs::GetString(S("missing"), S("fallback"))), "fallback");
    EXPECT_EQ(PlayerPrefs::GetInt(S("missing"), -3), -3);
    EXPECT_EQ(Raised([] { PlayerPrefs::DeleteKey(S("missing")); }), "<nothing raised>");
    PlayerPrefs::SetInt(S("kept"), 1);
    PlayerPrefs::DeleteKey(S("kept"));
    EXPECT_FALSE(PlayerPrefs::HasKey(S("kept")));
}

TEST_F(PlayerPrefsBindings, AnAtSignAndAnUnderscoreNameOneEntryAndNullsAreEmpty)
{
    // Tried in both directions: a write under either spelling is read through the other, and the
    // second write overwrites the first instead of adding an entry.
    PlayerPrefs::SetString(S("a@b"), S("first"));
    EXPECT_EQ(Text(PlayerPrefs::GetString(S("a_b"), S(""))), "first");
    PlayerPrefs::SetString(S("a_b"), S("second"));
    EXPECT_EQ(Text(PlayerPrefs::GetString(S("a@b"), S(""))), "second");
    EXPECT_EQ(Text(PlayerPrefs::GetString(S("\xC3\xA9t\xC3\xA9"), S("d\xC3\xA9"))), "d\xC3\xA9");

    // The at sign is the last of 201 characters, so the match with the underscore spelling holds
    // only if the whole key is converted.
    const std::string longKey = std::string(200, 'k') + "@";
    PlayerPrefs::SetInt(S(longKey), 3);
    EXPECT_EQ(PlayerPrefs::GetInt(S(std::string(200, 'k') + "_"), 0), 3) << "a key past the short form";

    // A null key acts as the empty key and a null value is stored as empty text. The read below
    // returns "" and not its default "x", which shows that the entry exists.
    PlayerPrefs::SetString(nullptr, nullptr);
    EXPECT_TRUE(PlayerPrefs::HasKey(S("")));
    EXPECT_EQ(Text(PlayerPrefs::GetString(nullptr, S("x"))), "");
    EXPECT_EQ(Text(PlayerPrefs::GetString(S("missing"), nullptr)), "");
}

TEST_F(PlayerPrefsBindings, ValuesWrittenInOneRunReadBackInTheNext)
{
    PlayerPrefs::SetInt(S("level"), 4);
    PlayerPrefs::SetFloat(S("volume"), 0.75f);
    PlayerPrefs::SetString(S("name"), S("Ada"));
    // Deleting and setting again before the close checks that the last write wins after reopening:
    // "Grace", neither "Ada" nor the empty default.
    PlayerPrefs::DeleteKey(S("name"));
    PlayerPrefs::SetString(S("name"), S("Grace"));
    UserDefaultsCloseStore();
    ReopenStore();
    EXPECT_EQ(PlayerPrefs::GetInt(S("level"), 0), 4);
    EXPECT_EQ(PlayerPrefs::GetFloat(S("volume"), 0.0f), 0.75f);
    EXPECT_EQ(Text(PlayerPrefs::GetString(S("name"), S(""))), "Grace");
}

TEST_F(PlayerPrefsBindings, AWriteTheStoreRefusesRaisesAndChangesNothing)
{
    // A value that fills the store to its largest size leaves no room for another entry.
    UserDefaultValue filler;
    filler.kind = UserDefaultKind::kString;
    // The 64 bytes held back leave room for the filler's own entry, which must be accepted, yet
    // too little for any of the three writes below.
    filler.text = std::string(kUserDefaultsMaxStoreSize - 64, 'x');
    ASSERT_TRUE(UserDefaultsSet("filler", filler));

    // Each lambda has its own type, so they are wrapped in std::function to give the braced list a
    // single element type.
    for (const auto& set :
         {std::function<void()>([] { PlayerPrefs::SetInt(S("new key of some length"), 1); }),
          std::function<void()>([] { PlayerPrefs::SetFloat(S("new key of some length"), 1.0f); }),
          std::function<void()>([] { PlayerPrefs::SetString(S("new key of some length"), S("v")); })})
        EXPECT_EQ(Raised(set), "OrvelEngine.PreferenceWriteException: Could not store preference value");
    // Checked after all three refusals, so none of the kinds may leave a partial entry behind.
    EXPECT_FALSE(PlayerPrefs::HasKey(S("new key of some length")));
    EXPECT_EQ(calvex::FullNameOf(calvex::ClassOf<OrvelEngine::PreferenceWriteException>()->parent),
              "System.Exception");
}
} // namespace
