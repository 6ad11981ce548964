/*
 * Measures, wraps, prints and aligns text with a bitmap font built in memory, whose round advances
 * let the expected numbers be worked out by hand. The text functions read static settings instead
 * of arguments, so a test assigns the font, wrap limits, size and alignment before it calls them;
 * SetLayout writes the wrap limits and the size together and then calls Update. Most tests use a
 * size of 20, which is also the height of a line. Printed collects the output of one print, four
 * vertices to a quad, and a GlyphReuse object marks a scope in which glyph numbers may be kept.
 */
#include "Tests/Scripts/WidgetKit/WidgetKitFixture.h"

#include "Scripts/WidgetKit/Core/BufferList.h"
#include "Scripts/WidgetKit/Core/UIFont.h"
#include "Scripts/WidgetKit/Core/WidgetText.h"

#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::Color32;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using WidgetKit::BitmapGlyph;
using WidgetKit::BufferList;
using WidgetKit::NewBufferList;
using WidgetKit::UIFont;
using WidgetKit::WidgetText;

// A CJK ideograph: a line may break next to it without a space.
constexpr char16_t kWide = 0x4E00;

// A font whose letters advance 10 (8 x 10 drawn, 2 right of the pen, 3 below the top), whose space
// advances 6, whose wide character advances 16 and whose 'V' after 'A' moves 1 closer.
class WidgetTextLayout : public WidgetKitFixture
{
protected:
    void SetUp() override
    {
        WidgetKitFixture::SetUp();
        Ref<UIFont> font = calvex::New<UIFont>();
        for (char16_t c = u'a'; c <= u'z'; ++c)
            AddGlyph(*font, c, 10);
        for (char16_t c = u'A'; c <= u'Z'; ++c)
            AddGlyph(*font, c, 10);
        AddGlyph(*font, u' ', 6);
        AddGlyph(*font, u'_', 10);
        AddGlyph(*font, u'-', 10);
        AddGlyph(*font, kWide, 16);
        // Kerning is stored with the second glyph of a pair and looked up by the character before
        // it: V after A advances 10 - 1 = 9.
        font->fontData->GetGlyph(u'V')->SetKerning(u'A', -1);
        WidgetText::bitmapFont = font;
        // The font is assigned first, so that the Update in SetLayout already runs with it.
        SetLayout(1000000, 1000000, 0);
    }
    void TearDown() override
    {
        WidgetText::bitmapFont = nullptr;
        WidgetText::parseCodes = false;
        WidgetText::premultiplied = false;
        WidgetText::lineAlignment = 1;
        WidgetText::boxWidth = 1000000;
        WidgetText::sizeScale = 1.0f;
        WidgetText::textSize = 16;
        SetLayout(1000000, 1000000, 0);
        WidgetKitFixture::TearDown();
    }

    // Passing true creates the glyph when the font does not have it yet. The space gets no width
    // and no height, so it moves the pen without drawing.
    static void AddGlyph(UIFont& font, char16_t code, int32_t advance)
    {
        Ref<BitmapGlyph> glyph = font.fontData->GetGlyph(code, true);
        glyph->x = 4;
        glyph->y = 6;
        glyph->width = code == u' ' ? 0 : 8;
        glyph->height = code == u' ' ? 0 : 10;
        glyph->offsetX = 2;
        glyph->offsetY = 3;
        glyph->advance = advance;
    }

    // With lines at 0 only the height limits the number of lines. Update has to follow the
    // assignments, since the calls after it rely on the new size and limits.
    static void SetLayout(int32_t width, int32_t height, int32_t lines, int32_t size = 20)
    {
        WidgetText::wrapWidth = width;
        WidgetText::wrapHeight = height;
        WidgetText::lineLimit = lines;
        WidgetText::textSize = size;
        WidgetText::Update();
    }

    // Makes texts printable in failure messages and comparable with plain literals; the wide
    // character, which does not fit in a char, shows as #.
    static std::string Narrow(const std::u16string& text)
    {
        std::string narrow;
        for (char16_t c : text)
            narrow += c == kWide ? '#' : char(c);
        return narrow;
    }
};

TEST_F(WidgetTextLayout, GlyphsMeasureWithKerningAndAThinSpaceIsHalfASpace)
{
    EXPECT_FLOAT_EQ(WidgetText::MeasureGlyph(u'V', 0), 10.0f);
    EXPECT_FLOAT_EQ(WidgetText::MeasureGlyph(u'V', u'A'), 9.0f);
    EXPECT_FLOAT_EQ(WidgetText::MeasureGlyph(0x2009, 0), 3.0f);
    EXPECT_FLOAT_EQ(WidgetText::MeasureGlyph(0x2009, u'a'), 3.0f);
    EXPECT_FLOAT_EQ(WidgetText::MeasureGlyph(u'!', 0), 0.0f) << "no glyph";
    EXPECT_EQ(WidgetText::FillGlyph(u'!', 0), nullptr);
    const WidgetText::PrintedGlyph* thin = WidgetText::FillGlyph(0x2009, 0);
    ASSERT_NE(thin, nullptr);
    EXPECT_FLOAT_EQ(thin->advance, 3.0f);
    EXPECT_FLOAT_EQ(thin->vertMax.x - thin->vertMin.x, 0.0f) << "it draws nothing";

    // Vertical positions run downwards as negative numbers from the top of the line. The drawn
    // part reaches from -3 to -(3 + 10) = -13, which halves to -1.5 and -6.5; across, it runs from
    // (2 - 1) / 2 = 0.5 to (1 + 8) / 2 = 4.5.
    WidgetText::sizeScale = 0.5f;
    const WidgetText::PrintedGlyph* v = WidgetText::FillGlyph(u'V', u'A');
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v->vertMin.x, 0.5f) << "offset 2 less 1 of kerning, halved";
    EXPECT_FLOAT_EQ(v->vertMax.x, 4.5f);
    EXPECT_FLOAT_EQ(v->vertMax.y, -1.5f);
    EXPECT_FLOAT_EQ(v->vertMin.y, -6.5f);
    EXPECT_FLOAT_EQ(v->advance, 4.5f);
    // uv0 belongs to the lower left corner, with y = 6 + 10 = 16, and uv2 to the upper right one,
    // with x = 4 + 8 = 12.
    EXPECT_FLOAT_EQ(v->uv0.x, 4.0f) << "texture positions stay in font pixels";
    EXPECT_FLOAT_EQ(v->uv0.y, 16.0f);
    EXPECT_FLOAT_EQ(v->uv2.x, 12.0f);
    EXPECT_FLOAT_EQ(v->uv2.y, 6.0f);
}

// An operation reads each glyph's numbers once and keeps them until it ends: what it measures and
// places is what the font gives outside one, and a glyph changed between two operations is read anew.
TEST_F(WidgetTextLayout, GlyphsInsideAnOperationMeasureAndPlaceAsOutsideIt)
{
    struct Case
    {
        char16_t ch, prev;
        float scale;
    };
    // A missing glyph becomes an empty list, so it equals only another missing glyph.
    const auto fields = [](const WidgetText::PrintedGlyph* g)
    {
        if (g == nullptr)
            return std::vector<float>{};
        return std::vector<float>{g->vertMin.x, g->vertMin.y,
                                  g->vertMax.x, g->vertMax.y,
                                  g->uv0.x,     g->uv0.y,
                                  g->uv1.x,     g->uv1.y,
                                  g->uv2.x,     g->uv2.y,
                                  g->uv3.x,     g->uv3.y,
                                  g->advance,   float(g->channelMask)};
    };
    // Gives one of the glyphs a channel of its own, so that the mask is compared with a value
    // other than the default too.
    WidgetText::bitmapFont->fontData->GetGlyph(u'b')->channel = 4;
    for (const Case& c :
         {Case{u'V', 0, 1.0f}, Case{u'V', u'A', 1.0f}, Case{u'V', u'A', 0.5f}, Case{u'b', u'a', 0.3f},
          Case{u'!', 0, 1.0f}, Case{0x2009, u'a', 1.0f}, Case{kWide, u'V', 1.5f}})
    {
        SCOPED_TRACE(testing::Message() << int(c.ch) << " after " << int(c.prev) << " at " << c.scale);
        WidgetText::sizeScale = c.scale;
        // Taken before the GlyphReuse below exists, so these are the font's own answers that the
        // kept ones have to match exactly.
        const float measured = WidgetText::MeasureGlyph(c.ch, c.prev);
        const std::vector<float> placed = fields(WidgetText::FillGlyph(c.ch, c.prev));
        const WidgetText::GlyphReuse operation;
        for (int pass = 0; pass < 2; ++pass) // the second from what the operation keeps
        {
            EXPECT_EQ(WidgetText::MeasureGlyph(c.ch, c.prev), measured) << pass;
            EXPECT_EQ(fields(WidgetText::FillGlyph(c.ch, c.prev)), placed) << pass;
        }
    }
    WidgetText::sizeScale = 1.0f;
    // An enclosing reuse does not freeze a bitmap font: the second measurement sees the new
    // advance, 30 + 10 = 40, although outer is still alive.
    const WidgetText::GlyphReuse outer;
    EXPECT_EQ(WidgetText::CalculatePrintedSize(u"ab").x, 20.0f);
    WidgetText::bitmapFont->fontData->GetGlyph(u'a')->advance = 30;
    EXPECT_EQ(WidgetText::CalculatePrintedSize(u"ab").x, 40.0f);
}

TEST_F(WidgetTextLayout, PrintedSizesCountLinesAndSkipCodes)
{
    struct Case
    {
        std::u16string text;
        int32_t width;
        bool codes;
        float x, y;
    };
    // A line feed opens another line even with nothing after it, so "\n" is two lines, or 40 high,
    // while an empty text has no size at all. In a width of 35 three letters take 30 and the other
    // two go to a second line; the width reported is that of the longest line.
    for (const Case& c : {
             Case{u"", 100, false, 0, 0}, Case{u"\n", 100, false, 0, 40}, Case{u"AV", 100, false, 19, 20},
             Case{u"aaa\naaaaa", 100, false, 50, 40}, Case{u"aaaaa", 35, false, 30, 40},
             Case{u"[ff0000]aa[-]", 100, true, 20, 20},
             Case{u"[b]", 100, false, 10, 20}, // without parsing, only the letter has a glyph
         })
    {
        SetLayout(c.width, 1000000, 0);
        WidgetText::parseCodes = c.codes;
        const OrvelEngine::Vector2 size = WidgetText::CalculatePrintedSize(c.text);
        EXPECT_FLOAT_EQ(size.x, c.x) << Narrow(c.text);
        EXPECT_FLOAT_EQ(size.y, c.y) << Narrow(c.text);
    }
}

TEST_F(WidgetTextLayout, WrappingKeepsToTheLinesAndWidthItIsGiven)
{
    struct Case
    {
        const char* what;
        std::u16string text;
        int32_t width, height, lines;
        bool keepLength;
        std::string wrapped;
        bool fitted;
    };
    const std::u16string wide(5, kWide);
    // Three letters and a space take 36, so a width of 35 holds one word per line. The result is
    // false when lines are missing, but also when a word had to be split, even though all of it is
    // there. Keeping the length allows only a space to be replaced by a line feed; none is
    // inserted, so "aaaaa" stays whole and fails. Two wide characters take 32, and a third would
    // need 48.
    const Case cases[] = {
        {"a line limit of 2", u"aaa bbb ccc", 35, 1000000, 2, false, "aaa\nbbb", false},
        {"45 high at a step of 20 holds 2", u"aaa bbb ccc", 35, 45, 0, false, "aaa\nbbb", false},
        {"three lines hold it all", u"aaa bbb ccc", 35, 1000000, 3, false, "aaa\nbbb\nccc", true},
        {"a word longer than the line is split", u"aaaaa", 35, 1000000, 0, false, "aaa\naa", false},
        {"split keeping the length", u"aaaaa", 35, 1000000, 0, true, "aaaaa", false},
        {"a break on a space keeps the length", u"aaa bbb", 35, 1000000, 0, true, "aaa\nbbb", true},
        {"wide characters break anywhere", wide, 35, 1000000, 0, false, "##\n##\n#", true},
        {"a line feed on the last line stops", u"aaa\nbbb\nccc", 100, 1000000, 2, false, "aaa\nbbb", true},
        {"and fails without a line limit", u"aaa\nbbb\nccc", 100, 45, 0, false, "aaa\nbbb", false},
        {"no width", u"aaa", 0, 1000000, 0, false, "", false},
        {"lower than a line", u"aaa", 100, 10, 0, false, "", false},
        {"an empty text wraps its placeholder", u"", 100, 1000000, 0, false, " ", true},
    };
    for (const Case& c : cases)
    {
        SetLayout(c.width, c.height, c.lines);
        // Filled beforehand to show that the output is replaced in each case, including those that
        // fail at once.
        std::u16string wrapped = u"stale";
        EXPECT_EQ(WidgetText::WrapText(c.text, wrapped, c.keepLength), c.fitted) << c.what;
        EXPECT_EQ(Narrow(wrapped), c.wrapped) << c.what;
    }
}

TEST_F(WidgetTextLayout, TheOffsetToFitLeavesTheLongestEndThatFits)
{
    struct Case
    {
        std::u16string text;
        int32_t width;
        int32_t offset;
    };
    // The offset is the index at which the kept end begins: 35 holds three of the five letters, so
    // two are skipped. A width of exactly 30 still holds three. A width of 0 gives 0 and not the
    // length of the text.
    for (const Case& c : {Case{u"aaaaa", 35, 2}, Case{u"aaaaa", 100, 0}, Case{u"aaaaa", 30, 2},
                          Case{u"", 35, 0}, Case{u"aaa", 0, 0}})
    {
        SetLayout(c.width, 1000000, 0);
        EXPECT_EQ(WidgetText::CalculateOffsetToFit(c.text), c.offset) << Narrow(c.text) << " in " << c.width;
    }
}
// The geometry of one print.
struct Printed
{
    // Print appends to the lists it is given, so each Printed has new ones and its counts belong
    // to one print alone. They are initialised before the constructor's body uses them.
    Ref<BufferList<Vector3>> vertices = NewBufferList<Vector3>();
    Ref<BufferList<Vector2>> texCoords = NewBufferList<Vector2>();
    Ref<BufferList<Color32>> colors = NewBufferList<Color32>();

    explicit Printed(std::u16string_view text)
    {
        WidgetText::Print(text, *vertices, texCoords.Get(), colors.Get());
    }
    std::vector<uint32_t> Colors() const
    {
        std::vector<uint32_t> packed;
        for (int32_t i = 0; i < colors->count; ++i)
        {
            const Color32 c = colors->Get(i);
            // Red goes in the highest byte, so the expected literals read as RRGGBBAA.
            packed.push_back(uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a);
        }
        return packed;
    }
};

TEST_F(WidgetTextLayout, PrintingAppendsAQuadPerGlyphWithItsStyle)
{
    WidgetText::parseCodes = true;
    struct Case
    {
        std::u16string text;
        int32_t quads;
    };
    // Underline and strike-through add a quad of their own: "[s]a[/s]a" is two letters and one
    // line. Under an underline the space counts as a quad as well, while without it a space yields
    // none.
    for (const Case& c : {
             Case{u"ab", 2},
             Case{u"[b]a", 4},      // bold: four copies
             Case{u" ", 0},         // a space only advances
             Case{u"[u] ", 2},      // underlined: the space and its line
             Case{u"[s]a[/s]a", 3}, // struck through, then not
             Case{u"[-]a", 1},      // a pop of the only colour is still a code
             Case{u"a\nb\n\nc", 3},
         })
    {
        const Printed printed(c.text);
        EXPECT_EQ(printed.vertices->count, 4 * c.quads) << Narrow(c.text);
        EXPECT_EQ(printed.texCoords->count, 4 * c.quads) << Narrow(c.text);
        EXPECT_EQ(printed.colors->count, 4 * c.quads) << Narrow(c.text);
    }
    // The letter needs 10, so this print stops early, after its code has pushed red. The white
    // print that follows shows that no colour is left over from it.
    WidgetText::wrapWidth = 5;
    EXPECT_EQ(Printed(u"[ff0000]a").vertices->count, 0) << "wider than an empty line";
    WidgetText::wrapWidth = 1000000;
    EXPECT_EQ(Printed(u"a").Colors(), std::vector<uint32_t>(4, 0xFFFFFFFFu)) << "the stack was emptied";
}

TEST_F(WidgetTextLayout, ScriptsShrinkAndShiftAndCodeColoursTint)
{
    WidgetText::parseCodes = true;
    // Scripts are drawn at 0.75 of the size: the left edge is at 2 * 0.75 = 1.5 and the right one
    // at 10 * 0.75 = 7.5. The shift comes from the full size of 20, so sub goes down by 8 and sup
    // goes up by 1.
    const Printed sub(u"[sub]a");
    ASSERT_EQ(sub.vertices->count, 4);
    EXPECT_FLOAT_EQ(sub.vertices->Get(0).x, 1.5f);
    EXPECT_FLOAT_EQ(sub.vertices->Get(0).y, -13 * 0.75f - 8) << "lowered by 0.4 of the size";
    EXPECT_FLOAT_EQ(sub.vertices->Get(2).x, 7.5f);
    EXPECT_FLOAT_EQ(sub.vertices->Get(2).y, -3 * 0.75f - 8);
    const Printed sup(u"[sup]a");
    EXPECT_FLOAT_EQ(sup.vertices->Get(2).y, -3 * 0.75f + 1) << "raised by 0.05 of the size";

    struct Case
    {
        std::u16string text;
        bool premultiplied;
        std::vector<uint32_t> colors; // per quad
    };
    for (const Case& c : {
             Case{u"[ff0000]a[-]b", false, {0xFF0000FFu, 0xFFFFFFFFu}},
             Case{u"[FF0000]a[00ff00]b[-]c", false, {0xFF0000FFu, 0x00FF00FFu, 0xFF0000FFu}},
             Case{u"[ffffff00]a", false, {0xFFFFFF00u}},
             Case{u"[ffffff00]a", true, {0x00000000u}},
             Case{u"[80]a", false, {0xFFFFFF80u}},
         })
    {
        WidgetText::premultiplied = c.premultiplied;
        std::vector<uint32_t> expected;
        // The tables name one colour per quad, and each of its four vertices carries that colour.
        for (uint32_t color : c.colors)
            expected.insert(expected.end(), 4, color);
        EXPECT_EQ(Printed(c.text).Colors(), expected) << Narrow(c.text);
    }

    // With this channel all four components are scaled to 0.49, alpha included: 0.49 * 255 =
    // 124.95 gives 124, or 7C, with the fraction dropped. Red gets the other 0.51 back and stays
    // at FF.
    WidgetText::bitmapFont->fontData->GetGlyph(u'a')->channel = 4;
    EXPECT_EQ(Printed(u"a").Colors(), std::vector<uint32_t>(4, 0xFF7C7C7Cu))
        << "0.49 of the colour, 0.51 more red";
}

TEST_F(WidgetTextLayout, LinesAlignInTheirBox)
{
    struct Case
    {
        const char* what;
        int32_t alignment, box;
        std::u16string text;
        float firstX, lastX;
    };
    // "AV" is 19 wide, so 141 of the 160 are left and the half, 70.5, goes up to the whole pixel
    // 71. The first vertex lies 2 right of the pen, and the last one is the right edge of the last
    // letter. "aa aa" is 46 wide: 46 % of a box of 100 stays left, while 77 % of a box of 60 is
    // stretched until it ends at 60.
    for (const Case& c : {
             Case{"centred, odd remainder in an even box", 2, 160, u"AV", 71 + 2, 71 + 19},
             Case{"centred, even remainder", 2, 160, u"aa", 70 + 2, 70 + 20},
             Case{"right", 3, 100, u"aa", 80 + 2, 100},
             Case{"justified under 65 % stays left", 4, 100, u"aa aa", 2, 46},
             Case{"justified spreads the gaps", 4, 60, u"aa aa", 2, 60},
         })
    {
        WidgetText::lineAlignment = c.alignment;
        WidgetText::boxWidth = c.box;
        const Printed printed(c.text);
        // The first and last vertices are read next, so an empty print has to end the test here.
        ASSERT_GE(printed.vertices->count, 4) << c.what;
        EXPECT_FLOAT_EQ(printed.vertices->Get(0).x, c.firstX) << c.what;
        EXPECT_FLOAT_EQ(printed.vertices->Get(printed.vertices->count - 1).x, c.lastX) << c.what;
    }
}
} // namespace

namespace
{
// Stored glyphs may hold any numbers: edges and advances are summed without wrapping round.
TEST_F(WidgetTextLayout, GlyphsOfHugeStoredNumbersKeepTheirSigns)
{
    constexpr int32_t kMax = 2147483647;
    Ref<BitmapGlyph> glyph = WidgetText::bitmapFont->fontData->GetGlyph(u'a');
    glyph->x = glyph->width = glyph->advance = kMax;
    // The lowest 32-bit integer, whose negation does not fit in 32 bits; the upper edge, which is
    // the negated offset, must still come out positive.
    glyph->offsetY = -kMax - 1;
    glyph->SetKerning(u'b', kMax);
    // Advance plus kerning is 4294967294; a 32-bit sum would wrap round to -2. The right texture
    // edge, x plus width, is the same sum.
    EXPECT_GT(WidgetText::MeasureGlyph(u'a', u'b'), 4e9f);
    const WidgetText::PrintedGlyph* g = WidgetText::FillGlyph(u'a', u'b');
    ASSERT_NE(g, nullptr);
    EXPECT_GT(g->uv2.x, 4e9f);
    EXPECT_GT(g->vertMax.y, 2e9f);
    EXPECT_GT(g->advance, 4e9f);
    // The rectangle starts at x = 2147483647, which is where the bounds end, so no width is left.
    glyph->Trim(-kMax - 1, 0, kMax, kMax);
    EXPECT_EQ(glyph->width, 0) << "a rectangle wholly right of the bounds keeps nothing";
}
} // namespace
