/*
 * Checks the HDR decode vectors, the vertices of the full-screen quad, the choice between a device
 * clear and a quad clear, and the reset of load and store actions on binding. The decode tests
 * compare tables of inputs and results and set up no device. The quad test draws into a device
 * that keeps its vertices, and the fixture gives the last two tests a scoped device that writes to
 * a log. The clear test reads that log back as text to see which path was taken.
 */
#include "Runtime/Camera/ImageFilters/RenderTargetHelpers.h"

#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/GfxLog.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/HDRDecodeValues.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Tests/Runtime/Graphics/Device/ScopedTestDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace
{
TEST(HDRDecodeValues, EachEncodingHasItsGammaAndLinearValues)
{
    struct Case
    {
        int32_t format;
        bool linear;
        Vector4f expected;
    };
    // The linear factors are the gamma ones raised to 2.2: 2.0 becomes 4.5947938 and 5.0 becomes
    // 34.493244. Format 4 stays at 2.0 in both spaces and is the one with z = -1.
    const Case cases[] = {
        {2, true, {34.493244f, 2.2f, 0, 0}},  {5, false, {5.0f, 1.0f, 0, 0}},
        {1, true, {4.5947938f, 0.01f, 0, 0}}, {7, false, {2.0f, 0.01f, 0, 0}},
        {4, true, {2.0f, 0.01f, -1, 0}},      {4, false, {2.0f, 0.01f, -1, 0}},
        {6, false, {1.0f, 0.01f, 0, 0}},      {0, true, {1.0f, 0.01f, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const Vector4f v = ComputeHDRDecodeValues(c.format, c.linear);
        EXPECT_FLOAT_EQ(v.x, c.expected.x) << c.format << " " << c.linear;
        EXPECT_FLOAT_EQ(v.y, c.expected.y) << c.format << " " << c.linear;
        EXPECT_FLOAT_EQ(v.z, c.expected.z) << c.format << " " << c.linear;
        EXPECT_EQ(v.w, 0.0f);
    }
}

TEST(HDRDecodeValues, AnIntensityScalesThroughTheSRGBCurveInLinearSpace)
{
    struct Case
    {
        int32_t format;
        bool linear;
        float intensity;
        Vector4f expected;
    };
    // In linear space 0.5 maps to 0.21404114, while 0.04 lies on the curve's straight part and is
    // divided by 12.92. Format 1 at 0.5 expects 1.0, so the factor 2 is applied before the curve;
    // multiplying the two converted values would give about 0.983. Formats 4 and 9 ignore the
    // intensity.
    const Case cases[] = {
        {0, true, 0.5f, {0.21404114f, 0.01f, 0, 0}}, {0, true, 0.04f, {0.04f / 12.92f, 0.01f, 0, 0}},
        {0, false, 0.5f, {0.5f, 0.01f, 0, 0}},       {1, true, 0.5f, {1.0f, 0.01f, 0, 0}},
        {7, true, 1.0f, {4.5947938f, 0.01f, 0, 0}},  {2, true, 1.0f, {34.493244f, 2.2f, 0, 0}},
        {5, false, 2.0f, {10.0f, 1.0f, 0, 0}},       {4, true, 3.0f, {2.0f, 0.01f, -1, 0}},
        {9, false, 3.0f, {1.0f, 0.01f, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const Vector4f v = ComputeHDRDecodeValuesForIntensity(c.format, c.linear, c.intensity);
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.format << " " << c.intensity;
        EXPECT_FLOAT_EQ(v.y, c.expected.y) << c.format;
        EXPECT_FLOAT_EQ(v.z, c.expected.z) << c.format;
    }
}

// Keeps the texture coordinate each immediate vertex was given.
class QuadCaptureDevice : public RecordingGfxDevice
{
public:
    QuadCaptureDevice() : RecordingGfxDevice(Options()) {}
    void ImmediateTexCoordAll(float x, float y, float z) override
    {
        m_Coord = {x, y};
        RecordingGfxDevice::ImmediateTexCoordAll(x, y, z);
    }
    void ImmediateVertex(float x, float y, float z) override
    {
        // Pairs the position with the latest coordinate, so the coordinate has to be set before
        // its vertex.
        vertices.push_back({x, y, z, m_Coord[0], m_Coord[1]});
        RecordingGfxDevice::ImmediateVertex(x, y, z);
    }
    std::vector<std::array<float, 5>> vertices;

private:
    std::array<float, 2> m_Coord{};
};

TEST(DrawFullScreenQuad, FlippedTheTopVerticesTakeVZero)
{
    QuadCaptureDevice device;
    DrawFullScreenQuad(device, nullptr, false, 0.5f, 0.25f);
    DrawFullScreenQuad(device, nullptr, true, 0.5f, 0.25f);
    using V = std::array<float, 5>;
    // Corners run lower left, upper left, upper right, lower right. Flipping swaps only V: the
    // lower corners go from 0 to 0.25 and the upper ones from 0.25 to 0.
    const std::vector<V> expected = {
        {0, 0, 0.1f, 0, 0},     {0, 1, 0.1f, 0, 0.25f}, {1, 1, 0.1f, 0.5f, 0.25f}, {1, 0, 0.1f, 0.5f, 0},
        {0, 0, 0.1f, 0, 0.25f}, {0, 1, 0.1f, 0, 0},     {1, 1, 0.1f, 0.5f, 0},     {1, 0, 0.1f, 0.5f, 0.25f},
    };
    EXPECT_EQ(device.vertices, expected);
}

class RenderTargetHelpers : public ::testing::Test
{
protected:
    std::string LogText()
    {
        std::string text, error;
        EXPECT_TRUE(GfxLogToText(m_Log.GetBytes(), text, error)) << error;
        return text;
    }
    // Declared before the device, which holds its address, so the log is built first and destroyed
    // last.
    GfxLogWriter m_Log;
    ScopedTestDevice m_Device{kGfxRendererOpenGLES3x, &m_Log};
    ShaderPropertySheet m_Properties{kMemTempAlloc};
};

TEST_F(RenderTargetHelpers, OnlyAClearOfTheWholeTargetIsTheDevicesWhereQuadsClearParts)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // The capabilities are global, so the old value is put back at the end. The loop uses EXPECT
    // and not ASSERT, so a failed case still reaches that line.
    const bool saved = caps.usesDeviceClearOnly;
    GfxDevice& device = m_Device.Device();
    const int32_t width = device.GetActiveRenderTargetWidth();
    const int32_t height = device.GetActiveRenderTargetHeight();
    struct Case
    {
        bool deviceClearOnly;
        GfxRect viewport;
        bool deviceClear;
    };
    // Moving the left edge by 10 or losing one row is enough to rule out a device clear, unless
    // usesDeviceClearOnly is set, as in the last case.
    const Case cases[] = {
        {false, {0, 0, width, height}, true},
        {false, {10, 0, width - 10, height}, false},
        {false, {0, 0, width, height - 1}, false},
        {true, {10, 0, width - 10, height}, true},
    };
    for (const Case& c : cases)
    {
        caps.usesDeviceClearOnly = c.deviceClearOnly;
        device.SetViewport(c.viewport);
        // Emptied for each case, so a clear logged by an earlier one cannot be found again.
        m_Log.Clear();
        // No clear shader is loaded here: the quad path draws nothing.
        ClearRenderTarget(7, ColorRGBAf(1, 0, 0, 1), 1.0f, 0, m_Properties);
        EXPECT_EQ(LogText().find("Clear ") != std::string::npos, c.deviceClear) << c.viewport.x << LogText();
    }
    caps.usesDeviceClearOnly = saved;
}

TEST_F(RenderTargetHelpers, BindingWithActionsConsumesThePendingActions)
{
    GfxDevice& device = m_Device.Device();
    RenderSurfaceBase* color = device.GetBackBufferColorSurface();
    RenderSurfaceBase* depth = device.GetBackBufferDepthSurface();
    // Values other than 0 are needed here; otherwise the checks for 0 after binding would prove
    // nothing.
    color->loadAction = 2;
    color->storeAction = 1;
    depth->loadAction = 2;
    SetRenderTargetsWithActions(device, 1, &color, depth, 0, -1, 0);
    EXPECT_EQ(color->loadAction, 0);
    EXPECT_EQ(color->storeAction, 0);
    EXPECT_EQ(depth->loadAction, 0);
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), color);
    EXPECT_EQ(device.GetActiveRenderDepthSurface(), depth);
}
} // namespace
