/*
 * Renders a list of character codes from a font file into one RGBA texture with per-glyph metrics.
 * RasteriseGlyphSheet draws each character through FreeType into its own coverage buffer,
 * optionally gathers kerning, then packs the rectangles. Pixels are copied only after packing,
 * because the sheet's size is unknown until then. Glyph records and coverage buffers are parallel
 * lists, so index i must mean the same character in both.
 */
#include "Tools/OrvelBuild/GlyphSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
// Pixels kept clear around each glyph, so bilinear sampling never bleeds a neighbour in.
constexpr int32_t kGlyphPadding = 1;

// Holds a copy of the pixels because FreeType reuses the face's glyph slot, and the next
// FT_Load_Glyph overwrites its bitmap.
struct Coverage
{
    int32_t width = 0, height = 0;
    std::vector<uint8_t> alpha; // rows top first
};

struct FreeTypeFace
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face goes before the library: FT_Done_FreeType also destroys open faces, so the reverse
    // order would release the face twice. The null checks cover returns taken before either handle
    // was created.
    ~FreeTypeFace()
    {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
};

int32_t RoundedPixels(FT_Pos value)
{
    // FreeType gives these distances in 1/64 pixel. Halves round away from zero: 96 is 1.5 pixels
    // and becomes 2, while -96 becomes -2.
    return static_cast<int32_t>(std::lround(static_cast<double>(value) / 64.0));
}

// The glyph's record and coverage; false when the font has no glyph for the code.
bool RasteriseGlyph(FT_Face face, int32_t code, int32_t ascender, SheetGlyph& glyph, Coverage& coverage)
{
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
    // Index 0 is the font's missing-glyph entry; rendering it would put a placeholder shape on the
    // sheet instead of refusing the character.
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
        return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.code = code;
    glyph.width = static_cast<int32_t>(bitmap.width);
    glyph.height = static_cast<int32_t>(bitmap.rows);
    glyph.offsetX = slot->bitmap_left;
    // bitmap_top counts upward from the baseline, so the subtraction gives a distance down from
    // the ascender line: ascender 12 and top 9 give 3. A glyph rising above the ascender gets a
    // negative offset.
    glyph.offsetY = ascender - slot->bitmap_top;
    glyph.advance = RoundedPixels(slot->advance.x);
    coverage.width = glyph.width;
    coverage.height = glyph.height;
    coverage.alpha.resize(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.height));
    // Source rows are pitch bytes apart, which can exceed the width, while the copy is tightly
    // packed. A blank glyph such as a space has no pixels, skips the loops and keeps its advance.
    for (int32_t row = 0; row < glyph.height; ++row)
        for (int32_t column = 0; column < glyph.width; ++column)
            coverage.alpha[static_cast<size_t>(row * glyph.width + column)] =
                bitmap.buffer[row * bitmap.pitch + column];
    return true;
}

void AddKerning(FT_Face face, const std::vector<int32_t>& characters, SheetGlyph& glyph)
{
    const FT_UInt right = FT_Get_Char_Index(face, static_cast<FT_ULong>(glyph.code));
    // The glyph is the right-hand one of the pair, and the whole character list, itself included,
    // is tried on its left.
    for (int32_t previous : characters)
    {
        FT_Vector amount{};
        const FT_UInt left = FT_Get_Char_Index(face, static_cast<FT_ULong>(previous));
        if (FT_Get_Kerning(face, left, right, FT_KERNING_DEFAULT, &amount) != 0)
            continue;
        const int32_t pixels = RoundedPixels(amount.x);
        if (pixels != 0)
            glyph.kerning.emplace_back(previous, pixels);
    }
}

// Places the glyphs in rows on the smallest square sheet that holds them; 0 when none up to maxSize does.
int32_t PlaceGlyphs(std::vector<SheetGlyph>& glyphs, int32_t maxSize)
{
    // Two 10 by 10 glyphs show the search: at side 16 the second wraps to y = 12 and needs 23, so
    // it fails; at 32 they sit at x = 1 and 12. Positions left by a failed side are overwritten by
    // the next one.
    for (int32_t side = 1; side <= maxSize; side *= 2)
    {
        int32_t x = kGlyphPadding, y = kGlyphPadding, rowHeight = 0;
        bool fits = true;
        for (SheetGlyph& glyph : glyphs)
        {
            if (x + glyph.width + kGlyphPadding > side)
            {
                x = kGlyphPadding;
                y += rowHeight + kGlyphPadding;
                rowHeight = 0;
            }
            // Tested again after the wrap, because a glyph wider than the sheet does not fit on a
            // fresh row either.
            if (x + glyph.width + kGlyphPadding > side || y + glyph.height + kGlyphPadding > side)
            {
                fits = false;
                break;
            }
            glyph.x = x;
            glyph.y = y;
            x += glyph.width + kGlyphPadding;
            rowHeight = std::max(rowHeight, glyph.height);
        }
        if (fits)
            return side;
    }
    return 0;
}

GlyphSheet Refused(std::string error)
{
    GlyphSheet sheet;
    sheet.error = std::move(error);
    return sheet;
}
} // namespace

GlyphSheet RasteriseGlyphSheet(const std::string& fontPath, int32_t pixelSize,
                               const std::vector<int32_t>& characters, bool kerning, int32_t maxSize)
{
    if (pixelSize < 1)
        return Refused("the size is at least 1 pixel");
    FreeTypeFace ft;
    if (FT_Init_FreeType(&ft.library) != 0)
        return Refused("FreeType could not start");
    if (FT_New_Face(ft.library, fontPath.c_str(), 0, &ft.face) != 0)
        return Refused("not a font file FreeType reads: " + fontPath);
    if (FT_Set_Pixel_Sizes(ft.face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
        return Refused("the font has no size " + std::to_string(pixelSize));

    GlyphSheet sheet;
    const FT_Face face = ft.face;
    // A scalable face's own metrics.ascender is already rounded up to whole pixels, so the value
    // is scaled from font units and rounded to nearest instead.
    sheet.ascender = FT_IS_SCALABLE(face)
                         ? RoundedPixels(FT_MulFix(face->ascender, face->size->metrics.y_scale))
                         : RoundedPixels(face->size->metrics.ascender);
    std::vector<Coverage> coverages(characters.size());
    for (size_t i = 0; i < characters.size(); ++i)
    {
        SheetGlyph glyph;
        if (!RasteriseGlyph(face, characters[i], sheet.ascender, glyph, coverages[i]))
            return Refused("the font has no glyph for " + CharacterCodeName(characters[i]));
        if (kerning && FT_HAS_KERNING(face))
            AddKerning(face, characters, glyph);
        sheet.glyphs.push_back(std::move(glyph));
    }
    sheet.size = PlaceGlyphs(sheet.glyphs, maxSize);
    if (sheet.size == 0)
        return Refused("the glyphs do not fit on a sheet of " + std::to_string(maxSize) + " pixels a side");

    // Texels outside the glyph rectangles stay zero in all four channels; inside a rectangle the
    // colour is white even where coverage is 0.
    sheet.rgba.assign(static_cast<size_t>(sheet.size) * static_cast<size_t>(sheet.size) * 4, 0);
    for (size_t i = 0; i < sheet.glyphs.size(); ++i)
    {
        const SheetGlyph& glyph = sheet.glyphs[i];
        for (int32_t row = 0; row < glyph.height; ++row)
            for (int32_t column = 0; column < glyph.width; ++column)
            {
                uint8_t* texel =
                    &sheet.rgba[(static_cast<size_t>(glyph.y + row) * sheet.size + glyph.x + column) * 4];
                texel[0] = texel[1] = texel[2] = 255;
                texel[3] = coverages[i].alpha[static_cast<size_t>(row * glyph.width + column)];
            }
    }
    return sheet;
}

std::string CharacterCodeName(int32_t code)
{
    char text[16];
    // Four digits are a minimum, not a limit: 65 gives U+0041 and 128512 gives U+1F600.
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
    return text;
}
