/*
 * Checks how a bitmap font finds, creates, clears and trims its glyphs, how a glyph stores
 * kerning, and how a symbol caches its length. Several tests pin down caching: values read once
 * stay in force until Clear or MarkAsChanged, even if the underlying list or string has changed
 * since.
 */
#include "Tests/Scripts/WidgetKit/WidgetKitFixture.h"

#include "Scripts/WidgetKit/Core/BitmapFontData.h"
#include "Scripts/WidgetKit/Core/FontSymbol.h"

namespace
{
using calvex::Ref;
using WidgetKit::BitmapFontData;
using WidgetKit::BitmapGlyph;
using WidgetKit::FontSymbol;

using BitmapFonts = WidgetKitFixture;

Ref<BitmapGlyph> GlyphOf(int32_t code, int32_t advance)
{
    Ref<BitmapGlyph> glyph = calvex::New<BitmapGlyph>();
    glyph->index = code;
    glyph->advance = advance;
    return glyph;
}

TEST_F(BitmapFonts, GlyphsAreFoundByCodeAndCreatedOnlyOnRequest)
{
    Ref<BitmapFontData> font = calvex::New<BitmapFontData>();
    EXPECT_EQ(font->size, 16);
    EXPECT_EQ(font->GetGlyphCount(), 0);
    // A plain look-up of an unknown code returns null and must not add a glyph, which the count on
    // the next line confirms.
    EXPECT_TRUE(font->GetGlyph(65).IsNull());
    EXPECT_EQ(font->glyphs->Count(), 0);

    Ref<BitmapGlyph> created = font->GetGlyph(65, true);
    ASSERT_FALSE(created.IsNull());
    EXPECT_EQ(created->index, 65);
    EXPECT_EQ(font->GetGlyph(65, true).Get(), created.Get());
    EXPECT_EQ(font->GetGlyph(66, true)->index, 66);
    // Codes 66 and 32 lie above and below 65, so the first glyph has to be found again whatever
    // position it has among them.
    EXPECT_EQ(font->GetGlyph(32, true)->index, 32);
    EXPECT_EQ(font->GetGlyph(65).Get(), created.Get()) << "found again after codes on both sides";
    EXPECT_EQ(font->GetGlyphCount(), 3);
}

TEST_F(BitmapFonts, ARepeatedCodeKeepsItsFirstGlyphAndLateGlyphsWaitForClear)
{
    Ref<BitmapFontData> font = calvex::New<BitmapFontData>();
    for (const auto& [code, advance] : {std::pair{80, 9}, {65, 10}, {80, 99}, {108, 4}})
        font->glyphs->Add(GlyphOf(code, advance));
    // This first look-up builds the map from the list. Code 80 occurs twice, with advances 9 and
    // 99, and the earlier one wins.
    EXPECT_EQ(font->GetGlyph(80)->advance, 9);
    EXPECT_EQ(font->GetGlyph(108)->advance, 4);

    font->glyphs->Add(GlyphOf(120, 7));
    EXPECT_TRUE(font->GetGlyph(120).IsNull()) << "the map was built before";
    font->Clear();
    EXPECT_EQ(font->GetGlyphCount(), 0);
    // Added after Clear and before the next look-up, so the rebuilt map includes it.
    font->glyphs->Add(GlyphOf(120, 7));
    EXPECT_EQ(font->GetGlyph(120)->advance, 7);
}

TEST_F(BitmapFonts, KerningPairsAreLookedUpAndReplacedInOrder)
{
    Ref<BitmapGlyph> glyph = GlyphOf(86, 11);
    EXPECT_EQ(glyph->GetKerning(65), 0) << "no pairs";
    glyph->SetKerning(86, -2);
    glyph->SetKerning(65, -1);
    EXPECT_EQ(glyph->GetKerning(65), -1);
    EXPECT_EQ(glyph->GetKerning(0), 0);
    EXPECT_EQ(glyph->GetKerning(66), 0);
    // Pairs lie flat in one list as code, amount, code, amount. Here it holds 86, -2, 65, -1, and
    // the new amount overwrites index 1, so the count stays 4.
    glyph->SetKerning(86, 3);
    ASSERT_EQ(glyph->kerning->Count(), 4) << "replaced in place";
    EXPECT_EQ(glyph->kerning->At(1), 3);
}

TEST_F(BitmapFonts, TrimmingCutsTheRectangleAndMovesTheOffset)
{
    struct Case
    {
        int32_t x, y, width, height;
        int32_t trimmedX, trimmedY, trimmedWidth, trimmedHeight, offsetX, offsetY;
    };
    // The bounds are 0 to 10 on both axes. In the first case x runs from 8 to 12 and loses 2 on
    // the right, which leaves the offset alone. Its y runs from -2 to 2, so the top 2 are cut, y
    // becomes 0 and offsetY grows by 2.
    for (const Case& c : {
             Case{8, -2, 4, 4, 8, 0, 2, 2, 0, 2},
             Case{-3, 1, 5, 5, 0, 1, 2, 5, 3, 0},
             Case{2, 2, 3, 3, 2, 2, 3, 3, 0, 0},
             Case{9, 9, 3, 4, 9, 9, 1, 1, 0, 0},
         })
    {
        Ref<BitmapFontData> font = calvex::New<BitmapFontData>();
        Ref<BitmapGlyph> glyph = font->GetGlyph(65, true);
        glyph->x = c.x;
        glyph->y = c.y;
        glyph->width = c.width;
        glyph->height = c.height;
        font->Trim(0, 0, 10, 10);
        EXPECT_EQ(glyph->x, c.trimmedX) << c.x << "," << c.y;
        EXPECT_EQ(glyph->y, c.trimmedY) << c.x << "," << c.y;
        EXPECT_EQ(glyph->width, c.trimmedWidth) << c.x << "," << c.y;
        EXPECT_EQ(glyph->height, c.trimmedHeight) << c.x << "," << c.y;
        EXPECT_EQ(glyph->offsetX, c.offsetX) << c.x << "," << c.y;
        EXPECT_EQ(glyph->offsetY, c.offsetY) << c.x << "," << c.y;
    }
}

TEST_F(BitmapFonts, ASymbolMeasuresItsNewSequenceAfterAChange)
{
    Ref<FontSymbol> symbol = calvex::New<FontSymbol>();
    symbol->sequence = calvex::NewString(std::string_view(":)"));
    EXPECT_EQ(symbol->GetLength(), 2);
    symbol->sequence = calvex::NewString(std::string_view(":-)"));
    EXPECT_EQ(symbol->GetLength(), 2) << "cached until the change is marked";
    // Set by hand so that the check after MarkAsChanged proves the flag was reset.
    symbol->valid = true;
    symbol->MarkAsChanged();
    EXPECT_FALSE(symbol->valid);
    EXPECT_EQ(symbol->GetLength(), 3);
}
} // namespace
