#include "Runtime/Graphics/Device/HardwareReportGraphics.h"

#include "Runtime/Shaders/GraphicsCaps.h"
#include "Tests/Runtime/Graphics/Device/ScopedTestDevice.h"

#include <gtest/gtest.h>

#include <utility>

// The report's graphics facts come from the current device and the
// capability record, and there are none without a device.
namespace
{
TEST(HardwareReportGraphics, FactsComeFromTheDeviceAndItsCapabilities)
{
    HardwareReportGraphics none;
    if (PeekGfxDevice() == nullptr)
    {
        EXPECT_FALSE(ReadHardwareReportGraphics(none));
    }

    GraphicsCaps& caps = GetGraphicsCaps();
    const String renderer = caps.rendererString;
    const int32_t npot = caps.npotSupport;
    const bool depth = caps.supportsRenderTextureFormat[1];
    const bool shadow = caps.supportsRenderTextureFormat[3];
    const bool texture3D = caps.has3DTextures;
    caps.rendererString = "Test Renderer";
    caps.npotSupport = 2;
    caps.supportsRenderTextureFormat[1] = true;
    caps.supportsRenderTextureFormat[3] = false;
    caps.has3DTextures = true;
    {
        ScopedTestDevice device(kGfxRendererOpenGLES20);
        HardwareReportGraphics facts;
        ASSERT_TRUE(ReadHardwareReportGraphics(facts));
        EXPECT_EQ(facts.renderer, "Test Renderer");
        EXPECT_EQ(facts.rendererId, kGfxRendererOpenGLES20);
        EXPECT_EQ(facts.shaderLevel, caps.shaderLevel);
        EXPECT_TRUE(facts.depthRenderTextures);
        EXPECT_FALSE(facts.shadowRenderTextures);
        EXPECT_EQ(facts.capabilityFlags & 0x2u, 0x2u) << "full non-power-of-two support";
        EXPECT_EQ(facts.capabilityFlags & 0x2000u, 0x2000u) << "3D textures";
        EXPECT_EQ(facts.capabilityFlags & 1u, 0u) << "bit 0 is the body's own";
        ASSERT_FALSE(facts.renderTextureFormats.empty());
        EXPECT_EQ(facts.renderTextureFormats[0], 1);
        EXPECT_EQ(facts.videoMemoryMB, caps.videoMemoryMB);
    }
    caps.rendererString = renderer;
    caps.npotSupport = npot;
    caps.supportsRenderTextureFormat[1] = depth;
    caps.supportsRenderTextureFormat[3] = shadow;
    caps.has3DTextures = texture3D;
}
} // namespace
