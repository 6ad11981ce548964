/*
 * Checks the registry that gives shader keywords their indices and the 128-bit set that stores
 * them. The registry is shared state, so the fixture resets it around each test, leaving the
 * built-ins at 0 to 30 and the next new name at 31. Looking up an unknown name registers it, and
 * parsing a set from text goes through the same registry, which is why expected indices depend on
 * the order of calls within a test.
 */
#include "../Core/Logging/LogTestSupport.h"

#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <string>

namespace
{
// A fresh registry per test, with the once-only log set in place.
class ShaderKeywordsTest : public LogTest
{
protected:
    void SetUp() override
    {
        ExecuteInitializations();
        // Messages meant to appear once are remembered across tests; without this, the refusal
        // expected here could already count as logged.
        ClearLogStringOnceMessages();
        // Emptying comes before registering, so the built-ins get their fixed indices again and
        // names from an earlier test are gone.
        CleanupShaderKeywords();
        RegisterBuiltinShaderKeywords();
        LogTest::SetUp();
    }
    void TearDown() override
    {
        LogTest::TearDown();
        CleanupShaderKeywords();
        ClearLogStringOnceMessages();
    }

    // Registers new names until every index is taken.
    static void FillRegistry()
    {
        // 31 is the first index after the built-ins. Each name carries the index it should
        // receive, KW_31 up to KW_127, so a gap or a duplicate fails at once.
        for (int32_t i = 31; i < kMaxShaderKeywords; ++i)
            ASSERT_EQ(GetShaderKeywordIndex(("KW_" + std::to_string(i)).c_str()), i);
    }
};

TEST_F(ShaderKeywordsTest, BuiltinsHoldFixedIndicesAndNewNamesFollow)
{
    EXPECT_EQ(GetShaderKeywordIndex("SPOT"), 0);
    EXPECT_EQ(GetShaderKeywordIndex("FOG_EXP"), 21);
    EXPECT_EQ(GetShaderKeywordIndex("LOD_FADE_CROSSFADE"), 30);
    EXPECT_EQ(GetShaderKeywordIndex("spot"), 31); // names are case-sensitive
    EXPECT_EQ(GetShaderKeywordIndex("spot"), 31);
    EXPECT_EQ(GetShaderKeywordIndex("MY_KEYWORD"), 32);
    EXPECT_STREQ(GetShaderKeywordName(30), "LOD_FADE_CROSSFADE");
    EXPECT_STREQ(GetShaderKeywordName(32), "MY_KEYWORD");
    EXPECT_STREQ(GetShaderKeywordName(33), "");
    EXPECT_STREQ(GetShaderKeywordName(-1), "");
}

TEST_F(ShaderKeywordsTest, NamesPastTheLimitAreRefusedAndLoggedOnce)
{
    FillRegistry();
    EXPECT_EQ(GetShaderKeywordIndex("ONE_TOO_MANY"), -1);
    EXPECT_EQ(GetShaderKeywordIndex("ONE_TOO_MANY"), -1);
    EXPECT_EQ(GetShaderKeywordIndex("KW_127"), 127); // registered names still answer
    ASSERT_EQ(m_Capture.entries.size(), 1u);
    const std::string& message = m_Capture.entries[0].message;
    EXPECT_EQ(m_Capture.entries[0].type, kLogTypeError);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(message.rfind("Maximum number (128) of shader keywords exceeded, keyword ONE_TOO_MANY will be "
                            "ignored.\nYou will have to delete some shaders or make them use less keywords.\n"
                            "Keywords used in project now: DIRECTIONAL DIRECTIONAL_COOKIE ",
                            0),
              0u);
    EXPECT_NE(message.find(" KW_99 LIGHTMAP_OFF "), std::string::npos); // byte order
    // Uppercase letters sort before the underscore in byte order, which puts _EMISSION last. The
    // 25 characters are both names with a space before each.
    EXPECT_EQ(message.substr(message.size() - 25), " VERTEXLIGHT_ON _EMISSION");
    EXPECT_STREQ(GetShaderKeywordName(127), "KW_127");

    // The refused name switches nothing on, not the last index either.
    ShaderKeywordSet set;
    // The refused name yields -1, which the set ignores, so SPOT alone is counted.
    set.FromString("ONE_TOO_MANY SPOT");
    EXPECT_EQ(set.Count(), 1);
    EXPECT_FALSE(set.IsEnabled(127));
}

TEST_F(ShaderKeywordsTest, TextFormRoundTrips)
{
    struct Case
    {
        const char* text;
        uint64_t word0;
        const char* readBack;
    };
    // The bits follow the registry: SPOT 0, FOG_EXP 21, _EMISSION 23, and 31 for the new name
    // "lower". Reading back goes by index and not by input order, so " _EMISSION SPOT SPOT"
    // returns as "SPOT _EMISSION", with the repeated name setting one bit.
    const Case cases[] = {
        {"", 0, ""},
        {"   ", 0, ""},
        {"FOG_EXP  _EMISSION ", (1u << 21) | (1u << 23), "FOG_EXP _EMISSION"},
        {" _EMISSION SPOT SPOT", (1u << 0) | (1u << 23), "SPOT _EMISSION"},
        {"_EMISSION lower SPOT", (1u << 0) | (1u << 23) | (1u << 31), "SPOT _EMISSION lower"},
    };
    for (const Case& c : cases)
    {
        ShaderKeywordSet set;
        // Leaves stale bits at indices 64 and 66 for parsing to remove.
        set.words[1] = 5; // cleared first
        set.FromString(c.text);
        EXPECT_EQ(set.words[0] & 0xFFFFFFFFu, c.word0) << c.text;
        EXPECT_EQ(set.ToString(), c.readBack) << c.text;
    }
    EXPECT_EQ(GetShaderKeywordIndex("lower"), 31);
}

TEST_F(ShaderKeywordsTest, SetOperationsIgnoreIndicesOutsideTheSet)
{
    ShaderKeywordSet set;
    // These are the lowest and highest bits of both 64-bit words, which gives 0x8000000000000001
    // in each.
    const int32_t inside[] = {0, 63, 64, 127};
    for (int32_t index : inside)
        set.Enable(index);
    // Cut down to seven bits, these indices would land on 0 or 127, both enabled above: 128 gives
    // 0 and -129 gives 127. A missing range check would therefore make Disable clear a real bit.
    const int32_t outside[] = {-1, 128, -129, 1 << 30};
    for (int32_t index : outside)
    {
        set.Enable(index);
        EXPECT_FALSE(set.IsEnabled(index)) << index;
        set.Disable(index);
    }
    EXPECT_EQ(set.words[0], 0x8000000000000001u);
    EXPECT_EQ(set.words[1], 0x8000000000000001u);
    EXPECT_EQ(set.Count(), 4);
    set.Disable(64);
    EXPECT_FALSE(set.IsEnabled(64));
    EXPECT_TRUE(set.IsEnabled(63));
    EXPECT_EQ(set.Count(), 3);
    EXPECT_EQ(ShaderKeywordSet().Count(), 0);
    EXPECT_EQ(ShaderKeywordSet().ToString(), "");
}
} // namespace
