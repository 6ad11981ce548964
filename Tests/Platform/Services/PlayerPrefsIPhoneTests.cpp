/*
 * Checks typed preferences on top of the user defaults store: values are set and read back by
 * kind, under keys in which "@" and "_" are equal, and again after the store is reopened. A read
 * that finds no value of its kind returns the caller's default, so the defaults here differ from
 * the stored values wherever the two must be told apart. The fixture supplies the store and
 * Reopen.
 */
#include "Platform/Services/PlayerPrefsIPhone.h"

#include "Tests/Platform/Services/PreferencesStoreFixture.h"

#include <climits>
#include <cmath>
#include <limits>

namespace
{
using PlayerPrefsTest = PreferencesStoreTest;

enum class Kind
{
    kInt,
    kFloat,
    kString,
};

// Returns void because the ASSERT_ macros leave the function with a plain return.
void SetOfKind(Kind kind, const char* key)
{
    if (kind == Kind::kInt)
        ASSERT_TRUE(PlayerPrefsIPhone::SetInt(key, 3));
    else if (kind == Kind::kFloat)
        ASSERT_TRUE(PlayerPrefsIPhone::SetFloat(key, 1.5f));
    else
        ASSERT_TRUE(PlayerPrefsIPhone::SetString(key, "text"));
}

TEST_F(PlayerPrefsTest, EachKindReadsOnlyAsItself)
{
    // The three kinds share one key, so each round also replaces a value of another kind. After
    // the float is set, GetInt must give its default 7, neither the earlier 3 nor a converted 1.5.
    for (Kind kind : {Kind::kInt, Kind::kFloat, Kind::kString})
    {
        SetOfKind(kind, "value");
        // Adds the kind's number to failure messages, since the checks look the same in each
        // round.
        SCOPED_TRACE(static_cast<int>(kind));
        EXPECT_EQ(PlayerPrefsIPhone::GetInt("value", 7), kind == Kind::kInt ? 3 : 7);
        EXPECT_EQ(PlayerPrefsIPhone::GetFloat("value", 0.25f), kind == Kind::kFloat ? 1.5f : 0.25f);
        EXPECT_STREQ(PlayerPrefsIPhone::GetString("value", "default").c_str(),
                     kind == Kind::kString ? "text" : "default");
        EXPECT_TRUE(PlayerPrefsIPhone::HasKey("value"));
    }
    EXPECT_EQ(PlayerPrefsIPhone::GetInt("missing", -4), -4);
    EXPECT_EQ(PlayerPrefsIPhone::GetFloat("missing", 2.5f), 2.5f);
    EXPECT_STREQ(PlayerPrefsIPhone::GetString("missing", "d").c_str(), "d");
    EXPECT_FALSE(PlayerPrefsIPhone::HasKey("missing"));
}

TEST_F(PlayerPrefsTest, BooleansReadAsIntsAndDoublesAsFloats)
{
    // Values other code of the application keeps in the same store.
    UserDefaultValue flag;
    // Written straight to the store, because the calls tested here set ints, floats and strings
    // but no booleans or doubles.
    flag.kind = UserDefaultKind::kBoolean;
    flag.integer = 1;
    ASSERT_TRUE(UserDefaultsSet("flag", flag));
    UserDefaultValue ratio;
    ratio.kind = UserDefaultKind::kDouble;
    // 0.125 is a power of two and exact in both double and float, so the narrowed value can be
    // compared for equality.
    ratio.real = 0.125;
    ASSERT_TRUE(UserDefaultsSet("ratio", ratio));
    EXPECT_EQ(PlayerPrefsIPhone::GetInt("flag", 9), 1);
    EXPECT_EQ(PlayerPrefsIPhone::GetFloat("flag", 9.0f), 9.0f);
    EXPECT_EQ(PlayerPrefsIPhone::GetFloat("ratio", 9.0f), 0.125f);
    // A double is not cut down to an int: the default comes back instead of 0.
    EXPECT_EQ(PlayerPrefsIPhone::GetInt("ratio", 9), 9);
}

TEST_F(PlayerPrefsTest, AtSignAndUnderscoreNameOneValue)
{
    // Keys are converted on writing, reading and deleting alike, so mixed spellings such as
    // "player_1@score" reach the same entry.
    ASSERT_TRUE(PlayerPrefsIPhone::SetInt("player@1@score", 12));
    EXPECT_EQ(PlayerPrefsIPhone::GetInt("player_1_score", 0), 12);
    EXPECT_TRUE(PlayerPrefsIPhone::HasKey("player_1@score"));
    // Overwrites the 12 instead of adding a second entry, as the read through the other spelling
    // shows.
    ASSERT_TRUE(PlayerPrefsIPhone::SetInt("player_1_score", 13));
    EXPECT_EQ(PlayerPrefsIPhone::GetInt("player@1@score", 0), 13);
    EXPECT_STREQ(PlayerPrefsIPhone::KeyToStoreKey("@a@@").c_str(), "_a__");

    // Deletes through a spelling that was never used for writing; both written forms must then be
    // gone.
    PlayerPrefsIPhone::DeleteKey("player@1_score");
    EXPECT_FALSE(PlayerPrefsIPhone::HasKey("player@1@score"));
    EXPECT_FALSE(PlayerPrefsIPhone::HasKey("player_1_score"));
    PlayerPrefsIPhone::DeleteKey("player@1_score"); // deleting a missing key does nothing
}

TEST_F(PlayerPrefsTest, ValuesSurviveARestart)
{
    // Holds characters that a text format has to escape. The doubled backslash before "t" is a
    // real backslash and a letter, which must not come back as a tab; the last two bytes are one
    // UTF-8 character.
    const std::string awkward = "tab\tnew line\n back\\slash \\t caf\xc3\xa9";
    ASSERT_TRUE(PlayerPrefsIPhone::SetInt("lowest", INT_MIN));
    ASSERT_TRUE(PlayerPrefsIPhone::SetInt("highest", INT_MAX));
    // 0.1f has no exact binary form, so the exact comparison after the restart fails if too few
    // digits were stored.
    ASSERT_TRUE(PlayerPrefsIPhone::SetFloat("tenth", 0.1f));
    ASSERT_TRUE(PlayerPrefsIPhone::SetFloat("huge", std::numeric_limits<float>::max()));
    ASSERT_TRUE(PlayerPrefsIPhone::SetFloat("infinite", -INFINITY));
    ASSERT_TRUE(PlayerPrefsIPhone::SetString(awkward.c_str(), awkward.c_str()));
    // An empty key is valid and must survive like the others.
    ASSERT_TRUE(PlayerPrefsIPhone::SetString("", ""));
    ASSERT_TRUE(PlayerPrefsIPhone::SetString("gone", "soon"));
    // Deleted before Sync, so the key must not reappear after loading.
    PlayerPrefsIPhone::DeleteKey("gone");
    // Must come before Reopen, so that the checks below have stored values to load.
    PlayerPrefsIPhone::Sync();

    ASSERT_EQ(Reopen(), UserDefaultsOpenResult::kLoaded);
    EXPECT_EQ(PlayerPrefsIPhone::GetInt("lowest", 0), INT_MIN);
    EXPECT_EQ(PlayerPrefsIPhone::GetInt("highest", 0), INT_MAX);
    EXPECT_EQ(PlayerPrefsIPhone::GetFloat("tenth", 0.0f), 0.1f);
    EXPECT_EQ(PlayerPrefsIPhone::GetFloat("huge", 0.0f), std::numeric_limits<float>::max());
    EXPECT_EQ(PlayerPrefsIPhone::GetFloat("infinite", 0.0f), -INFINITY);
    EXPECT_EQ(PlayerPrefsIPhone::GetString(awkward.c_str(), "").view(), awkward);
    // GetString could not tell a stored empty text from an empty default, so the test asks for the
    // key itself.
    EXPECT_TRUE(PlayerPrefsIPhone::HasKey(""));
    EXPECT_FALSE(PlayerPrefsIPhone::HasKey("gone"));
}
} // namespace
