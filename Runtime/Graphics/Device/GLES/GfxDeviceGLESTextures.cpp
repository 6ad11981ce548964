#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"

#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/TextureIdMap.h"
#include "Runtime/Graphics/Textures/TextureFormat.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
constexpr int32_t kDimension2D = 2;
constexpr int32_t kBarrierTextureFetch = 3;
constexpr int32_t kBarrierTextureUpdate = 7;
constexpr int32_t kFilterBilinear = 1;
constexpr int32_t kFilterTrilinear = 2;
constexpr int32_t kFormatARGB4444 = 2;
constexpr int32_t kFormatRGBA4444 = 13;
// Leaves a texture's sRGB decoding as GL has it.
constexpr int32_t kSRGBDecodeUnchanged = -1;

TextureGLES* FindTexture(TextureID id)
{
    TextureIdMap* map = GetTextureIdMap();
    return map != nullptr ? static_cast<TextureGLES*>(map->Find(id)) : nullptr;
}

// Null for an ID the map cannot hold.
TextureGLES* FindOrCreateTexture(GLWrapperGLES& gl, TextureID id, int32_t dimension)
{
    CreateTextureIdMap();
    TextureIdMap& map = *GetTextureIdMap();
    auto* record = static_cast<TextureGLES*>(map.Find(id));
    if (record == nullptr)
    {
        record = OrvelNew<TextureGLES>(kMemGfxDevice);
        if (!map.Set(id, record))
        {
            OrvelDelete(record, kMemGfxDevice);
            return nullptr;
        }
    }
    if (record->name == 0)
    {
        record->name = gl.GenTexture();
        record->dimension = dimension;
    }
    return record;
}

// GL has no 16-bit format with alpha in the top bits: each pixel's four
// nibbles turn so that alpha comes last.
std::vector<uint8_t> ARGB4444ToRGBA4444(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> converted(size);
    for (size_t i = 0; i + 1 < size; i += 2)
    {
        const uint16_t argb = uint16_t(data[i] | (data[i + 1] << 8));
        const uint16_t rgba = uint16_t((argb << 4) | (argb >> 12));
        converted[i] = uint8_t(rgba & 0xFF);
        converted[i + 1] = uint8_t(rgba >> 8);
    }
    return converted;
}
} // namespace

void GfxDeviceGLES::SetTextures(int32_t /*shaderStage*/, int32_t count, const GfxTextureBinding* textures)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const GfxTextureBinding& binding = textures[i];
        if (const TextureGLES* record = FindTexture(binding.texture))
        {
            m_State.barriers.MarkPending(m_Wrapper, kBarrierTextureFetch, record->lastWrite);
            m_State.textureUnits.SetTextureOnUnit(m_Wrapper, record->name, record->dimension,
                                                  binding.textureUnit, TextureUnitsGLES::kNoSampler);
        }
        else
        {
            m_State.textureUnits.SetTextureOnUnit(m_Wrapper, 0, kDimension2D, binding.textureUnit,
                                                  TextureUnitsGLES::kNoSampler);
        }
    }
}

void GfxDeviceGLES::SetTextureParams(TextureID texture, int32_t dimension, int32_t filter, int32_t wrap,
                                     int32_t anisoLevel, float mipBias, bool hasMipMaps,
                                     int32_t /*colorSpace*/, int32_t compareMode)
{
    const TextureGLES* record = FindOrCreateTexture(m_Wrapper, texture, dimension);
    if (record == nullptr)
        return;
    m_State.textureUnits.SetTextureOnUnit(m_Wrapper, record->name, record->dimension, 0,
                                          TextureUnitsGLES::kNoSampler);
    if (filter == kFilterTrilinear && !hasMipMaps)
        filter = kFilterBilinear;
    m_Wrapper.SetTextureParameters(record->dimension, filter, wrap, anisoLevel, hasMipMaps, compareMode,
                                   kSRGBDecodeUnchanged, mipBias);
}

void GfxDeviceGLES::UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data,
                                    int32_t dataSize, int32_t width, int32_t height, int32_t format,
                                    int32_t mipCount, uint32_t /*uploadFlags*/, int32_t /*usageMode*/,
                                    int32_t colorSpace)
{
    const int32_t uploadFormat = format == kFormatARGB4444 ? kFormatRGBA4444 : format;
    const int32_t row = m_Wrapper.GetTables().GetFormatRow(uploadFormat, colorSpace == 1);
    if (row == 0 || ComputeTextureLevelSize(1, 1, format) == 0)
    {
        ConsolePrintf("ERROR: UploadTexture2D: texture format %d is not supported\n", format);
        return;
    }
    if (width <= 0 || height <= 0 || mipCount < 1)
    {
        ConsolePrintf("ERROR: UploadTexture2D: invalid size %dx%d with %d levels\n", width, height, mipCount);
        return;
    }
    const int32_t levels = std::min(mipCount, ComputeMipCount(width, height, 1));
    const uint64_t needed = ComputeMipChainSize(width, height, format, levels);
    if (data == nullptr || dataSize < 0 || uint64_t(dataSize) < needed)
    {
        ConsolePrintf("ERROR: UploadTexture2D: %d bytes given, %llu needed for %dx%d with %d levels\n",
                      dataSize, static_cast<unsigned long long>(needed), width, height, levels);
        return;
    }
    TextureGLES* record = FindOrCreateTexture(m_Wrapper, texture, dimension);
    if (record == nullptr)
        return;
    m_State.barriers.MarkPending(m_Wrapper, kBarrierTextureUpdate, record->lastWrite);
    std::vector<uint8_t> converted;
    if (format == kFormatARGB4444)
    {
        converted = ARGB4444ToRGBA4444(data, size_t(needed));
        data = converted.data();
    }
    const int32_t allocated =
        m_Wrapper.CreateTextureStorage(record->name, record->dimension, row, levels, width, height, 1, false);
    m_State.textureUnits.SetTextureOnUnit(m_Wrapper, record->name, record->dimension, 0,
                                          TextureUnitsGLES::kNoSampler);
    for (int32_t level = 0; level < allocated; ++level)
    {
        const int32_t w = std::max(1, width >> level), h = std::max(1, height >> level);
        const uint64_t offset = ComputeMipChainSize(width, height, format, level);
        m_Wrapper.UploadTextureImage(record->dimension, -1, row, level, w, h, 1,
                                     int32_t(ComputeTextureLevelSize(w, h, format)), data + offset);
    }
}

void GfxDeviceGLES::DeleteTexture(TextureID texture)
{
    TextureGLES* record = FindTexture(texture);
    if (record == nullptr)
        return;
    // A unit still recorded as holding the name would skip binding a new
    // texture that GL hands the same name.
    const int32_t units = std::min(m_Wrapper.GetCaps().maxTextureBindings, TextureUnitsGLES::kUnitCount);
    for (int32_t unit = 0; unit < units; ++unit)
    {
        if (m_State.textureUnits.GetUnit(unit).texture == record->name)
            m_State.textureUnits.ResetTextureUnit(unit);
    }
    GetTextureIdMap()->Erase(texture);
    m_Wrapper.DeleteTexture(record->name);
    OrvelDelete(record, kMemGfxDevice);
}
