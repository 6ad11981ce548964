#pragma once

#include "Samples/Check/FontGlyphs.h"

#include <cstdint>
#include <string>
#include <vector>

// A bitmap-font label of the widget sample worked out without the widget
// kit, as the kit lays labels out: the text wrapped greedily into the
// widget's width at spaces (shrunk by steps of two font sizes until it
// fits, or grown in height), printed down from the top-left with the
// glyphs' rounded advances and kerning, each line aligned left, centred
// (half a unit more when the box's and the spare width's parities differ)
// or right, the block placed by the pivot, colour codes and pops
// recolouring the glyphs after them, symbols drawn as their sprites, and
// shadow or four- or eight-way outline copies drawn before the text. All
// arithmetic is single precision, rounding halves to even.

// A symbol of the font: its sequence and its sprite's metrics (paddings, size, advance) in font pixels.
struct LabelSymbol
{
    std::u16string sequence;
    int32_t offsetX = 0, offsetY = 0, width = 0, height = 0, advance = 0;
};

struct LabelSettings
{
    std::u16string text;
    int32_t width = 100, height = 100; // the widget's
    int32_t pivot = 4;
    int32_t alignment = 0; // 0 from the pivot, 1 left, 2 centre, 3 right
    int32_t overflow = 0;  // 0 shrink, 1 truncate, 3 grow in height
    int32_t requestedSize = 16;
    int32_t lineLimit = 0;
    bool encoding = true;
    int32_t symbolMode = 1; // 0 none, 1 white with the text's alpha, 2 tinted
    int32_t effect = 0;     // 0 none, 1 shadow, 2 four-way, 3 eight-way outline
    float effectOffset[2] = {1, 1};
    float effectTint[4] = {0, 0, 0, 1};
    float color[4] = {1, 1, 1, 1}; // the widget's, its alpha the final alpha
    int32_t charSpacing = 0, lineSpacing = 0;
};

// One quad in the label's space: a glyph (code) or a symbol (symbol >= 0), with its vertex colour.
struct LabelQuad
{
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    char16_t code = 0;
    int32_t symbol = -1;
    uint8_t color[4] = {};
};

struct LabelLayout
{
    std::u16string laidOut; // the wrapped text
    float printedWidth = 0, printedHeight = 0;
    float scale = 1;                // of the glyphs
    int32_t width = 0, height = 0;  // the widget's after growing
    float offsetX = 0, offsetY = 0; // where the pivot put the block's top-left corner
    std::vector<LabelQuad> quads;   // in drawing order
};

// False with the reason when the text holds a code other than a colour or a pop, or the settings ask
// for what this model leaves out (justified or expanding both ways).
bool LayOutLabel(const LabelSettings& settings, const FontGlyphs& font,
                 const std::vector<LabelSymbol>& symbols, LabelLayout& layout, std::string& error);
