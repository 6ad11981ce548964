#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The glyph sheet of a bitmap font: TrueType or OpenType glyphs rasterised
// with FreeType at a pixel size, unhinted, their coverage the alpha of white
// texels, packed in rows one pixel apart on a square power-of-two sheet.
// Glyph metrics are whole pixels: the offset from the pen is (bitmap left,
// rounded ascender - bitmap top), the advance the rounded horizontal advance;
// kerning pairs sit on the second glyph (unfitted kerning, rounded, non-zero
// only). Equal inputs give equal bytes.
struct SheetGlyph
{
    int32_t code = 0;
    int32_t x = 0, y = 0; // top-left corner on the sheet, y downward
    int32_t width = 0, height = 0;
    int32_t offsetX = 0, offsetY = 0;
    int32_t advance = 0;
    std::vector<std::pair<int32_t, int32_t>> kerning; // (previous code, amount)
};

struct GlyphSheet
{
    int32_t size = 0;               // the sheet's width and height
    int32_t ascender = 0;           // rounded, in pixels
    std::vector<uint8_t> rgba;      // RGBA32 rows, top row first
    std::vector<SheetGlyph> glyphs; // in the order of the characters asked for
    std::string error;              // set, with nothing else, when the font cannot be made
};

// Rasterises each character (UTF-32 codes, each once) of the font file at
// pixelSize. Refused, with the reason in error: an unreadable font file, a
// character the font has no glyph for, a sheet over maxSize.
GlyphSheet RasteriseGlyphSheet(const std::string& fontPath, int32_t pixelSize,
                               const std::vector<int32_t>& characters, bool kerning, int32_t maxSize);

// "U+0041": a character's code as messages name it.
std::string CharacterCodeName(int32_t code);
