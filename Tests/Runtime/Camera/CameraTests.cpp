/*
 * Tests a camera's settings, its viewport and projection math, its validity check and its
 * serialization, on cameras made by the fixture. Most tests set values through the setters and
 * compare what the getters or conversions give back, with a table of cases where edge values
 * matter. A render texture as target fixes the pixel size, so expected pixels can be worked out by
 * hand. The last test writes one camera to bytes and reads those into new cameras by three routes,
 * using a type tree built from the same camera.
 */
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Serialize/SerializedObjectCopy.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Runtime/Transfer/TypeTree.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using CameraTest = CameraFixture;

// The edge cases of the stored settings, after CheckConsistency.
TEST_F(CameraTest, CheckConsistencyKeepsPlanesUsable)
{
    struct Case
    {
        bool orthographic;
        float nearPlane, farPlane;
        float expectedNear, expectedFar;
    };
    const Case cases[] = {
        {false, 0.0f, 100.0f, 0.01f, 100.0f}, // perspective near 0 becomes 0.01
        {true, 0.0f, 100.0f, 0.0f, 100.0f},   // an orthographic one keeps 0
        {true, -5.0f, 100.0f, -5.0f, 100.0f}, // and may be negative
        {false, 2.0f, 2.0f, 2.0f, 2.01f},     // far = near becomes near + 0.01
        {false, 0.3f, 1000.0f, 0.3f, 1000.0f},
    };
    Camera* camera = MakeCamera("C");
    // One camera serves all cases, so each case sets all three values and nothing carries over
    // from the case before.
    for (const Case& c : cases)
    {
        camera->SetOrthographic(c.orthographic);
        camera->SetNear(c.nearPlane);
        camera->SetFar(c.farPlane);
        camera->CheckConsistency();
        EXPECT_FLOAT_EQ(camera->GetNear(), c.expectedNear) << c.nearPlane;
        EXPECT_FLOAT_EQ(camera->GetFar(), c.expectedFar) << c.farPlane;
    }
    // Path 7 does not survive the check: it reads back as 3.
    camera->SetRenderingPath(7);
    camera->CheckConsistency();
    EXPECT_EQ(camera->GetRenderingPath(), 3);
}

TEST_F(CameraTest, ThePixelRectIsTheViewportOfTheTargetCutAtItsEdges)
{
    struct Case
    {
        Rectf viewport;
        int32_t width, height;
        Rectf expected;
        float aspect;
    };
    // Edges are scaled to pixels, then cut to the target. In the first case x runs from 0.5 * 1000
    // = 500 to 500 + 750 = 1250, which is cut at 1000 and leaves a width of 500; the aspect is
    // that of the cut rect, 500 / 500 = 1. In the last case x starts at 1.5 * 200 = 300, past the
    // right edge at 200, so x stays 300 and the width becomes 0, giving aspect 0.
    const Case cases[] = {
        {{0.5f, 0.0f, 0.75f, 1.0f}, 1000, 500, {500.0f, 0.0f, 500.0f, 500.0f}, 1.0f},
        {{0.0f, 0.0f, 1.0f, 1.0f}, 1000, 500, {0.0f, 0.0f, 1000.0f, 500.0f}, 2.0f},
        {{-0.5f, 0.0f, 1.0f, 0.5f}, 200, 100, {0.0f, 0.0f, 100.0f, 50.0f}, 2.0f},
        {{0.0f, 0.0f, 1.0f, 0.0f}, 200, 100, {0.0f, 0.0f, 200.0f, 0.0f}, 1.0f}, // height 0: aspect 1
        {{1.5f, 0.0f, 1.0f, 1.0f}, 200, 100, {300.0f, 0.0f, 0.0f, 100.0f}, 0.0f},
    };
    Camera* camera = MakeCamera("C");
    for (const Case& c : cases)
    {
        auto* texture =
            static_cast<RenderTexture*>(ProduceObject<RenderTexture>(kMemBaseObject, kCreationModeNormal));
        Object::RegisterWithNewInstanceID(texture);
        texture->SetWidth(c.width);
        texture->SetHeight(c.height);
        camera->SetTargetTexture(texture);
        camera->SetNormalizedViewportRect(c.viewport);
        const Rectf rect = camera->GetScreenViewportRect();
        EXPECT_FLOAT_EQ(rect.x, c.expected.x) << c.viewport.x;
        EXPECT_FLOAT_EQ(rect.width, c.expected.width) << c.viewport.x;
        EXPECT_FLOAT_EQ(rect.height, c.expected.height) << c.viewport.x;
        EXPECT_FLOAT_EQ(camera->GetAspect(), c.aspect) << c.viewport.x;
        // The camera lives on into the next case, so it lets go of the texture before the texture
        // is destroyed.
        camera->SetTargetTexture(nullptr);
        DestroyObjectInstance(texture);
    }
}

TEST_F(CameraTest, WorldToScreenPointAnswersPointsInFrontAndFailsOnTheCameraPlane)
{
    Camera* camera = MakeCamera("C");
    auto* texture =
        static_cast<RenderTexture*>(ProduceObject<RenderTexture>(kMemBaseObject, kCreationModeNormal));
    Object::RegisterWithNewInstanceID(texture);
    texture->SetWidth(200);
    texture->SetHeight(100);
    camera->SetTargetTexture(texture);

    Vector3f screen;
    // The camera looks along +z from the origin, so a point on that axis lands in the middle of
    // the 200 x 100 target, at 100, 50. The z of the result is the distance in front of the
    // camera, 10, not a depth between 0 and 1.
    ASSERT_TRUE(camera->WorldToScreenPoint(Vector3f(0.0f, 0.0f, 10.0f), screen)) << "straight ahead";
    EXPECT_NEAR(screen.x, 100.0f, 1e-3f);
    EXPECT_NEAR(screen.y, 50.0f, 1e-3f);
    EXPECT_NEAR(screen.z, 10.0f, 1e-4f);
    Vector3f world;
    // The same point goes back in; its z tells how far along the ray the world point lies.
    ASSERT_TRUE(camera->ScreenToWorldPoint(screen, world));
    EXPECT_NEAR(world.z, 10.0f, 1e-3f);
    EXPECT_NEAR(world.x, 0.0f, 1e-3f);

    // The output starts non-zero, so the comparison with a zero vector proves that a failing call
    // clears it.
    screen = Vector3f(1.0f, 2.0f, 3.0f);
    EXPECT_FALSE(camera->WorldToScreenPoint(Vector3f(4.0f, 1.0f, 0.0f), screen)) << "w = 0";
    EXPECT_EQ(screen, Vector3f());

    Vector3f viewport;
    // Viewport coordinates are fractions of the target: the axis gives 0.5 where the pixel query
    // gave 100 of 200.
    ASSERT_TRUE(camera->WorldToViewportPoint(Vector3f(0.0f, 0.0f, 5.0f), viewport));
    EXPECT_NEAR(viewport.x, 0.5f, 1e-5f);
    EXPECT_NEAR(viewport.y, 0.5f, 1e-5f);
    camera->SetTargetTexture(nullptr);
    DestroyObjectInstance(texture);
}

TEST_F(CameraTest, AScriptProjectionDrivesCullingOnlyWithoutAnObliqueNearPlane)
{
    Camera* camera = MakeCamera("C");
    Matrix4x4f oblique;
    oblique.SetPerspective(60.0f, 1.0f, 1.0f, 50.0f);
    // This element makes clip z depend on x, which tilts the near plane, so no single near
    // distance describes it. The camera still takes the matrix as its projection, but culling does
    // not follow it.
    oblique.Get(2, 0) = 0.25f;
    camera->SetProjectionMatrix(oblique);
    EXPECT_FALSE(camera->IsProjectionAutomatic());
    EXPECT_TRUE(camera->IsCullingProjectionAutomatic()) << "m20 non-zero: culling stays automatic";

    Matrix4x4f plain;
    plain.SetPerspective(40.0f, 1.0f, 2.0f, 80.0f);
    // No reset comes between the two matrices: the second replaces the first, and with m20 zero
    // culling now follows the script.
    camera->SetProjectionMatrix(plain);
    EXPECT_FALSE(camera->IsCullingProjectionAutomatic());
    EXPECT_NEAR(camera->GetProjectionNear(), 2.0f, 1e-3f) << "derived from the script's matrix";
    EXPECT_NEAR(camera->GetProjectionFar(), 80.0f, 1e-2f);
    // The reset drops both overrides, so the near distance comes from the camera's own setting
    // again.
    camera->ResetProjectionMatrix();
    EXPECT_TRUE(camera->IsCullingProjectionAutomatic());
    EXPECT_FLOAT_EQ(camera->GetProjectionNear(), camera->GetNear());
}

TEST_F(CameraTest, ValidToRenderRefusesEmptyViewportsAndBadPlanes)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    Camera* camera = MakeCamera("C");
    // A fresh camera is valid, so a failure below is due to the one setting that was broken.
    EXPECT_TRUE(camera->IsValidToRender());
    const std::function<void(Camera&)> breakers[] = {
        [](Camera& c) {
            c.SetNormalizedViewportRect({0.0f, 0.0f, 0.0f, 1.0f});
        },
        [](Camera& c) {
            // The viewport starts at the right edge, so none of it lies within 0 to 1.
            c.SetNormalizedViewportRect({1.0f, 0.0f, 1.0f, 1.0f});
        },
        [](Camera& c) {
            // From -1 with height 1 the viewport ends at 0 and only touches the target's edge.
            c.SetNormalizedViewportRect({0.0f, -1.0f, 1.0f, 1.0f});
        },
        [](Camera& c) { c.SetFar(c.GetNear()); },
        [](Camera& c) { c.SetNear(0.0f); },
        [](Camera& c) { c.SetFov(0.0f); },
        [](Camera& c)
        {
            // The orthographic size counts only in orthographic mode, so the mode is switched on
            // first.
            c.SetOrthographic(true);
            c.SetOrthographicSize(0.0f);
        },
        // Non-finite settings pass the comparisons above and give a NaN viewport or projection.
        [](Camera& c) {
            c.SetNormalizedViewportRect({kNaN, 0.0f, 1.0f, 1.0f});
        },
        [](Camera& c) {
            c.SetNormalizedViewportRect({0.0f, 0.0f, 1.0f, kNaN});
        },
        [](Camera& c) {
            // The right edge is -infinity + infinity, which is NaN.
            c.SetNormalizedViewportRect({-kInfinity, 0.0f, kInfinity, 1.0f});
        },
        [](Camera& c) { c.SetNear(kNaN); },
        [](Camera& c) { c.SetFar(kNaN); },
        [](Camera& c) { c.SetFar(kInfinity); },
        [](Camera& c) { c.SetFov(kInfinity); },
        [](Camera& c)
        {
            c.SetOrthographic(true);
            c.SetOrthographicSize(kNaN);
        },
    };
    for (const auto& breakIt : breakers)
    {
        // Each breaker gets its own camera, so an earlier bad setting cannot cause the failure.
        // CheckConsistency is not called, as it would raise a near plane of 0 to 0.01 and move far
        // off near.
        Camera* broken = MakeCamera("B");
        breakIt(*broken);
        EXPECT_FALSE(broken->IsValidToRender());
    }
}

std::vector<uint8_t> WriteCamera(Camera& camera)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter writer;
    writer.GetCachedWriter().Start(&sink);
    camera.VirtualTransferWrite(writer);
    // The transfer runs between Start and End, and the bytes are copied out only after End has
    // finished the cached writer.
    writer.GetCachedWriter().End();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Written by the engine's writer, a camera comes back equal through the plain, the
// byte-swapped and the tolerant read; the type tree carries the stored names and versions.
TEST_F(CameraTest, StoredSettingsRoundTripThroughEveryPass)
{
    Camera* original = MakeCamera("C", -2.0f);
    original->SetFov(45.0f);
    original->SetNormalizedViewportRect({0.25f, 0.0f, 0.5f, 1.0f});
    original->SetCullingMask(0x0Fu);
    original->SetOrthographic(true);
    original->SetClearFlags(2);
    original->SetHDR(true);
    const std::vector<uint8_t> written = WriteCamera(*original);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(written.begin(), written.end());
    TypeTree tree(kMemTypeTree);
    // The tree describes the layout of the written bytes; the swapped and the tolerant read below
    // both depend on it.
    GenerateObjectTypeTree(*original, tree, 0);
    EXPECT_EQ(std::string(tree.Root().TypeName()), "Camera");

    const auto readBack = [&](const std::function<void(Camera&)>& read)
    {
        // This camera has no game object, so TearDown would not find it and the lambda destroys it
        // itself.
        auto* camera = static_cast<Camera*>(ProduceObject<Camera>(kMemBaseObject, kCreationModeNormal));
        read(*camera);
        // Writing the camera again and comparing bytes covers all stored settings at once; depth
        // and culling mask are also checked by value.
        EXPECT_EQ(WriteCamera(*camera), written);
        EXPECT_FLOAT_EQ(camera->GetDepth(), -2.0f);
        EXPECT_EQ(camera->GetCullingMask(), 0x0Fu);
        DestroyObjectInstance(camera);
    };
    readBack(
        [&](Camera& camera)
        {
            MemoryCacheReader source(bytes);
            BinaryStreamReader reader;
            reader.GetCachedReader().Start(&source, 0, bytes.size());
            camera.VirtualTransferRead(reader);
            // The end position equals the size, so the read consumed the whole stream.
            EXPECT_EQ(reader.GetCachedReader().End(), bytes.size());
        });
    readBack(
        [&](Camera& camera)
        {
            // The swap works in place on a copy, which leaves the original bytes for the tolerant
            // read.
            dynamic_array<uint8_t> swapped(bytes);
            // Swapping needs the size of each field, which the tree supplies; the returned count
            // shows that the walk covered all bytes.
            EXPECT_EQ(ReverseByTree(tree.Root(), swapped, 0), bytes.size());
            MemoryCacheReader source(swapped);
            SwappedBinaryStreamReader reader;
            reader.GetCachedReader().Start(&source, 0, swapped.size());
            camera.VirtualTransferSwappedRead(reader);
        });
    readBack(
        [&](Camera& camera)
        {
            MemoryCacheReader source(bytes);
            TolerantBinaryReader reader;
            // The reader is given the camera's own tree, so stored and current layout match here.
            reader.Init(tree.Root(), 0, int64_t(bytes.size()), 0, kMemTempAlloc)
                .Start(&source, 0, bytes.size());
            camera.VirtualTransferSafeRead(reader);
            reader.GetCachedReader().End();
        });
}
} // namespace
