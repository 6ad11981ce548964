/*
 * Keeps the process-wide capability record and computes what follows from it: a video memory
 * estimate, the rendering-path flags and the text shown when an OpenGL version is too low.
 * Finalizing must come after the back end has filled the record, because it reads the flags as
 * they stand at that moment. The short overloads gather live state and hand it to the longer ones,
 * which work from their arguments alone.
 */
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Graphics/Device/ActiveRenderer.h"
#include "Runtime/Platform/iOS/SystemInformation.h"

#include <bit>

GraphicsCaps::GraphicsCaps()
{
    for (int32_t i = 0; i <= 21; ++i)
        supportsTextureFormat[i] = true;
    supportsRenderTextureFormat[7] = true;
    supportsRenderTextureFormat[9] = true;
    for (uint32_t& mask : msaaSampleMasks)
        mask = 0xFFFFFFFFu;
    for (uint32_t& mask : msaaSampleMasksSRGB)
        mask = 0xFFFFFFFFu;
    for (uint32_t& mask : msaaDepthSampleMasks)
        mask = 0xFFFFFFFFu;
}

GraphicsCaps& GetGraphicsCaps()
{
    // Built on the first call, so code running during static initialisation gets a constructed
    // record whatever the order of the source files.
    static GraphicsCaps s_Caps;
    return s_Caps;
}

float EstimateVideoMemoryMB(uint32_t physicalMemoryMB)
{
    // No figure from the system: keep the conservative default rather than
    // guess. The rounding is done in 64 bits so that no size shifts by 32.
    if (physicalMemoryMB == 0)
        return GraphicsCaps().videoMemoryMB;
    // An exact power of two stays as it is; 3000 becomes 4096, and the shift makes that 1024.
    const uint64_t rounded = std::bit_ceil(uint64_t(physicalMemoryMB));
    return float(rounded >> 2);
}

void FinalizeGraphicsCaps()
{
    // Zero and negative figures both become 0, which means unknown; casting -1 directly would read
    // as 4294967295 MB.
    const int32_t megabytes = GetPhysicalMemoryMB();
    FinalizeGraphicsCaps(GetGraphicsCaps(), megabytes > 0 ? uint32_t(megabytes) : 0);
}

void FinalizeGraphicsCaps(GraphicsCaps& caps, uint32_t physicalMemoryMB)
{
    // Unknown memory counts as enough: 0 and 450 pass, 449 does not.
    const bool enoughMemory = physicalMemoryMB >= 450 || physicalMemoryMB == 0;
    caps.hasLightPrePass = caps.shaderLevel >= 30 && caps.hasRenderTextures &&
                           caps.supportsRenderTextureFormat[1] && caps.hasDepthCubemap &&
                           caps.hasStencilSeparate && enoughMemory;
    caps.hasDeferredShading = false;
}

String GetUnsupportedGPUMessage(const GraphicsCaps& caps)
{
    const GLVersionFacts version{caps.gles.level, caps.gles.majorVersion, caps.gles.minorVersion};
    return GetUnsupportedGPUMessage(caps, GetActiveGfxRenderer(), version);
}

// The format must take a string and then two integers, in that order.
static String Message(const char* format, const GraphicsCaps& caps, const GLVersionFacts& version)
{
    return String(Format(format, caps.rendererString.c_str(), version.major, version.minor).c_str());
}

String GetUnsupportedGPUMessage(const GraphicsCaps& caps, int32_t renderer, const GLVersionFacts& version)
{
    // Version 3.2 becomes 32; the comparisons below rely on a one-digit minor number.
    const int32_t v = version.major * 10 + version.minor;
    if (renderer == 17)
    {
        if (v >= 32)
            return String();
        return Message("OpenGL 3.2 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i",
                       caps, version);
    }
    if (renderer != 8 && renderer != 11)
        return String();
    switch (version.apiLevel)
    {
    case 1:
        if (v > 19)
            return String();
        return Message(
            "OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", caps,
            version);
    case 2:
        if (v > 29)
            return String();
        // No version was read, so the text leaves out the numbers instead of reporting 0.0.
        if (v == 0)
            return String(
                Format("Your GPU (%s) or driver doesn't support OpenGL ES 3", caps.rendererString.c_str())
                    .c_str());
        return Message(
            "OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", caps,
            version);
    case 3:
    case 4:
        // ES 3.0 gives 30 and is refused, 3.1 gives 31 and passes.
        if (v > 30)
            return String();
        return Message(
            "OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", caps,
            version);
    default:
        return String();
    }
}
