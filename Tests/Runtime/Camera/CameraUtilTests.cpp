/*
 * Tests the rounding of float rects to pixels and the matrices that a full-screen draw loads into
 * a device.
 */
#include "Tests/Runtime/Graphics/Device/ScopedTestDevice.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(RoundRectToPixelsTest, EdgesRoundToNearestSoNeighboursStayAdjacent)
{
    struct Case
    {
        Rectf rect;
        GfxRect pixels;
    };
    // The width is the rounded far edge minus the rounded near edge: 0.4 + 10.2 = 10.6 rounds to
    // 11, less 0 gives 11, though 10.2 alone would round to 10.
    const Case cases[] = {
        {{0.0f, 0.0f, 640.0f, 480.0f}, {0, 0, 640, 480}},
        {{0.4f, 0.5f, 10.2f, 10.0f}, {0, 1, 11, 10}},   // far edges 10.6 and 10.5
        {{10.6f, 10.5f, 10.0f, 0.4f}, {11, 11, 10, 0}}, // starts where the one above ends
        {{-1.5f, -0.6f, 2.0f, 0.2f}, {-1, -1, 2, 1}},   // floor(v + 0.5) below zero too
        {{99.5f, 0.0f, 0.0f, 0.0f}, {100, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const GfxRect pixels = RoundRectToPixels(c.rect);
        EXPECT_EQ(pixels, c.pixels) << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x"
                                    << c.rect.height;
        EXPECT_EQ(FlipRectForDevice(pixels), pixels);
    }
}

TEST(LoadFullScreenOrthoMatrixTest, ProjectsTheUnitSquareWithIdentityViewAndWorld)
{
    ScopedTestDevice device(kGfxRendererNone);
    Matrix4x4f moved;
    // Element 12 is the x translation, so view and world start away from identity and the call has
    // to reset them.
    moved.m_Data[12] = 3.0f;
    device.Device().SetViewMatrix(moved);
    device.Device().SetWorldMatrix(moved);
    LoadFullScreenOrthoMatrix(-1.0f, device.Device(), 100.0f);
    Matrix4x4f expected;
    expected.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    const Matrix4x4f identity;
    // 64 bytes are the 16 floats of a matrix, compared bit for bit.
    EXPECT_EQ(std::memcmp(device.Device().GetProjectionMatrix().m_Data, expected.m_Data, 64), 0);
    EXPECT_EQ(std::memcmp(device.Device().GetViewMatrix().m_Data, identity.m_Data, 64), 0);
    EXPECT_EQ(std::memcmp(device.Device().GetWorldMatrix().m_Data, identity.m_Data, 64), 0);
}
} // namespace
