/*
 * Keeps a font's glyphs in two forms: the stored list in creation order and a map sorted by
 * character code for binary search, with a direct table for low codes beside it. The first
 * GetGlyph fills map and table from the list, and glyphs created later go into all of them
 * together. The table holds bare pointers that rely on the map's references, so the two are filled
 * and emptied together.
 */
#include "Scripts/WidgetKit/Core/BitmapFontData.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"

namespace WidgetKit
{
using calvex::Ref;
using Glyphs = calvex::List<Ref<BitmapGlyph>>;

namespace
{
constexpr int32_t kLowCodes = 256;

bool IsLow(int32_t code)
{
    return code >= 0 && code < kLowCodes;
}
} // namespace

int32_t BitmapGlyph::GetKerning(int32_t previous) const
{
    // Fewer than two entries cannot hold a pair, and a previous code of 0 gives 0 even if a pair
    // was stored for it.
    if (previous == 0 || kerning.IsNull() || kerning->Count() < 2)
        return 0;
    // Read per character of a text: the pairs straight from the list's storage.
    const int32_t* pairs = kerning->Elements();
    // Steps over whole pairs, so amounts are never mistaken for codes and an odd last entry is
    // ignored. With 65, -2, 86, -1 and previous 86, the match is at i = 2 and the result is -1.
    for (int32_t i = 0; i + 1 < kerning->Count(); i += 2)
        if (pairs[i] == previous)
            return pairs[i + 1];
    return 0;
}

void BitmapGlyph::SetKerning(int32_t previous, int32_t amount)
{
    if (kerning.IsNull())
        kerning = calvex::List<int32_t>::New();
    for (int32_t i = 0; i + 1 < kerning->Count(); i += 2)
        if (kerning->At(i) == previous)
        {
            kerning->At(i + 1) = amount;
            return;
        }
    kerning->Add(previous);
    kerning->Add(amount);
}

void BitmapGlyph::Trim(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax)
{
    // Stored glyphs may hold any numbers: the edges are worked out wide and saturated back.
    const auto narrow = [](int64_t value) { return WidgetMath::SaturateToInt(static_cast<double>(value)); };
    const int64_t right = int64_t(x) + width;
    const int64_t bottom = int64_t(y) + height;
    // With x 2, width 10, xMin 5 and xMax 10, the right edge is 12. The left cut of 3 gives x 5,
    // width 7 and offsetX 3 higher; the right cut of 2 then leaves width 5, ending at 10. The
    // right and bottom cuts leave the offsets alone, as the corner does not move.
    if (x < xMin)
    {
        const int64_t cut = int64_t(xMin) - x;
        x = xMin;
        width = narrow(width - cut);
        offsetX = narrow(offsetX + cut);
    }
    if (y < yMin)
    {
        const int64_t cut = int64_t(yMin) - y;
        y = yMin;
        height = narrow(height - cut);
        offsetY = narrow(offsetY + cut);
    }
    if (right > xMax)
        width = narrow(width - (right - xMax));
    if (bottom > yMax)
        height = narrow(height - (bottom - yMax));
}

void BitmapGlyph::Reflect(calvex::ClassBuilder<BitmapGlyph>& r)
{
    r.Flags(calvex::TA::Serializable);
    const uint16_t stored = calvex::FA::Public;
    r.Field(kGlyphFieldIndex, &BitmapGlyph::index, stored);
    r.Field(kGlyphFieldX, &BitmapGlyph::x, stored);
    r.Field(kGlyphFieldY, &BitmapGlyph::y, stored);
    r.Field(kGlyphFieldWidth, &BitmapGlyph::width, stored);
    r.Field(kGlyphFieldHeight, &BitmapGlyph::height, stored);
    r.Field(kGlyphFieldOffsetX, &BitmapGlyph::offsetX, stored);
    r.Field(kGlyphFieldOffsetY, &BitmapGlyph::offsetY, stored);
    r.Field(kGlyphFieldAdvance, &BitmapGlyph::advance, stored);
    r.Field(kGlyphFieldChannel, &BitmapGlyph::channel, stored);
    r.Field(kGlyphFieldKerning, &BitmapGlyph::kerning, stored);
}

void BitmapFontData::Ctor()
{
    size = 16;
    glyphs = Glyphs::New();
    glyphMap = Glyphs::New();
}

// Valid means at least one list entry, and null entries count as well.
bool BitmapFontData::IsValid() const
{
    return !glyphs.IsNull() && glyphs->Count() > 0;
}

int32_t BitmapFontData::GetGlyphCount() const
{
    return IsValid() ? glyphs->Count() : 0;
}

int32_t BitmapFontData::MapPosition(int32_t code) const
{
    int32_t low = 0;
    int32_t high = glyphMap->Count();
    while (low < high)
    {
        // Among codes 65, 70 and 80, a search for 70 tries 70, then 65, and returns 1. A search
        // for 90 returns 3, the count, so callers check the bound before reading the entry.
        const int32_t middle = low + (high - low) / 2;
        if (glyphMap->At(middle)->index < code)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void BitmapFontData::FillMap()
{
    for (int32_t i = 0; !glyphs.IsNull() && i < glyphs->Count(); ++i)
    {
        const Ref<BitmapGlyph>& glyph = glyphs->At(i);
        if (glyph.IsNull())
            continue;
        const int32_t at = MapPosition(glyph->index);
        // A code listed twice keeps its first glyph.
        if (at < glyphMap->Count() && glyphMap->At(at)->index == glyph->index)
            continue;
        // Adding at the end makes room for one more; the entries from at onwards then shift up by
        // one, last first, and the glyph takes its place. This keeps the codes ascending, which
        // MapPosition depends on.
        glyphMap->Add(glyph);
        for (int32_t k = glyphMap->Count() - 1; k > at; --k)
            glyphMap->At(k) = glyphMap->At(k - 1);
        glyphMap->At(at) = glyph;
    }
    // The table is rebuilt after the map is complete, with null for low codes that have no glyph.
    lowGlyphs.assign(kLowCodes, nullptr);
    for (int32_t i = 0; i < glyphMap->Count(); ++i)
        if (IsLow(glyphMap->At(i)->index))
            lowGlyphs[static_cast<size_t>(glyphMap->At(i)->index)] = glyphMap->At(i).Get();
}

Ref<BitmapGlyph> BitmapFontData::GetGlyph(int32_t code, bool create)
{
    if (glyphMap.IsNull())
        glyphMap = Glyphs::New();
    // An empty map is the sign that it has not been built. For a font without glyphs this repeats
    // on each call until one is created.
    if (glyphMap->Count() == 0)
        FillMap();
    const int32_t at = MapPosition(code);
    if (at < glyphMap->Count() && glyphMap->At(at)->index == code)
        return glyphMap->At(at);
    if (!create)
        return nullptr;
    Ref<BitmapGlyph> glyph = calvex::New<BitmapGlyph>();
    glyph->index = code;
    if (glyphs.IsNull())
        glyphs = Glyphs::New();
    // The new glyph joins the stored list as well as the map, so it remains when the map is
    // rebuilt.
    glyphs->Add(glyph);
    glyphMap->Add(glyph);
    for (int32_t k = glyphMap->Count() - 1; k > at; --k)
        glyphMap->At(k) = glyphMap->At(k - 1);
    glyphMap->At(at) = glyph;
    // FindGlyph trusts the table without searching the map, so a low code created here has to be
    // entered or it would still be answered with null.
    if (IsLow(code) && !lowGlyphs.empty())
        lowGlyphs[static_cast<size_t>(code)] = glyph.Get();
    return glyph;
}

BitmapGlyph* BitmapFontData::FindGlyph(int32_t code)
{
    // Once the table exists, its null is the final answer for a low code. Before that, the first
    // call goes through GetGlyph, which builds it.
    if (IsLow(code) && !lowGlyphs.empty())
        return lowGlyphs[static_cast<size_t>(code)];
    return GetGlyph(code, false).Get();
}

Ref<BitmapGlyph> BitmapFontData::GetGlyph(int32_t code)
{
    return GetGlyph(code, false);
}

void BitmapFontData::Clear()
{
    // The bare pointers go first, before the lists drop the references behind them. The empty
    // table also sends FindGlyph back to GetGlyph, which refills the map.
    lowGlyphs.clear();
    if (!glyphMap.IsNull())
        glyphMap->Clear();
    if (!glyphs.IsNull())
        glyphs->Clear();
}

void BitmapFontData::Trim(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax)
{
    if (!IsValid())
        return;
    // Trimming changes rectangles and offsets but no codes, so the map and table stay valid.
    for (int32_t i = 0; i < glyphs->Count(); ++i)
        if (!glyphs->At(i).IsNull())
            glyphs->At(i)->Trim(xMin, yMin, xMax, yMax);
}

void BitmapFontData::Reflect(calvex::ClassBuilder<BitmapFontData>& r)
{
    r.Flags(calvex::TA::Serializable);
    const uint16_t stored = calvex::FA::Public;
    r.Method(".ctor", &BitmapFontData::Ctor);
    r.Field(kFontDataFieldSize, &BitmapFontData::size, stored);
    r.Field(kFontDataFieldBaseOffset, &BitmapFontData::baseOffset, stored);
    r.Field(kFontDataFieldTextureWidth, &BitmapFontData::textureWidth, stored);
    r.Field(kFontDataFieldTextureHeight, &BitmapFontData::textureHeight, stored);
    r.Field(kFontDataFieldSpriteName, &BitmapFontData::spriteName, stored);
    r.Field(kFontDataFieldGlyphs, &BitmapFontData::glyphs, stored);
    r.Field("glyphMap", &BitmapFontData::glyphMap, calvex::FA::Private | calvex::FA::NotSerialized);
    r.Native(&BitmapFontData::lowGlyphs);
}
} // namespace WidgetKit
