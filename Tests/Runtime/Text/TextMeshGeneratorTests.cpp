/*
 * Checks what the text mesh generator produces for small inputs: line starts, pen positions,
 * kerning, tabs, alignment, material lists, triangles and the limits on height, length and
 * storage. Every test lays text out through Run and then reads the generator's results beside the
 * vertices. Character k owns vertices 4k to 4k + 3 and the end of the text owns one more quad, so
 * tests reach a glyph by its string index. Expected numbers follow from the static font's advances
 * of 10 and 5; the test of kerning by size needs a dynamic font instead.
 */
#include "Tests/Runtime/Text/TextLayoutTestSupport.h"

#include <algorithm>
#include <cmath>
#include <vector>

using TextRenderingPrivate::Font;
using TextRenderingPrivate::TextMeshSettings;

namespace
{
class TextMeshGeneratorTest : public TextLayoutTest
{
};

TEST_F(TextMeshGeneratorTest, EmptyTextIsOneLineOfOneBaseHeight)
{
    Font* font = StaticFont();
    const auto layout = Run(*font, u"", TextMeshSettings());
    const auto& g = *layout->generator;
    EXPECT_TRUE(layout->fits);
    ASSERT_EQ(g.GetLines().size(), 1u);
    // With no characters, only the quad for the end of the text remains, collapsed at the origin
    // and absent from the index lists of all eight materials.
    EXPECT_EQ(g.GetVertexCount(), 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(layout->V(k).position, Vector3f(0.0f, 0.0f, 0.0f));
    for (int m = 0; m < 8; ++m)
        EXPECT_TRUE(g.GetIndices(m).empty());
    // An empty text still measures one line, the font's line spacing of 12.
    EXPECT_FLOAT_EQ(g.GetBounds().height, 12.0f);
}

TEST_F(TextMeshGeneratorTest, NewlineEndsALineOnThePenAfterTheLetter)
{
    Font* font = StaticFont();
    const auto layout = Run(*font, u"A\n", TextMeshSettings());
    const auto& g = *layout->generator;
    ASSERT_EQ(g.GetLines().size(), 2u);
    // Index 2 is the length of the text: the second line exists although no character is on it.
    EXPECT_EQ(g.GetLines()[1].startCharIdx, 2);
    EXPECT_FLOAT_EQ(g.GetLines()[1].topY, 12.0f);
    // Vertices 4 to 7 belong to the newline. They collapse on the pen at 10, without the one pixel
    // offset a drawn glyph has.
    for (int k = 4; k < 8; ++k)
        EXPECT_FLOAT_EQ(layout->V(k).position.x, 10.0f);
    EXPECT_EQ(g.GetIndices(0).size(), 6u);
}

TEST_F(TextMeshGeneratorTest, WrapWidthsAndWordsWiderThanTheLine)
{
    Font* font = StaticFont();
    // Width 0 turns wrapping off, so 400 units stay on one line. At 55, "AA AA " takes 50 and the
    // third word would reach 70, so it moves down and line two starts at 6. At 30 two words need
    // 45, so each gets a line. A word wider than 25 is split after two letters, since the third
    // would reach 30, and such a split clears the fit flag even though all letters are laid out.
    const struct
    {
        const char16_t* text;
        float width;
        bool fits;
        std::vector<int32_t> lineStarts;
    } cases[] = {
        {u"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 0.0f, true, {0}},
        {u"AA AA AA", 55.0f, true, {0, 6}},
        {u"AA AA AA", 30.0f, true, {0, 3, 6}},
        {u"AAAAA", 25.0f, false, {0, 2, 4}},
        {u"A AAAAA", 25.0f, false, {0, 2, 4, 6}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width));
        TextMeshSettings settings;
        settings.extentsX = c.width;
        const auto layout = Run(*font, c.text, settings);
        EXPECT_EQ(layout->fits, c.fits);
        std::vector<int32_t> starts;
        for (const auto& line : layout->generator->GetLines())
            starts.push_back(line.startCharIdx);
        EXPECT_EQ(starts, c.lineStarts);
        const auto& positions = layout->generator->GetCharacterPositions();
        // A word that is carried down was first placed further right, so its pen positions have to
        // be moved back to the line's start.
        for (const auto& line : layout->generator->GetLines())
            EXPECT_FLOAT_EQ(positions[size_t(line.startCharIdx)].x, 0.0f) << "a carried word starts its line";
    }
}

TEST_F(TextMeshGeneratorTest, KerningAppliesAcrossASpace)
{
    Font* font = StaticFont();
    const auto kerned = Run(*font, u"A B", TextMeshSettings());
    // B is character 2, so its quad starts at vertex 8. The space does not break the pair: 10 for
    // A, 5 for the space, -3 of kerning and the glyph's offset of 1 give 13.
    EXPECT_FLOAT_EQ(kerned->V(8).position.x, 10.0f + 5.0f - 3.0f + 1.0f);
    EXPECT_FLOAT_EQ(kerned->generator->GetCharacterPositions()[2].x, 15.0f) << "the pen before kerning";
    const auto plain = Run(*font, u"B A", TextMeshSettings());
    // Pairs are ordered. (B, A) has no value, so the quad is at 15 + 1.
    EXPECT_FLOAT_EQ(plain->V(8).position.x, 16.0f);
}

// The size quotient is an integer: below the font size kerning vanishes, between one and two
// it applies once.
TEST_F(TextMeshGeneratorTest, KerningScalesByTheIntegerSizeQuotient)
{
    Font* font = NewDynamicFont(16);
    const struct
    {
        int32_t size;
        // Size over 16 in whole numbers: 8 gives 0, 24 gives 1, 32 gives 2, so the pair's 2
        // becomes 0, 2 and 4.
        float factor;
    } cases[] = {{8, 0.0f}, {16, 1.0f}, {24, 1.0f}, {32, 2.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        TextMeshSettings settings;
        settings.size = c.size;
        // The previous round left the pair in the font, so it has to go before the plain layout is
        // measured.
        font->m_KerningValues.clear();
        // Subtracting a layout of the same size without kerning removes the glyph's own offset and
        // advance, which change with the size.
        const float plain = Run(*font, u"AB", settings)->V(4).position.x;
        font->m_KerningValues[TextRenderingPrivate::KerningPair{'A', 'B'}] = 2.0f;
        const float kerned = Run(*font, u"AB", settings)->V(4).position.x;
        EXPECT_FLOAT_EQ(kerned - plain, 2.0f * c.factor);
    }
}

TEST_F(TextMeshGeneratorTest, AMaterialPastEightWarnsOnceAndDrawsWithTheFirst)
{
    Font* font = StaticFont();
    TextMeshSettings settings;
    settings.richText = true;
    const auto layout = Run(*font, u"<material=9>A</material>", settings);
    const std::vector<std::string> logs = ErrorTexts();
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "Only 8 materials are allowed per TextMesh."), 1);
    // The rejected index does not enlarge the material count, and the glyph's six indices go to
    // list 0.
    EXPECT_EQ(layout->generator->GetMaterialCount(), 1);
    EXPECT_EQ(layout->generator->GetIndices(0).size(), 6u);

    const auto second = Run(*font, u"<material=2>A</material>B", settings);
    // The count is the highest index used plus one, so material 2 makes three. B comes after the
    // closing tag and returns to list 0.
    EXPECT_EQ(second->generator->GetMaterialCount(), 3);
    EXPECT_EQ(second->generator->GetIndices(2).size(), 6u);
    EXPECT_EQ(second->generator->GetIndices(0).size(), 6u);
}

// Two lines under a height limit of one: split by a newline the second fails only at the end of
// the text, where the fit flag stands; wrapped, the wrap clears it.
TEST_F(TextMeshGeneratorTest, HeightLimitOfOneLine)
{
    Font* font = StaticFont();
    TextMeshSettings settings;
    settings.extentsY = 12.0f;
    // The three quads kept are the two letters of line one and the newline. Without the roll-back
    // there would be six quads, or 24 vertices.
    const auto split = Run(*font, u"AA\nAA", settings);
    EXPECT_TRUE(split->fits);
    EXPECT_EQ(split->generator->GetVertexCount(), 12) << "the second line is rolled back";
    EXPECT_EQ(split->generator->GetIndices(0).size(), 12u);

    // The words need 45 units, so at 25 the second one wraps onto a line the height does not
    // allow. The three quads left are two letters and the space.
    settings.extentsX = 25.0f;
    const auto wrapped = Run(*font, u"AA AA", settings);
    EXPECT_FALSE(wrapped->fits);
    EXPECT_EQ(wrapped->generator->GetVertexCount(), 12);
    EXPECT_EQ(wrapped->generator->GetIndices(0).size(), 12u);
}

TEST_F(TextMeshGeneratorTest, EveryCharacterOwnsItsFourVertices)
{
    Font* font = StaticFont();
    TextMeshSettings settings;
    settings.richText = true;
    const std::u16string text = u"A<b>C</b> C\tD<size=10>E</size>\nF";
    const auto layout = Run(*font, text, settings);
    const auto& g = *layout->generator;
    // Characters of tags own vertices too, though they draw nothing. Dropping them would shift
    // later glyphs away from their string index.
    ASSERT_EQ(g.GetVertexCount(), int32_t(text.size() + 1) * 4);
    ASSERT_EQ(g.GetCharacterPositions().size(), text.size() + 1);
    std::vector<int32_t> drawn;
    for (size_t k = 0; k < text.size(); ++k)
    {
        const UIVertex* v = &layout->vertices[k * 4];
        // Tags, spaces, tabs and newlines have collapsed quads. Only a drawn glyph has extent in
        // both directions.
        const bool quad = v[1].position.x > v[0].position.x && v[3].position.y > v[0].position.y;
        if (quad)
        {
            drawn.push_back(int32_t(k));
            EXPECT_FLOAT_EQ(v[0].position.x, g.GetCharacterPositions()[k].x + 1.0f) << k;
        }
    }
    // The gaps are the tags and white space: the C after "<b>" is at 4, and the E after
    // "D<size=10>" is at 22.
    EXPECT_EQ(drawn, (std::vector<int32_t>{0, 4, 10, 12, 22, 31}));
    EXPECT_EQ(g.GetIndices(0).size(), drawn.size() * 6);
}

// A glyph is the triangles (1, 2, 0) and (2, 3, 0) of its own four vertices: both turn the same way (a
// swapped pair would turn every second one round and a culled mesh would lose it), and each ends on its
// quad's first vertex, which a roll-back cuts by.
TEST_F(TextMeshGeneratorTest, EachGlyphIsTwoTrianglesOfOneWindingEndingOnItsFirstVertex)
{
    Font* font = StaticFont();
    const auto layout = Run(*font, u"A C", TextMeshSettings());
    const dynamic_array<uint16_t>& indices = layout->generator->GetIndices(0);
    EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.end()),
              (std::vector<uint16_t>{1, 2, 0, 2, 3, 0, 9, 10, 8, 10, 11, 8}))
        << "the space draws no quad";
    // Twice the signed area of a triangle; the sign tells which way its corners turn.
    const auto turn = [&](size_t first)
    {
        const Vector3f a = layout->V(indices[first]).position;
        const Vector3f b = layout->V(indices[first + 1]).position;
        const Vector3f c = layout->V(indices[first + 2]).position;
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    // A collapsed triangle would have no direction, and the comparison below would then mean
    // nothing.
    ASSERT_NE(turn(0), 0.0f);
    for (size_t t = 3; t < indices.size(); t += 3)
        EXPECT_EQ(turn(t) > 0.0f, turn(0) > 0.0f) << "triangle " << t / 3;
}

TEST_F(TextMeshGeneratorTest, AlignmentPlacesLinesAboutZero)
{
    Font* font = StaticFont();
    // The line is 20 wide. Alignment 0 starts it at zero, 1 centres it from -10, and 2 ends it at
    // zero from -20. The bounds move along and keep their width.
    const struct
    {
        int32_t alignment;
        float left;
    } cases[] = {{0, 0.0f}, {1, -10.0f}, {2, -20.0f}};
    for (const auto& c : cases)
    {
        TextMeshSettings settings;
        settings.alignment = c.alignment;
        const auto layout = Run(*font, u"AA", settings);
        EXPECT_FLOAT_EQ(layout->generator->GetCharacterPositions()[0].x, c.left) << c.alignment;
        EXPECT_FLOAT_EQ(layout->generator->GetBounds().x, c.left);
        EXPECT_FLOAT_EQ(layout->generator->GetBounds().width, 20.0f);
    }
}

TEST_F(TextMeshGeneratorTest, ATabMovesToTheNextStopAndAZeroStopCountsAsFour)
{
    Font* font = StaticFont();
    // A stop is tabSize spaces of 5 wide: 4 gives 20 and 2 gives 10. With zero spaces the stop
    // becomes 4 units, not four spaces, so the tab still moves.
    const struct
    {
        int32_t tabSize;
        float stop;
    } cases[] = {{4, 20.0f}, {0, 4.0f}, {2, 10.0f}};
    for (const auto& c : cases)
    {
        TextMeshSettings settings;
        settings.tabSize = c.tabSize;
        const auto layout = Run(*font, u"\tA", settings);
        EXPECT_FLOAT_EQ(layout->generator->GetCharacterPositions()[1].x, c.stop) << c.tabSize;
        EXPECT_FLOAT_EQ(layout->generator->GetCharacterWidths()[0], c.stop) << "the distance moved";
    }
}

// A glyph of the text's own format is measured once and kept; one past code 255 is measured each time: both
// give the same snapped quad, advance and corners. A static font asked for another size is never kept, so
// each lookup logs as before.
TEST_F(TextMeshGeneratorTest, KeptAndMeasuredGlyphsLayOutAlike)
{
    Font* font = StaticFont();
    // Both codes get identical metrics, so a difference in the layout can come only from how the
    // glyph was looked up. The fractions give the snapping something to do.
    for (uint32_t code : {uint32_t('~'), 0x101u})
        font->AddCharacterInfo(Rectf{0.1f, 0.2f, 0.3f, 0.4f}, Rectf{1.3f, 7.6f, 8.2f, -9.7f}, code, true, 0,
                               0, 9.6f);
    TextMeshSettings settings;
    settings.pixelCorrect = true;
    // Two pixels per unit make a grid of halves: the advance 9.6 is 19.2 pixels, rounds to 19 and
    // comes back as 9.5.
    settings.pixelScale = 2.0f;
    const auto layout = Run(*font, u"~\u0101~\u0101", settings);
    const auto& g = *layout->generator;
    for (size_t c = 1; c < 4; ++c)
    {
        SCOPED_TRACE(c);
        EXPECT_EQ(g.GetCharacterWidths()[c], g.GetCharacterWidths()[0]);
        for (size_t k = 0; k < 4; ++k)
        {
            const UIVertex& first = layout->V(k);
            const UIVertex& other = layout->V(c * 4 + k);
            // Pens differ between characters, so x is compared relative to each one's own pen. The
            // y values share a line and compare directly.
            EXPECT_EQ(other.position.x - g.GetCharacterPositions()[c].x,
                      first.position.x - g.GetCharacterPositions()[0].x);
            EXPECT_EQ(other.position.y, first.position.y);
            EXPECT_EQ(other.uv0, first.uv0);
        }
    }
    EXPECT_EQ(g.GetCharacterWidths()[0], 9.5f) << "the advance snapped to half pixels";

    // The count below must cover only the run with the size override.
    m_Log.entries.clear();
    TextMeshSettings overridden;
    overridden.size = 12;
    Run(*font, u"AB A", overridden);
    const std::vector<std::string> logs = ErrorTexts();
    // For "AB A" that is 1 + 3 * 2 + 1 = 8 messages.
    EXPECT_EQ(std::count(logs.begin(), logs.end(),
                         "Font size and style overrides are only supported for dynamic fonts."),
              8)
        << "the space's advance at the start, two lookups a letter, one a space";
}

TEST_F(TextMeshGeneratorTest, TooLongTextIsCutWithAnError)
{
    Font* font = StaticFont();
    // One character over the limit. The 16382 kept and the end of the text make 16383 quads, or
    // 65532 vertices, whose highest index still fits in 16 bits.
    const std::u16string text(16383, u'A');
    const auto layout = Run(*font, text, TextMeshSettings());
    EXPECT_EQ(layout->generator->GetCharacterLimit(), 16382);
    EXPECT_EQ(layout->generator->GetVertexCount(), 16383 * 4);
    const std::vector<std::string> logs = ErrorTexts();
    EXPECT_EQ(std::count(logs.begin(), logs.end(),
                         "String too long for TextMeshGenerator. Cutting off characters."),
              1);
}

// Quads whose rectangle gives no finite width, huge sizes and tags cut off by the end of the
// text: finite positions, nothing consumed past the storage.
TEST_F(TextMeshGeneratorTest, BadQuadsAndSizesStayFiniteAndInside)
{
    Font* font = StaticFont();
    TextMeshSettings settings;
    settings.richText = true;
    settings.scale = 4.0f;
    // As a ratio, a height of 0 and 1e38 over 1e-38 both give infinity in float, and 2147483647
    // times the scale of 4 no longer fits in an int32_t. Two of the tags have no closing bracket,
    // so their parsing has to stop at the end of the text.
    for (const char16_t* text :
         {u"A<quad height=0>B", u"A<quad width=nan height=1>B", u"<quad width=inf>",
          u"A<quad width=1e38 height=1e-38>", u"AB<quad width=2", u"<quad", u"<quad size=2147483647>x"})
    {
        SCOPED_TRACE(std::u16string(text).size());
        const std::u16string t = text;
        const auto layout = Run(*font, t, settings);
        EXPECT_EQ(layout->generator->GetVertexCount(), int32_t(t.size() + 1) * 4);
        for (int32_t k = 0; k < layout->generator->GetVertexCount(); ++k)
        {
            EXPECT_TRUE(std::isfinite(layout->V(size_t(k)).position.x));
            EXPECT_TRUE(std::isfinite(layout->V(size_t(k)).position.y));
        }
        EXPECT_LE(layout->generator->GetCharacterPositions().size(), t.size() + 1);
    }
    // The storage bounds the characters: a tag running past it stops there.
    const auto cut = Run(*font, u"AB<quad width=2 height=1>", settings, 12);
    // Twelve vertices are three quads. One is kept for the end of the text, which leaves room for
    // A and B only.
    EXPECT_EQ(cut->generator->GetCharacterLimit(), 2);
    EXPECT_EQ(cut->generator->GetVertexCount(), 12);
}
} // namespace
