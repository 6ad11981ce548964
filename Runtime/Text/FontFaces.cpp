/*
 * Finds the FreeType face that can draw a character and opens system fonts on demand.
 * FindFaceForCharacter walks candidate family names, FindFace searches the face maps, and
 * LoadSystemFace opens the file that the process-wide catalog gives for a key. The catalog asks
 * the platform once per key and keeps misses as well as hits. An opened face belongs to the map it
 * was stored in until DestroyFaces closes it, which must happen before the FreeType library is
 * destroyed. The statics have no lock, so calls must not overlap.
 */
#include "Runtime/Text/FontFaces.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FreeTypeLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <set>

namespace TextRenderingPrivate
{
namespace
{
const SystemFontLookup kPlatformLookup = {&FindSystemFontFile, &GetFallbackFontNames};
const SystemFontLookup* s_Lookup = nullptr;

struct SystemFontLocation
{
    String path; // empty: the system has no such face
    int32_t faceIndex = 0;
};

// Entries are written once and never replaced; a key recorded missing stays so.
struct SystemFontCatalog
{
    std::map<FontFaceKey, SystemFontLocation> entries;
    std::set<String> scannedFiles;
};
SystemFontCatalog* s_Catalog = nullptr;

std::vector<String>& OSFallbackNames()
{
    static std::vector<String> s_Names;
    return s_Names;
}

void AddCatalogEntry(const FontFaceKey& key, const SystemFontLocation& location)
{
    // emplace leaves an existing entry alone, so the first location found for a family and style
    // wins over later ones.
    s_Catalog->entries.emplace(key, location);
}

void MarkSystemFontMissing(const FontFaceKey& key)
{
    AddCatalogEntry(key, SystemFontLocation());
}

// Enters every scalable face of a font file into the catalog.
void ScanFontFile(const String& path)
{
    FT_Library library = GetFreeTypeLibrary();
    if (library == nullptr)
        return;
    // The real count is known only once a face opens: a collection of three raises it from 1 to 3
    // at index 0, while a file whose first face fails ends after one try.
    long faceCount = 1;
    for (long i = 0; i < faceCount; ++i)
    {
        FT_Face face = nullptr;
        if (FT_New_Face(library, path.c_str(), i, &face) != 0)
            continue;
        faceCount = face->num_faces;
        if (face->family_name != nullptr && FT_IS_SCALABLE(face))
            AddCatalogEntry(FontFaceKey{String(face->family_name), StyleOfFace(face)},
                            SystemFontLocation{path, int32_t(i)});
        FT_Done_Face(face);
    }
}

// The platform answered another family: the requested key shares its location.
const SystemFontLocation* UseSubstituteSystemFont(const FontFaceKey& key, const SystemFontInfo& info)
{
    // A request for Foo with style 1 that is answered by bold Bar looks up Bar with style 1. The
    // outcome is recorded for Foo too, so the next request skips the platform.
    const FontFaceKey substitute{info.familyName, (info.bold ? 1 : 0) | (info.italic ? 2 : 0)};
    auto found = s_Catalog->entries.find(substitute);
    if (found == s_Catalog->entries.end())
    {
        MarkSystemFontMissing(substitute);
        MarkSystemFontMissing(key);
        return nullptr;
    }
    const SystemFontLocation location = found->second;
    AddCatalogEntry(key, location);
    return &s_Catalog->entries.find(key)->second;
}

// A miss is either null or an entry with an empty path, so callers must test both. The pointer
// leads into a map node, which later insertions do not move; it holds until
// DestroySystemFontCatalog.
const SystemFontLocation* FindSystemFontLocation(const FontFaceKey& key)
{
    if (s_Catalog == nullptr)
        s_Catalog = OrvelNew<SystemFontCatalog>(kMemFont);
    auto found = s_Catalog->entries.find(key);
    if (found != s_Catalog->entries.end())
        return &found->second;
    const SystemFontInfo info =
        GetSystemFontLookup().findFont(key.family.c_str(), (key.style & 1) != 0, (key.style & 2) != 0);
    if (info.filePath.empty())
    {
        MarkSystemFontMissing(key);
        return nullptr;
    }
    const bool sameFamily = info.familyName == key.family;
    if (s_Catalog->scannedFiles.insert(info.filePath).second)
        ScanFontFile(info.filePath);
    if (!sameFamily)
        return UseSubstituteSystemFont(key, info);
    // The file is known now; a key it does not hold is missing.
    MarkSystemFontMissing(key);
    // If a scan has entered the key, the missing mark above changed nothing and this is the real
    // location; otherwise it is the empty one.
    return &s_Catalog->entries.find(key)->second;
}

bool RemoveFirst(String& name, const char* part)
{
    const size_t at = name.view().find(part);
    if (at == std::string_view::npos)
        return false;
    std::string text(name.view());
    text.erase(at, std::char_traits<char>::length(part));
    name = String(text);
    return true;
}
} // namespace

int32_t StyleOfFace(FT_Face face)
{
    int32_t style = 0;
    if (face->style_flags & FT_STYLE_FLAG_BOLD)
        style |= 1;
    if (face->style_flags & FT_STYLE_FLAG_ITALIC)
        style |= 2;
    return style;
}

void SetSystemFontLookup(const SystemFontLookup* lookup)
{
    s_Lookup = lookup;
}

const SystemFontLookup& GetSystemFontLookup()
{
    return s_Lookup != nullptr ? *s_Lookup : kPlatformLookup;
}

const std::vector<String>& GetOSFallbackFontNames()
{
    std::vector<String>& s_Names = OSFallbackNames();
    // The last name is added unconditionally, so an empty list can only mean not filled yet. A
    // lookup installed after the first call does not change the names until the list is cleared.
    if (!s_Names.empty())
        return s_Names;
    for (const char* name :
         {"Arial", "Arial Unicode MS", "Microsoft Sans Serif", "Microsoft YaHei", "Gulim", "MS Gothic"})
        s_Names.emplace_back(name);
    if (const char* const* platform = GetSystemFontLookup().fallbackNames())
        for (; *platform != nullptr; ++platform)
            s_Names.emplace_back(*platform);
    s_Names.emplace_back("LastResort");
    return s_Names;
}

FT_Face LoadSystemFace(FontFaceMap& faces, const FontFaceKey& key)
{
    const SystemFontLocation* location = FindSystemFontLocation(key);
    if (location == nullptr || location->path.empty() || GetFreeTypeLibrary() == nullptr)
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(GetFreeTypeLibrary(), location->path.c_str(), location->faceIndex, &face) != 0)
        face = nullptr;
    // A failed open is stored too, so FindFace returns this null at once instead of trying the
    // file again. Missing locations are not stored here, as the catalog remembers them.
    faces[key] = face;
    return face;
}

FT_Face FindFace(Font& font, const FontFaceKey& key)
{
    FontFaceMap& own = font.GetFaceMap();
    if (auto found = own.find(key); found != own.end())
        return found->second;
    for (const PPtr<Font>& reference : font.m_FallbackFonts)
    {
        Font* fallback = reference.Dereference();
        if (fallback == nullptr || fallback == &font)
            continue;
        FontFaceMap& theirs = fallback->GetFaceMap();
        // The face stays out of this font's own map: held in both, it would be closed twice by
        // DestroyFaces.
        if (auto found = theirs.find(key); found != theirs.end())
            return found->second;
    }
    return LoadSystemFace(own, key);
}

FT_Face FindFaceWithCharacter(Font& font, const FontFaceKey& key, uint32_t code)
{
    FT_Face face = FindFace(font, key);
    if (face != nullptr && FT_Get_Char_Index(face, code) != 0)
        return face;
    // Style 0 was just tried. Any other style drops straight to the plain face: 3 falls back to 0,
    // not to 1 or 2.
    if (key.style == 0)
        return nullptr;
    face = FindFace(font, FontFaceKey{key.family, 0});
    return face != nullptr && FT_Get_Char_Index(face, code) != 0 ? face : nullptr;
}

FT_Face FindFaceForCharacter(Font& font, int32_t style, uint32_t code)
{
    // A copy: opening faces may not change the names, but the search must not depend on it.
    // By index: opening a face never changes the names, but the search does not lean on it.
    for (size_t i = 0; i < font.m_FontNames.size(); ++i)
    {
        const String name = font.m_FontNames[i];
        if (FT_Face face = FindFaceWithCharacter(font, FontFaceKey{name, style}, code))
            return face;
        // Foo Bold Italic with style 0 becomes family Foo with style 3, which can match a family
        // listed without its style words.
        FontFaceKey styled{name, style};
        if (RemoveFirst(styled.family, " Bold"))
            styled.style |= 1;
        if (RemoveFirst(styled.family, " Italic"))
            styled.style |= 2;
        if (styled.family == name)
            continue;
        if (FT_Face face = FindFaceWithCharacter(font, styled, code))
            return face;
    }
    for (const String& name : GetOSFallbackFontNames())
        if (FT_Face face = FindFaceWithCharacter(font, FontFaceKey{name, style}, code))
            return face;
    return nullptr;
}

namespace
{
FT_Face s_SizedFace = nullptr;
FT_F26Dot6 s_SizedHeight = 0;
} // namespace

void SetFaceCharHeight(FT_Face face, long height26Dot6)
{
    if (face == s_SizedFace && height26Dot6 == s_SizedHeight)
        return;
    // A width of 0 means the same as the height, and at 72 dpi a point is a pixel, so 16 pixels
    // are passed as 16 * 64 = 1024.
    FT_Set_Char_Size(face, 0, height26Dot6, 72, 72);
    s_SizedFace = face;
    s_SizedHeight = height26Dot6;
}

void ForgetFaceCharHeight()
{
    s_SizedFace = nullptr;
}

bool GetFaceMetrics(Font& font, const std::vector<String>& names, int32_t pixelSize, float& ascent,
                    float& lineHeight)
{
    for (const String& name : names)
    {
        FT_Face face = FindFace(font, FontFaceKey{name, 0});
        if (face == nullptr)
            continue;
        FT_Set_Pixel_Sizes(face, FT_UInt(pixelSize), 0);
        // The size was just set without SetFaceCharHeight. A height still remembered for this face
        // would make the next call skip the resize, and glyphs would come out at the metrics size.
        ForgetFaceCharHeight();
        if (face->units_per_EM == 0)
        {
            // A bitmap-only face has no design units: its size carries the metrics.
            const FT_Size_Metrics& metrics = face->size->metrics;
            ascent = float(metrics.ascender) / 64.0f;
            lineHeight = float(metrics.height) / 64.0f;
            return true;
        }
        // Design units scale by ppem over the em: an ascender of 800 in an em of 1000 at 20 ppem
        // gives 16 pixels.
        const float ppem = float(face->size->metrics.y_ppem);
        ascent = float(face->ascender) * ppem / float(face->units_per_EM);
        lineHeight = float(face->height) * ppem / float(face->units_per_EM);
        return true;
    }
    return false;
}

int32_t GetFreeTypeLoadFlags(int32_t mode)
{
    switch (mode)
    {
    case 0:
    case 3:
        return FT_LOAD_NO_HINTING;
    case 1:
        return FT_LOAD_DEFAULT;
    case 2:
        return FT_LOAD_TARGET_MONO;
    default:
        ORVEL_LOG_ERROR("Unknown font rendering mode.");
        return FT_LOAD_NO_HINTING;
    }
}

void DestroyFaces(FontFaceMap& faces)
{
    // A closed face's address may be handed out again.
    ForgetFaceCharHeight();
    for (auto& entry : faces)
        if (entry.second != nullptr)
            FT_Done_Face(entry.second);
    faces.clear();
}

void DestroySystemFontCatalog()
{
    OrvelDelete(s_Catalog, kMemFont);
    s_Catalog = nullptr;
    // The list is emptied, not destroyed, so the next GetOSFallbackFontNames call fills it again,
    // just as the next lookup makes a new catalog.
    OSFallbackNames().clear();
}
} // namespace TextRenderingPrivate
