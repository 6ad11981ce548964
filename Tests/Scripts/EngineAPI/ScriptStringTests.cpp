/*
 * Pins down how script numbers and composite format strings become UTF-8 text. The first test runs
 * a table through the fixed-point formatter alone; the second goes through item parsing, where
 * each item picks an argument by index and may carry its own format.
 */
#include "Scripts/EngineAPI/ScriptString.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using OrvelEngine::FormatFloatFixed;
using OrvelEngine::ScriptString;

TEST(ScriptStringFormat, FixedPointRoundsTheExactValueHalfAwayFromZero)
{
    struct Case
    {
        float value;
        int decimals;
        const char* text;
    };
    // Rounding acts on the float's exact binary value: 1.25f is a true tie and goes away from zero
    // to 1.3, while 9.95f is stored slightly below 9.95 and gives 9.9.
    const Case cases[] = {
        {1.25f, 1, "1.3"},
        {-1.25f, 1, "-1.3"},
        {0.35f, 1, "0.3"}, // 0.35f is 0.3499999940...
        {9.95f, 1, "9.9"},
        {99.96f, 1, "100.0"},
        {0.5f, 0, "1"},
        {-0.0f, 1, "-0.0"},
        {-0.01f, 1, "-0.0"},
        {0.001f, 3, "0.001"},
        {3.0e38f, 0, "300000000549775575777803994281145270272"},
        {1.4e-45f, 2, "0.00"},
        {2.0f, 5, "2.00000"},
        {std::numeric_limits<float>::quiet_NaN(), 1, "NaN"},
        {-std::numeric_limits<float>::infinity(), 1, "-Infinity"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloatFixed(c.value, c.decimals), c.text) << c.value << " F" << c.decimals;
}

TEST(ScriptStringFormat, ItemsTakeTheirArgumentsByNumberWithOptionalFormats)
{
    EXPECT_EQ(ScriptString::FormatUtf8("({1}, {0:F2})", {1.5f, int32_t(-7)}), "(-7, 1.50)");
    EXPECT_EQ(ScriptString::FormatUtf8("{0:F2}", {int32_t(-7)}), "-7.00");
    EXPECT_EQ(ScriptString::FormatUtf8("{0} and {1}", {std::string("text"), 0.1f}), "text and 0.1");
    // Reads as an escaped brace, the item {0}, then another escaped brace.
    EXPECT_EQ(ScriptString::FormatUtf8("{{{0}}}", {int32_t(3)}), "{3}");
    // An item naming a missing argument, or unterminated, writes nothing.
    EXPECT_EQ(ScriptString::FormatUtf8("a{5}b{0", {int32_t(1)}), "ab");
}
} // namespace
