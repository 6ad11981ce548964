/*
 * Checks the vertices, lines, characters and sizes that PopulateTextGenerator writes into its
 * results. A test builds settings through the fixture, runs the generator and reads the results
 * back. Static fonts have round metrics that allow exact expected numbers; dynamic fonts rasterize
 * a real font file and serve the tests of best fit and pixel alignment. Positions grow upward, so
 * with the default pivot used here text runs from y = 0 into negative values.
 */
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Text/TextGenerator.h"
#include "Tests/Runtime/Text/TextLayoutTestSupport.h"

#include <algorithm>
#include <cmath>

using TextRenderingPrivate::Font;
using TextRenderingPrivate::PopulateTextGenerator;
using TextRenderingPrivate::TextGeneratorResults;
using TextRenderingPrivate::TextGeneratorSettings;

namespace
{
class TextGeneratorTest : public TextLayoutTest
{
protected:
    // The pivot (0, 1) puts the origin at the upper left corner of the rectangle. Anchors count
    // row by row: 0 is upper left, 2 upper right, 4 the centre and 8 lower right. Static fonts are
    // given size 0 because they refuse size overrides.
    static TextGeneratorSettings Settings(int32_t size, float width, float height, int32_t anchor = 0)
    {
        TextGeneratorSettings s;
        s.fontSize = size;
        s.extents = Vector2f(width, height);
        s.textAnchor = anchor;
        s.pivot = Vector2f(0.0f, 1.0f);
        return s;
    }
    const ColorRGBAf kWhite{1.0f, 1.0f, 1.0f, 1.0f};
};

TEST_F(TextGeneratorTest, WithoutAFontNothingIsLaidOut)
{
    TextGeneratorResults results;
    // Set beforehand, so the check below proves that the call clears it.
    results.valid = true;
    PopulateTextGenerator(results, "abc", nullptr, kWhite, Settings(10, 100, 100));
    EXPECT_FALSE(results.valid);
    EXPECT_TRUE(results.vertices.empty());
}

TEST_F(TextGeneratorTest, BestFitSearchesTheLargestSizeThatFits)
{
    Font* font = NewDynamicFont(16);
    // A height limit between the snapped line heights at 16 and 17.
    const float at16 = std::floor(font->m_LineSpacing + 0.5f);
    // The font was loaded at 16, so its line spacing is scaled by 17 / 16 before rounding.
    const float at17 = std::floor(17.0f * font->m_LineSpacing / 16.0f + 0.5f);
    // If both sizes rounded to the same height, no limit could lie between them and the search
    // below would test nothing.
    ASSERT_LT(at16, at17);
    // Half a pixel above the line height at 16 lets 16 fit and 17 not. The width of 1000 leaves
    // height as the only limit.
    TextGeneratorSettings settings = Settings(15, 1000.0f, at16 + 0.5f);
    settings.resizeTextForBestFit = true;
    settings.resizeTextMinSize = 10;
    settings.resizeTextMaxSize = 20;

    // In the first case 15 fits, which leaves 16 to 20; 18 is too tall, which leaves 16 and 17; 16
    // fits and 17 does not, so 16 is laid out once more. With both overflows on, anything fits and
    // only the starting size is tried, held to 500 when it is larger.
    const struct
    {
        const char* what;
        int32_t minimum, maximum, start, vertical, horizontal;
        std::vector<int32_t> tried;
    } cases[] = {
        {"binary search", 10, 20, 15, 0, 0, {15, 18, 16, 17, 16}},
        {"both overflows: no search", 10, 20, 15, 1, 1, {15}},
        {"maximum below minimum: the larger", 20, 10, 5, 0, 0, {20}},
        {"above 500 without best fit", 10, 20, 800, 1, 1, {500}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        settings.resizeTextMinSize = c.minimum;
        settings.resizeTextMaxSize = c.maximum;
        settings.fontSize = c.start;
        settings.verticalOverflow = c.vertical;
        settings.horizontalOverflow = c.horizontal;
        TextGeneratorResults results;
        std::vector<int32_t> tried;
        PopulateTextGenerator(results, "Ab", font, kWhite, settings, &tried);
        EXPECT_EQ(tried, c.tried);
        // The results belong to the last layout made, which is why a search that ends on a size
        // too large has to repeat the one that fitted.
        EXPECT_EQ(results.fontSizeUsedForBestFit, c.tried.back());
        EXPECT_TRUE(results.valid);
    }
}

TEST_F(TextGeneratorTest, ReportedRectangleAndLines)
{
    Font* font = StaticFont();
    TextGeneratorSettings settings = Settings(0, 100.0f, 50.0f);
    settings.scaleFactor = 2.0f;
    TextGeneratorResults results;
    PopulateTextGenerator(results, "AA\nA", font, kWhite, settings);
    // The 0.0001 is really tested: at 200 it is about 7 float steps, and EXPECT_FLOAT_EQ allows 4.
    EXPECT_FLOAT_EQ(results.width, 200.0001f) << "update bounds off: the scaled extents";
    EXPECT_FLOAT_EQ(results.height, 100.0001f);
    ASSERT_EQ(results.lines.size(), 2u);
    // Four characters, the line break included, and one closing entry make 5 quads of 4 vertices.
    EXPECT_EQ(results.vertexCount, 20);
    EXPECT_EQ(results.vertices.size(), 20u);
    EXPECT_EQ(results.characters.size(), 5u);

    // Now the rectangle is measured from the text: the longer line has two characters of 10, and
    // two lines of 12 make 24. The scale factor of 2 does not change these.
    settings.updateBounds = true;
    settings.horizontalOverflow = 1;
    settings.verticalOverflow = 1;
    PopulateTextGenerator(results, "AA\nA", font, kWhite, settings);
    EXPECT_FLOAT_EQ(results.width, 20.0f);
    EXPECT_FLOAT_EQ(results.height, 24.0f);
    // Pivot (0, 1), upper left: the text hangs from y = 0.
    EXPECT_FLOAT_EQ(results.lines[0].topY, 0.0f);
    EXPECT_FLOAT_EQ(results.lines[1].topY, -12.0f);
    EXPECT_FLOAT_EQ(results.characters[0].cursorPos.x, 0.0f);
    EXPECT_FLOAT_EQ(results.characters[1].charWidth, 10.0f);
}

TEST_F(TextGeneratorTest, ALineCentredBothWays)
{
    Font* font = StaticFont();
    TextGeneratorSettings settings = Settings(0, 100.0f, 50.0f, 4);
    // Moves the origin to the middle of the rectangle, so centred text has to balance around 0 on
    // both axes.
    settings.pivot = Vector2f(0.5f, 0.5f);
    TextGeneratorResults results;
    PopulateTextGenerator(results, "AAAA", font, kWhite, settings);
    const float left = results.characters[0].cursorPos.x;
    // Entry 4 is the closing one behind the four letters, so its cursor marks the right end of the
    // line. The tolerance of half a pixel leaves room for rounding to whole pixels.
    const float right = results.characters[4].cursorPos.x;
    EXPECT_NEAR((left + right) / 2.0f, 0.0f, 0.5f);
    const float top = results.lines[0].topY;
    EXPECT_NEAR(top - float(results.lines[0].height) / 2.0f, 0.0f, 0.5f);
}

// The rectangle is 5 high and a line is 12. Held to the bottom, the line would stick out 7 above
// the top; instead it starts at the top, as with the upper anchor of the same column.
TEST_F(TextGeneratorTest, LowerAnchorsActAsUpperOnesBelowOneLine)
{
    Font* font = StaticFont();
    TextGeneratorResults lower, upper;
    PopulateTextGenerator(lower, "A", font, kWhite, Settings(0, 100.0f, 5.0f, 8));
    TextGeneratorSettings settings = Settings(0, 100.0f, 5.0f, 2);
    PopulateTextGenerator(upper, "A", font, kWhite, settings);
    ASSERT_EQ(lower.vertices.size(), upper.vertices.size());
    for (size_t k = 0; k < lower.vertices.size(); ++k)
        EXPECT_EQ(lower.vertices[k].position, upper.vertices[k].position) << k;
}

// Bilinear sampling equals point sampling only where every glyph quad lies on whole pixels over a rectangle
// of whole texels, one texel a pixel, in the texture the device holds: a sub-pixel pen (a fractional ascent
// or line height), a sub-texel rectangle or a store of another size than the uvs divide by would blend
// neighbours.
TEST_F(TextGeneratorTest, GlyphQuadsLieOnWholePixelsOverWholeTexelsOneTexelAPixel)
{
    const char* text = "Orvel <color=#ff0000>red</color> <b>bold</b>\nline <size=31>two</size> <i>w=</i>";
    const struct
    {
        const char* what;
        int32_t padding, anchor;
        bool grown;
    } cases[] = {
        {"upper left", 0, 0, false},
        {"padded", 2, 0, false},
        {"centred in a grown texture", 0, 4, true},
        {"lower right, padded, grown", 1, 8, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Font* font = NewDynamicFont(16);
        // Set after loading but before any glyph of this text is requested by the generator, so
        // the glyphs are packed with it.
        font->m_CharacterPadding = c.padding;
        if (c.grown)
        {
            font->GrowDynamicTexture(16);
            ASSERT_TRUE(font->UpdateDynamicTexture());
        }
        ASSERT_GT(font->m_Ascent - std::floor(font->m_Ascent), 0.0f) << "a fractional ascent to snap";
        // Odd extents put the centre at 150.5 and -100.5, so the centred case starts from half
        // pixels and has to be snapped.
        TextGeneratorSettings settings = Settings(24, 301.0f, 201.0f, c.anchor);
        settings.richText = true;
        TextGeneratorResults results;
        PopulateTextGenerator(results, text, font, kWhite, settings);
        ASSERT_TRUE(results.valid);
        const auto* texture = static_cast<Texture2D*>(font->m_Texture.Dereference());
        ASSERT_NE(texture, nullptr);
        const float texW = float(font->m_TextureWidth), texH = float(font->m_TextureHeight);
        // The uvs are divided by the font's own record of the texture size, so that record has to
        // agree with the texture.
        EXPECT_EQ(texture->GetDataWidth(), int32_t(texW));
        EXPECT_EQ(texture->GetDataHeight(), int32_t(texH));
        EXPECT_EQ(texH, c.grown ? 512.0f : 256.0f) << "grown: twice as high";
        // Adds the distances along both texture axes. A glyph stored rotated has its horizontal
        // edge running along v, and the sum gives its length in either case, as one of the two
        // terms is 0.
        auto texels = [&](const UIVertex& a, const UIVertex& b)
        { return std::fabs((b.uv0.x - a.uv0.x) * texW) + std::fabs((b.uv0.y - a.uv0.y) * texH); };
        int32_t glyphs = 0;
        for (int32_t q = 0; q < results.vertexCount / 4; ++q)
        {
            const UIVertex* v = &results.vertices[size_t(q) * 4];
            // Quads without width or height belong to characters that draw nothing, such as
            // spaces; they have no texels to compare.
            if (v[0].position.x == v[1].position.x || v[0].position.y == v[3].position.y)
                continue;
            SCOPED_TRACE(q);
            ++glyphs;
            for (int32_t k = 0; k < 4; ++k)
            {
                EXPECT_EQ(v[k].position.x, std::round(v[k].position.x));
                EXPECT_EQ(v[k].position.y, std::round(v[k].position.y));
                // Positions have to be whole exactly, but uvs went through a division by the
                // texture size, so they get a small tolerance.
                EXPECT_NEAR(v[k].uv0.x * texW, std::round(v[k].uv0.x * texW), 1e-3f);
                EXPECT_NEAR(v[k].uv0.y * texH, std::round(v[k].uv0.y * texH), 1e-3f);
            }
            // Vertices 0 and 1 span the top or bottom edge and 0 and 3 a side, so equal lengths
            // mean one texel for each pixel on both axes.
            EXPECT_NEAR(texels(v[0], v[1]), std::fabs(v[1].position.x - v[0].position.x), 1e-3f);
            EXPECT_NEAR(texels(v[0], v[3]), std::fabs(v[3].position.y - v[0].position.y), 1e-3f);
        }
        EXPECT_EQ(glyphs, 21) << "every letter and '=' drawn";
    }
}

TEST_F(TextGeneratorTest, VerticesAreSizedByTheTextAndALongTextIsCut)
{
    Font* font = StaticFont();
    TextGeneratorResults results;
    // Three UTF-8 bytes a character: the storage holds them, the layout writes one quad each.
    PopulateTextGenerator(results, "\xE2\x82\xAC\xE2\x82\xAC", font, kWhite, Settings(0, 100.0f, 50.0f));
    // Two characters and the closing entry make 3 quads, although the text has 6 bytes.
    EXPECT_EQ(results.vertexCount, 12);
    const std::string text(20000, 'A');
    TextGeneratorSettings settings = Settings(0, 100.0f, 50.0f);
    // Lets the text run past the rectangle, so the extents of 100 by 50 cannot shorten it before
    // the length limit does.
    settings.horizontalOverflow = settings.verticalOverflow = 1;
    PopulateTextGenerator(results, text.c_str(), font, kWhite, settings);
    // 20000 letters are cut to 16383 quads, which is 65532 vertices, a count that still fits in 16
    // bits.
    EXPECT_EQ(results.vertexCount, 16383 * 4);
    // The message has to appear exactly once, not once for each character dropped.
    const std::vector<std::string> logs = ErrorTexts();
    EXPECT_EQ(std::count(logs.begin(), logs.end(),
                         "String too long for TextMeshGenerator. Cutting off characters."),
              1);
}
} // namespace
