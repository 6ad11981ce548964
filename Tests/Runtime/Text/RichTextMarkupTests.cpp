/*
 * Checks how rich text tags become format records and how a format stack applies them. Most tests
 * widen a plain string with U16, hand it to the parser through Parse and look at the records,
 * which come as an opening and a closing one for a tag. Markup that does not balance gives no
 * records at all. The last test leaves the parser out and feeds hand-made records to the stack.
 */
#include "Runtime/Text/FormatStack.h"
#include "Runtime/Text/RichTextMarkup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TextRenderingPrivate::FormatChange;

namespace
{
// Widens byte by byte, so it suits ASCII only. The cast to uint8_t keeps a byte such as 0xE9 from
// being sign-extended to 0xFFE9 where char is signed.
std::u16string U16(const char* text)
{
    std::u16string out;
    for (const char* c = text; *c != '\0'; ++c)
        out.push_back(char16_t(uint8_t(*c)));
    return out;
}

std::vector<FormatChange> Parse(const std::u16string& text)
{
    std::vector<FormatChange> changes;
    TextRenderingPrivate::ParseRichTextFormatChanges(reinterpret_cast<const uint16_t*>(text.data()),
                                                     int32_t(text.size()), changes);
    return changes;
}

// Start and length count UTF-16 units and cover the tag itself, not the text it formats. In flags,
// b is 1, i is 2, size is 8 and quad is 32, with 0x8000 added on a closing record.
struct Record
{
    int32_t start, length, flags;
};

struct MarkupCase
{
    const char* text;
    std::vector<Record> records;
};

// In the first case the opening tag fills units 0 to 2, the x is unit 3 and the closing tag starts
// at 4 with 4 units. A quad has no end tag, so its closing record is 0, 0, and writing one makes
// the markup unbalanced. Tags closed in the wrong order drop all records, the correctly opened
// ones included.
TEST(RichTextMarkup, RecordsOfTagsAndUnbalancedMarkup)
{
    const MarkupCase cases[] = {
        {"<b>x</b>", {{0, 3, 1}, {4, 4, 0x8001}}},
        {"<B>x</B>", {{0, 3, 1}, {4, 4, 0x8001}}},
        {"a<i>b</i>c", {{1, 3, 2}, {5, 4, 0x8002}}},
        {"<size=20>x</size>", {{0, 9, 8}, {10, 7, 0x8008}}},
        {"<quad width=2 height=1>", {{0, 23, 32}, {0, 0, 0x8020}}},
        {"<b><i>x</b></i>", {}},
        {"<x>", {}},
        {"<quad>x</quad>", {}},
        {"<b>x", {}},
        {"</b>", {}},
        {"a < b <br> <c>", {}},
    };
    for (const MarkupCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::vector<FormatChange> changes = Parse(U16(c.text));
        // Has to stop the test on a mismatch, because the loop indexes the expected records by the
        // parsed count.
        ASSERT_EQ(changes.size(), c.records.size());
        for (size_t i = 0; i < changes.size(); ++i)
        {
            EXPECT_EQ(changes[i].start, c.records[i].start);
            EXPECT_EQ(changes[i].length, c.records[i].length);
            EXPECT_EQ(changes[i].flags, c.records[i].flags);
        }
    }
}

// A value may be bare or in either kind of quotes, and names ignore case. A value that cannot be
// read, such as five hex digits or nothing, gives white but keeps the tag, so there are still two
// records. Eight digits carry alpha: 0x80 is 128.
TEST(RichTextMarkup, ColourValues)
{
    const ColorRGBA32 red{255, 0, 0, 255};
    const ColorRGBA32 white{255, 255, 255, 255};
    const struct
    {
        const char* text;
        ColorRGBA32 color;
    } cases[] = {
        {"<color=#ff0000>x</color>", red},     {"<color='#ff0000'>x</color>", red},
        {"<color=\"#ff0000\">x</color>", red}, {"<color=red>x</color>", red},
        {"<color=RED>x</color>", red},         {"<color=#ff000>x</color>", white},
        {"<color=>x</color>", white},          {"<color=#00ff0080>x</color>", ColorRGBA32(0, 255, 0, 128)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::vector<FormatChange> changes = Parse(U16(c.text));
        ASSERT_EQ(changes.size(), 2u);
        EXPECT_EQ(changes[0].flags, FormatChange::kColor);
        EXPECT_EQ(changes[0].color, c.color);
    }
}

TEST(RichTextMarkup, QuadAttributes)
{
    const std::vector<FormatChange> changes =
        Parse(U16("<quad material=2 size=30 x=0.25 y=0.5 width=0.125 height=0.75 color=#0000ff b=1>"));
    ASSERT_EQ(changes.size(), 2u);
    const FormatChange& quad = changes[0];
    // Position and extent set no flag of their own, and the b attribute adds none either.
    EXPECT_EQ(quad.flags,
              FormatChange::kQuad | FormatChange::kMaterial | FormatChange::kSize | FormatChange::kColor);
    EXPECT_EQ(quad.material, 2);
    EXPECT_EQ(quad.size, 30);
    EXPECT_FLOAT_EQ(quad.quadX, 0.25f);
    EXPECT_FLOAT_EQ(quad.quadY, 0.5f);
    EXPECT_FLOAT_EQ(quad.quadWidth, 0.125f);
    EXPECT_FLOAT_EQ(quad.quadHeight, 0.75f);
    EXPECT_EQ(quad.color, ColorRGBA32(0, 0, 255, 255));
}

TEST(RichTextMarkup, SizeAndMaterialValuesWithoutDigitsAreZeroAndHugeOnesClamp)
{
    std::vector<FormatChange> changes = Parse(U16("<size=abc>x</size>"));
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].size, 0);
    // Twenty nines do not fit in 64 bits either, so the limit cannot be applied to a finished
    // 64-bit sum.
    changes = Parse(U16("<size=99999999999999999999>x</size>"));
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].size, INT32_MAX);
    changes = Parse(U16("<material=-99999999999999999999>x</material>"));
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].material, INT32_MIN);
}

// A quad tag cut off by the end of the text: its record ends with the text, never past it.
TEST(RichTextMarkup, RecordsOfAnUnterminatedQuadStayInsideTheText)
{
    EXPECT_TRUE(Parse(U16("ab<quad")).empty()) << "no character after the word: plain text";
    for (const char* text : {"ab<quad ", "<quad width=2", "<quad height=", "x<quad=1", "<quad size=3 x="})
    {
        SCOPED_TRACE(text);
        const std::u16string u = U16(text);
        const std::vector<FormatChange> changes = Parse(u);
        ASSERT_EQ(changes.size(), 2u);
        for (const FormatChange& change : changes)
            EXPECT_LE(change.start + change.length, int32_t(u.size()));
        // For the first text the tag starts at 2 and has 6 units, which is the full size of 8.
        EXPECT_EQ(changes[0].start + changes[0].length, int32_t(u.size()));
    }
}

TEST(RichTextMarkup, WordsMatchOnTheLowByteOfEachUnit)
{
    std::u16string text = U16("<b>x</b>");
    // 0x0142 has the low byte 0x42, 'B', which matches the b of the closing tag because case is
    // ignored as well.
    text[1] = char16_t(0x0100 | 'B');
    EXPECT_EQ(Parse(text).size(), 2u);
}

// One change pushes one entry even if it sets several things. The first close carries only the
// bold flag, yet it takes the size back to 20 too; the second finds just the base entry and leaves
// it.
TEST(RichTextMarkup, FormatStackAppliesAndNeverPopsTheBase)
{
    TextRenderingPrivate::FormatStack stack(ColorRGBA32(1, 2, 3, 4), 20, 0);
    FormatChange bold;
    bold.flags = FormatChange::kBold | FormatChange::kSize;
    bold.size = 30;
    stack.Apply(bold);
    EXPECT_EQ(stack.Top().style, 1);
    EXPECT_EQ(stack.Top().size, 30);
    EXPECT_EQ(stack.Top().color, ColorRGBA32(1, 2, 3, 4));
    FormatChange close;
    close.flags = FormatChange::kClosing | FormatChange::kBold;
    stack.Apply(close);
    stack.Apply(close);
    EXPECT_EQ(stack.Top().style, 0);
    EXPECT_EQ(stack.Top().size, 20);
}
} // namespace
