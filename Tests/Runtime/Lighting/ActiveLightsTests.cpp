/*
 * Tests how a camera's lights become a list of records: which lights are kept, in what order, and
 * with what fade, screen rectangle, bounds and shadow flags. Most tests build lights with
 * LightBlocks, pass their pointers and the data of a test camera through Cull, and read the
 * records and group counts back from ActiveLights. LightBlocks holds one reference to a light and
 * a record adds another, which the reference counts verify. The last two tests compare records as
 * text, between culls with and without the job queue and between short and long lists.
 */
#include "Runtime/Lighting/ActiveLights.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Lighting/LightCullingTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace LightCullingTesting;

void Cull(const std::vector<SharedLightData*>& lights, const CameraLightCullingData& camera,
          ActiveLights& active)
{
    CullCameraLights(lights.data(), int32_t(lights.size()), camera, active);
}

// Importance is the intensity, times 16 for a light with shadows. The main light moves to the
// front and the others keep their list order, as {1, 0, 2} shows for main light 1 of three.
TEST(ActiveLightsTest, TheMainDirectionalLightIsTheMostImportantOneFirst)
{
    struct Light
    {
        float intensity;
        bool shadows;
        int32_t renderMode;
    };
    struct Case
    {
        const char* what;
        std::vector<Light> lights;
        int32_t main;               // -1: none
        std::vector<int32_t> order; // of the records, as indices of lights
        bool directionalShadows;
    };
    // In the second case 0.5 * 16 = 8 beats 1, so light 1 leads; in the third 0.47 * 16 = 7.52
    // loses to 8, so light 0 does. The third still expects directionalShadows: a shadowed light
    // that isn't the main one is enough to set it.
    const Case cases[] = {
        {"equal importance: the earlier light", {{1, false, 0}, {1, false, 0}}, 0, {0, 1}, false},
        {"a shadowed light counts 16 times", {{1, false, 0}, {0.5f, true, 0}}, 1, {1, 0}, true},
        {"16 times is not enough against 17", {{8, false, 0}, {0.47f, true, 0}}, 0, {0, 1}, true},
        {"render mode 2 is never main", {{4, false, 2}, {1, false, 1}, {1, false, 0}}, 1, {1, 0, 2}, false},
        {"the only light in mode 2: no main light, still a record", {{1, false, 2}}, -1, {0}, false},
        {"no light", {}, -1, {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LightBlocks blocks;
        for (const Light& light : c.lights)
        {
            SharedLightData& block = blocks.Make(kLightDirectional, {0, 0, 0}, {0, -1, 0});
            block.m_Intensity = light.intensity;
            block.m_Shadows.m_Type = light.shadows ? 1 : 0;
            block.m_RenderMode = light.renderMode;
        }
        std::vector<SharedLightData*> lights = blocks.Pointers();
        EXPECT_EQ(FindMainDirectionalLight(lights.data(), int32_t(lights.size())), c.main);
        ActiveLights active;
        active.AddDirectionalLights(lights.data(), int32_t(lights.size()));
        EXPECT_EQ(active.hasMainLight, c.main >= 0);
        EXPECT_EQ(active.directionalShadows, c.directionalShadows);
        // The counts are asserted rather than expected because the loop below indexes both arrays
        // with the same i.
        ASSERT_EQ(active.directionalCount, int32_t(c.order.size()));
        ASSERT_EQ(active.lights.size(), c.order.size());
        for (size_t i = 0; i < c.order.size(); ++i)
        {
            const ActiveLight& record = active.lights[i];
            EXPECT_EQ(record.light, lights[size_t(c.order[i])]) << i;
            EXPECT_EQ(record.light->GetRefCount(), 2) << "the record holds a reference";
            // A directional light has no position to cull by, so its record covers the whole view
            // at full fade. hasShadowsInView is expected even for lights whose shadow type is 0,
            // so on its own it doesn't mean that the light casts shadows.
            EXPECT_TRUE(record.isLitOnScreen && record.hasShadowsInView && !record.isOffScreen);
            EXPECT_EQ(record.screenRect, (Rectf{0, 0, 1, 1}));
            EXPECT_EQ(record.fade, 1.0f);
        }
        // Clear gives back the records' references while blocks still holds its own, so the count
        // falls from 2 to 1 and the lights can still be read in the loop below.
        active.Clear();
        for (SharedLightData* light : lights)
            EXPECT_EQ(light->GetRefCount(), 1) << "released with the array";
    }
}

// One local light against the test camera (r = 2 unless set).
// A point light outside the left plane whose range makes its centre exactly 'ranges' ranges outside.
void MakeAtRangesOutside(LightBlocks& blocks, const TestLightCamera& camera, float ranges)
{
    SharedLightData& light = blocks.Make(kLightPoint, camera.OutsideLeft(3.0f, 20.0f));
    // For a distance of about 3 and ranges = 2 the range becomes about 1.5. Dividing by 1 or 2
    // loses no bits, so distance / range gives back exactly the number asked for and the case sits
    // on the boundary itself.
    light.m_Range = DistanceOutsideCullingPlanes(light.GetWorldPosition(), camera.planes, 6) / ranges;
}

// Outside the view the fade is 2 - distance / range, held at 1 up to one range. With r = 2, a
// centre 3.0 outside gives 2 - 1.5 = 0.5 and one 3.8 outside gives 0.1; at exactly two ranges the
// light gets no record.
TEST(ActiveLightsTest, LocalLightsAreVisibleOffScreenWithAFadeOrAbsent)
{
    const TestLightCamera camera;
    struct Case
    {
        const char* what;
        std::function<void(LightBlocks&, const TestLightCamera&)> make;
        // A case makes a single light, so at most one of these is 1. All zero means that the light
        // gets no record, and then fade and lit are not checked.
        int32_t visibleSpot, visiblePoint, offScreenSpot, offScreenPoint;
        float fade;
        bool lit;
    };
    const Case cases[] = {
        {"a point light in view",
         [](LightBlocks& b, const TestLightCamera&) {
             b.Make(kLightPoint, {0, 0, 10});
         },
         0, 1, 0, 0, 1.0f, true},
        {"a point light 1.5 r outside the view",
         [](LightBlocks& b, const TestLightCamera& c) { b.Make(kLightPoint, c.OutsideLeft(3.0f, 20.0f)); }, 0,
         0, 0, 1, 0.5f, false},
        {"a point light 1.9 r outside the view",
         [](LightBlocks& b, const TestLightCamera& c) { b.Make(kLightPoint, c.OutsideLeft(3.8f, 20.0f)); }, 0,
         0, 0, 1, 0.1f, false},
        // The range set to the centre's distance outside, so the boundaries hold exactly.
        {"a point light exactly one range outside the view is off screen at full fade",
         [](LightBlocks& b, const TestLightCamera& c) { MakeAtRangesOutside(b, c, 1.0f); }, 0, 0, 0, 1, 1.0f,
         false},
        {"a point light exactly two ranges outside the view",
         [](LightBlocks& b, const TestLightCamera& c) { MakeAtRangesOutside(b, c, 2.0f); }, 0, 0, 0, 0, 0,
         false},
        {"a point light just past 2 r outside the view",
         [](LightBlocks& b, const TestLightCamera& c) { b.Make(kLightPoint, c.OutsideLeft(4.02f, 20.0f)); },
         0, 0, 0, 0, 0, false},
        {"intensity 0.0005",
         [](LightBlocks& b, const TestLightCamera&) {
             // Small but above zero: the light is dropped by a threshold, not by a comparison with
             // zero.
             b.Make(kLightPoint, {0, 0, 10}, {0, 0, 1}, 2, 0.0005f);
         },
         0, 0, 0, 0, 0, false},
        {"a baked-only light",
         [](LightBlocks& b, const TestLightCamera&)
         {
             SharedLightData& light = b.Make(kLightPoint, {0, 0, 10});
             // Mode 2 on a light that is actually lightmapped drops it altogether. Mode 1, in the
             // next case, keeps the record but leaves it unlit unless its shadows are in view.
             light.m_ActuallyLightmapped = true;
             light.m_Lightmapping = 2;
         },
         0, 0, 0, 0, 0, false},
        {"a baked and real-time light without shadows in view is listed, not lit",
         [](LightBlocks& b, const TestLightCamera&)
         {
             SharedLightData& light = b.Make(kLightPoint, {0, 0, 10});
             light.m_ActuallyLightmapped = true;
             light.m_Lightmapping = 1;
         },
         0, 1, 0, 0, 1.0f, false},
        {"a culling mask the camera lacks",
         [](LightBlocks& b, const TestLightCamera&) {
             b.Make(kLightPoint, {0, 0, 10}).m_CullingMask = 0;
         },
         0, 0, 0, 0, 0, false},
        {"a spot light in view",
         [](LightBlocks& b, const TestLightCamera&) {
             b.Make(kLightSpot, {0, 0, 5});
         },
         1, 0, 0, 0, 1.0f, true},
        {"a spot light whose cone lies behind the near plane",
         [](LightBlocks& b, const TestLightCamera&) {
             // The light sits at the camera and points backwards. It is near enough to the view to
             // keep full fade, but its cone gives no screen rectangle, so it ends up in the
             // off-screen group.
             b.Make(kLightSpot, {0, 0, 0}, {0, 0, -1}, 5.0f);
         },
         0, 0, 1, 0, 1.0f, false},
        {"a spot light without angle",
         [](LightBlocks& b, const TestLightCamera&) {
             b.Make(kLightSpot, {0, 0, 5}).m_SpotAngle = 0.0005f;
         },
         0, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LightBlocks blocks;
        c.make(blocks, camera);
        ActiveLights active;
        Cull(blocks.Pointers(), camera.data, active);
        EXPECT_EQ(active.visibleSpotCount, c.visibleSpot);
        EXPECT_EQ(active.visiblePointCount, c.visiblePoint);
        EXPECT_EQ(active.offScreenSpotCount, c.offScreenSpot);
        EXPECT_EQ(active.offScreenPointCount, c.offScreenPoint);
        ASSERT_EQ(active.lights.size(),
                  size_t(c.visibleSpot + c.visiblePoint + c.offScreenSpot + c.offScreenPoint));
        if (active.lights.empty())
            continue;
        const ActiveLight& record = active.lights[0];
        EXPECT_NEAR(record.fade, c.fade, 1e-4f);
        EXPECT_EQ(record.isLitOnScreen, c.lit);
        EXPECT_EQ(record.isOffScreen, c.offScreenSpot + c.offScreenPoint > 0);
        EXPECT_EQ(record.localIndex, 0);
        EXPECT_EQ(record.light->GetRefCount(), 2);
        if (c.lit)
        {
            EXPECT_GT(record.screenRect.width, 0.0f);
            EXPECT_GT(record.screenRect.height, 0.0f);
        }
        else
        {
            // The rectangle is filled in for lit records alone: the baked and real-time light in
            // view counts as visible and still has the default one.
            EXPECT_EQ(record.screenRect, Rectf());
        }
    }
}

TEST(ActiveLightsTest, RecordsComeInGroupsEachInListOrder)
{
    const TestLightCamera camera;
    LightBlocks blocks;
    blocks.Make(kLightPoint, camera.OutsideLeft(3.0f, 20.0f));      // 0: off-screen point
    blocks.Make(kLightPoint, {1, 0, 10});                           // 1: visible point
    blocks.Make(kLightSpot, {0, 0, 6});                             // 2: visible spot
    blocks.Make(kLightDirectional, {0, 0, 0}, {0, -1, 0}, 0, 0.5f); // 3: directional
    blocks.Make(kLightSpot, {0, 0, 0}, {0, 0, -1}, 5.0f);           // 4: off-screen spot (behind)
    blocks.Make(kLightPoint, {-1, 0, 12});                          // 5: visible point
    blocks.Make(kLightSpot, {0, 1, 8});                             // 6: visible spot
    blocks.Make(kLightDirectional, {0, 0, 0}, {0, -1, 0});          // 7: main directional
    blocks.Make(kLightSpot, camera.OutsideLeft(3.0f, 20.0f));       // 8: off-screen spot (fade)
    const std::vector<SharedLightData*> lights = blocks.Pointers();
    ActiveLights active;
    Cull(lights, camera.data, active);
    std::vector<int32_t> order;
    for (const ActiveLight& record : active.lights)
        order.push_back(int32_t(std::find(lights.begin(), lights.end(), record.light) - lights.begin()));
    // Main light 7 and directional light 3 lead, then visible spots 2 and 6, visible points 1 and
    // 5, off-screen spots 8 and 4, and off-screen point 0. Spot 8 precedes spot 4 despite its
    // later place in the list, because it already fails the plane test while 4 is found out by its
    // missing rectangle.
    EXPECT_EQ(order, (std::vector<int32_t>{7, 3, 2, 6, 1, 5, 8, 4, 0}))
        << "found outside the view first, then without a rectangle";
    EXPECT_TRUE(active.hasMainLight);
    EXPECT_EQ(active.directionalCount, 2);
    EXPECT_EQ(active.visibleSpotCount, 2);
    EXPECT_EQ(active.visiblePointCount, 2);
    EXPECT_EQ(active.offScreenSpotCount, 2);
    EXPECT_EQ(active.offScreenPointCount, 1);
    // Local indices are positions in the local list: 0 1 2 4 5 6 8 of the lights.
    EXPECT_EQ(active.lights[2].localIndex, 2);
    // Record 3 is light 6. Directional light 3 comes before it in the list but isn't counted among
    // the local lights, so the index is 5.
    EXPECT_EQ(active.lights[3].localIndex, 5);
    EXPECT_EQ(active.lights[8].localIndex, 0);
}

TEST(ActiveLightsTest, ScreenRectangleOfAPointLightCoversItsCube)
{
    const TestLightCamera camera;
    LightBlocks blocks;
    // Cotangent of half the 60 degree field of view, the projection's scale for x and y before the
    // division by depth. One value serves both axes because the view is square.
    const float cotangent = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
    struct Case
    {
        const char* what;
        Vector3f position;
        Rectf expected;
    };
    // About 1.732 / 9 = 0.192 on a scale from -1 to 1. Mapped to 0..1, the rectangle starts at (1
    // - 0.192) / 2 = 0.404 and is 0.192 wide. The near face decides the size, as it projects
    // larger than the far one.
    const float half = cotangent / 9.0f; // the cube's near face at depth 9, half size 1
    const Case cases[] = {
        {"in front", {0, 0, 10}, {(1 - half) / 2, (1 - half) / 2, half, half}},
        {"around the camera: clipped, the whole view", {0, 0, 0}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SharedLightData& light = blocks.Make(kLightPoint, c.position, {0, 0, 1}, 1.0f);
        Rectf rect;
        EXPECT_TRUE(CalculateLightScreenRect(camera.data, light, rect));
        EXPECT_NEAR(rect.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(rect.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(rect.width, c.expected.width, 1e-5f);
        EXPECT_NEAR(rect.height, c.expected.height, 1e-5f);
    }
    // The cube reaches from z = -6 to z = -4, so clipping leaves nothing of it to project.
    SharedLightData& behind = blocks.Make(kLightPoint, {0, 0, -5}, {0, 0, 1}, 1.0f);
    Rectf rect;
    EXPECT_FALSE(CalculateLightScreenRect(camera.data, behind, rect)) << "wholly behind the clip plane";
}

TEST(ActiveLightsTest, ShadowsInViewFollowTheShadowRangeAndSphere)
{
    struct Case
    {
        const char* what;
        ShadowCullData shadow;
        int32_t lightmapping; // 4 real-time, 1 baked and real-time
        bool shadowsInView;
        bool lit;
    };
    const auto Range = [](float distance, bool useSphere, Sphere sphere, ShadowDistanceParameters test)
    {
        ShadowCullData shadow;
        shadow.shadowDistance = distance;
        shadow.useSphereCulling = useSphere;
        shadow.cullingSphere = sphere;
        shadow.distanceTest = test;
        return shadow;
    };
    ShadowDistanceParameters around;
    around.spherical = true;
    around.sphere = Sphere{{0, 0, 10}, 30};
    ShadowDistanceParameters nearSide; // z < 5 only
    // A point passes when -z + 5 is positive, so the light's bounds, which begin at z = 8, lie
    // wholly outside.
    nearSide.plane = Plane{{0, 0, -1}, 5};
    // The light at z = 10 with range 2 spans 8 to 12, so shadow distances of 7.9 and 5 end before
    // it and 50 reaches it. With sphere culling the light must also touch the sphere and its
    // bounds must pass the distance test; the sphere at x = 100 is much further away than 5 + 2. A
    // real-time light is lit either way, while a baked and real-time one needs its shadows in
    // view.
    const Case cases[] = {
        {"no shadow range", ShadowCullData(), 4, false, true},
        {"within the range, no sphere", Range(50, false, {}, {}), 4, true, true},
        {"the light's near side beyond the range", Range(7.9f, false, {}, {}), 4, false, true},
        {"a range short of the near plane", Range(0.25f, false, {}, {}), 4, false, true},
        {"a sphere far from the light", Range(50, true, Sphere{{100, 0, 0}, 5}, around), 4, false, true},
        {"a sphere around the light, bounds inside", Range(50, true, Sphere{{0, 0, 10}, 20}, around), 4, true,
         true},
        {"a sphere around the light, bounds outside the test",
         Range(50, true, Sphere{{0, 0, 10}, 20}, nearSide), 4, false, true},
        {"baked and real-time with shadows in view is lit", Range(50, false, {}, {}), 1, true, true},
        {"baked and real-time without shadows in view is not", Range(5, false, {}, {}), 1, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new camera for each case, so that one case's shadow data can't reach the next.
        TestLightCamera camera;
        camera.shadow = c.shadow;
        LightBlocks blocks;
        SharedLightData& light = blocks.Make(kLightPoint, {0, 0, 10});
        light.m_ActuallyLightmapped = c.lightmapping == 1;
        light.m_Lightmapping = c.lightmapping;
        ActiveLights active;
        Cull(blocks.Pointers(), camera.data, active);
        ASSERT_EQ(active.lights.size(), 1u);
        EXPECT_EQ(active.lights[0].hasShadowsInView, c.shadowsInView);
        EXPECT_EQ(active.lights[0].isLitOnScreen, c.lit);
    }
}

TEST(ActiveLightsTest, LocalRecordsKnowTheirBoundsAndThePlanesTheyCross)
{
    const TestLightCamera camera;
    LightBlocks blocks;
    blocks.Make(kLightPoint, {0, 0, 1});                   // crosses near
    blocks.Make(kLightPoint, {0, 0, 99}, {0, 0, 1}, 3.0f); // crosses far
    blocks.Make(kLightPoint, {0, 0, 50});                  // neither
    blocks.Make(kLightSpot, {0, 0, 10}, {0, 0, 1}, 4.0f);  // a cone from 10 to 14
    ActiveLights active;
    Cull(blocks.Pointers(), camera.data, active);
    ASSERT_EQ(active.lights.size(), 4u);
    // Spots are listed before points, so the spot made last is record 0 and the points follow as 1
    // to 3 in the order they were made.
    const ActiveLight& spot = active.lights[0];
    EXPECT_NEAR(spot.bounds.GetMin().z, 10.0f, 1e-4f);
    EXPECT_NEAR(spot.bounds.GetMax().z, 14.0f, 1e-4f);
    EXPECT_FALSE(spot.crossesNearPlane || spot.crossesFarPlane);
    EXPECT_EQ(spot.positionAndRange, Vector4f(0, 0, 10, 4));
    // A point light's bounds reach one range either way: z = 1 with range 2 gives -1 to 3, across
    // the near plane; z = 99 with range 3 gives 96 to 102, across the far plane; z = 50 gives 48
    // to 52, clear of both.
    EXPECT_TRUE(active.lights[1].crossesNearPlane);
    EXPECT_FALSE(active.lights[1].crossesFarPlane);
    EXPECT_TRUE(active.lights[2].crossesFarPlane);
    EXPECT_FALSE(active.lights[3].crossesNearPlane || active.lights[3].crossesFarPlane);
    EXPECT_EQ(active.lights[3].bounds.m_Extent, Vector3f(2, 2, 2));
}

TEST(ActiveLightsTest, ALightOfAnUnknownTypeIsReportedAndLeftOut)
{
    LogCapture capture;
    // The callback is registered without an object, so Current() tells it where to store messages.
    // It is set before registering and cleared after unregistering, so the callback is never
    // registered without a capture.
    LogCapture::Current() = &capture;
    GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
    const TestLightCamera camera;
    LightBlocks blocks;
    SharedLightData& odd = blocks.Make(kLightPoint, {0, 0, 10});
    odd.m_Type = 7;
    blocks.Make(kLightPoint, {0, 0, 10});
    ActiveLights active;
    Cull(blocks.Pointers(), camera.data, active);
    // Undone before the assertions: a failed ASSERT leaves the test at once, and the registration
    // would then outlive capture, which is a local.
    GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
    LogCapture::Current() = nullptr;
    // The valid light after the odd one still gets its record, so an unknown type skips one light
    // and doesn't end the cull.
    EXPECT_EQ(active.lights.size(), 1u);
    ASSERT_EQ(capture.entries.size(), 1u);
    EXPECT_EQ(capture.entries[0].message, "Unsupported light type");
}

// Scatters local lights, every third a spot, in a cube of half-size `extent` in front of the camera.
void ScatterLocalLights(LightBlocks& blocks, uint32_t seed, int count, float extent, float range)
{
    // The fixed seed repeats the same lights on every run with the same standard library. The
    // comparisons cull one set twice, so they don't depend on the exact positions.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> coordinate(-extent, extent);
    // Adding extent moves z into 0..2 * extent: with 40, the lights lie at depths from 0 to 80 and
    // between -40 and 40 in x and y, so some are in view and others are not.
    for (int i = 0; i < count; ++i)
        blocks.Make(i % 3 == 0 ? kLightSpot : kLightPoint,
                    {coordinate(random), coordinate(random), coordinate(random) + extent},
                    Normalize(Vector3f(coordinate(random), coordinate(random), coordinate(random))), range);
}

// The culled records of the lights before `first`, in their order, as text to compare.
std::vector<std::string> CulledRecords(const std::vector<SharedLightData*>& lights,
                                       const TestLightCamera& camera, int32_t first)
{
    ActiveLights active;
    Cull(lights, camera.data, active);
    // Records are matched by local index, which is the same for a light in a short list and in a
    // longer one with the same beginning. std::to_string writes six decimals, so smaller
    // differences don't show.
    std::vector<std::string> kept;
    for (const ActiveLight& r : active.lights)
        if (r.localIndex >= 0 && r.localIndex < first)
            kept.push_back(std::to_string(r.localIndex) + " " + std::to_string(r.fade) + " " +
                           std::to_string(r.screenRect.x) + " " + std::to_string(r.screenRect.y) + " " +
                           std::to_string(r.screenRect.width) + " " + std::to_string(r.screenRect.height) +
                           " " + std::to_string(r.isOffScreen) + " " + std::to_string(r.isLitOnScreen));
    return kept;
}

// Many local lights split over the workers give the records one thread gives.
TEST(ActiveLightsThreaded, ManyLocalLightsCullTheSameOnTheWorkers)
{
    const TestLightCamera camera;
    LightBlocks blocks;
    ScatterLocalLights(blocks, 103, 300, 40.0f, 3.0f);
    // Culled before the queue exists, so this is the single-threaded result that the second run is
    // held against.
    const std::vector<std::string> alone = CulledRecords(blocks.Pointers(), camera, 300);
    CreateJobQueue();
    const std::vector<std::string> workers = CulledRecords(blocks.Pointers(), camera, 300);
    DestroyJobQueue();
    EXPECT_EQ(alone, workers);
    // Two empty lists would also compare equal, so this makes sure there was something to compare.
    EXPECT_GT(alone.size(), 30u);
}

TEST(ActiveLightsThreaded, AFewLocalLightsCullHereAsTheSameLightsAmongManyOnTheWorkers)
{
    const TestLightCamera camera;
    LightBlocks blocks;
    ScatterLocalLights(blocks, 107, 200, 30.0f, 6.0f);
    CreateJobQueue();
    const std::vector<SharedLightData*> all = blocks.Pointers();
    // With count 7, few holds lights 0 to 6 and all holds 200. The records of the long list with a
    // local index below 7 must equal those of the short one, in text and in order.
    for (int32_t count : {1, 7, 31})
    {
        const std::vector<SharedLightData*> few(all.begin(), all.begin() + count);
        EXPECT_EQ(CulledRecords(few, camera, count), CulledRecords(all, camera, count)) << count;
    }
    const std::vector<SharedLightData*> few(all.begin(), all.begin() + 31);
    std::vector<std::string> firstFew = CulledRecords(few, camera, 31);
    // No ASSERT stands between creating and destroying the queue, so a failed comparison can't
    // return early and leave it running for later tests.
    DestroyJobQueue();
    // Some of the 31 lights must be kept and some dropped, so that the comparison above covers
    // both outcomes.
    EXPECT_GT(firstFew.size(), 5u);
    EXPECT_LT(firstFew.size(), 31u);
}
} // namespace
