#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/CharacterInfo.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/GlyphPacker.h"
#include "Runtime/Text/RichTextMarkup.h"

#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace TextRenderingPrivate
{
class Font;
}
ORVEL_PPTR_TYPE_NAME(TextRenderingPrivate::Font, "Font")

namespace TextRenderingPrivate
{
// The font asset (class 128, "Font"). Static: a prepared texture and the
// character records saying where each character lies in it. Dynamic
// (m_ConvertCase -2): the font file, whose glyphs FreeType rasterises on
// demand into the font's own Alpha8 texture (RequestCharactersInTexture);
// its records are made at run time and never stored. Both answer through the
// same lookups: a direct table for indices 0..255 at the font size and no
// style, a sorted list for the rest. Main thread only.
class Font : public NamedObject
{
public:
    static constexpr int32_t kClassID = 128;
    static constexpr int32_t kDynamicConvertCase = -2;
    static constexpr int32_t kMaxDynamicSize = 500;

    Font(int32_t label, CreationMode mode);
    ~Font() override;
    // On the main thread: closing faces uses the text library and the measuring cache all fonts share,
    // and the destructor may run on the batch-delete thread.
    void PrepareForDestroy() override;

    int32_t GetClassID() const override { return kClassID; }
    // Turns a legacy grid scale into pixels, builds the lookups; a dynamic
    // font then opens its faces and clears its texture (mode 0 or bit 0:
    // the scripts are told). Without bit 0 text meshes are refreshed.
    void AfterLoad(int32_t mode) override;
    void Reset() override;

    bool IsDynamic() const { return m_ConvertCase == kDynamicConvertCase; }

    // The lookups: a size equal to the font size means 0, above 500 means
    // 500; a static font asked for another size or a style logs "Font size
    // and style overrides are only supported for dynamic fonts." and uses 0.
    // Absent characters: zero rectangles, advance 0, false.
    void GetCharacterInfo(uint32_t code, int32_t size, int32_t style, Rectf& vert, Rectf& uv, bool& flipped);
    bool HasCharacterInTexture(uint32_t code, int32_t size, int32_t style);
    // What HasCharacterInTexture finds, in one lookup: the character's record (advance before
    // m_Tracking), or null.
    const CharacterInfo* FindCharacterInTexture(uint32_t code, int32_t size, int32_t style);
    // Dynamic: every code above 31; static: HasCharacterInTexture(code, 0, 0).
    bool HasCharacter(uint32_t code);
    // Times m_Tracking.
    float GetCharacterAdvance(uint32_t code, int32_t size, int32_t style);
    // Whether the lookups answer at size and style without the override error: a dynamic font always, a
    // static one at its own size (or 0) without style.
    bool LooksUpWithoutOverride(int32_t size, int32_t style) const
    {
        return IsDynamic() || (style == 0 && (size == 0 || size == m_FontSize));
    }
    int32_t ConvertCharacter(int32_t code) const;

    void AddCharacterInfo(const Rectf& uv, const Rectf& vert, uint32_t code, bool flipped, int32_t size,
                          int32_t style, float advance);
    void RebuildCharacterLookup();
    // m_Texture, else the default material's "_MainTex", else 0.
    int32_t GetTexture() const;
    // Tells the scripts that the font texture changed (see SetTextureRebuiltHandler).
    void InvokeTextureRebuiltCallback();

    // Opens the face of the font's own data and derives the metrics.
    void LoadFaces();
    // The coverage bitmap of a character (FontFaces.h), or null with the
    // outputs untouched when no face draws it. A glyph larger than the
    // largest font texture side is refused before it is rasterised (logged):
    // it could never be placed.
    const uint8_t* RenderGlyphBitmap(uint32_t code, int32_t size, float scale, int32_t style,
                                     GlyphBitmap& glyph);
    FontFaceMap& GetFaceMap() { return m_FaceMap; }

    // The dynamic texture (DynamicFontTexture.cpp). Characters are UTF-16
    // units; codes 0..31 are skipped. With format changes (rich text), each
    // tag's characters are skipped and the characters after it are asked for
    // at the size and style its format sets. False when the texture cannot
    // hold the characters or cannot be made.
    bool RequestCharactersInTexture(const uint16_t* characters, int32_t count, int32_t size, int32_t style,
                                    float scale = 1.0f, const std::vector<FormatChange>* changes = nullptr);
    bool UpdateDynamicTexture();
    // The side a dynamic font texture grows to at most: the device's largest, at most 4096.
    static uint32_t LargestTextureSide();
    bool AddGlyphToTexture(uint32_t code, int32_t size, int32_t style, float scale);
    void GrowDynamicTexture(int32_t largestSize);
    // The first index at which the summed advances exceed width; -1 at a
    // zero advance; count when they never do.
    int32_t GetCharacterIndexAtWidth(const uint16_t* characters, int32_t count, int32_t size, int32_t style,
                                     float width);

    // Fields, public for the builder and the tests.
    float m_LineSpacing = 0.1f;
    int32_t m_FontSize = 0;
    PPtr<Orvel::Material> m_DefaultMaterial;
    PPtr<Texture> m_Texture;
    std::map<KerningPair, float> m_KerningValues;
    float m_Tracking = 1.0f;
    int32_t m_CharacterSpacing = 1;
    int32_t m_CharacterPadding = 0;
    int32_t m_AsciiStartOffset = 0;
    int32_t m_ConvertCase = 0;
    float m_PixelScale = 0.1f;
    dynamic_array<CharacterInfo> m_CharacterRects;
    dynamic_array<char> m_FontData;
    std::vector<String> m_FontNames;
    std::vector<PPtr<Font>> m_FallbackFonts;
    uint32_t m_TextureWidth = 256;
    uint32_t m_TextureHeight = 256;
    uint32_t m_DefaultStyle = 0;
    float m_Ascent = 0.0f;
    int32_t m_FontRenderingMode = 0;

    const GlyphPacker& GetPacker() const { return m_Packer; }
    uint32_t GetAreaSize() const { return m_AreaSize; }
    uint32_t GetAreaIndex() const { return m_AreaIndex; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    // Size and style as the lookups use them; false for a static font's
    // override (logged, both 0).
    void NormalizeSizeAndStyle(int32_t& size, int32_t& style);
    const CharacterInfo* FindCharacter(uint32_t code, int32_t size, int32_t style, bool skipEmptyDirect);
    void InsertCharacter(const CharacterInfo& info);
    void ConvertGridScale();
    // The grid cells of a font stored before version 4 (bad counts: logged, none added).
    void AddGridCharacters(int32_t countX, int32_t countY, const std::vector<GridKerning>& kerning);
    template <typename TransferFunction> void TransferOldGrid(TransferFunction& transfer);
    // The stored float size truncated; NaN and values beyond int32 (which no conversion may
    // take) read as 0, the font size of a new font.
    static int32_t StoredFontSize(float size)
    {
        return size > -2147483648.0f && size < 2147483648.0f ? static_cast<int32_t>(size) : 0;
    }
    // Spacing and padding a stored font may hold that the packing's sums cannot: logged, reset.
    void CheckPackingFields();
    // The request's characters and those stamped this frame, for a rebuild.
    struct CollectedCharacters
    {
        std::vector<uint16_t> codes;
        std::vector<int32_t> sizes;
        std::vector<int32_t> styles;
    };
    void CollectCharactersUsedThisFrame(const uint16_t* characters, int32_t count, CollectedCharacters& out);
    bool RunRequestPass(const uint16_t* characters, int32_t count, int32_t size, int32_t style, float scale,
                        const CollectedCharacters* collected, const std::vector<FormatChange>* changes,
                        int32_t& largestSize);
    bool IsKnownUndrawable(uint32_t code, int32_t size, int32_t style) const;
    // A character of a request that the direct table does not answer: drawn when it is not in the
    // texture and not known undrawable; false when it does not fit.
    bool RequestMissingCharacter(uint32_t code, int32_t size, int32_t style, float scale);
    // A request's size as records keep it: the font size is 0, at most 500.
    int32_t NormalizeRequestSize(int32_t size) const;
    // The time manager's frame count (0 without one): the last-used stamp of records.
    static int32_t CurrentFrame();

    dynamic_array<CharacterInfo> m_SortedCharacters;
    CharacterInfo m_DirectCharacters[256];
    FontFaceMap m_FaceMap;
    GlyphPacker m_Packer;
    uint32_t m_AreaSize = 1;
    uint32_t m_AreaIndex = 0;
    uint32_t m_LargestUnplacedSide = 0; // of the glyph rectangles that found no place
    // Characters no face draws (code, size, style), per texture build: drawn once, not again.
    std::set<std::tuple<uint32_t, int32_t, int32_t>> m_Undrawable;
};

// What InvokeTextureRebuiltCallback calls with the font; the scripting side
// installs it (the managed Font's "InvokeTextureRebuilt_Internal"). None: nothing.
using TextureRebuiltHandler = void (*)(Font& font);
void SetTextureRebuiltHandler(TextureRebuiltHandler handler);

// Run after any change of a font's characters. The text meshes arrive with
// the text layout; until then it has nothing to refresh.
void RefreshTextMeshesAfterFontChange();
// Every dynamic font's texture cleared; the device callback after a device is made.
void RebuildAllDynamicFontTextures();

void RegisterClass_Font();
void InitializeFontClass();
void CleanupFontClass();

template <typename TransferFunction> void Font::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_Tracking, "m_Tracking");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
    transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    if (IsDynamic())
    {
        // A dynamic font's records are made at run time: stored empty, read and dropped.
        dynamic_array<CharacterInfo> none(kMemTempAlloc);
        transfer.Transfer(none, "m_CharacterRects");
    }
    else
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    transfer.Transfer(m_Texture, "m_Texture", 1);
    transfer.Transfer(m_KerningValues, "m_KerningValues", 1);
    if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
    {
        if (transfer.IsStoredVersion(1))
            m_LineSpacing += 1.0f;
    }
    transfer.Transfer(m_PixelScale, "m_PixelScale", 1);
    transfer.Align();
    transfer.Transfer(m_FontData, "m_FontData", 1);
    transfer.Align();
    float fontSize = static_cast<float>(m_FontSize);
    transfer.Transfer(fontSize, "m_FontSize", 1);
    m_FontSize = StoredFontSize(fontSize);
    transfer.Transfer(m_Ascent, "m_Ascent", 1);
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle", 1);
    transfer.Transfer(m_FontNames, "m_FontNames", 1);
    transfer.Transfer(m_FallbackFonts, "m_FallbackFonts", 1);
    transfer.Align();
    transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
    if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
        TransferOldGrid(transfer);
}

template <typename TransferFunction> void Font::TransferOldGrid(TransferFunction& transfer)
{
    if (!transfer.IsStoredVersionAtMost(3))
        return;
    bool gridFont = false;
    transfer.Transfer(gridFont, "m_GridFont");
    if (!gridFont)
        return;
    int32_t countX = 0;
    int32_t countY = 0;
    std::vector<GridKerning> kerning;
    transfer.Transfer(countX, "m_FontCountX");
    transfer.Transfer(countY, "m_FontCountY");
    transfer.Transfer(kerning, "m_PerCharacterKerning");
    AddGridCharacters(countX, countY, kerning);
}
} // namespace TextRenderingPrivate
