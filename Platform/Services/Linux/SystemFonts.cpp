/*
 * Looks up an installed font file by family and style through fontconfig, and hands out a fixed
 * list of fallback names. A lookup builds a pattern, lets fontconfig complete and match it, and
 * fills the result only when the match carries the requested family; otherwise the result stays as
 * constructed.
 */
#include "Platform/Services/SystemFonts.h"

#include <cstdlib>
#include <fontconfig/fontconfig.h>

namespace
{
// The closing nullptr marks the end for callers, who get no count.
const char* const kFallbackFonts[] = {
    "Hiragino Kaku Gothic ProN",
    "Heiti TC",
    "Heiti SC",
    "AppleSDGothic Neo",
    "Apple SD Gothic Neo",
    ".Sukhumvit Set UI",
    "AppleGothic",
    "Noto Sans Yi",
    "Helvetica",
    "Helvetica Neue",
    "Arial Hebrew",
    "Kohinoor Devanagari",
    "Kohinoor Bangla",
    "Kohinoor Telugu",
    ".LastResort",
    nullptr,
};

// Loaded on first use; its tables are given back at exit, so that leak
// checks see only the engine's own blocks.
bool InitializeFontconfig()
{
    if (FcInit() != FcTrue)
        return false;
    atexit(FcFini);
    return true;
}

String PatternString(FcPattern* pattern, const char* object)
{
    FcChar8* value = nullptr;
    // The value points into the pattern, so it must be used before the pattern is destroyed.
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr)
        return String();
    return String(reinterpret_cast<const char*>(value));
}

// The matched font's family name equal to the one asked for; fonts carry
// one per language.
bool FindFamily(FcPattern* match, const char* family, String& out)
{
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
    {
        // Case is ignored, and out takes the font's own spelling: asking for "arial" can give
        // "Arial".
        if (FcStrCmpIgnoreCase(value, reinterpret_cast<const FcChar8*>(family)) == 0)
        {
            out = reinterpret_cast<const char*>(value);
            return true;
        }
    }
    return false;
}
} // namespace

SystemFontInfo FindSystemFontFile(const char* family, bool bold, bool italic)
{
    SystemFontInfo info;
    // Runs once, even with several threads calling; a failure is remembered and later lookups
    // return at once.
    static const bool initialized = InitializeFontconfig();
    if (!initialized || family == nullptr || family[0] == '\0')
        return info;
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr)
        return info;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions must come before FcFontMatch, which expects a completed pattern. They may
    // add other families, one more reason to check the match's name.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    // Matching always answers some font; only one of the asked family counts.
    if (match != nullptr && FindFamily(match, family, info.familyName))
    {
        info.fontName = PatternString(match, FC_POSTSCRIPT_NAME);
        info.styleName = PatternString(match, FC_STYLE);
        info.filePath = PatternString(match, FC_FILE);
        // These values stand when the match has no such property.
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        // Describes the font found, not the request: semibold stays below the threshold, black
        // passes it, and oblique counts as italic.
        info.bold = weight >= FC_WEIGHT_BOLD;
        info.italic = slant != FC_SLANT_ROMAN;
    }
    if (match != nullptr)
        FcPatternDestroy(match);
    return info;
}

const char* const* GetSystemFallbackFontList()
{
    return kFallbackFonts;
}

const char* const* GetFallbackFontNames()
{
    return kFallbackFonts;
}
