#pragma once

#include "Platform/Services/SystemFonts.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Math/Rectf.h"

#include <cstdint>
#include <map>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;

namespace TextRenderingPrivate
{
class Font;

// A face by family name and style bits (1 bold, 2 italic); ordered by name
// byte-wise, then style.
struct FontFaceKey
{
    String family;
    int32_t style = 0;

    bool operator<(const FontFaceKey& other) const
    {
        const int order = family.compare(other.family);
        return order != 0 ? order < 0 : style < other.style;
    }
};

// A font's FreeType faces; a null face marks a system face that failed to
// open. Owned by the font, which closes them.
using FontFaceMap = std::map<FontFaceKey, FT_Face>;

// A rasterised glyph: coverage rows owned by the face's slot or the shared
// conversion bitmap, valid until the next rasterising.
struct GlyphBitmap
{
    int32_t width = 0;
    int32_t rows = 0;
    int32_t pitch = 0;
    Rectf vert;
    float advance = 0.0f;
};

// What faces ask of the platform: the system font of a family and traits,
// and the platform's fallback family names (null-terminated). Installed by
// tests to choose the answers; none installed: fontconfig's.
struct SystemFontLookup
{
    SystemFontInfo (*findFont)(const char* family, bool bold, bool italic);
    const char* const* (*fallbackNames)();
};
void SetSystemFontLookup(const SystemFontLookup* lookup);

// FreeType's style flags (italic 1, bold 2) as style bits (bold 1, italic 2).
int32_t StyleOfFace(FT_Face face);
const SystemFontLookup& GetSystemFontLookup();

// "Arial" ... "MS Gothic", the platform's fallback names, "LastResort";
// filled on the first call.
const std::vector<String>& GetOSFallbackFontNames();

// The face search of a font: its own map, its fallback fonts' maps (not
// their fallbacks), then the system's font of that family.
FT_Face FindFace(Font& font, const FontFaceKey& key);
// FindFace, accepted when the face has the character; then without style.
FT_Face FindFaceWithCharacter(Font& font, const FontFaceKey& key, uint32_t code);
// Each of the font's names (also with " Bold" and " Italic" read as style),
// then the system's fallback names.
FT_Face FindFaceForCharacter(Font& font, int32_t style, uint32_t code);
FT_Face LoadSystemFace(FontFaceMap& faces, const FontFaceKey& key);
// The ascent and line height of the first of names with a face at the pixel size.
bool GetFaceMetrics(Font& font, const std::vector<String>& names, int32_t pixelSize, float& ascent,
                    float& lineHeight);
// FT_Set_Char_Size (72 dpi) unless the face was last given this height here:
// a size request recomputes the face's scaling, which glyph after glyph of one
// size need not repeat. Sizes set otherwise (the metrics) make it ask again.
void SetFaceCharHeight(FT_Face face, long height26Dot6);
void ForgetFaceCharHeight();
// FreeType load flags of a rendering mode 0..3 (others log "Unknown font
// rendering mode." and give no hinting).
int32_t GetFreeTypeLoadFlags(int32_t mode);
void DestroyFaces(FontFaceMap& faces);

// The process's system font catalog, the files already scanned and the
// fallback names; freed at class clean-up.
void DestroySystemFontCatalog();
} // namespace TextRenderingPrivate
