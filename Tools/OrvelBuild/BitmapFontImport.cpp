#include "Tools/OrvelBuild/BitmapFontImport.h"

#include "Tools/OrvelBuild/Manifest.h"
#include "Tools/OrvelBuild/ManifestKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ft2build.h>
#include <memory>
#include <set>
#include FT_FREETYPE_H

namespace
{
// Pixels kept clear around each glyph, so bilinear sampling never bleeds a neighbour in.
constexpr int32_t kGlyphPadding = 1;

struct Coverage
{
    int32_t width = 0, height = 0;
    std::vector<uint8_t> alpha; // rows top first
};

struct FreeTypeFace
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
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
    return static_cast<int32_t>(std::lround(static_cast<double>(value) / 64.0));
}

std::string CodeName(int32_t code)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
    return text;
}

// The glyph's record and coverage; false when the font has no glyph for the code.
bool RasteriseGlyph(FT_Face face, int32_t code, int32_t ascender, SheetGlyph& glyph, Coverage& coverage)
{
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
        return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.code = code;
    glyph.width = static_cast<int32_t>(bitmap.width);
    glyph.height = static_cast<int32_t>(bitmap.rows);
    glyph.offsetX = slot->bitmap_left;
    glyph.offsetY = ascender - slot->bitmap_top;
    glyph.advance = RoundedPixels(slot->advance.x);
    coverage.width = glyph.width;
    coverage.height = glyph.height;
    coverage.alpha.resize(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.height));
    for (int32_t row = 0; row < glyph.height; ++row)
        for (int32_t column = 0; column < glyph.width; ++column)
            coverage.alpha[static_cast<size_t>(row * glyph.width + column)] =
                bitmap.buffer[row * bitmap.pitch + column];
    return true;
}

void AddKerning(FT_Face face, const std::vector<int32_t>& characters, SheetGlyph& glyph)
{
    const FT_UInt right = FT_Get_Char_Index(face, static_cast<FT_ULong>(glyph.code));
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
    sheet.ascender = FT_IS_SCALABLE(face)
                         ? RoundedPixels(FT_MulFix(face->ascender, face->size->metrics.y_scale))
                         : RoundedPixels(face->size->metrics.ascender);
    std::vector<Coverage> coverages(characters.size());
    for (size_t i = 0; i < characters.size(); ++i)
    {
        SheetGlyph glyph;
        if (!RasteriseGlyph(face, characters[i], sheet.ascender, glyph, coverages[i]))
            return Refused("the font has no glyph for " + CodeName(characters[i]));
        if (kerning && FT_HAS_KERNING(face))
            AddKerning(face, characters, glyph);
        sheet.glyphs.push_back(std::move(glyph));
    }
    sheet.size = PlaceGlyphs(sheet.glyphs, maxSize);
    if (sheet.size == 0)
        return Refused("the glyphs do not fit on a sheet of " + std::to_string(maxSize) + " pixels a side");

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

namespace
{
// The largest glyph size and sheet side an entry may ask for.
constexpr int32_t kMaxGlyphSize = 256;
constexpr int32_t kMaxSheetSize = 8192;

// The text's characters in order, each once; the kit's texts are UTF-16, so one unit each.
std::vector<int32_t> CharactersOf(const toml::node& at, const std::string& text, const std::string& key)
{
    std::vector<int32_t> codes;
    std::set<int32_t> seen;
    for (size_t i = 0; i < text.size();)
    {
        const auto byte = static_cast<unsigned char>(text[i]);
        const int32_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        int32_t code = length == 1 ? byte : byte & (0x3F >> (length - 1));
        for (int32_t k = 1; k < length && i + size_t(k) < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + size_t(k)]) & 0x3F);
        i += size_t(length);
        if (code > 0xFFFF || (code >= 0xD800 && code <= 0xDFFF))
            FailAt(at, key, "the widget kit's texts are UTF-16: " + CodeName(code) + " is not one unit");
        if (code < 0x20)
            FailAt(at, key, "a control character has no glyph: " + CodeName(code));
        if (seen.insert(code).second)
            codes.push_back(code);
    }
    if (codes.empty())
        FailAt(at, key, "give at least one character");
    return codes;
}

std::vector<int32_t> PrintableAscii()
{
    std::vector<int32_t> codes;
    for (int32_t c = 0x20; c < 0x7F; ++c)
        codes.push_back(c);
    return codes;
}

std::vector<BitmapFontSymbolImport> SymbolsOf(const toml::table& entry, const std::string& key)
{
    std::vector<BitmapFontSymbolImport> symbols;
    if (Find(entry, "symbols") == nullptr)
        return symbols;
    const toml::array& list = ArrayOf(entry, "symbols", key);
    std::set<std::string> sequences;
    for (size_t i = 0; i < list.size(); ++i)
    {
        BitmapFontSymbolImport symbol;
        symbol.key = Joined(key, "symbols") + "[" + std::to_string(i) + "]";
        const toml::table& table = TableOf(*list.get(i), symbol.key);
        CheckKeys(table, ManifestTable::kBitmapFontSymbol, symbol.key);
        symbol.at = &table;
        symbol.sequence = TextOf(table, "sequence", symbol.key, nullptr);
        if (symbol.sequence.empty())
            FailAt(*Find(table, "sequence"), Joined(symbol.key, "sequence"), "a symbol stands for some text");
        if (!sequences.insert(symbol.sequence).second)
            FailAt(*Find(table, "sequence"), Joined(symbol.key, "sequence"),
                   "the font has a symbol for \"" + symbol.sequence + "\" already");
        symbol.sprite = TextOf(table, "sprite", symbol.key, nullptr);
        symbols.push_back(std::move(symbol));
    }
    return symbols;
}
} // namespace

BitmapFontImport ReadBitmapFontImport(const toml::table& entry, const std::string& key,
                                      const std::string& manifestPath)
{
    BitmapFontImport font;
    font.name = TextOf(entry, "name", key, nullptr);
    CheckPlainText(*Find(entry, "name"), font.name, Joined(key, "name"));
    font.size = int32_t(IntegerIn(entry, "size", key, 16, 1, kMaxGlyphSize));
    const toml::node* source = Find(entry, "source");
    const toml::node* wrapped = Find(entry, "font");
    if ((source == nullptr) == (wrapped == nullptr))
        FailAt(entry, key, "give either source (a font file to rasterise) or font (an engine font to wrap)");
    if (wrapped != nullptr)
    {
        for (const char* only : {"characters", "kerning", "symbols", "atlas", "maxSize"})
            if (const toml::node* value = Find(entry, only))
                FailAt(*value, Joined(key, only), "an engine font's wrapper has no glyphs of its own");
        font.font = TextOf(entry, "font", key, nullptr);
        font.style = int32_t(IntegerIn(entry, "style", key, 0, 0, 3));
        return font;
    }
    if (const toml::node* style = Find(entry, "style"))
        FailAt(*style, Joined(key, "style"), "a style is asked of an engine font: rasterise a styled file");
    std::filesystem::path path = TextOf(entry, "source", key, nullptr);
    if (path.is_relative())
        path = std::filesystem::path(manifestPath).parent_path() / path;
    font.source = path.string();
    font.characters =
        Find(entry, "characters") == nullptr
            ? PrintableAscii()
            : CharactersOf(*Find(entry, "characters"), TextOf(entry, "characters", key, nullptr),
                           Joined(key, "characters"));
    font.kerning = FlagOf(entry, "kerning", key, true);
    font.maxSize = int32_t(IntegerIn(entry, "maxSize", key, 2048, 1, kMaxSheetSize));
    if ((font.maxSize & (font.maxSize - 1)) != 0)
        FailAt(*Find(entry, "maxSize"), Joined(key, "maxSize"), "the sheet's side is a power of two");
    if (Find(entry, "atlas") != nullptr)
    {
        if (Find(entry, "maxSize") != nullptr)
            FailAt(*Find(entry, "maxSize"), Joined(key, "maxSize"),
                   "a font in an atlas has the atlas's maxSize");
        font.atlas = TextOf(entry, "atlas", key, nullptr);
    }
    font.symbols = SymbolsOf(entry, key);
    if (!font.symbols.empty() && font.atlas.empty())
        FailAt(*Find(entry, "symbols"), Joined(key, "symbols"),
               "symbols are sprites of the font's atlas: give atlas");
    return font;
}

GlyphSheet MakeGlyphSheet(const BitmapFontImport& font, const toml::table& entry, const std::string& key,
                          int32_t maxSize)
{
    GlyphSheet sheet = RasteriseGlyphSheet(font.source, font.size, font.characters, font.kerning, maxSize);
    if (sheet.error.empty())
        return sheet;
    // The error points at the setting that caused it, when the entry gives it.
    const char* at = sheet.error.find("glyph for") != std::string::npos    ? "characters"
                     : sheet.error.find("do not fit") != std::string::npos ? "maxSize"
                                                                           : "source";
    if (Find(entry, at) == nullptr)
        at = "source";
    const toml::node* node = Find(entry, at);
    FailAt(*node, Joined(key, at), sheet.error);
}
