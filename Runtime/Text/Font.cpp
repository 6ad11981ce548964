/*
 * Finds, loads and rasterises the characters of a font. m_CharacterRects is the full list of
 * records; a direct table for indices below 256 and a sorted list are copies built from it, and
 * lookups read only those copies. AfterLoad converts old grid data, builds the copies and, for a
 * dynamic font, opens the faces before the texture is reset. Later requests reach
 * RenderGlyphBitmap through the texture code, which stores each result with AddCharacterInfo.
 */
#include "Runtime/Text/Font.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Player/Settings/BuiltinResourceManager.h"
#include "Runtime/Text/FreeTypeLibrary.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Runtime/Transfer/FieldRenames.h"

#include <algorithm>
#include <cmath>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H

namespace TextRenderingPrivate
{
namespace
{
constexpr const char* kOverrideError = "Font size and style overrides are only supported for dynamic fonts.";
// One handler serves all fonts; while it is null, rebuilds go unreported.
TextureRebuiltHandler s_TextureRebuiltHandler = nullptr;

// Sorted-list order: index compared unsigned, then size, then style.
bool CharacterBefore(const CharacterInfo& a, const CharacterInfo& b)
{
    // A code below the font's start offset wraps to a huge index and sorts last: code 20 with
    // offset 32 becomes 0xFFFFFFF4.
    if (a.index != b.index)
        return a.index < b.index;
    if (a.size != b.size)
        return a.size < b.size;
    return a.style < b.style;
}

} // namespace

// Without a time manager the frame is 0, so records stamped meanwhile all count as used in the
// same frame.
int32_t Font::CurrentFrame()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

Font::Font(int32_t label, CreationMode mode)
    : NamedObject(label, mode), m_CharacterRects(label), m_FontData(label), m_SortedCharacters(label)
{
}

Font::~Font()
{
    // Only a font never prepared for destruction still has faces here.
    if (!m_FaceMap.empty())
        DestroyFaces(m_FaceMap);
}

void Font::PrepareForDestroy()
{
    DestroyFaces(m_FaceMap);
    NamedObject::PrepareForDestroy();
}

void Font::Reset()
{
    NamedObject::Reset();
    m_Tracking = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
}

// Returns the lookup index, not a character code. With mode 1 and offset 32, 'a' (97) becomes 'A'
// (65) and then index 33; mode 2 converts the other way.
int32_t Font::ConvertCharacter(int32_t code) const
{
    if (m_ConvertCase == 1 || m_ConvertCase == 2)
    {
        // Conversion works on the low byte; bytes 128..255 become negative and match nothing.
        int32_t b = int8_t(uint8_t(code));
        const char low = m_ConvertCase == 1 ? 'a' : 'A';
        if (b >= low && b <= low + 25)
            b += m_ConvertCase == 1 ? -32 : 32;
        return int32_t(int8_t(uint8_t(b))) - m_AsciiStartOffset;
    }
    return code - m_AsciiStartOffset;
}

// Size 0 stands for the font's own size, so both ways of asking reach one record: in a font of
// size 16, a request for 16 becomes 0.
void Font::NormalizeSizeAndStyle(int32_t& size, int32_t& style)
{
    if (size == m_FontSize)
        size = 0;
    if (size > kMaxDynamicSize)
        size = kMaxDynamicSize;
    // This test comes after the font size was turned into 0, so asking a static font for its own
    // size is no error. Other overrides fall back to the plain character.
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        ORVEL_LOG_ERROR(kOverrideError);
        size = 0;
        style = 0;
    }
}

// The result points into the direct table or the sorted list. Do not keep it across
// InsertCharacter or RebuildCharacterLookup, which overwrite or move the records.
const CharacterInfo* Font::FindCharacter(uint32_t code, int32_t size, int32_t style, bool skipEmptyDirect)
{
    NormalizeSizeAndStyle(size, style);
    const uint32_t index = uint32_t(ConvertCharacter(int32_t(code)));
    if (index < 256 && size == 0 && style == 0)
    {
        const CharacterInfo& direct = m_DirectCharacters[index];
        // An advance of 0 marks an unfilled slot. When such slots are skipped, the search below
        // finds nothing either, as InsertCharacter puts these keys only in the direct table, and
        // the caller gets null.
        if (!skipEmptyDirect || direct.advance != 0.0f)
            return &direct;
    }
    CharacterInfo key;
    key.index = index;
    key.size = size;
    key.style = style;
    auto found =
        std::lower_bound(m_SortedCharacters.begin(), m_SortedCharacters.end(), key, &CharacterBefore);
    // lower_bound gives the first record not before the key; if the key is before that record, the
    // two differ and the character is absent.
    if (found == m_SortedCharacters.end() || CharacterBefore(key, *found))
        return nullptr;
    return &*found;
}

void Font::GetCharacterInfo(uint32_t code, int32_t size, int32_t style, Rectf& vert, Rectf& uv, bool& flipped)
{
    // An unfilled direct slot is accepted here because its rectangles are the same defaults a
    // missing character gets.
    const CharacterInfo* info = FindCharacter(code, size, style, false);
    vert = info != nullptr ? info->vert : Rectf();
    uv = info != nullptr ? info->uv : Rectf();
    flipped = info != nullptr && info->flipped;
}

bool Font::HasCharacterInTexture(uint32_t code, int32_t size, int32_t style)
{
    return FindCharacterInTexture(code, size, style) != nullptr;
}

const CharacterInfo* Font::FindCharacterInTexture(uint32_t code, int32_t size, int32_t style)
{
    // The cast is there for the frame stamp, by which CollectCharactersUsedThisFrame picks the
    // characters to keep when the texture is refilled. Only the lookup copy is stamped; the record
    // in m_CharacterRects keeps the frame in which it was added.
    auto* info = const_cast<CharacterInfo*>(FindCharacter(code, size, style, true));
    if (info != nullptr)
        info->lastUsedFrame = CurrentFrame();
    return info;
}

bool Font::HasCharacter(uint32_t code)
{
    // A dynamic font rasterises on request, so codes from 32 up count as present without asking a
    // face; a static font has only what its records hold.
    if (IsDynamic())
        return code > 31;
    return HasCharacterInTexture(code, 0, 0);
}

float Font::GetCharacterAdvance(uint32_t code, int32_t size, int32_t style)
{
    // A missing character and an unfilled slot both give 0, which GetCharacterIndexAtWidth takes
    // as absent.
    const CharacterInfo* info = FindCharacter(code, size, style, false);
    return info != nullptr ? info->advance * m_Tracking : 0.0f;
}

void Font::InsertCharacter(const CharacterInfo& info)
{
    if (info.index < 256 && info.size == 0 && info.style == 0)
    {
        // Of duplicates in the direct table the last one wins, while in the sorted list below the
        // first one stays.
        m_DirectCharacters[info.index] = info;
        return;
    }
    auto at = std::lower_bound(m_SortedCharacters.begin(), m_SortedCharacters.end(), info, &CharacterBefore);
    if (at != m_SortedCharacters.end() && !CharacterBefore(info, *at))
        return;
    m_SortedCharacters.insert(at, info);
}

void Font::RebuildCharacterLookup()
{
    std::fill(std::begin(m_DirectCharacters), std::end(m_DirectCharacters), CharacterInfo());
    m_SortedCharacters.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        // The position is written back into the list, so the third record, stored with -1, keeps
        // index 2 from then on.
        if (m_CharacterRects[i].index == 0xFFFFFFFFu)
            m_CharacterRects[i].index = uint32_t(i);
        InsertCharacter(m_CharacterRects[i]);
    }
}

// Adds the record to the list and the lookup together, so no rebuild is needed after each glyph.
void Font::AddCharacterInfo(const Rectf& uv, const Rectf& vert, uint32_t code, bool flipped, int32_t size,
                            int32_t style, float advance)
{
    CharacterInfo info;
    info.index = code - uint32_t(m_AsciiStartOffset);
    info.uv = uv;
    info.vert = vert;
    info.advance = advance;
    // Stored in the form FindCharacter searches for; a record holding the font size itself would
    // never be found.
    info.size = size == m_FontSize ? 0 : size;
    info.style = style;
    info.lastUsedFrame = CurrentFrame();
    info.flipped = flipped;
    m_CharacterRects.push_back(info);
    InsertCharacter(info);
}

// The font's own texture comes first, then the main texture of its default material; 0 means
// neither exists.
int32_t Font::GetTexture() const
{
    if (m_Texture.Dereference() != nullptr)
        return m_Texture.GetInstanceID();
    Orvel::Material* material = m_DefaultMaterial.Dereference();
    if (material == nullptr)
        return 0;
    static const StaticPropertyName kMainTex("_MainTex");
    Texture* texture = material->GetTextureProperty(kMainTex);
    return texture != nullptr ? texture->GetInstanceID() : 0;
}

// Turns grid units into pixels. A negative m_PixelScale holds the column count: with 16 columns
// and a texture 256 wide the scale is 16 / 256 = 0.0625, so a quad becomes 16 by -16 and an
// advance of 1 becomes 16. The scale stored back is positive, which keeps AfterLoad from
// converting twice.
void Font::ConvertGridScale()
{
    auto* texture = static_cast<Texture*>(DereferenceInstanceID(GetTexture()));
    // A texture without data width counts as none: the scale would divide by zero.
    const int32_t width = texture != nullptr ? texture->GetDataWidth() : 0;
    const float scale = width > 0 ? -m_PixelScale / float(width) : 1.0f;
    m_PixelScale = scale;
    for (CharacterInfo& info : m_CharacterRects)
    {
        info.vert = Rectf{0.0f, 0.0f, 1.0f / scale, -1.0f / scale};
        info.advance /= scale;
    }
    m_LineSpacing /= scale;
}

void Font::AddGridCharacters(int32_t countX, int32_t countY, const std::vector<GridKerning>& kerning)
{
    constexpr int32_t kMaxCells = 256;
    if (countX < 1 || countX > kMaxCells || countY < 1 || countY > kMaxCells)
    {
        ORVEL_LOG_ERROR(
            Format("Font '%s' has an invalid character grid (%d x %d); each side must be 1 to 256", GetName(),
                   countX, countY)
                .c_str());
        return;
    }
    const int32_t count = countX * countY;
    for (int32_t i = 0; i < count; ++i)
    {
        CharacterInfo info;
        info.index = uint32_t(i);
        // Cells run from the top row down while v runs up. In a 16 x 16 grid, cell 17 is column 1
        // of row 1: u is 0.0625 and v is 1 - 0.0625 - 0.0625 = 0.875.
        info.uv = Rectf{float(i % countX) / float(countX),
                        1.0f - float(i / countX) / float(countY) - 1.0f / float(countY), 1.0f / float(countX),
                        1.0f / float(countY)};
        info.vert = Rectf{0.0f, 0.0f, 1.0f, -1.0f};
        info.advance = 1.0f;
        // Kerning entries name characters, cells are indices: with offset 32, character 65 sets
        // the advance of cell 33. The last matching entry wins.
        for (const GridKerning& entry : kerning)
            if (entry.first - m_AsciiStartOffset == i)
                info.advance = entry.second;
        m_CharacterRects.push_back(info);
    }
    // The negative sign tells AfterLoad that these records still need ConvertGridScale.
    m_PixelScale = -float(countX);
}

void Font::AfterLoad(int32_t mode)
{
    NamedObject::AfterLoad(mode);
    // Conversion must come before the lookup is built, since the lookup holds copies that would
    // keep the unscaled values.
    if (m_PixelScale < 0.0f)
        ConvertGridScale();
    RebuildCharacterLookup();
    if (IsDynamic())
    {
        CheckPackingFields();
        if (m_FontNames.empty())
        {
            ORVEL_LOG_ERROR("Font does not contain font names!");
            m_FontNames.emplace_back("Arial");
        }
        LoadFaces();
        UpdateDynamicTexture();
        // Mode 0 does both this and the refresh below; other modes do one of them, the callback if
        // bit 0 is set and the refresh if it is clear.
        if (mode == 0 || (mode & 1) != 0)
            InvokeTextureRebuiltCallback();
    }
    if ((mode & 1) == 0)
        RefreshTextMeshesAfterFontChange();
}

// Spacing may be negative, padding may not. If either is out of range, both are replaced.
void Font::CheckPackingFields()
{
    // Glyph rectangles are bitmap sides plus spacing plus twice the padding, in int32.
    constexpr int32_t kLimit = 1024;
    if (m_CharacterSpacing >= -kLimit && m_CharacterSpacing <= kLimit && m_CharacterPadding >= 0 &&
        m_CharacterPadding <= kLimit)
        return;
    ORVEL_LOG_ERROR(Format("Font '%s' has character spacing %d or padding %d out of range; 1 and 0 are used",
                           GetName(), m_CharacterSpacing, m_CharacterPadding)
                        .c_str());
    m_CharacterSpacing = 1;
    m_CharacterPadding = 0;
}

void Font::InvokeTextureRebuiltCallback()
{
    if (s_TextureRebuiltHandler != nullptr)
        s_TextureRebuiltHandler(*this);
}

void Font::LoadFaces()
{
    FT_Library library = GetFreeTypeLibrary();
    // Runs only while there are no faces, so loading again does not open the data twice.
    if (!m_FontData.empty() && m_FaceMap.empty() && library != nullptr)
    {
        FT_Face face = nullptr;
        const auto* bytes = reinterpret_cast<const FT_Byte*>(m_FontData.data());
        // FreeType reads from this memory as long as the face lives, so m_FontData must not change
        // or be freed before the faces are destroyed.
        if (const FT_Error error = FT_New_Memory_Face(library, bytes, FT_Long(m_FontData.size()), 0, &face))
            ORVEL_LOG_ERROR(Format("Failed to load font '%s' from memory: %s", GetName(),
                                   FreeTypeErrorText(error).c_str())
                                .c_str());
        else
        {
            const String family(face->family_name != nullptr ? face->family_name : "Unreadeable font name.");
            // The embedded family goes to the front of the names passed to the metrics search
            // below.
            if (m_FontNames.empty() || m_FontNames.front() != family)
                m_FontNames.insert(m_FontNames.begin(), family);
            const int32_t style = StyleOfFace(face);
            m_FaceMap[FontFaceKey{family, style}] = face;
            FT_Face plain = nullptr;
            // Requests without style find a styled face's data too.
            if (style != 0 && FT_New_Memory_Face(library, bytes, FT_Long(m_FontData.size()), 0, &plain) == 0)
                m_FaceMap[FontFaceKey{family, 0}] = plain;
        }
    }
    // An ascent of 0 means not yet measured; any other value keeps the stored ascent and line
    // spacing.
    if (m_Ascent != 0.0f)
        return;
    if (!GetFaceMetrics(*this, m_FontNames, m_FontSize, m_Ascent, m_LineSpacing))
        GetFaceMetrics(*this, GetOSFallbackFontNames(), m_FontSize, m_Ascent, m_LineSpacing);
}

namespace
{
FT_Face FindFaceOrBuiltin(Font& font, int32_t style, uint32_t code)
{
    if (FT_Face face = FindFaceForCharacter(font, style, code))
        return face;
    BuiltinResourceManager* builtins = GetBuiltinResourceManagerPtr();
    Object* resource = builtins != nullptr ? builtins->GetResource(Font::kClassID, "Arial.ttf") : nullptr;
    // If this font is itself the built-in one, a second search would only repeat the first.
    if (resource == nullptr || resource == &font)
        return nullptr;
    return FindFaceForCharacter(*static_cast<Font*>(resource), style, code);
}

// Scales a converted bitmap of fewer grey levels to 0..255.
void ExpandGreyLevels(FT_Bitmap& bitmap)
{
    if (bitmap.num_grays == 256 || bitmap.num_grays < 2)
        return;
    // With 4 levels the factor is 255 / 3 = 85, so level 3 becomes 255. The test above also rules
    // out a division by zero.
    const uint32_t scale = 255u / uint32_t(bitmap.num_grays - 1);
    // FreeType uses a negative pitch for rows stored bottom up, so the byte count needs its
    // absolute value.
    const size_t bytes = size_t(std::abs(bitmap.pitch)) * bitmap.rows;
    for (size_t i = 0; i < bytes; ++i)
        bitmap.buffer[i] = uint8_t(bitmap.buffer[i] * scale);
}

// The pixels a loaded glyph renders to: its outline's control box as transformed, a bitmap's own size,
// else its metrics.
void GlyphExtent(const FT_GlyphSlotRec& slot, int64_t& width, int64_t& rows)
{
    if (slot.format == FT_GLYPH_FORMAT_BITMAP)
    {
        width = slot.bitmap.width;
        rows = slot.bitmap.rows;
        return;
    }
    FT_BBox box{0, 0, slot.metrics.width, slot.metrics.height};
    if (slot.format == FT_GLYPH_FORMAT_OUTLINE)
        FT_Outline_Get_CBox(&slot.outline, &box);
    // Whole pixels from the floor of the low edge to the ceiling of the high one (26.6 units).
    const auto pixels = [](FT_Pos low, FT_Pos high)
    { return ((int64_t(high) + 63) >> 6) - (int64_t(low) >> 6); };
    // Edges at -10 and 130 units floor to -1 and round up to 3, which gives 4 pixels.
    width = pixels(box.xMin, box.xMax);
    rows = pixels(box.yMin, box.yMax);
}
} // namespace

// Null means there are no pixels to draw, not always a failure: a blank glyph such as a space
// still fills in its metrics and advance. The pixels belong to the face's slot or the conversion
// bitmap, so they must be used or copied before another glyph is rendered.
const uint8_t* Font::RenderGlyphBitmap(uint32_t code, int32_t size, float scale, int32_t style,
                                       GlyphBitmap& glyph)
{
    if (size == 0)
        size = m_FontSize;
    FT_Face face = FindFaceOrBuiltin(*this, style, code);
    if (face == nullptr)
        return nullptr;
    FT_Matrix matrix;
    // These are 16.16 numbers: 0x14000 widens by 1.25 for bold, and 0x4000 below slants by a
    // quarter for italic. Both apply only if the face lacks the style itself.
    matrix.xx = (style & 1) != 0 && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0 ? 0x14000 : 0x10000;
    matrix.xy = (style & 2) != 0 && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0 ? 0x4000 : 0;
    matrix.yx = 0;
    matrix.yy = 0x10000;
    // The transform stays on the face, so it is set even when plain, or an earlier bold or italic
    // request would still show.
    FT_Set_Transform(face, &matrix, nullptr);
    // FreeType takes 26.6 units: size 16 at scale 2 gives 2048.
    SetFaceCharHeight(face, FT_F26Dot6(float(size) * scale * 64.0f));
    const FT_UInt glyphIndex = FT_Get_Char_Index(face, code);
    if (glyphIndex == 0)
        return nullptr;
    const int32_t flags = GetFreeTypeLoadFlags(m_FontRenderingMode);
    if (FT_Load_Glyph(face, glyphIndex, flags) != 0)
        return nullptr;
    FT_GlyphSlot slot = face->glyph;
    // A damaged face's glyph can span thousands of rows: it is neither rasterised nor turned, as no
    // texture could hold it.
    int64_t width = 0, rows = 0;
    GlyphExtent(*slot, width, rows);
    const uint32_t largest = LargestTextureSide();
    if (width > int64_t(largest) || rows > int64_t(largest))
    {
        ORVEL_LOG_ERROR(
            Format("Font '%s': the glyph of character %u at size %d is %lld x %lld pixels, larger "
                   "than the largest font texture (%u); it is not drawn",
                   GetName(), code, size, (long long)width, (long long)rows, largest)
                .c_str());
        return nullptr;
    }
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, FT_Render_Mode(FT_LOAD_TARGET_MODE(flags))) != 0)
        return nullptr;
    FT_Bitmap* bitmap = &slot->bitmap;
    // The texture takes one byte per pixel, so other formats, such as one bit per pixel, are
    // converted first.
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        FT_Bitmap* converted = GetConversionBitmap();
        if (FT_Bitmap_Convert(GetFreeTypeLibrary(), bitmap, converted, 4) != 0)
            return nullptr;
        if (converted->rows * converted->width != 0)
            ExpandGreyLevels(*converted);
        bitmap = converted;
    }
    glyph.width = int32_t(bitmap->width);
    glyph.rows = int32_t(bitmap->rows);
    glyph.pitch = bitmap->pitch;
    // Dividing by the scale brings the quad back to unscaled units: 20 pixels at scale 2 are 10
    // wide. The height is negative because the quad hangs down from its top edge. The offsets come
    // from the slot, as a converted bitmap carries none.
    glyph.vert = Rectf{float(slot->bitmap_left) / scale, float(slot->bitmap_top) / scale,
                       float(bitmap->width) / scale, -float(bitmap->rows) / scale};
    // Rounds to whole units: 650 / 64 is about 10.16, so the advance is 10 at scale 1 and 5 at
    // scale 2.
    glyph.advance = std::floor(float(slot->metrics.horiAdvance) / 64.0f / scale + 0.5f);
    return glyph.width * glyph.rows != 0 ? bitmap->buffer : nullptr;
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(Font)

void SetTextureRebuiltHandler(TextureRebuiltHandler handler)
{
    s_TextureRebuiltHandler = handler;
}

void RefreshTextMeshesAfterFontChange()
{
    // Every glyph's uv may have moved. The text-mesh components that would be regenerated here
    // are not part of this build.
    ClearTextMeshCache();
}

void RegisterClass_Font()
{
    // The base class has to be known first; the check avoids registering it twice.
    if (Object::ClassIDToClassInfo(NamedObject::kClassID) == nullptr)
        RegisterClass_NamedObject();
    Object::RegisterClass(Font::kClassID, NamedObject::kClassID, "Font", sizeof(Font), &ProduceObject<Font>,
                          false);
}

void InitializeFontClass()
{
    CreateFontLibrary();
    // Lets records that call the advance "width" load into the renamed field.
    RegisterFieldRename("CharacterInfo", "width", "advance");
}

void CleanupFontClass()
{
    DestroyFontLibrary();
    DestroySystemFontCatalog();
}
} // namespace TextRenderingPrivate
