/*
 * Checks the composite formatting behind the text of script values: rounding, item numbers, brace
 * escapes and errors. Text runs one format with its arguments and converts the managed result to
 * UTF-8, so cases can be compared with plain literals. Malformed formats are called directly,
 * since they raise and give no text.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Scripts/EngineAPI/Math/ScriptString.h"

#include <limits>

namespace
{
using OrvelEngine::ScriptString;

class ScriptStringFormat : public ScriptFixture
{
protected:
    static std::string Text(std::string_view format,
                            std::initializer_list<OrvelEngine::FormatArgument> arguments)
    {
        return ScriptString::Format(format, arguments)->ToUtf8();
    }
};

// The value types' texts are the runtime's composite formatting of boxed
// floats: fixed-point rounds half away from zero on the float's seven
// significant digits, and a value that rounds to zero shows no sign.
TEST_F(ScriptStringFormat, FixedPointRoundsAFloatAsAScriptFormattingItDoes)
{
    struct Case
    {
        float value;
        const char* format;
        const char* text;
    };
    // 1.25 is an exact tie and goes to 1.3, where rounding to even would give 1.2. 9.95f lies just
    // below 9.95 but is 9.950000 in seven digits, so it carries to 10.0. At 3.0e38 the places
    // after the seventh digit are filled with zeros. NaN and infinity ignore the requested
    // decimals.
    const Case cases[] = {
        {1.25f, "{0:F1}", "1.3"},
        {-1.25f, "{0:F1}", "-1.3"},
        {0.35f, "{0:F1}", "0.4"}, // 0.35f is 0.3499999940..., 0.3500000 in seven digits
        {9.95f, "{0:F1}", "10.0"},
        {99.96f, "{0:F1}", "100.0"},
        {0.5f, "{0:F0}", "1"},
        {-0.0f, "{0:F1}", "0.0"},
        {-0.01f, "{0:F1}", "0.0"},
        {0.001f, "{0:F3}", "0.001"},
        {3.0e38f, "{0:F0}", "300000000000000000000000000000000000000"},
        {1.4e-45f, "{0:F2}", "0.00"},
        {2.0f, "{0:F5}", "2.00000"},
        {std::numeric_limits<float>::quiet_NaN(), "{0:F1}", "NaN"},
        {-std::numeric_limits<float>::infinity(), "{0:F1}", "-Infinity"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.format, {c.value}), c.text) << c.value << " " << c.format;
}

TEST_F(ScriptStringFormat, ItemsTakeTheirBoxedArgumentsByNumberWithOptionalFormats)
{
    // Items pick arguments by number, not position, so the second argument is printed first.
    EXPECT_EQ(Text("({1}, {0:F2})", {1.5f, int32_t(-7)}), "(-7, 1.50)");
    EXPECT_EQ(Text("{0:F2}", {int32_t(-7)}), "-7.00");
    EXPECT_EQ(Text("{0} and {1}", {calvex::NewString(std::string_view("text")), 0.1f}), "text and 0.1");
    // A byte is printed as a number, not as a character.
    EXPECT_EQ(Text("{0} {1}", {uint8_t(255), int32_t(-1)}), "255 -1");
    // Doubled braces stand for literal ones: the outer pairs become { and }, and the inner {0}
    // becomes 3.
    EXPECT_EQ(Text("{{{0}}}", {int32_t(3)}), "{3}");
}

TEST_F(ScriptStringFormat, AnItemPastTheArgumentsRaisesFormatException)
{
    // The first format asks for argument 5 when there is only one; the second never closes its
    // item. Both raise the same exception type.
    for (const char* format : {"a{5}b", "a{0"})
        EXPECT_TRUE(
            Raised([&] { ScriptString::Format(format, {int32_t(1)}); }).starts_with("System.FormatException"))
            << format;
}
} // namespace
