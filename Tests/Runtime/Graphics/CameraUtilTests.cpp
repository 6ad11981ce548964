/*
 * Checks how float rectangles become pixel rectangles, how full-screen and pixel projections are
 * loaded into a device, and how saved matrix states bring back the matrices together with the six
 * world clip planes. Most tests set matrices on a ScopedTestDevice, call a helper and read the
 * device's matrices or builtin parameter values back. Whole matrices are compared bit by bit, so
 * each expected one has to come from the same arithmetic as the tested one. The half-texel shift
 * depends on a process-wide capability flag, which HalfTexelCaps switches on for one scope only.
 */
#include "Tests/Runtime/Graphics/Device/ScopedTestDevice.h"

#include "Runtime/Graphics/CameraUtil.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Device/DeviceMatricesState.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Math/Frustum.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Plane.h"

#include <gtest/gtest.h>

#include <cmath>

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
    // Edges are rounded, not sizes: the width is the rounded far edge minus the rounded near edge.
    // In the second case x 0.4 gives 0 and the far edge 10.6 gives 11, so the width is 11 although
    // 10.2 alone would round to 10. The huge height ends at 2147483520, the largest float below
    // 2^31, which still fits an int32.
    const Case cases[] = {
        {{0.0f, 0.0f, 640.0f, 480.0f}, {0, 0, 640, 480}},
        {{0.4f, 0.5f, 10.2f, 10.0f}, {0, 1, 11, 10}},   // far edges 10.6 and 10.5
        {{10.6f, 10.5f, 10.0f, 0.4f}, {11, 11, 10, 0}}, // starts where the one above ends
        {{-1.5f, -0.6f, 2.0f, 0.2f}, {-1, -1, 2, 1}},   // floor(v + 0.5) below zero too
        {{99.5f, 0.0f, 0.0f, 0.0f}, {100, 0, 0, 0}},
        {{0.5f, 0.5f, 1.0f, 1.0f}, {1, 1, 1, 1}},
        {{-0.6f, 0.0f, 10.0f, 10.0f}, {-1, 0, 10, 10}}, // floor, not truncation
        // A damaged stored rectangle: NaN gives 0, no edge overflows.
        {{std::nanf(""), 0.0f, std::nanf(""), 1e30f}, {0, 0, 0, 2147483520}},
        {{-5.0f, -5.0f, 2.0f, 2.0f}, {-5, -5, 5, 5}}, // far edges below zero count as 0
    };
    for (const Case& c : cases)
    {
        const GfxRect pixels = RoundRectToPixels(c.rect);
        EXPECT_EQ(pixels, c.pixels) << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x"
                                    << c.rect.height;
        EXPECT_EQ(FlipRectForDevice(pixels), pixels);
    }
}

// Compares bits, not values: 0.0f and -0.0f count as different, and there is no tolerance for
// rounding.
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(a.m_Data, b.m_Data, sizeof(a.m_Data)) == 0;
}

// Relies on a new Matrix4x4f being the identity. Element 12 is row 0 of column 3 in the
// column-major array, the x translation.
Matrix4x4f Translation(float x)
{
    Matrix4x4f m;
    m.m_Data[12] = x;
    return m;
}

TEST(LoadFullScreenOrthoMatrixTest, ProjectsTheUnitSquareWithIdentityViewAndWorld)
{
    ScopedTestDevice device(kGfxRendererNone);
    // View and world start away from the identity, so the checks below fail if the load leaves
    // either of them alone.
    device.Device().SetViewMatrix(Translation(3.0f));
    device.Device().SetWorldMatrix(Translation(3.0f));
    LoadFullScreenOrthoMatrix(0, device.Device(), -1.0f, 100.0f);
    Matrix4x4f expected;
    expected.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    EXPECT_TRUE(SameMatrix(device.Device().GetProjectionMatrix(), expected));
    EXPECT_TRUE(SameMatrix(device.Device().GetViewMatrix(), Matrix4x4f()));
    EXPECT_TRUE(SameMatrix(device.Device().GetWorldMatrix(), Matrix4x4f()));
}

// Caps asking for the half-texel shift for one test.
class HalfTexelCaps
{
public:
    // The old flag is saved in the initializer list, before the body overwrites it. The record is
    // shared by the whole process, so without the restore in the destructor later tests would run
    // with the shift on.
    HalfTexelCaps() : m_Saved(GetGraphicsCaps().usesHalfTexelOffset)
    {
        GetGraphicsCaps().usesHalfTexelOffset = true;
    }
    ~HalfTexelCaps() { GetGraphicsCaps().usesHalfTexelOffset = m_Saved; }

private:
    bool m_Saved;
};

TEST(LoadFullScreenOrthoMatrixTest, ShiftsByHalfATexelOfTheViewportWhereTheDeviceNeedsIt)
{
    ScopedTestDevice device(kGfxRendererNone);
    HalfTexelCaps caps;
    // The shift is half a texel in units of the 0..1 square: 0.5 / 200 = 0.0025 across and 0.5 /
    // 100 = 0.005 down.
    device.Device().SetViewport({0, 0, 200, 100});
    LoadFullScreenOrthoMatrix(0, device.Device(), -1.0f, 100.0f);
    Matrix4x4f shifted;
    // The vertical shift changes sign for a back buffer, so the expected value follows the surface
    // the test device has bound. No bound surface counts as not a back buffer.
    const bool backBuffer = device.Device().GetActiveRenderColorSurface(0) != nullptr &&
                            device.Device().GetActiveRenderColorSurface(0)->backBuffer != 0;
    const float dy = backBuffer ? -0.005f : 0.005f;
    shifted.SetOrtho(0.0025f, 1.0025f, dy, dy + 1.0f, -1.0f, 100.0f);
    EXPECT_TRUE(SameMatrix(device.Device().GetProjectionMatrix(), shifted));

    LoadFullScreenOrthoMatrix(1, device.Device(), -1.0f, 100.0f); // bit 0: no shift
    Matrix4x4f square;
    square.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    EXPECT_TRUE(SameMatrix(device.Device().GetProjectionMatrix(), square));
}

// The shift is taken off the translation column, scaled by the matrix's own diagonal: scale * (x -
// 0.5) + t equals scale * x + (t - 0.5 * scale), which is the input moved by half a pixel.
TEST(ApplyHalfTexelOffsetTest, MovesTheTranslationByHalfAPixelTurnedRoundForBackBuffersAndInvert)
{
    const Matrix4x4f pixels = SetOrthoForRect({0.0f, 0.0f, 200.0f, 100.0f});
    Matrix4x4f unchanged = pixels;
    ApplyHalfTexelOffset(false, unchanged, false);
    EXPECT_TRUE(SameMatrix(unchanged, pixels)) << "no device here needs the shift";

    HalfTexelCaps caps;
    struct Case
    {
        bool invert, backBuffer;
        float ySign;
    };
    // The vertical sign is turned when exactly one of invert and backBuffer is set; with both set
    // the two turns cancel and the sign is 1 again. The horizontal shift is the same in all four
    // cases.
    const Case cases[] = {
        {false, false, 1.0f}, {false, true, -1.0f}, {true, false, -1.0f}, {true, true, 1.0f}};
    for (const Case& c : cases)
    {
        Matrix4x4f m = pixels;
        ApplyHalfTexelOffset(c.invert, m, c.backBuffer);
        EXPECT_FLOAT_EQ(m.Get(0, 3), pixels.Get(0, 3) - 0.5f * pixels.Get(0, 0));
        EXPECT_FLOAT_EQ(m.Get(1, 3), pixels.Get(1, 3) - c.ySign * 0.5f * pixels.Get(1, 1))
            << c.invert << c.backBuffer;
    }
}

TEST(LoadPixelMatrixTest, OneUnitPerPixelWithIdentityViewOnlyWhenAsked)
{
    ScopedTestDevice device(kGfxRendererNone);
    device.Device().SetViewMatrix(Translation(2.0f));
    const Rectf rect{10.0f, 20.0f, 320.0f, 240.0f};
    LoadPixelMatrix(rect, device.Device(), false, false);
    Matrix4x4f expected;
    // SetOrtho takes edges, not sizes: 10 + 320 = 330 and 20 + 240 = 260.
    expected.SetOrtho(10.0f, 330.0f, 20.0f, 260.0f, -1.0f, 100.0f);
    EXPECT_TRUE(SameMatrix(device.Device().GetProjectionMatrix(), expected));
    // The third argument decides about the view: false keeps the translation set above, true
    // replaces it with the identity.
    EXPECT_TRUE(SameMatrix(device.Device().GetViewMatrix(), Translation(2.0f)));
    LoadPixelMatrix(rect, device.Device(), true, false);
    EXPECT_TRUE(SameMatrix(device.Device().GetViewMatrix(), Matrix4x4f()));
}

// The six planes occupy consecutive vector indices, so i must lie in 0..5; a larger one would read
// an unrelated parameter.
Vector4f ClipPlane(GfxDevice& device, int32_t i)
{
    return device.GetBuiltinParamValues().GetVector(kShaderVecCameraWorldClipPlanes0 + i);
}

TEST(DeviceMatricesStateTest, NestedStatesRestoreTheOuterMatricesAndTheirClipPlanes)
{
    EXPECT_STREQ(GetBuiltinVectorName(kShaderVecCameraWorldClipPlanes0), "orvel_CameraWorldClipPlanes0");
    EXPECT_STREQ(GetBuiltinVectorName(kShaderVecCameraWorldClipPlanes0 + 5), "orvel_CameraWorldClipPlanes5");

    ScopedTestDevice device(kGfxRendererNone);
    GfxDevice& gfx = device.Device();
    Matrix4x4f outerProjection;
    outerProjection.SetOrtho(-4.0f, 4.0f, -2.0f, 2.0f, 0.5f, 50.0f);
    gfx.SetProjectionMatrix(outerProjection);
    gfx.SetViewMatrix(Translation(1.0f));
    gfx.SetWorldMatrix(Translation(7.0f));
    // Setting matrices is followed by an explicit update here, so that the saved planes belong to
    // the outer matrices before any state object is created.
    UpdateCameraWorldClipPlanes(gfx);
    Vector4f outerPlanes[6];
    for (int32_t i = 0; i < 6; ++i)
        outerPlanes[i] = ClipPlane(gfx, i);
    // Left plane of an ortho box from -4 shifted by the view's +1: x >= -5.
    EXPECT_FLOAT_EQ(outerPlanes[0].x, 1.0f);
    EXPECT_FLOAT_EQ(outerPlanes[0].w, 5.0f);
    {
        DeviceMatricesState outer(gfx);
        LoadFullScreenOrthoMatrix(0, gfx, -1.0f, 100.0f);
        gfx.SetWorldMatrix(Translation(-3.0f));
        {
            // This inner state covers view and projection only, while the outer one also has to
            // bring back the world matrix. The two must end in reverse order, which the nested
            // scopes ensure.
            DeviceViewProjectionState inner(gfx);
            LoadPixelMatrix({0.0f, 0.0f, 64.0f, 64.0f}, gfx, true, false);
            UpdateCameraWorldClipPlanes(gfx);
        }
        EXPECT_TRUE(SameMatrix(gfx.GetWorldMatrix(), Translation(-3.0f)));
        // The full-screen box starts at x = 0 under an identity view, so its left plane has
        // distance 0 where the outer one has 5.
        EXPECT_NE(ClipPlane(gfx, 0), outerPlanes[0]) << "the inner restore shows the full-screen planes";
    }
    EXPECT_TRUE(SameMatrix(gfx.GetProjectionMatrix(), outerProjection));
    EXPECT_TRUE(SameMatrix(gfx.GetViewMatrix(), Translation(1.0f)));
    EXPECT_TRUE(SameMatrix(gfx.GetWorldMatrix(), Translation(7.0f)));
    // No update is called after the scope ends: leaving the DeviceMatricesState must itself make
    // the planes match the restored matrices.
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(ClipPlane(gfx, i), outerPlanes[i]) << "plane " << i;
}

// The planes of an update are those of the matrices even when the last update saw the same matrices:
// planes written by someone else, a second device and changed matrices all get them again.
TEST(DeviceMatricesStateTest, ClipPlanesFollowTheMatricesWhateverTheLastUpdateLeft)
{
    ScopedTestDevice device(kGfxRendererNone);
    GfxDevice& gfx = device.Device();
    Matrix4x4f projection;
    projection.SetOrtho(-4.0f, 4.0f, -2.0f, 2.0f, 0.5f, 50.0f);
    // Works the planes out independently from the device projection and the view. The view is
    // passed in, not read from the target, so a device holding the wrong view fails too. Normal
    // goes to xyz and distance to w.
    const auto expectPlanesOf = [](GfxDevice& target, const Matrix4x4f& view, const char* what)
    {
        Matrix4x4f worldToClip;
        MultiplyMatrices4x4(target.GetDeviceProjectionMatrix(), view, worldToClip);
        Plane planes[6];
        ExtractProjectionPlanes(worldToClip, planes);
        for (int32_t i = 0; i < 6; ++i)
        {
            const Vector4f expected{planes[i].normal.x, planes[i].normal.y, planes[i].normal.z,
                                    planes[i].distance};
            EXPECT_EQ(ClipPlane(target, i), expected) << what << ", plane " << i;
        }
    };
    gfx.SetProjectionMatrix(projection);
    gfx.SetViewMatrix(Translation(1.0f));
    UpdateCameraWorldClipPlanes(gfx);
    expectPlanesOf(gfx, Translation(1.0f), "first update");

    // Overwrites one plane while the matrices stay the same. An update that skipped its work
    // because the matrices had not changed would leave the nines in place.
    gfx.GetBuiltinParamValues().SetVector(kShaderVecCameraWorldClipPlanes0 + 2,
                                          Vector4f{9.0f, 9.0f, 9.0f, 9.0f});
    UpdateCameraWorldClipPlanes(gfx);
    expectPlanesOf(gfx, Translation(1.0f), "a plane written in between");

    {
        // Same matrices, planes never written: a fresh device's values are not taken for this thread's.
        ScopedTestDevice second(kGfxRendererNone);
        GfxDevice& other = second.Device();
        other.SetProjectionMatrix(projection);
        other.SetViewMatrix(Translation(1.0f));
        UpdateCameraWorldClipPlanes(other);
        expectPlanesOf(other, Translation(1.0f), "a second device");
    }

    {
        DeviceMatricesState saved(gfx);
        gfx.SetViewMatrix(Translation(-2.0f));
        UpdateCameraWorldClipPlanes(gfx);
        expectPlanesOf(gfx, Translation(-2.0f), "another view");
    }
    // Again without an update call, so the planes of the first view must come back through the end
    // of the saved state.
    expectPlanesOf(gfx, Translation(1.0f), "the view restored");
}
} // namespace
