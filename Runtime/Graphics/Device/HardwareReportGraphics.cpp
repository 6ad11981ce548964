/*
 * Fills the graphics part of a hardware report in one pass over the current device and its
 * capability record. It gives up at once when there is no device; otherwise it turns the
 * per-format support tables into lists of supported codes and packs the yes/no capabilities into a
 * single flag word. No state is kept between calls.
 */
#include "Runtime/Graphics/Device/HardwareReportGraphics.h"

#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

#include <iterator>

namespace
{
// Render-texture format codes of the depth and shadow-map formats.
constexpr int32_t kDepthRenderTextureFormat = 1;
constexpr int32_t kShadowMapRenderTextureFormat = 3;

// Bits 1-13 of the report's capability flags, in order; bits 4, 5 and 8-11
// carry further device flags chosen once and kept.
uint32_t CapabilityBits(const GraphicsCaps& caps)
{
    // The position in this list decides the bit: entry i lands on bit i + 1, so bit 0 stays clear.
    // The first entry gives 1 << 1 = 2, and only when npotSupport is exactly 2; the last, entry
    // 12, gives 1 << 13 = 8192. Inserting or reordering entries renumbers the bits after them.
    const bool bits[] = {caps.npotSupport == 2,   caps.hasComputeShaders,  caps.hasInstancing,
                         caps.hasRenderToCubemap, caps.hasStencil,         caps.hasSparseTextures != 0,
                         caps.hasHalfVertices,    caps.hasMultiSampleRT,   caps.hasTransformFeedback,
                         caps.hasSRGBReadWrite,   caps.hardwareReportFlag, caps.hasTimerQuery,
                         caps.has3DTextures};
    uint32_t flags = 0;
    for (uint32_t i = 0; i < std::size(bits); ++i)
        if (bits[i])
            flags |= 1u << (i + 1);
    return flags;
}
} // namespace

bool ReadHardwareReportGraphics(HardwareReportGraphics& out)
{
    const GfxDevice* device = PeekGfxDevice();
    if (device == nullptr)
        return false;
    const GraphicsCaps& caps = GetGraphicsCaps();
    out.renderer = caps.rendererString.c_str();
    out.vendor = caps.vendorString.c_str();
    out.version = caps.driverVersionString.c_str();
    out.driver = caps.driverString.c_str();
    out.shaderLevel = caps.shaderLevel;
    out.rendererId = device->GetRenderer();
    // Both lists are emptied first so that a reused report does not keep codes from an earlier
    // read; codes come out in ascending order.
    out.textureFormats.clear();
    for (int32_t code = 0; code < kTextureFormatCount; ++code)
        if (caps.supportsTextureFormat[code])
            out.textureFormats.push_back(code);
    out.renderTextureFormats.clear();
    for (int32_t code = 0; code < kRenderTextureFormatCount; ++code)
        if (caps.supportsRenderTextureFormat[code])
            out.renderTextureFormats.push_back(code);
    out.capabilityFlags = CapabilityBits(caps);
    out.videoMemoryMB = caps.videoMemoryMB;
    out.depthRenderTextures = caps.supportsRenderTextureFormat[kDepthRenderTextureFormat];
    out.shadowRenderTextures = caps.supportsRenderTextureFormat[kShadowMapRenderTextureFormat];
    return true;
}
