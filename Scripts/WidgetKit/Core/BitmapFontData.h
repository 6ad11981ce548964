#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/List.h"

#include <cstdint>
#include <vector>

// A bitmap font's glyph table: glyph rectangles in one texture (usually an
// atlas sprite's area) with drawing offsets, advances and kerning, kept in
// the kit's font asset. Look-ups go through a map by character code built
// from the glyph list on the first look-up (codes below 256 straight from a
// table, as text looks one up per character); for a code listed twice the
// first glyph wins. Glyphs added to the list by other means after that are
// found only once Clear has emptied the map.
namespace WidgetKit
{
class BitmapGlyph : public calvex::MObject
{
    CALVEX_CLASS(BitmapGlyph, calvex::MObject);

public:
    int32_t index;         // character code
    int32_t x, y;          // top-left corner in the texture, in pixels, y downward
    int32_t width, height; // the rectangle's size in pixels
    int32_t offsetX;       // from the pen position to the rectangle, in pixels
    int32_t offsetY;
    int32_t advance; // horizontal pen advance in pixels
    int32_t channel; // the colour channel holding the glyph in a packed texture
    // Flat pairs: previous character code, then the kerning amount after it; null without any.
    calvex::Ref<calvex::List<int32_t>> kerning;

    // 0 for previous 0, no pairs or no pair for previous; else the first pair's amount.
    int32_t GetKerning(int32_t previous) const;
    // Replaces the first pair's amount for previous, else appends the pair.
    void SetKerning(int32_t previous, int32_t amount);
    // Cuts the rectangle to the given pixel rectangle, moving the drawing
    // offset by what is cut at the left and top.
    void Trim(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);
};

class BitmapFontData : public calvex::MObject
{
    CALVEX_CLASS(BitmapFontData, calvex::MObject);

public:
    void Ctor();

    int32_t size;         // nominal size in pixels
    int32_t baseOffset;   // base line offset in pixels
    int32_t textureWidth; // the font texture's size in pixels
    int32_t textureHeight;
    calvex::Ref<calvex::String> spriteName;                     // the atlas sprite holding the font's area
    calvex::Ref<calvex::List<calvex::Ref<BitmapGlyph>>> glyphs; // in creation order
    // Not stored: the glyphs by character code, ascending, and those of the
    // codes below 256 by code once the map is built.
    calvex::Ref<calvex::List<calvex::Ref<BitmapGlyph>>> glyphMap;
    std::vector<BitmapGlyph*> lowGlyphs;

    bool IsValid() const;
    int32_t GetGlyphCount() const;
    // The glyph of a code; with create, a new zero glyph is added when there is none.
    calvex::Ref<BitmapGlyph> GetGlyph(int32_t code, bool create);
    calvex::Ref<BitmapGlyph> GetGlyph(int32_t code);
    // The same without creating, for the text engine's loops: the glyph or null, owned by the map.
    BitmapGlyph* FindGlyph(int32_t code);
    void Clear();
    void Trim(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);

private:
    void FillMap();
    // The first map position whose code is not below code.
    int32_t MapPosition(int32_t code) const;
};
} // namespace WidgetKit
