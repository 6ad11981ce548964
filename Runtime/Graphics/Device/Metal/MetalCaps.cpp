/*
 * Fills a GraphicsCaps record in one pass: InitializeMetalCaps writes fixed limits and flags,
 * takes the renderer string from the device and the memory estimate from the system's physical
 * memory, and finishes with SetTextureFormats for the per-format tables. Fields and format codes
 * that are not written here keep whatever the record held before the call.
 */
#include "Runtime/Graphics/Device/Metal/MetalCaps.h"

#include "Platform/MetalLinux/Device.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Platform/iOS/SystemInformation.h"

#include <algorithm>

namespace
{
void SetTextureFormats(GraphicsCaps& caps)
{
    // Codes not listed keep the record's defaults.
    const int kSupported[] = {14, 15, 16, 17, 18, 19, 20, 30, 31, 32, 33, 41, 42, 43, 44, 45, 46, 47};
    for (int code : kSupported)
        caps.supportsTextureFormat[code] = true;
    // Code 9 is written as false instead of being left alone, so the result does not depend on the
    // record's default.
    caps.supportsTextureFormat[9] = false;
    // This list only adds entries: codes missing from it, such as 7 or 9, keep the record's own
    // value.
    const int kRenderable[] = {0, 1, 2, 3, 4, 5, 6, 8, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    for (int code : kRenderable)
        caps.supportsRenderTextureFormat[code] = true;
}
} // namespace

void InitializeMetalCaps(GraphicsCaps& caps, const mtl::Device& device)
{
    ConsolePrintf("Initializing Metal device caps\n");
    caps.hasTransformFeedback = false;
    caps.shaderLevel = 30;
    caps.defaultVertexChannels = 134;
    caps.maxRenderTargets = 4;
    caps.hasAnisoFilter = true;
    caps.hasMipLevelBias = true;
    caps.hasMipMaxLevel = true;
    caps.hasRenderTextureMips = true;
    caps.maxTextureSize = 4096;
    caps.maxCubeMapSize = 4096;
    caps.maxRenderTextureSize = 4096;
    // GetSamplerState clamps anisotropy to the same 16.
    caps.maxAnisotropy = 16;
    caps.maxTextureUnits = 16;
    caps.maxTextureBindings = 16;
    caps.hasBlendColorFactors = true;
    caps.hasSeparateAlphaBlend = true;
    caps.hasBlendSub = true;
    caps.hasBlendMinMax = true;
    caps.npotSupport = 2;
    caps.npotRenderTextureSupport = 2;
    caps.hasRenderTextures = true;
    caps.hasRenderToCubemap = true;
    caps.has3DTextures = true;
    caps.isDesktopGL = false;
    caps.hasDepthCubemap = true;
    caps.hasStencilSeparate = true;
    caps.hasPackedDepthStencil = true;
    caps.hasStencil = true;
    caps.hasHalfVertices = true;
    caps.hasSRGBReadWrite = true;
    caps.isES2 = false;
    caps.hasTimerQuery = false;
    caps.hasMultiSampleRT = true;
    caps.useDynamicVBOForImmediate = true;
    caps.usesDeviceClearOnly = false;
    caps.usesGenericVertexInputSlots = true;
    caps.rendererString = String(device.Name().c_str(), device.Name().size());
    caps.vendorString = "Apple";
    caps.driverString = "Metal";
    caps.driverVersionString = "Metal";
    caps.deviceVersionString = "Metal";
    caps.usesDiscardableTargets = true;
    caps.skipsOpaqueSorting = true;
    // The memory size is signed, so a negative result is raised to 0 before the cast; -1 would
    // otherwise turn into 4294967295 MB.
    caps.videoMemoryMB = EstimateVideoMemoryMB(static_cast<uint32_t>(std::max(GetPhysicalMemoryMB(), 0)));
    caps.hasDepthTextures = true;
    caps.hasShadowSamplers = true;
    SetTextureFormats(caps);
}
