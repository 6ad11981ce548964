/*
 * Renders a set of characters with FreeType once and keeps their metrics, coverage textures and
 * pair kerning for lookup. Load must succeed before Find and Kerning have anything to return; both
 * only read the maps it fills. Distances arrive in FreeType's 26.6 fixed point and are stored as
 * whole pixels.
 */
#include "Samples/Check/FontGlyphs.h"

#include <cmath>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
// 26.6 fixed point has 64 units to the pixel; halves round away from zero, so 96 (1.5) gives 2 and
// -96 gives -2.
int32_t RoundedPixels(FT_Pos value)
{
    return int32_t(std::lround(double(value) / 64.0));
}

// Frees on every return path of Load. The face goes first because it belongs to the library.
struct Face
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Face()
    {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
};

// White texels of the bitmap's coverage inside a frame of one transparent black texel.
std::shared_ptr<WidgetTexture> CoverageTexture(const FT_Bitmap& bitmap)
{
    auto texture = std::make_shared<WidgetTexture>();
    texture->width = bitmap.width + 2;
    texture->height = bitmap.rows + 2;
    texture->rgba.assign(size_t(texture->width) * texture->height * 4, 0);
    for (uint32_t row = 0; row < bitmap.rows; ++row)
        for (uint32_t column = 0; column < bitmap.width; ++column)
        {
            // The + 1 on row and column skips the transparent frame: the bitmap's texel (0, 0)
            // lands at (1, 1).
            uint8_t* texel = &texture->rgba[((row + 1) * texture->width + column + 1) * 4];
            texel[0] = texel[1] = texel[2] = 255;
            // pitch is the byte distance between rows; it may differ from the width and may be
            // negative, hence the signed index.
            texel[3] = bitmap.buffer[int32_t(row) * bitmap.pitch + int32_t(column)];
        }
    return texture;
}
} // namespace

bool FontGlyphs::Load(const std::string& fontFile, int32_t size, const std::set<char16_t>& characters,
                      bool kerning, std::string& error)
{
    Face ft;
    if (FT_Init_FreeType(&ft.library) != 0 || FT_New_Face(ft.library, fontFile.c_str(), 0, &ft.face) != 0 ||
        FT_Set_Pixel_Sizes(ft.face, 0, FT_UInt(size)) != 0)
    {
        error = fontFile + ": FreeType cannot read it at " + std::to_string(size) + " pixels";
        return false;
    }
    const FT_Face face = ft.face;
    // A scalable face gives its ascender in font units, which y_scale turns into 26.6 pixels; a
    // bitmap face has only the size's metrics.
    const int32_t ascender = FT_IS_SCALABLE(face)
                                 ? RoundedPixels(FT_MulFix(face->ascender, face->size->metrics.y_scale))
                                 : RoundedPixels(face->size->metrics.ascender);
    m_Size = size;
    for (char16_t code : characters)
    {
        const FT_UInt index = FT_Get_Char_Index(face, code);
        // Index 0 is the font's missing-glyph box, so it counts as a failure and is not drawn.
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
        {
            error = fontFile + ": no glyph for character " + std::to_string(int(code));
            return false;
        }
        const FT_GlyphSlot slot = face->glyph;
        FontGlyph& glyph = m_Glyphs[code];
        glyph.offsetX = slot->bitmap_left;
        glyph.offsetY = ascender - slot->bitmap_top;
        glyph.width = int32_t(slot->bitmap.width);
        glyph.height = int32_t(slot->bitmap.rows);
        glyph.advance = RoundedPixels(slot->advance.x);
        glyph.coverage = CoverageTexture(slot->bitmap);
    }
    if (!kerning || !FT_HAS_KERNING(face))
        return true;
    for (char16_t left : characters)
        for (char16_t right : characters)
        {
            // Only pairs that round to a nonzero amount are stored; Kerning returns 0 for the
            // others.
            FT_Vector amount{};
            if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right),
                               FT_KERNING_DEFAULT, &amount) == 0 &&
                RoundedPixels(amount.x) != 0)
                m_Kerning[{left, right}] = RoundedPixels(amount.x);
        }
    return true;
}

const FontGlyph* FontGlyphs::Find(char16_t code) const
{
    const auto glyph = m_Glyphs.find(code);
    return glyph != m_Glyphs.end() ? &glyph->second : nullptr;
}

int32_t FontGlyphs::Kerning(char16_t previous, char16_t code) const
{
    const auto pair = m_Kerning.find({previous, code});
    return pair != m_Kerning.end() ? pair->second : 0;
}
