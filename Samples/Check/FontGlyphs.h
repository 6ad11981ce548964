#pragma once

#include "Samples/Check/WidgetScene.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

// A bitmap font's glyphs worked out with FreeType alone, under the rules the
// content builder packs them by: FT_Set_Pixel_Sizes(0, size), each glyph
// loaded with FT_LOAD_RENDER | FT_LOAD_NO_HINTING; offset x the bitmap's
// left, offset y the rounded ascender less the bitmap's top, the advance the
// rounded horizontal advance; kerning the rounded unfitted FT_Get_Kerning of
// two characters of the font. Each glyph's coverage is the alpha of white
// texels, framed by one transparent black texel as the packed sheet keeps it.
struct FontGlyph
{
    int32_t offsetX = 0, offsetY = 0; // from the pen, y down from the line's top
    int32_t width = 0, height = 0;
    int32_t advance = 0;
    std::shared_ptr<const WidgetTexture> coverage; // (width + 2) x (height + 2)
};

class FontGlyphs
{
public:
    // The characters of the font (UTF-16 units) at the size; false with the reason when FreeType cannot
    // read the file or the font lacks one of them.
    bool Load(const std::string& fontFile, int32_t size, const std::set<char16_t>& characters, bool kerning,
              std::string& error);

    // Null for a character the font was not made with.
    const FontGlyph* Find(char16_t code) const;
    // The pair's rounded kerning in pixels; 0 for a pair outside the font.
    int32_t Kerning(char16_t previous, char16_t code) const;
    int32_t Size() const { return m_Size; }

private:
    int32_t m_Size = 0;
    std::map<char16_t, FontGlyph> m_Glyphs;
    std::map<std::pair<char16_t, char16_t>, int32_t> m_Kerning;
};
