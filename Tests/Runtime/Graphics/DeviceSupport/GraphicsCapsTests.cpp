/*
 * Checks the default GraphicsCaps and the functions that work from capabilities or memory size:
 * the video memory estimate, the final decision on light pre-pass, and the message for an
 * unsupported GPU. The tests fill in GraphicsCaps objects of their own and pass them in. The last
 * test also needs an active device, because the message function without a renderer argument goes
 * by the one that is running.
 */
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Tests/Runtime/Graphics/Device/ScopedTestDevice.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(GraphicsCaps, DefaultsAreTheConservativeOnes)
{
    const GraphicsCaps caps;
    EXPECT_EQ(caps.shaderLevel, 20);
    EXPECT_EQ(caps.videoMemoryMB, 16.0f);
    EXPECT_EQ(caps.maxTextureSize, 256);
    EXPECT_TRUE(caps.hasShadowCompare);
    EXPECT_TRUE(caps.isDesktopGL);
    EXPECT_TRUE(caps.useDynamicVBOForImmediate);
    EXPECT_TRUE(caps.rendererString.empty());
    for (int32_t format = 0; format < kTextureFormatCount; ++format)
        EXPECT_EQ(caps.supportsTextureFormat[format], format <= 21) << format;
    for (int32_t format = 0; format < kRenderTextureFormatCount; ++format)
    {
        EXPECT_EQ(caps.supportsRenderTextureFormat[format], format == 7 || format == 9) << format;
        EXPECT_FALSE(caps.supportsRandomWriteFormat[format]) << format;
        EXPECT_EQ(caps.msaaSampleMasks[format], 0xFFFFFFFFu) << format;
        EXPECT_EQ(caps.msaaSampleMasksSRGB[format], 0xFFFFFFFFu) << format;
    }
    for (uint32_t mask : caps.msaaDepthSampleMasks)
        EXPECT_EQ(mask, 0xFFFFFFFFu);
}

TEST(GraphicsCaps, VideoMemoryIsAQuarterOfThePhysicalMemoryRoundedUpToAPowerOfTwo)
{
    struct Case
    {
        uint32_t physicalMB;
        float expected;
    };
    // The results are those of rounding up before dividing: 1025 becomes 2048, a quarter of which
    // is 512, while dividing first would give 256. For 1 and 2 the whole quarter is 0. Above
    // 0x80000000 the next power of two is 2^32, which does not fit in 32 bits, yet its quarter
    // 2^30 must come out.
    const Case cases[] = {
        {0, 16.0f}, // unknown: the default stays
        {1, 0.0f},
        {2, 0.0f},
        {3, 1.0f},
        {4, 1.0f},
        {1000, 256.0f},
        {1024, 256.0f},
        {1025, 512.0f},
        {2048, 512.0f},
        {0x80000001u, 1073741824.0f},
        {0xFFFFFFFFu, 1073741824.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EstimateVideoMemoryMB(c.physicalMB), c.expected) << c.physicalMB;
}

TEST(GraphicsCaps, LightPrePassNeedsEveryFeatureAndEnoughOrUnknownMemory)
{
    struct Case
    {
        const char* what;
        void (*change)(GraphicsCaps&);
        uint32_t memoryMB;
        bool expected;
    };
    // Each case starts from capabilities that meet every condition and takes away at most one. The
    // memory limit includes 450 itself, and 0 means unknown and passes.
    const Case cases[] = {
        {"all present", [](GraphicsCaps&) {}, 450, true},
        {"memory unknown", [](GraphicsCaps&) {}, 0, true},
        {"too little memory", [](GraphicsCaps&) {}, 449, false},
        {"shader level 2.0", [](GraphicsCaps& c) { c.shaderLevel = 20; }, 1024, false},
        {"no render textures", [](GraphicsCaps& c) { c.hasRenderTextures = false; }, 1024, false},
        {"no depth format", [](GraphicsCaps& c) { c.supportsRenderTextureFormat[1] = false; }, 1024, false},
        {"no depth cube maps", [](GraphicsCaps& c) { c.hasDepthCubemap = false; }, 1024, false},
        {"one-sided stencil", [](GraphicsCaps& c) { c.hasStencilSeparate = false; }, 1024, false},
    };
    for (const Case& c : cases)
    {
        GraphicsCaps caps;
        caps.shaderLevel = 30;
        caps.hasRenderTextures = true;
        caps.supportsRenderTextureFormat[1] = true;
        caps.hasDepthCubemap = true;
        caps.hasStencilSeparate = true;
        // Set here so that the check below shows FinalizeGraphicsCaps turning it off, whatever it
        // decides about light pre-pass.
        caps.hasDeferredShading = true;
        c.change(caps);
        FinalizeGraphicsCaps(caps, c.memoryMB);
        EXPECT_EQ(caps.hasLightPrePass, c.expected) << c.what;
        EXPECT_FALSE(caps.hasDeferredShading) << c.what;
    }
}

TEST(GraphicsCaps, UnsupportedGPUMessagesNameTheRequiredVersionAndTheGPU)
{
    struct Case
    {
        int32_t renderer, level, major, minor;
        const char* expected;
    };
    // The required version depends on renderer and level: renderer 11 needs 3.1 at level 3 and 3.0
    // at level 2, renderer 8 needs 3.1 at level 4 and 2.0 at level 1, and renderer 17 needs 3.2.
    // The major number counts first, so 2.9 is below 3.0. A reported 0.0 on renderer 11 at level 2
    // gets a message without a version. Renderers 16 and 4 pass even with 0.0.
    const Case cases[] = {
        {11, 3, 3, 0,
         "OpenGL ES 3.1 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 3.0"},
        {11, 3, 3, 1, ""},
        {8, 4, 3, 0,
         "OpenGL ES 3.1 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 3.0"},
        {8, 1, 1, 9,
         "OpenGL ES 2.0 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 1.9"},
        {8, 1, 2, 0, ""},
        {11, 2, 2, 9,
         "OpenGL ES 3.0 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 2.9"},
        {11, 2, 0, 0, "Your GPU (Test GPU) or driver doesn't support OpenGL ES 3"},
        {11, 2, 3, 0, ""},
        {11, 5, 1, 0, ""},
        {17, 0, 3, 1,
         "OpenGL 3.2 is required. Your GPU (Test GPU) or OpenGL drivers only supports OpenGL 3.1"},
        {17, 0, 3, 2, ""},
        {16, 2, 0, 0, ""},
        {4, 1, 0, 0, ""},
    };
    GraphicsCaps caps;
    caps.rendererString = "Test GPU";
    for (const Case& c : cases)
        EXPECT_EQ(
            std::string(GetUnsupportedGPUMessage(caps, c.renderer, {c.level, c.major, c.minor}).c_str()),
            c.expected)
            << c.renderer << " level " << c.level << " " << c.major << "." << c.minor;
}

TEST(GraphicsCaps, TheActiveRendererIsCheckedWithoutAnOpenGLVersion)
{
    GraphicsCaps caps;
    caps.rendererString = "Test GPU";
    // Without an active device there is no renderer to judge, so the message is empty.
    EXPECT_TRUE(GetUnsupportedGPUMessage(caps).empty());
    {
        ScopedTestDevice device(kGfxRendererNone);
        EXPECT_TRUE(GetUnsupportedGPUMessage(caps).empty());
    }
    // No version is passed in this form, so 0.0 is compared with the required 3.2 and the core
    // renderer is reported as too old.
    ScopedTestDevice device(kGfxRendererOpenGLCore);
    EXPECT_EQ(std::string(GetUnsupportedGPUMessage(caps).c_str()),
              "OpenGL 3.2 is required. Your GPU (Test GPU) or OpenGL drivers only supports OpenGL 0.0");
}
} // namespace
