/*
 * Turns one font entry of the manifest into checked settings, then into a sheet of glyphs. Reading
 * splits early into two kinds: an entry with font wraps an engine font and returns at once, while
 * one with source resolves a path, picks characters and checks atlas and symbols against each
 * other. MakeGlyphSheet takes the finished settings with the same entry and key, so that a
 * rasteriser error can be reported at the setting behind it.
 */
#include "Tools/OrvelBuild/BitmapFontImport.h"

#include "Tools/OrvelBuild/Manifest.h"
#include "Tools/OrvelBuild/ManifestKeys.h"

#include <filesystem>
#include <set>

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
        // The text is decoded from UTF-8 by hand: the lead byte gives the length, the shifted mask
        // strips its length bits, and the bytes after it add six bits apiece. For C3 A9 the length
        // is 2, the mask 1F leaves 3, and 3 << 6 | 29 makes E9.
        const auto byte = static_cast<unsigned char>(text[i]);
        const int32_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        int32_t code = length == 1 ? byte : byte & (0x3F >> (length - 1));
        for (int32_t k = 1; k < length && i + size_t(k) < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + size_t(k)]) & 0x3F);
        i += size_t(length);
        if (code > 0xFFFF || (code >= 0xD800 && code <= 0xDFFF))
            FailAt(at, key,
                   "the widget kit's texts are UTF-16: " + CharacterCodeName(code) + " is not one unit");
        if (code < 0x20)
            FailAt(at, key, "a control character has no glyph: " + CharacterCodeName(code));
        // insert answers false for a code seen before, so ABA gives A, B and the first appearance
        // sets the order.
        if (seen.insert(code).second)
            codes.push_back(code);
    }
    if (codes.empty())
        FailAt(at, key, "give at least one character");
    return codes;
}

// The default characters: 95 codes from space to tilde. 0x7F is a control character and stays out.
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
        // A borrowed pointer into the parsed manifest, so the document must outlive the symbol.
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
    // Both missing and both given compare equal here, so exactly one of the two gets through.
    if ((source == nullptr) == (wrapped == nullptr))
        FailAt(entry, key, "give either source (a font file to rasterise) or font (an engine font to wrap)");
    if (wrapped != nullptr)
    {
        // These settings are refused rather than ignored. The early return below leaves source
        // empty and the glyph fields at their defaults.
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
    // With the manifest proj/build.toml, fonts/a.ttf becomes proj/fonts/a.ttf; an absolute path is
    // kept.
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
    // A power of two shares no bit with the number below it: 2048 & 2047 is 0, but 3000 & 2999 is
    // 2992. The default 2048 passes, so a failure means the entry gave maxSize and Find has a node
    // to return.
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
    // Tested only after atlas has been read; a list that is not empty also means the entry has a
    // symbols node to point at.
    if (!font.symbols.empty() && font.atlas.empty())
        FailAt(*Find(entry, "symbols"), Joined(key, "symbols"),
               "symbols are sprites of the font's atlas: give atlas");
    return font;
}

GlyphSheet MakeGlyphSheet(const BitmapFontImport& font, const toml::table& entry, const std::string& key,
                          int32_t maxSize)
{
    // The side limit comes from the argument; font.maxSize is not read here.
    GlyphSheet sheet = RasteriseGlyphSheet(font.source, font.size, font.characters, font.kerning, maxSize);
    if (sheet.error.empty())
        return sheet;
    // The error points at the setting that caused it, when the entry gives it.
    const char* at = sheet.error.find("glyph for") != std::string::npos    ? "characters"
                     : sheet.error.find("do not fit") != std::string::npos ? "maxSize"
                                                                           : "source";
    // A setting left at its default has no node to point at, as with maxSize for a font in an
    // atlas. The last resort is source, so the entry must be one that has it.
    if (Find(entry, at) == nullptr)
        at = "source";
    const toml::node* node = Find(entry, at);
    FailAt(*node, Joined(key, at), sheet.error);
}
