#pragma once

#include "Runtime/Core/Strings/String.h"

#include <cstdint>

// The OpenGL ES block of the capability record; the OpenGL ES back end fills
// it when it detects its context. No field yet: nothing here reads one.
struct GraphicsCapsGLES
{
};

constexpr int32_t kTextureFormatCount = 62;
constexpr int32_t kRenderTextureFormatCount = 22;
constexpr int32_t kDepthFormatCount = 3;

// What the active graphics device can do. One process-wide record exists
// from static initialisation on with the conservative defaults below; the
// back end being created overwrites it once, FinalizeGraphicsCaps derives
// the rendering-path flags, and from then on every subsystem only reads it.
// Written on the main thread before rendering starts; read without locks.
struct GraphicsCaps
{
    String rendererString;
    String vendorString;
    String driverVersionString;
    String deviceVersionString;
    String driverString;

    int32_t shaderLevel = 20;
    // Bit 1 normal, 2 colour, 7 tangent: channels the device supplies a default for.
    uint32_t defaultVertexChannels = 4;
    float videoMemoryMB = 16.0f;
    bool renderTexturesNeedNoFlip = false;
    int32_t maxAnisotropy = 1;
    int32_t maxTextureUnits = 8;
    int32_t maxTextureBindings = 1;
    int32_t maxTextureSize = 256;
    int32_t maxCubeMapSize = 64;
    int32_t maxRenderTextureSize = 128;
    int32_t maxRenderTargets = 1;

    bool hasAnisoFilter = false;
    bool hasMipLevelBias = false;
    bool hasMipMaxLevel = false;
    bool hasMultiSampleRT = false;
    bool hasMultiSampleAutoResolve = false;
    bool hasBlendColorFactors = false;
    bool hasSeparateAlphaBlend = false;
    bool hasBlendSub = false;
    bool hasBlendMinMax = false;
    bool hasBlendLogicOps = false;
    bool hasBlendAdvanced = false;
    bool hasBlendAdvancedCoherent = false;
    bool hasS3TC = false;
    // Reported as bit 0x800 of the hardware report's graphics flags.
    bool hardwareReportFlag = true;
    bool hasTimerQuery = false;
    bool hasRenderTextureMips = false;

    // Indexed by texture format code: codes 0 to 21 by default.
    bool supportsTextureFormat[kTextureFormatCount] = {};
    // Indexed by render-texture format code: 7 and 9 by default.
    bool supportsRenderTextureFormat[kRenderTextureFormatCount] = {};
    bool supportsRandomWriteFormat[kRenderTextureFormatCount] = {};
    // Bit n set: n samples are supported for that format (all bits by default).
    uint32_t msaaSampleMasks[kRenderTextureFormatCount] = {};
    uint32_t msaaSampleMasksSRGB[kRenderTextureFormatCount] = {};
    uint32_t msaaDepthSampleMasks[kDepthFormatCount] = {};

    bool isGLES = false;
    bool has3DTextures = false;
    // 0 none, 1 restricted (no mipmaps, clamp only), 2 full.
    int32_t npotSupport = 0;
    int32_t npotRenderTextureSupport = 0;
    bool hasSRGBReadWrite = false;
    bool hasComputeShaders = false;
    bool hasInstancing = false;
    bool hasRenderTextures = false;
    bool hasRenderToCubemap = false;
    bool has3DRenderTextures = false;
    bool hasStencil = false;
    bool hasShadowCompare = true;
    bool hasDepthCubemap = false;
    bool hasDepthTextures = false;
    bool hasPackedDepthStencil = false;
    bool hasShadowSamplers = false;
    bool usesDiscardableTargets = false;
    bool skipsOpaqueSorting = false;
    bool hasStencilSeparate = false;
    bool isDesktopGL = true;
    bool hasTransformFeedback = false;
    bool hasHalfVertices = false;
    // Reported as bit 0x40 of the hardware report.
    int32_t hasSparseTextures = 0;
    bool isES2 = false;
    bool hasLightPrePass = false;
    bool hasDeferredShading = false;
    bool useDynamicVBOForImmediate = true;
    bool usesGenericVertexInputSlots = false;

    GraphicsCapsGLES gles;

    GraphicsCaps();
    GraphicsCaps(const GraphicsCaps&) = delete;
    GraphicsCaps& operator=(const GraphicsCaps&) = delete;
};

// The process-wide record; never null.
GraphicsCaps& GetGraphicsCaps();

// The video memory a back end records: the physical memory raised to the
// next power of two, a quarter of it. 0 (the system would not say) keeps the
// default 16; 1024 gives 256, 1025 gives 512.
float EstimateVideoMemoryMB(uint32_t physicalMemoryMB);

// Derives the light pre-pass flag and clears deferred shading; called once by
// device creation after the back end filled the record. The first form asks
// the system for the physical memory.
void FinalizeGraphicsCaps();
void FinalizeGraphicsCaps(GraphicsCaps& caps, uint32_t physicalMemoryMB);

// The OpenGL version an OpenGL back end found: its API level (1 ES 2.0, 2 ES
// 3.0, 3 and 4 ES 3.1) and the version numbers it read (0 when none).
struct GLVersionFacts
{
    int32_t apiLevel = 0;
    int32_t major = 0;
    int32_t minor = 0;
};

// Empty when the version suffices for the renderer, else the text to show
// the user. The first form reads the active device's renderer; its version
// facts come from the OpenGL ES block once that is filled (none yet).
String GetUnsupportedGPUMessage(const GraphicsCaps& caps);
String GetUnsupportedGPUMessage(const GraphicsCaps& caps, int32_t renderer, const GLVersionFacts& version);
