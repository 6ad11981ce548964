#pragma once

#include "Tools/OrvelBuild/GlyphSheet.h"

#include <toml++/toml.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A `[[bitmapFonts]]` entry: a font file rasterised at a size (onto a sheet
// of its own, or as one sprite of an atlas, the font's name), or an engine
// font under `[[fonts]]` wrapped at a default size and style.
struct BitmapFontSymbolImport
{
    std::string sequence;
    std::string sprite;
    const toml::table* at = nullptr;
    std::string key; // "bitmapFonts[0].symbols[1]"
};

struct BitmapFontImport
{
    std::string name;
    std::string source; // the font file, relative paths from the manifest's folder; empty for a wrapper
    int32_t size = 16;
    std::vector<int32_t> characters;
    bool kerning = true;
    std::vector<BitmapFontSymbolImport> symbols;
    std::string atlas;
    int32_t maxSize = 2048;
    std::string font; // the wrapped engine font
    int32_t style = 0;
};

// Reads the entry's settings (its keys and its symbols', checked here);
// throws a ManifestError naming the value at fault.
BitmapFontImport ReadBitmapFontImport(const toml::table& entry, const std::string& key,
                                      const std::string& manifestPath);
// The entry's glyph sheet of at most maxSize a side; throws a ManifestError
// at the entry's source, characters or size when it cannot be made.
GlyphSheet MakeGlyphSheet(const BitmapFontImport& font, const toml::table& entry, const std::string& key,
                          int32_t maxSize);
