#pragma once

#include "Runtime/Core/Strings/String.h"

#include <cstdint>

// The OpenGL ES block of the capability record; the OpenGL ES back end fills
// it when it detects its context. `level` is the GL API level: 1 ES 2.0,
// 2 ES 3.0, 3 ES 3.1, 4 ES 3.1 with the extended feature set, 5 a level no
// feature family includes, 6 to 13 desktop core profiles 3.2 to 4.5.
struct GraphicsCapsGLES
{
    static constexpr int32_t kMaxAPITags = 10;

    int32_t level = 0;
    bool forceClamped = false;
    int32_t maxVertexAttribs = 0;
    int32_t maxSamples = 0;
    int32_t hasVertexTextures = 0;
    int32_t maxUniformBufferBindings = 0;
    int32_t maxTransformFeedbackBuffers = 0;
    int32_t maxShaderStorageBindings = 0;
    int32_t maxAtomicCounterBindings = 0;
    int32_t maxUniformBlockSize = 0;
    int32_t maxVertexUniformComponents = 0;
    int32_t esVersionFromString = 0;
    // Shader sub-program API tags this context accepts ("gles3 ").
    const char* apiTags[kMaxAPITags] = {};
    int32_t apiTagCount = 0;
    int32_t defaultRenderTextureFormat = 0;
    // Buffer-target index that buffer updates bind to (2 copy-write, 1 array).
    int32_t bufferUpdateTarget = 0;
    bool isPowerVR = false;
    bool isMali = false;
    bool isAdreno = false;
    bool isTegra = false;
    bool isIntel = false;
    bool isAMD = false;
    bool isVivante = false;
    bool isNVIDIA = false;
    bool discardOnTargetSwitch = false;
    bool clearOnTargetSwitch = false;
    bool hasSRGB = false;
    bool hasSRGBDecode = false;
    bool hasSRGBCompressed = false;
    bool hasPVRTCsRGB = false;
    bool hasES2Compatibility = false;
    bool hasES3Compatibility = false;
    bool hasES31Compatibility = false;
    bool hasRetrievableProgramBinary = false;
    bool hasGeometryShaders = false;
    bool hasTessellation = false;
    bool hasUniformBuffers = false;
    bool hasBufferStorage = false;
    bool useUniformBuffersForBones = false;
    bool hasKHRDebug = false;
    bool hasDebugOutput = false;
    bool hasDebugLabel = false;
    bool hasBlitFramebuffer = false;
    bool hasMultisampleResolve = false;
    bool hasSRGBWriteControl = false;
    bool hasBlitScaled = false;
    bool hasInvalidateFramebuffer = false;
    bool hasDrawBuffers = false;
    bool requestExplicitNoDrawBuffer = false;
    bool hasDepth24 = false;
    // 0 none, 1 BGRA uploads are native, 2 texture swizzling.
    int32_t textureSwizzleMode = 0;
    bool hasTextureStorage = false;
    bool isES = false;
    bool hasHalfFloatLinear = false;
    bool hasFloatLinear = false;
    bool hasMultisampleTextures = false;
    bool isNotES2 = false;
    bool forceDesktopContext = false;
    bool hasTextureStorageES2 = false;
    bool hasSamplerObjects = false;
    bool hasMapBuffer = false;
    bool hasMapBufferRange = false;
    bool hasQueryBufferObject = false;
    bool hasCopyBuffer = false;
    bool hasIndirectParameters = false;
    bool hasClearBufferObject = false;
    bool hasMapBufferRangeAlt = false;
    bool hasVertexArrayObjects = false;
    bool hasDrawIndirect = false;
    bool hasMultiDrawIndirect = false;
    bool hasDrawBaseVertex = false;
    bool hasPackedDepthStencilExt = false;
    bool hasStencilTexturing = false;
    bool rebindFramebuffersForBlit = false;
    bool hasHighpFragment = false;
    bool hasShaderTextureLod = false;
    bool unbindBuffersAfterUpdate = false;
    bool excludeETCFromTextureStorage = false;
    bool bindBuffersToOwnTarget = false;
    bool hasPolygonMode = false;
    bool hasClearDepthf = false;
    bool hasDisjointTimerQuery = false;
    bool hasReadFormatQuery = false;
    bool hasInternalFormatQuery = false;
    bool hasDirectStateAccess = false;
    bool hasNVDepthNonlinear = false;
    bool hasNVCoverageSample = false;
    bool hasRenderToMipLevels = false;
    int32_t majorVersion = 0;
    int32_t minorVersion = 0;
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
    // Pixel-space and full-screen matrices shift by half a texel (no device here needs it).
    bool usesHalfTexelOffset = false;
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
    // Under restricted or no non-power-of-two support, compressed textures too
    // must have power-of-two sides.
    bool compressedTexturesNeedPowerOfTwo = false;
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
    // Vertex components of signed bytes (every device here reads them).
    bool hasSignedByteVertices = true;
    // Reported as bit 0x40 of the hardware report.
    int32_t hasSparseTextures = 0;
    bool isES2 = false;
    bool hasLightPrePass = false;
    bool hasDeferredShading = false;
    // HDR rendering on the deferred shading path.
    bool hasDeferredHDR = false;
    // Multisampled camera rendering misbehaves on this device: cameras use
    // a temporary target instead.
    bool hasBrokenMultisampledCameras = false;
    // Deferred paths leave a depth texture shaders can sample.
    bool hasDeferredDepth = false;
    bool useDynamicVBOForImmediate = true;
    // Every clear is the device's own, even of part of a target (the OpenGL
    // ES and Metal back ends clear parts with a quad instead).
    bool usesDeviceClearOnly = true;
    // The device draws quads itself; otherwise they are drawn as triangles.
    bool hasNativeQuad = false;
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
// facts come from the OpenGL ES block (level and version read at detection).
String GetUnsupportedGPUMessage(const GraphicsCaps& caps);
String GetUnsupportedGPUMessage(const GraphicsCaps& caps, int32_t renderer, const GLVersionFacts& version);
