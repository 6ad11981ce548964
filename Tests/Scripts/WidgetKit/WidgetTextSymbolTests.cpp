/*
 * Checks how static text printing treats a character sequence that a font maps to an atlas sprite.
 * The fixture builds an atlas, a sprite and a bitmap font, then hands the font to WidgetText
 * through its static fields. The tests change those fields and compare measured widths, break
 * positions or printed quads with sums of the advances. Because the fields are static, TearDown
 * puts them back for whichever test runs next.
 */
#include "Tests/Scripts/WidgetKit/AtlasFixture.h"

#include "Scripts/WidgetKit/Core/BufferList.h"
#include "Scripts/WidgetKit/Core/UIFont.h"
#include "Scripts/WidgetKit/Core/WidgetText.h"

#include <array>
#include <string>

namespace
{
using calvex::Ref;
using OrvelEngine::Color32;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using WidgetKit::BufferList;
using WidgetKit::NewBufferList;
using WidgetKit::UIFont;
using WidgetKit::WidgetText;

// Arrays compare element by element and gtest prints their elements, so a failed comparison shows
// the coordinates.
std::array<float, 3> At(Vector3 v)
{
    return {v.x, v.y, v.z};
}
std::array<float, 2> At(Vector2 v)
{
    return {v.x, v.y};
}
// Widened to int so that a failure prints numbers; gtest shows byte-sized values as characters.
std::array<int, 4> Bytes(Color32 c)
{
    return {c.r, c.g, c.b, c.a};
}

// A font whose characters advance 10, with the symbol ":)" drawn as the atlas sprite "smile": 6 x 4 at
// (32, 0) of a 64 x 32 texture, one pixel of padding at its left and two at its right, so it advances 9.
class WidgetTextSymbols : public AtlasFixture
{
protected:
    void SetUp() override
    {
        AtlasFixture::SetUp();
        Ref<WidgetKit::UIAtlas> atlas = Atlas("Pictures");
        atlas->material = MaterialOf(64, 32);
        Ref<WidgetKit::UISpriteData> smile = AddRecord(atlas, "smile", 6, 4);
        smile->x = 32;
        smile->SetPadding(1, 0, 2, 0);
        font = AddKit<UIFont>(Object("Sans"), "UIFont");
        // ':' and ')' get glyphs of their own, so the sequence still has a width, 20, when symbols
        // are off.
        for (const char16_t c : std::u16string_view(u"abc:)- "))
        {
            Ref<WidgetKit::BitmapGlyph> glyph = font->fontData->GetGlyph(c, true);
            glyph->width = 8;
            glyph->height = 10;
            glyph->advance = 10;
        }
        font->SetAtlas(atlas);
        font->DefineSymbol(Text(":)"), Text("smile"));
        WidgetText::bitmapFont = font;
        WidgetText::parseCodes = true;
        WidgetText::symbolStyle = 1;
        WidgetText::Update();
    }
    void TearDown() override
    {
        // The static field lets go of the font before the base fixture tears its scene down.
        WidgetText::bitmapFont = nullptr;
        WidgetText::parseCodes = false;
        WidgetText::symbolStyle = 0;
        WidgetText::wrapWidth = 1000000;
        WidgetText::baseColor = OrvelEngine::Color{1, 1, 1, 1};
        WidgetText::Update();
        AtlasFixture::TearDown();
    }

    Ref<UIFont> font;
};

TEST_F(WidgetTextSymbols, ASymbolMeasuresAsItsSpriteOnlyWhenSymbolsAreOn)
{
    struct Case
    {
        int32_t style;
        bool codes;
        float width;
    };
    // With symbols on, 10 + 9 + 10 = 29. With the style at 0 or the codes off, four plain
    // characters: 4 x 10 = 40.
    for (const Case& c : {Case{1, true, 29}, Case{2, true, 29}, Case{0, true, 40}, Case{1, false, 40}})
    {
        WidgetText::symbolStyle = c.style;
        WidgetText::parseCodes = c.codes;
        WidgetText::Update();
        EXPECT_FLOAT_EQ(WidgetText::CalculatePrintedSize(u"a:)b").x, c.width) << c.style << c.codes;
    }
}

TEST_F(WidgetTextSymbols, FittingAndWrappingTakeASymbolWhole)
{
    WidgetText::wrapWidth = 9;
    // The fit is taken from the end: the symbol's 9 just fills the width of 9 and b no longer
    // fits, so the kept part starts at index 2.
    EXPECT_EQ(WidgetText::CalculateOffsetToFit(u"ab:)"), 2) << "the symbol's second character takes no width";
    WidgetText::wrapWidth = 25;
    WidgetText::Update();
    std::u16string wrapped;
    // The letter and the symbol take 10 + 9 = 19; the space and the next symbol would make 38,
    // over 25. The break takes the place of the space, and the second line is again 19 wide.
    EXPECT_TRUE(WidgetText::WrapText(u"a:) :)b", wrapped));
    EXPECT_EQ(wrapped, u"a:)\n:)b");
}

TEST_F(WidgetTextSymbols, ASymbolPrintsItsSpriteWhiteOrInTheTextsColour)
{
    WidgetText::baseColor = OrvelEngine::Color{1, 0, 0, 0.5f};
    const Color32 tint = Color32::FromColor(WidgetText::baseColor);
    for (const int32_t style : {1, 2})
    {
        WidgetText::symbolStyle = style;
        Ref<BufferList<Vector3>> vertices = NewBufferList<Vector3>();
        Ref<BufferList<Vector2>> uvs = NewBufferList<Vector2>();
        Ref<BufferList<Color32>> colors = NewBufferList<Color32>();
        WidgetText::Print(u"a:)", *vertices, uvs.Get(), colors.Get());
        // Four vertices a quad: 0 to 3 are the letter's, 4 to 7 the single quad that stands for
        // both characters of the symbol.
        ASSERT_EQ(vertices->count, 8);
        ASSERT_EQ(uvs->count, 8);
        ASSERT_EQ(colors->count, 8);
        // After the letter's advance, one pixel of padding in, 6 x 4 hanging from the line's top.
        EXPECT_EQ(At(vertices->Get(4)), At(Vector3{11, -4, 0}));
        EXPECT_EQ(At(vertices->Get(6)), At(Vector3{17, 0, 0}));
        EXPECT_EQ(At(uvs->Get(4)), At(Vector2{0.5f, 1.0f - 4.0f / 32}));
        EXPECT_EQ(At(uvs->Get(6)), At(Vector2{38.0f / 64, 1.0f}));
        // Style 1 leaves the sprite white but still takes the text's alpha, so faded text fades
        // its symbols too; style 2 takes the whole colour.
        const Color32 expected = style == 2 ? tint : Color32{255, 255, 255, tint.a};
        for (int32_t k = 4; k < 8; ++k)
            EXPECT_EQ(Bytes(colors->Get(k)), Bytes(expected)) << style;
    }
}

TEST_F(WidgetTextSymbols, AChangedSequenceIsMatchedAndSkippedAtItsNewLength)
{
    EXPECT_FLOAT_EQ(WidgetText::CalculatePrintedSize(u":)a").x, 19.0f);
    font->ChangeSymbolSequence(Text(":)"), Text(":-)"));
    // Again 9 + 10 = 19. Skipping just the old length of two would leave the ')' to be measured as
    // well, giving 29.
    EXPECT_FLOAT_EQ(WidgetText::CalculatePrintedSize(u":-)a").x, 19.0f);
    EXPECT_FLOAT_EQ(WidgetText::CalculatePrintedSize(u":)a").x, 30.0f) << "the old sequence is text again";
}
} // namespace
