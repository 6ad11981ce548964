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
// Surface flag: the surface stores sRGB colours.
constexpr uint32_t kSurfaceSRGBFlag = 4;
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

// A unit still recorded as holding a deleted name would skip binding a new
// texture that GL hands the same name.
void GfxDeviceGLES::ForgetUnitsHolding(uint32_t name)
{
    const int32_t units = std::min(m_Wrapper.GetCaps().maxTextureBindings, TextureUnitsGLES::kUnitCount);
    for (int32_t unit = 0; unit < units; ++unit)
    {
        if (m_State.textureUnits.GetUnit(unit).texture == name)
            m_State.textureUnits.ResetTextureUnit(unit);
    }
}

void GfxDeviceGLES::DeleteTexture(TextureID texture)
{
    TextureGLES* record = FindTexture(texture);
    if (record == nullptr)
        return;
    ForgetUnitsHolding(record->name);
    GetTextureIdMap()->Erase(texture);
    m_Wrapper.DeleteTexture(record->name);
    OrvelDelete(record, kMemGfxDevice);
}

void GfxDeviceGLES::SetRenderTargets(const RenderTargetSetup& setup)
{
    const bool force = (setup.flags & kRenderTargetForceBind) != 0;
    const FramebufferKeyGLES requested = FramebufferKeyGLES::Of(setup);
    const FramebufferKeyGLES pending = FramebufferKeyGLES::Of(Targets().GetPending());
    if (!force && !(requested < pending) && !(pending < requested))
        return;
    m_Stats.AddRenderTargetChange();
    Targets().SetRenderTargets(setup);
}

RenderSurfaceBase* GfxDeviceGLES::GetActiveRenderColorSurface(int32_t index) const
{
    const RenderTargetSetup& pending = Targets().GetPending();
    return index >= 0 && index < pending.colorCount ? pending.color[index] : nullptr;
}

RenderSurfaceBase* GfxDeviceGLES::GetActiveRenderDepthSurface() const
{
    return Targets().GetPending().depth;
}

int32_t GfxDeviceGLES::GetActiveRenderTargetCount() const
{
    return Targets().GetPending().colorCount;
}

bool GfxDeviceGLES::CreateColorSurfacePlatform(RenderSurfaceBase* base, int32_t colorFormat)
{
    auto& surface = static_cast<RenderSurfaceGLES&>(*base);
    const int32_t row =
        m_Wrapper.GetTables().GetRenderTextureFormatRow(colorFormat, (surface.flags & kSurfaceSRGBFlag) != 0);
    if (row <= 0)
    {
        ConsolePrintf("ERROR: Render texture format %d is not supported\n", colorFormat);
        return false;
    }
    surface.formatRow = row;
    return CreateSurfaceStorage(surface);
}

bool GfxDeviceGLES::CreateDepthSurfacePlatform(RenderSurfaceBase* base, int32_t depthFormat)
{
    auto& surface = static_cast<RenderSurfaceGLES&>(*base);
    surface.formatRow = m_Wrapper.GetTables().GetDepthFormatRow(depthFormat);
    // A target without a depth buffer: nothing is made and nothing is drawn into it.
    if (surface.formatRow == 0)
    {
        surface.flags |= kSurfaceNotCreated;
        return true;
    }
    return CreateSurfaceStorage(surface);
}

// A surface with a texture ID and one sample is a texture; any other a renderbuffer.
bool GfxDeviceGLES::CreateSurfaceStorage(RenderSurfaceGLES& surface)
{
    if (surface.textureID.IsValid() && surface.samples <= 1)
    {
        TextureGLES* record = FindOrCreateTexture(m_Wrapper, surface.textureID, surface.dim);
        return record != nullptr &&
               m_Wrapper.CreateTextureStorage(record->name, record->dimension, surface.formatRow, 1,
                                              surface.width, surface.height, 1, false) > 0;
    }
    surface.renderbuffer =
        m_Wrapper.CreateRenderbuffer(surface.samples, surface.formatRow, surface.width, surface.height);
    return surface.renderbuffer != 0;
}

void GfxDeviceGLES::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    TextureGLES* record = FindTexture(surface->textureID);
    const uint32_t name = record != nullptr ? record->name : 0;
    Targets().ReleaseSurface(static_cast<RenderSurfaceGLES&>(*surface), &m_Contexts);
    // Releasing deleted the surface's texture and forgot its ID; the record is the device's to free.
    if (record != nullptr && FindTexture(surface->textureID) != record)
    {
        ForgetUnitsHolding(name);
        OrvelDelete(record, kMemGfxDevice);
    }
}
