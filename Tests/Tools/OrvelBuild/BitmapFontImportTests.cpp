/*
 * Checks RasteriseGlyphSheet with DejaVu Sans at 16 pixels. The fixture rasterises printable ASCII
 * once, with kerning, and its tests read that shared sheet without changing it. They look up
 * glyphs by character code to compare metrics, line widths, packing and texels. The last test
 * stands outside the fixture and makes its own sheets, for requests that must fail and for a sheet
 * without kerning.
 */
#include "Tools/OrvelBuild/BitmapFontImport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The codes 32 to 126, 95 in all; 127 is a control character and stays out.
std::vector<int32_t> PrintableAscii()
{
    std::vector<int32_t> codes;
    for (int32_t c = 32; c < 127; ++c)
        codes.push_back(c);
    return codes;
}

class DejaVuSans16 : public testing::Test
{
protected:
    // The map keeps pointers into s_Sheet.glyphs, so the sheet must not be reassigned or its
    // glyphs resized after this.
    static void SetUpTestSuite()
    {
        s_Sheet = RasteriseGlyphSheet(kDejaVuSans, 16, PrintableAscii(), true, 2048);
        for (const SheetGlyph& glyph : s_Sheet.glyphs)
            s_ByCode[glyph.code] = &glyph;
    }

    // A code that is not on the sheet makes at() throw std::out_of_range.
    static const SheetGlyph& Glyph(char16_t c) { return *s_ByCode.at(c); }

    // Kerning is stored on the second glyph of a pair under the first one's code. A pair that is
    // not listed counts as 0, as does the start of a line, where previous is 0.
    static int32_t Kerning(const SheetGlyph& glyph, int32_t previous)
    {
        for (const auto& [code, amount] : glyph.kerning)
            if (code == previous)
                return amount;
        return 0;
    }

    // The pen's travel over a line: advances plus the pairs' kerning.
    static int32_t Advance(const std::u16string& text)
    {
        int32_t x = 0;
        int32_t previous = 0;
        // For "AV", A adds 11 with nothing before it and V adds 11 - 1, which gives 21.
        for (char16_t c : text)
        {
            x += Glyph(c).advance + Kerning(Glyph(c), previous);
            previous = c;
        }
        return x;
    }

    static GlyphSheet s_Sheet;
    static std::map<int32_t, const SheetGlyph*> s_ByCode;
};

GlyphSheet DejaVuSans16::s_Sheet;
std::map<int32_t, const SheetGlyph*> DejaVuSans16::s_ByCode;

TEST_F(DejaVuSans16, GlyphMetricsMatchFreeTypesUnhintedLayout)
{
    // Stops the test with the rasteriser's own message before a glyph lookup can throw.
    ASSERT_TRUE(s_Sheet.error.empty()) << s_Sheet.error;
    EXPECT_EQ(s_Sheet.ascender, 15);
    const SheetGlyph& p = Glyph(u'P');
    EXPECT_EQ(p.offsetX, 1);
    EXPECT_EQ(p.offsetY, 15 - 12) << "the ascender less the bitmap's top";
    EXPECT_EQ(p.width, 9);
    EXPECT_EQ(p.height, 12);
    EXPECT_EQ(Glyph(u'A').advance, 11);
    EXPECT_EQ(Glyph(u'V').advance, 11);
    EXPECT_EQ(Kerning(Glyph(u'V'), u'A'), -1) << "pairs sit on the second glyph";
    for (const SheetGlyph& glyph : s_Sheet.glyphs)
        for (const auto& [previous, amount] : glyph.kerning)
            EXPECT_NE(amount, 0) << glyph.code << " after " << previous;
}

TEST_F(DejaVuSans16, LinesAdvanceAsTheProbeMeasured)
{
    struct Case
    {
        std::u16string text;
        int32_t advance;
    };
    // Each element names Case because a range-for cannot deduce a list type from bare braces.
    for (const Case& c : {Case{u"AV", 21}, Case{u"Orvel", 43}, Case{u"Orvel widgets", 109},
                          Case{u"draw text", 76}, Case{u"Play", 33}})
        EXPECT_EQ(Advance(c.text), c.advance) << std::string(c.text.begin(), c.text.end());
}

TEST_F(DejaVuSans16, GlyphsLieApartOnTheSheetAsWhiteCoverage)
{
    ASSERT_GT(s_Sheet.size, 0);
    // Clearing the lowest set bit leaves 0 only for a power of two. A size of 0 would pass as
    // well, hence the check before it.
    EXPECT_EQ(s_Sheet.size & (s_Sheet.size - 1), 0) << "a power of two";
    EXPECT_EQ(s_Sheet.rgba.size(), size_t(s_Sheet.size) * size_t(s_Sheet.size) * 4);
    const auto& glyphs = s_Sheet.glyphs;
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        const SheetGlyph& a = glyphs[i];
        // Leaves at least one texel free along each edge of the sheet.
        EXPECT_TRUE(a.x >= 1 && a.y >= 1 && a.x + a.width < s_Sheet.size && a.y + a.height < s_Sheet.size)
            << a.code;
        for (size_t k = i + 1; k < glyphs.size(); ++k)
        {
            const SheetGlyph& b = glyphs[k];
            // The strict comparisons demand a free texel between neighbours: a glyph at x 1 with
            // width 9 ends before column 10, so the next one may start at 11 but not at 10.
            const bool apart =
                a.x + a.width < b.x || b.x + b.width < a.x || a.y + a.height < b.y || b.y + b.height < a.y;
            EXPECT_TRUE(apart || a.width == 0 || b.width == 0) << a.code << " and " << b.code;
        }
    }
    const SheetGlyph& p = Glyph(u'P');
    int32_t covered = 0;
    for (int32_t row = 0; row < p.height; ++row)
        for (int32_t column = 0; column < p.width; ++column)
        {
            const uint8_t* texel = &s_Sheet.rgba[(size_t(p.y + row) * s_Sheet.size + p.x + column) * 4];
            // The AND is 255 only when red, green and blue are all 255, so even uncovered texels
            // must be white and only alpha carries the shape.
            EXPECT_EQ(texel[0] & texel[1] & texel[2], 255);
            covered += texel[3] > 0;
        }
    EXPECT_GT(covered, p.width * 2) << "the stem alone covers a column";
}

TEST(BitmapFontSheet, RefusesWhatItCannotMake)
{
    struct Case
    {
        const char* what;
        std::string path;
        int32_t size;
        std::vector<int32_t> characters;
        int32_t maxSize;
        std::string error;
    };
    for (const Case& c : {
             Case{"missing file", "/nonexistent/font.ttf", 16, {65}, 2048, "not a font file"},
             Case{"missing character", kDejaVuSans, 16, {65, 0x4E00}, 2048, "no glyph for U+4E00"},
             Case{"over the largest sheet", kDejaVuSans, 16, PrintableAscii(), 32, "do not fit"},
             Case{"no size", kDejaVuSans, 0, {65}, 2048, "at least 1 pixel"},
         })
    {
        // One bad input refuses the whole sheet: the missing character leaves no glyph for 65
        // either.
        const GlyphSheet sheet = RasteriseGlyphSheet(c.path, c.size, c.characters, true, c.maxSize);
        EXPECT_NE(sheet.error.find(c.error), std::string::npos) << c.what << ": " << sheet.error;
        EXPECT_TRUE(sheet.glyphs.empty() && sheet.rgba.empty()) << c.what;
    }
    // 65 and 86 are A and V, the pair kerned by -1 above, so an empty list shows that the flag
    // turned kerning off.
    const GlyphSheet unkerned = RasteriseGlyphSheet(kDejaVuSans, 16, {65, 86}, false, 2048);
    ASSERT_EQ(unkerned.glyphs.size(), 2u);
    EXPECT_TRUE(unkerned.glyphs[1].kerning.empty());
}
} // namespace
