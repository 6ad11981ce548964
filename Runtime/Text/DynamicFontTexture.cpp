// The dynamic font texture: glyphs rasterised on request, packed into square
// areas of the font's Alpha8 texture, which is cleared, grown and refilled
// when a request does not fit.
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FormatStack.h"

#include <algorithm>
#include <cstring>

namespace TextRenderingPrivate
{
namespace
{
constexpr int32_t kMaxDynamicTextureSide = 4096;
// One counter for all fonts: a request nested in the text-mesh refresh
// leaves the scripts' notice to the outermost one.
int32_t s_RebuildDepth = 0;

uint32_t NextPowerOfTwo(uint32_t n)
{
    if (n == 0)
        return 0;
    uint32_t p = 1;
    while (p < n && p < 0x80000000u)
        p <<= 1;
    return p;
}

Texture2D* DerefTexture2D(const PPtr<Texture>& reference)
{
    Object* object = DereferenceInstanceID(reference.GetInstanceID());
    return object != nullptr && object->IsDerivedFrom(Texture2D::kClassID) ? static_cast<Texture2D*>(object)
                                                                           : nullptr;
}

// Rows j, columns i of a W x H bitmap to row W-1-i, column H-1-j of an H-wide one.
void RotateBitmap(const uint8_t* source, int32_t width, int32_t rows, int32_t pitch, uint8_t* destination)
{
    for (int32_t j = 0; j < rows; ++j)
        for (int32_t i = 0; i < width; ++i)
            destination[size_t(width - 1 - i) * size_t(rows) + size_t(rows - 1 - j)] =
                source[size_t(j) * size_t(pitch) + size_t(i)];
}
} // namespace

uint32_t Font::LargestTextureSide()
{
    return uint32_t(std::min(GetGraphicsCaps().maxTextureSize, kMaxDynamicTextureSide));
}

bool Font::UpdateDynamicTexture()
{
    if (!IsDynamic())
        return true;
    m_CharacterRects.clear();
    m_Undrawable.clear();
    RebuildCharacterLookup();
    const uint32_t maxSide = LargestTextureSide();
    const bool outgrown = m_TextureWidth > maxSide || m_TextureHeight > maxSide;
    if (outgrown)
    {
        ORVEL_LOG_ERROR(
            Format("Failed to update dynamic font (%s) texture; all the needed characters do not fit "
                   "onto a single texture (max size %i). Try using less text or a smaller font size.",
                   GetName(), int32_t(maxSide))
                .c_str());
        m_TextureWidth = maxSide;
        m_TextureHeight = maxSide;
    }
    // The characters are gone, so is their packing; areas are sized for the texture kept or made here,
    // even when it is not the one asked for (a later request would place glyphs outside it).
    m_Packer.Reset();
    m_AreaIndex = 0;
    m_AreaSize = std::min(m_TextureWidth, std::max(m_AreaSize, NextPowerOfTwo(8u * uint32_t(m_FontSize))));
    Texture2D* texture = DerefTexture2D(m_Texture);
    if (texture == nullptr)
        return false;
    // A store already at the largest size is kept: remaking it would only clear what is overwritten anyway.
    if (outgrown && uint32_t(texture->GetDataWidth()) == m_TextureWidth &&
        uint32_t(texture->GetDataHeight()) == m_TextureHeight)
        return false;
    texture->SetOwnerManaged(true);
    // Glyphs are drawn texel for texel and the store has no mip chain for anisotropic taps to pick from;
    // a sampler that takes them anyway (a forced anisotropy level) blurs every glyph.
    texture->SetAnisoLevelNoApply(0);
    if (!texture->InitTexture(int32_t(m_TextureWidth), int32_t(m_TextureHeight), kTexFormatAlpha8, 0, 1, 1))
        return false;
    if (!HasGfxDevice())
        return false;
    // Every renderer this system makes needs the new store on the device.
    texture->Apply();
    const size_t bytes = size_t(m_TextureWidth) * m_TextureHeight;
    dynamic_array<uint8_t> zeros(bytes, 0, kMemTempAlloc);
    GetGfxDevice().UploadTextureSubData2D(texture->GetTextureID(), zeros.data(), int32_t(bytes), 0, 0, 0,
                                          int32_t(m_TextureWidth), int32_t(m_TextureHeight), kTexFormatAlpha8,
                                          texture->GetUploadColorSpace());
    return !outgrown;
}

void Font::GrowDynamicTexture(int32_t largestSize)
{
    if (m_TextureWidth < m_TextureHeight)
        m_TextureWidth *= 2;
    else
        m_TextureHeight *= 2;
    m_AreaSize = std::min(m_TextureWidth, std::max({m_AreaSize, NextPowerOfTwo(4u * uint32_t(largestSize)),
                                                    NextPowerOfTwo(m_LargestUnplacedSide)}));
}

bool Font::AddGlyphToTexture(uint32_t code, int32_t size, int32_t style, float scale)
{
    GlyphBitmap glyph;
    const uint8_t* pixels = RenderGlyphBitmap(code, size, scale, style | int32_t(m_DefaultStyle), glyph);
    if (pixels == nullptr)
        glyph.width = glyph.rows = 0;
    int32_t width = glyph.width;
    int32_t rows = glyph.rows;
    int32_t pitch = glyph.pitch;
    bool flipped = false;
    dynamic_array<uint8_t> tight(kMemTempAlloc);
    if (pixels != nullptr && width > rows)
    {
        tight.resize_uninitialized(size_t(width) * size_t(rows));
        RotateBitmap(pixels, width, rows, pitch, tight.data());
        std::swap(width, rows);
        pitch = width;
        pixels = tight.data();
        flipped = true;
    }
    else if (pixels != nullptr && pitch != width)
    {
        tight.resize_uninitialized(size_t(width) * size_t(rows));
        for (int32_t j = 0; j < rows; ++j)
            std::memcpy(tight.data() + size_t(j) * size_t(width), pixels + size_t(j) * size_t(pitch),
                        size_t(width));
        pitch = width;
        pixels = tight.data();
    }
    const int32_t p = m_CharacterPadding;
    const Rectf vert{glyph.vert.x - float(p), glyph.vert.y + float(p), glyph.vert.width + float(2 * p),
                     glyph.vert.height - float(2 * p)};
    const int32_t w = width + m_CharacterSpacing + 2 * p;
    const int32_t h = rows + m_CharacterSpacing + 2 * p;
    PackRect rect;
    while (!m_Packer.Place(w, h, int32_t(m_AreaSize), rect))
    {
        const uint32_t areas = (m_TextureHeight / m_AreaSize) * (m_TextureWidth / m_AreaSize);
        if (m_AreaIndex + 1 >= areas)
        {
            // A glyph many times its size (a damaged face's) fits no area the size makes: growing makes
            // areas it fits, or the texture would grow to its largest without ever placing it.
            m_LargestUnplacedSide = std::max(m_LargestUnplacedSide, uint32_t(std::max({w, h, 0})));
            return false;
        }
        ++m_AreaIndex;
        m_Packer.Reset();
    }
    const uint32_t areaX = (m_AreaIndex * m_AreaSize) % m_TextureWidth;
    const uint32_t areaY = m_AreaSize * ((m_AreaIndex * m_AreaSize) / m_TextureWidth);
    const int32_t x = int32_t(areaX) + rect.x;
    const int32_t y = int32_t(areaY) + rect.y;
    Texture2D* texture = DerefTexture2D(m_Texture);
    if (pixels != nullptr && texture != nullptr && HasGfxDevice())
        GetGfxDevice().UploadTextureSubData2D(texture->GetTextureID(), pixels, pitch * rows, 0, x + p, y + p,
                                              pitch, rows, kTexFormatAlpha8, texture->GetUploadColorSpace());
    const float texW = float(m_TextureWidth);
    const float texH = float(m_TextureHeight);
    const Rectf uv{float(x) / texW, float(y + rows + 2 * p) / texH, float(width + 2 * p) / texW,
                   -float(rows + 2 * p) / texH};
    AddCharacterInfo(uv, vert, code, flipped, size, style, glyph.advance);
    // An undrawable character read back as absent would be drawn again on every request.
    if (pixels == nullptr && glyph.advance == 0.0f)
        m_Undrawable.emplace(code, size, style);
    return true;
}

bool Font::IsKnownUndrawable(uint32_t code, int32_t size, int32_t style) const
{
    return m_Undrawable.count({code, size, style}) != 0;
}

void Font::CollectCharactersUsedThisFrame(const uint16_t* characters, int32_t count, CollectedCharacters& out)
{
    out.codes.assign(characters, characters + count);
    out.sizes.assign(size_t(count), -1);
    out.styles.assign(size_t(count), -1);
    const int32_t frame = CurrentFrame();
    auto collect = [&](const CharacterInfo& info)
    {
        if (info.lastUsedFrame != frame || info.advance == 0.0f)
            return;
        out.codes.push_back(uint16_t(info.index + uint32_t(m_AsciiStartOffset)));
        out.sizes.push_back(info.size);
        out.styles.push_back(info.style);
    };
    for (const CharacterInfo& info : m_DirectCharacters)
        collect(info);
    for (const CharacterInfo& info : m_SortedCharacters)
        collect(info);
}

int32_t Font::NormalizeRequestSize(int32_t size) const
{
    return std::min(size == m_FontSize ? 0 : size, kMaxDynamicSize);
}

bool Font::RequestMissingCharacter(uint32_t code, int32_t size, int32_t style, float scale)
{
    if (IsKnownUndrawable(code, size, style) || HasCharacterInTexture(code, size, style))
        return true;
    return AddGlyphToTexture(code, size, style, scale);
}

bool Font::RunRequestPass(const uint16_t* characters, int32_t count, int32_t size, int32_t style, float scale,
                          const CollectedCharacters* collected, const std::vector<FormatChange>* changes,
                          int32_t& largestSize)
{
    FormatStack stack(ColorRGBA32(255, 255, 255, 255), size, style);
    size_t nextChange = 0;
    const int32_t frame = CurrentFrame();
    const int32_t requestSize = NormalizeRequestSize(size);
    largestSize = std::max(largestSize, requestSize);
    // Text at the font size without style is mostly present already: the direct record answers
    // (a dynamic font converts no case), stamped as HasCharacterInTexture stamps it. Held in
    // locals, the loop reads nothing back after a stamp.
    const uint32_t offset = uint32_t(m_AsciiStartOffset);
    CharacterInfo* const direct = m_DirectCharacters;
    for (int32_t e = 0; e < count; ++e)
    {
        int32_t charSize = requestSize;
        int32_t charStyle = style;
        if (changes != nullptr)
        {
            // Tags are skipped; what they set holds for the characters after them.
            while (nextChange < changes->size() && (*changes)[nextChange].start <= e && e < count)
            {
                stack.Apply((*changes)[nextChange]);
                e += std::max((*changes)[nextChange].length, 0);
                ++nextChange;
            }
            if (e >= count)
                break;
            charSize = NormalizeRequestSize(stack.Top().size);
            charStyle = stack.Top().style;
            largestSize = std::max(largestSize, charSize);
        }
        const uint32_t code = characters[e];
        if (code < 32)
            continue;
        if (collected != nullptr && collected->sizes[size_t(e)] != -1)
        {
            charSize = NormalizeRequestSize(collected->sizes[size_t(e)]);
            charStyle = collected->styles[size_t(e)];
            largestSize = std::max(largestSize, charSize);
        }
        const uint32_t index = code - offset;
        if ((charSize | charStyle) == 0 && index < 256 && direct[index].advance != 0.0f)
        {
            direct[index].lastUsedFrame = frame;
            continue;
        }
        if (!RequestMissingCharacter(code, charSize, charStyle, scale))
            return false;
    }
    return true;
}

bool Font::RequestCharactersInTexture(const uint16_t* characters, int32_t count, int32_t size, int32_t style,
                                      float scale, const std::vector<FormatChange>* changes)
{
    if (!IsDynamic())
        return true;
    if (DerefTexture2D(m_Texture) == nullptr && !UpdateDynamicTexture())
        return false;
    CollectedCharacters collected;
    bool rebuilt = false;
    const uint16_t* pass = characters;
    int32_t passCount = count;
    int32_t largestSize = 0;
    while (!RunRequestPass(pass, passCount, size, style, scale, rebuilt ? &collected : nullptr, changes,
                           largestSize))
    {
        if (rebuilt)
            GrowDynamicTexture(largestSize);
        else
        {
            const size_t existing = m_CharacterRects.size();
            CollectCharactersUsedThisFrame(characters, count, collected);
            if (!collected.codes.empty() && double(collected.codes.size()) > 0.8 * double(existing))
                GrowDynamicTexture(largestSize);
            rebuilt = true;
            pass = collected.codes.data();
            passCount = int32_t(collected.codes.size());
        }
        if (!UpdateDynamicTexture())
            return false;
    }
    if (rebuilt)
    {
        ++s_RebuildDepth;
        RefreshTextMeshesAfterFontChange();
        --s_RebuildDepth;
        if (s_RebuildDepth == 0)
            InvokeTextureRebuiltCallback();
    }
    return true;
}

int32_t Font::GetCharacterIndexAtWidth(const uint16_t* characters, int32_t count, int32_t size, int32_t style,
                                       float width)
{
    RequestCharactersInTexture(characters, count, 0, 0);
    float sum = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        const float advance = GetCharacterAdvance(characters[i], size, style);
        if (advance == 0.0f)
            return -1;
        sum += advance;
        if (sum > width)
            return i;
    }
    return count;
}

void RebuildAllDynamicFontTextures()
{
    dynamic_array<Object*> fonts(kMemTempAlloc);
    Object::FindObjectsOfType(Font::kClassID, fonts, false);
    for (Object* font : fonts)
        static_cast<Font*>(font)->UpdateDynamicTexture();
    RefreshTextMeshesAfterFontChange();
}
} // namespace TextRenderingPrivate
