/*
 * Fills the shared capability record with known values, creates a test device and checks what
 * ReadHardwareReportGraphics reports. The record outlives the test, so the values changed here are
 * saved first and put back at the end.
 */
#include "Runtime/Graphics/Device/HardwareReportGraphics.h"

#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Tests/Runtime/Graphics/Device/ScopedTestDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

// The report's graphics facts come from the current device and the
// capability record, and there are none without a device.
namespace
{
TEST(HardwareReportGraphics, FactsComeFromTheDeviceAndItsCapabilities)
{
    HardwareReportGraphics none;
    // A device left current by earlier code would make the read succeed, so the failure is checked
    // just when there is none.
    if (PeekGfxDevice() == nullptr)
    {
        EXPECT_FALSE(ReadHardwareReportGraphics(none));
    }

    GraphicsCaps& caps = GetGraphicsCaps();
    const String renderer = caps.rendererString;
    const int32_t npot = caps.npotSupport;
    // The record is the process's: a device made earlier leaves its formats in it.
    bool formats[kRenderTextureFormatCount];
    std::copy(std::begin(caps.supportsRenderTextureFormat), std::end(caps.supportsRenderTextureFormat),
              formats);
    const bool texture3D = caps.has3DTextures;
    caps.rendererString = "Test Renderer";
    caps.npotSupport = 2;
    std::fill(std::begin(caps.supportsRenderTextureFormat), std::end(caps.supportsRenderTextureFormat),
              false);
    // One flag at index 1 must come out as the list {1}: the report turns the flag array into the
    // indices that are set.
    caps.supportsRenderTextureFormat[1] = true;
    caps.has3DTextures = true;
    {
        ScopedTestDevice device(kGfxRendererOpenGLES20);
        HardwareReportGraphics facts;
        ASSERT_TRUE(ReadHardwareReportGraphics(facts));
        EXPECT_EQ(facts.renderer, "Test Renderer");
        EXPECT_EQ(facts.rendererId, kGfxRendererOpenGLES20);
        // Shader level and video memory are not set by this test, so they are compared with the
        // live record instead of a fixed number.
        EXPECT_EQ(facts.shaderLevel, caps.shaderLevel);
        EXPECT_TRUE(facts.depthRenderTextures);
        EXPECT_FALSE(facts.shadowRenderTextures);
        EXPECT_EQ(facts.capabilityFlags & 0x2u, 0x2u) << "full non-power-of-two support";
        EXPECT_EQ(facts.capabilityFlags & 0x2000u, 0x2000u) << "3D textures";
        EXPECT_EQ(facts.capabilityFlags & 1u, 0u) << "bit 0 is the body's own";
        EXPECT_EQ(facts.renderTextureFormats, std::vector<int32_t>{1});
        EXPECT_EQ(facts.videoMemoryMB, caps.videoMemoryMB);
    }
    caps.rendererString = renderer;
    caps.npotSupport = npot;
    std::copy(std::begin(formats), std::end(formats), caps.supportsRenderTextureFormat);
    caps.has3DTextures = texture3D;
}
} // namespace
