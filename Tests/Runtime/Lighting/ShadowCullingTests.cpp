/*
 * Tests the shadow set-up from the camera down to the casters: fade and culling sphere, support
 * checks, shader keywords, the planes that bound possible casters, the caster jobs and the cascade
 * masks. The fixture provides an unattached camera and the quality, build and graphics settings,
 * which tests change through Level and the other members. PrepareShadowCullData gathers the
 * camera's share in a ShadowCullData, which the caster and cascade tests pass on. Where results
 * are hard to write out by hand, they are compared with a slow, plain calculation: a ray test
 * against six planes or a loop over the whole list.
 */
#include "Runtime/Lighting/ShadowCulling.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/SceneNode.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/ShadowSettings.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Math/Frustum.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Camera/TestRenderer.h"
#include "Tests/Runtime/Lighting/LightCullingTestSupport.h"
#include "Tests/Runtime/Lighting/ShadowTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <vector>

namespace
{
using LightCullingTesting::LightBlocks;
using ShaderAssetTesting::ShaderAssetTest;

// An unattached camera: at the origin looking along +z, fov 60, near 0.3,
// far 1000; the quality level draws hard and soft shadows to 100, fitted by
// spheres, on a device and in a build that support them.
class ShadowCullingTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        // Put in place before the settings are made and ended by hand in TearDown, so the changed
        // caps last exactly as long as the test.
        caps.emplace();
        quality = Produce<QualitySettings>();
        quality->Reset();
        Level().shadows = 2;
        Level().shadowDistance = 100.0f;
        // 1 fits the shadows by spheres, 0 is the close fit without a sphere. Several tests switch
        // between the two.
        Level().shadowProjection = 1;
        GetManagerTable().SetManager(kQualitySettingsSlot, quality);
        build = Produce<BuildSettings>();
        GetManagerTable().SetManager(kBuildSettingsSlot, build);
        graphics = Produce<GraphicsSettings>();
        GetManagerTable().SetManager(kGraphicsSettingsSlot, graphics);
        camera = Produce<Camera>();
        camera->SetFov(60.0f);
        camera->SetNear(0.3f);
        camera->SetFar(1000.0f);
    }
    void TearDown() override
    {
        // The managers are taken out of their slots before the base fixture is torn down, so the
        // table does not keep pointing at this test's objects.
        GetManagerTable().SetManager(kQualitySettingsSlot, nullptr);
        GetManagerTable().SetManager(kBuildSettingsSlot, nullptr);
        GetManagerTable().SetManager(kGraphicsSettingsSlot, nullptr);
        caps.reset();
        ShaderAssetTest::TearDown();
    }
    // A reference into the current quality level; assigning through it changes what the code under
    // test reads next.
    QualitySetting& Level() { return quality->m_QualitySettings[size_t(quality->m_CurrentQuality)]; }

    std::optional<ShadowTesting::ScopedShadowCaps> caps;
    QualitySettings* quality = nullptr;
    BuildSettings* build = nullptr;
    GraphicsSettings* graphics = nullptr;
    Camera* camera = nullptr;
};

void ExpectNear(const Vector4f& actual, const Vector4f& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    // The second component can be infinite. Infinity minus infinity is NaN, which no tolerance
    // accepts, so that case is compared for equality.
    if (std::isinf(expected.y))
        EXPECT_EQ(actual.y, expected.y);
    else
        EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

TEST_F(ShadowCullingTest, NearFractionSphereAndFadeFollowTheCameraAndTheQualityLevel)
{
    // The values fit 0.4 * (1 - fov / 180), held at 0 from below: 60 degrees give 0.26667, and 200
    // degrees would be negative and give 0. An orthographic camera gets 0.4 whatever its field of
    // view.
    const struct
    {
        float fov;
        bool orthographic;
        float fraction;
    } fractions[] = {{60, false, 0.26667f}, {200, false, 0.0f}, {0, false, 0.4f}, {60, true, 0.4f}};
    for (const auto& c : fractions)
    {
        camera->SetFov(c.fov);
        camera->SetOrthographic(c.orthographic);
        EXPECT_NEAR(GetShadowNearFraction(*camera), c.fraction, 1e-5f) << c.fov << " " << c.orthographic;
    }
    // Back to the fixture's camera, on which the numbers below depend.
    camera->SetFov(60.0f);
    camera->SetOrthographic(false);

    Vector4f center;
    float distance = 0.0f, radius = 0.0f;
    // The centre lies at the near fraction of the distance, 0.26667 * 100 = 26.667, and the radius
    // is the rest, 73.333, so the sphere ends exactly at the shadow distance.
    GetShadowCullingSphere(*camera, center, distance, radius);
    EXPECT_EQ(distance, 100.0f);
    ExpectNear(center, Vector4f{0, 0, 26.667f, 1}, 1e-3f);
    EXPECT_NEAR(radius, 73.333f, 1e-3f);
    Level().shadowProjection = 0;
    GetShadowCullingSphere(*camera, center, distance, radius);
    EXPECT_EQ(center, (Vector4f{0, 0, 0, 0})) << "close fit: no sphere";
    EXPECT_EQ(radius, 100.0f);
    // Far beyond the camera's far plane at 1000, to show that the smaller of the two is used.
    Level().shadowDistance = 5000.0f;
    GetShadowCullingSphere(*camera, center, distance, radius);
    EXPECT_EQ(distance, 1000.0f) << "never beyond the far plane";

    const float infinity = std::numeric_limits<float>::infinity();
    // The result holds 1 - strength in x, and z and w form a ramp z * depth + w. Row one gives 0
    // at 30 and 1 at 40; row three gives 0 at 80 and 1 at 100. With a fade distance of 0 the ramp
    // is 1 at every depth and y is infinite.
    const struct
    {
        float strength, distance, fade;
        Vector4f expected;
    } fades[] = {
        {1.0f, 50.0f, 40.0f, {0, 1000.0f / 50, 0.1f, -3}},
        {0.25f, 50.0f, 0.0f, {0.75f, infinity, 0, 1}},
        {0.5f, 100.0f, 100.0f, {0.5f, 10, 0.05f, -4}},
    };
    for (const auto& c : fades)
    {
        const Vector4f fade = CalculateLightShadowFade(*camera, c.strength, c.distance, c.fade);
        EXPECT_EQ(fade.y, c.expected.y);
        ExpectNear(fade, c.expected, 1e-5f);
    }
    // Forward receivers fade over the last fifth of the distance.
    Level().shadowDistance = 100.0f;
    // Strength 0.5 and a distance of 100 must give the third row of the table above: the ramp
    // starts at 80.
    ExpectNear(ComputeShadowFade(*camera, 0.5f), Vector4f{0.5f, 10, 0.05f, -4}, 1e-5f);
}

TEST_F(ShadowCullingTest, SupportNeedsTheBuildTheDeviceAndTheQualityLevel)
{
    // The first row has everything on, and each other row changes one input. A distance of 0
    // leaves the plain query true but turns off the one that needs a distance, and soft shadows
    // with it.
    const struct
    {
        const char* what;
        bool buildShadows, buildSoft, device;
        int32_t shadows;
        float distance;
        bool any, withDistance, soft;
    } cases[] = {
        {"everything on", true, true, true, 2, 100, true, true, true},
        {"hard shadows only", true, true, true, 1, 100, true, true, false},
        {"shadows off", true, true, true, 0, 100, false, false, false},
        {"no distance", true, true, true, 2, 0, true, false, false},
        {"a build without shadows", false, true, true, 2, 100, false, false, false},
        {"a build without soft shadows", true, false, true, 2, 100, true, true, false},
        {"a device without depth textures", true, true, false, 2, 100, false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        build->hasShadows = c.buildShadows;
        build->hasSoftShadows = c.buildSoft;
        GetGraphicsCaps().hasDepthTextures = c.device;
        Level().shadows = c.shadows;
        Level().shadowDistance = c.distance;
        EXPECT_EQ(ShadowsSupported(kShadowsQueryAny), c.any);
        EXPECT_EQ(ShadowsSupported(kShadowsQueryNeedsDistance), c.withDistance);
        EXPECT_EQ(SoftShadowsPossible(), c.soft);
    }
}

TEST_F(ShadowCullingTest, KeywordsFollowTheLightTypeTheSamplingAndTheDevice)
{
    // One bit for each keyword index from 5 to 12, so a whole set of keywords can be compared as
    // one number.
    enum : uint32_t
    {
        Off = 1u << 5,
        Depth = 1u << 6,
        Screen = 1u << 7,
        Cube = 1u << 8,
        Soft = 1u << 9,
        Spheres = 1u << 10,
        Native = 1u << 11,
        Single = 1u << 12,
    };
    // Three rules are spread over the rows: a point light uses the cube keyword and no native one;
    // the sphere keyword needs a directional light with shadows and projection 1; and the screen
    // keyword takes the place of the depth keyword.
    const struct
    {
        const char* what;
        int32_t light, shadowType;
        bool screenSpace, softAllowed, native, collectSetting;
        int32_t projection;
        uint32_t expected;
    } cases[] = {
        {"spot, hard, no native maps", kLightSpot, 1, false, true, false, false, 1, Depth},
        {"spot, soft, native maps", kLightSpot, 2, false, true, true, false, 1, Depth | Soft | Native},
        {"point: a cube, never native", kLightPoint, 2, false, true, true, false, 1, Cube | Soft},
        {"soft not allowed", kLightPoint, 2, false, false, false, false, 1, Cube},
        {"directional sampled directly, stable fit", kLightDirectional, 1, false, true, true, false, 1,
         Depth | Native | Spheres},
        {"directional, close fit", kLightDirectional, 2, false, true, false, false, 0, Depth | Soft},
        {"directional without shadows: no spheres", kLightDirectional, 0, false, true, false, false, 1,
         Depth},
        {"screen-space mask over native maps", kLightDirectional, 1, true, true, true, false, 1,
         Screen | Native | Spheres},
        {"screen-space mask the settings collect", kLightDirectional, 1, true, true, true, true, 1,
         Screen | Spheres},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        GetGraphicsCaps().hasShadowSamplers = c.native;
        graphics->GetShaderSettings().useScreenSpaceShadows = c.collectSetting;
        Level().shadowProjection = c.projection;
        ShaderPassContext context(kMemTempAlloc);
        // Everything is switched on first, so a keyword that should be off must be turned off by
        // the call; one that was merely not touched shows up as an extra bit.
        for (int32_t bit = 5; bit <= 12; ++bit)
            context.keywords.Enable(bit);
        SetShadowKeywords(context, c.light, c.shadowType, c.screenSpace, c.softAllowed);
        // Reads the keywords back into the bit layout of the enum.
        uint32_t set = 0;
        for (int32_t bit = 5; bit <= 12; ++bit)
            set |= context.keywords.IsEnabled(bit) ? 1u << bit : 0u;
        EXPECT_EQ(set, c.expected | Single) << "the single-cascade keyword is the cascades' to set";
    }
    ShaderPassContext context(kMemTempAlloc);
    SetNoShadowKeywords(context);
    EXPECT_TRUE(context.keywords.IsEnabled(5));
}

TEST_F(ShadowCullingTest, TheShadowRangeEndsAtTheShadowDistanceAndKeepsAPlainProjection)
{
    ShadowCullData data;
    // Without culling parameters: this test looks at the camera's planes, the sphere and the
    // matrix, not at renderers.
    PrepareShadowCullData(*camera, Vector3f(0, 0, 0), true, nullptr, data);
    EXPECT_EQ(data.shadowDistance, 100.0f);
    EXPECT_EQ(data.farClip, 1000.0f);
    EXPECT_NEAR(data.distanceOverFar, 0.1f, 1e-6f);
    EXPECT_EQ(data.viewDirection, Vector3f(0, 0, 1));
    // Plane 4 is the near plane and plane 5 the far one. The shadow range shares the near plane
    // with the camera but ends at 100, where the camera's own planes go on to 1000.
    EXPECT_NEAR(data.shadowPlanes[4].GetDistanceToPoint({0, 0, 0.3f}), 0.0f, 1e-5f);
    EXPECT_NEAR(data.shadowPlanes[5].GetDistanceToPoint({0, 0, 100}), 0.0f, 1e-4f);
    EXPECT_NEAR(data.cameraPlanes[5].GetDistanceToPoint({0, 0, 1000}), 0.0f, 1e-3f);
    // A point inside has a positive distance, so the normals point into the volume. The ray and
    // slice tests below rely on this.
    EXPECT_GT(data.shadowPlanes[5].GetDistanceToPoint({0, 0, 99}), 0.0f);
    EXPECT_TRUE(data.useSphereCulling);
    EXPECT_NEAR(data.cullingSphere.center.z, 26.667f, 1e-3f);
    EXPECT_NEAR(data.cullingSphereRadiusSquared, 73.333f * 73.333f, 0.1f);
    EXPECT_TRUE(CompareApproximately(data.worldToClip, camera->GetWorldToClipMatrix(), 1e-6f));
    EXPECT_TRUE(data.excludeLightmappedCasters);

    // A script's oblique projection: the range is the plain one of the clip planes.
    Matrix4x4f oblique = camera->GetProjectionMatrix();
    oblique.Get(2, 0) = 0.3f;
    // The changed matrix must not reach the shadow range. The expected matrix is rebuilt from near
    // 0.3 and far 1000, as if no projection had been set.
    camera->SetProjectionMatrix(oblique);
    PrepareShadowCullData(*camera, Vector3f(0, 0, 0), false, nullptr, data);
    const Matrix4x4f plain = camera->GetImplicitProjection(0.3f, 1000.0f) * camera->GetWorldToCameraMatrix();
    EXPECT_TRUE(CompareApproximately(data.worldToClip, plain, 1e-6f));
}

// A ray from p along d meets the convex volume of the planes, each moved
// outwards by grow.
bool RayMeetsPlanes(const Vector3f& p, const Vector3f& d, const Plane planes[6], float grow)
{
    // The stretch of the ray, in multiples of d, that is still inside the planes seen so far. It
    // starts at p and is open-ended, so the volume behind p does not count.
    float low = 0.0f, high = std::numeric_limits<float>::infinity();
    for (int32_t i = 0; i < 6; ++i)
    {
        // a is the distance from the moved plane at the start and b its change along d. With a =
        // -4 and b = 2 the ray enters at t = 2. A negative grow moves the planes inwards and makes
        // the test stricter.
        const float a = planes[i].GetDistanceToPoint(p) + grow, b = Dot(planes[i].normal, d);
        // The ray runs along the plane, so dividing by b would be meaningless. It is either
        // outside for its whole length or not limited by this plane.
        if (std::fabs(b) < 1e-9f)
        {
            if (a < 0.0f)
                return false;
            continue;
        }
        const float t = -a / b;
        // With b above zero the ray is entering, which raises the lower end; otherwise it is
        // leaving, which lowers the upper end.
        if (b > 0.0f)
            low = std::max(low, t);
        else
            high = std::min(high, t);
    }
    return low <= high;
}

// The smallest signed distance decides: at or above zero the point is inside all the planes, below
// zero it is outside at least one. With no planes the result is infinity, which counts as inside.
float NearestPlaneDistance(const Vector3f& p, const Plane* planes, int32_t count)
{
    float nearest = std::numeric_limits<float>::infinity();
    for (int32_t i = 0; i < count; ++i)
        nearest = std::min(nearest, planes[i].GetDistanceToPoint(p));
    return nearest;
}

TEST(ShadowCasterPlanes, APointLightInsideTheFrustumKeepsTheSixPlanes)
{
    Matrix4x4f projection;
    projection.SetPerspective(60, 1, 0.3f, 100);
    Plane frustum[6];
    ExtractProjectionPlanes(projection, frustum);
    Matrix4x4f clipToWorld;
    // The projection has a perspective row, so the full 4x4 inverse is needed.
    InvertMatrix4x4Full(projection, clipToWorld);
    const bool skip[6] = {};
    Plane out[kMaxShadowCasterPlanes];
    // The light at z = -20 lies between the near and far planes, on the view's axis. No plane
    // faces away from it, so no silhouette planes are added and the output equals the input bit
    // for bit.
    const int32_t count = CalculateShadowCasterCullingPlanes(false, frustum, clipToWorld, {0, 0, 0},
                                                             kLightPoint, {0, 0, -20}, out, skip, 1, 1);
    ASSERT_EQ(count, 6);
    for (int32_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(out[i].normal, frustum[i].normal) << i;
        EXPECT_EQ(out[i].distance, frustum[i].distance) << i;
    }
}

// The planes bound exactly the points whose shadow reaches the frustum: the
// ray away from the light (along it for a directional light) meets the
// frustum. Points near the boundary are left out.
TEST(ShadowCasterPlanes, BoundWhatABruteForceRayTestFindsForRandomFrusta)
{
    std::mt19937 random(131);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f), share(0.0f, 1.0f);
    // Draws points in a cube and rejects those outside the unit ball, which keeps the directions
    // even. Very short vectors are rejected too, since normalizing them would magnify rounding
    // errors.
    const auto direction = [&]
    {
        Vector3f v;
        do
            v = Vector3f(unit(random), unit(random), unit(random));
        while (SqrMagnitude(v) < 0.05f || SqrMagnitude(v) > 1.0f);
        return Normalize(v);
    };
    // Count how often each side was really tested; the checks at the end make sure that neither
    // branch is idle.
    int32_t checkedInside = 0, checkedOutside = 0;
    for (int32_t frustumIndex = 0; frustumIndex < 60; ++frustumIndex)
    {
        // Every third frustum is orthographic and every second light is directional, so the 60
        // rounds contain all four combinations, ten of them with both.
        const bool orthographic = frustumIndex % 3 == 0;
        const float nearClip = 0.2f + share(random), farClip = 20.0f + 30.0f * share(random);
        Matrix4x4f projection;
        if (orthographic)
            projection.SetOrtho(-4, 4 + 4 * share(random), -3, 3, nearClip, farClip);
        else
            projection.SetPerspective(30.0f + 80.0f * share(random), 0.5f + 1.5f * share(random), nearClip,
                                      farClip);
        Quaternionf rotation;
        LookRotationToQuaternion(direction(), Vector3f(0, 1, 0), rotation);
        const Vector3f eye(10 * unit(random), 10 * unit(random), 10 * unit(random));
        Matrix4x4f view, flip;
        view.SetTRInverse(eye, rotation);
        // The rotation looks along +z while the projection looks along -z, so z is flipped between
        // the view and the projection.
        flip.SetScale(Vector3f(1, 1, -1));
        const Matrix4x4f worldToClip = projection * flip * view;
        Plane frustum[6];
        ExtractProjectionPlanes(worldToClip, frustum);
        Matrix4x4f clipToWorld;
        InvertMatrix4x4Full(worldToClip, clipToWorld);
        Vector3f corners[8];
        FrustumCornersFromClipToWorld(clipToWorld, corners);
        // The mean of the eight corners, a point that is surely inside the convex frustum. The
        // lights and samples are placed around it.
        Vector3f middle(0, 0, 0);
        for (const Vector3f& corner : corners)
            middle = middle + corner * 0.125f;

        const bool directional = frustumIndex % 2 == 0;
        // For a directional light this is a direction. Otherwise it is a position up to 60 from
        // the middle, which can fall inside the frustum or outside.
        const Vector3f light = directional ? direction() : middle + direction() * (60.0f * share(random));
        const bool skip[6] = {};
        Plane planes[kMaxShadowCasterPlanes];
        const int32_t count = CalculateShadowCasterCullingPlanes(
            orthographic, frustum, clipToWorld, eye, directional ? kLightDirectional : kLightPoint, light,
            planes, skip, 1, 1);
        ASSERT_GT(count, 0);
        // The ray test runs with the frustum shrunk and grown by this much. With a far plane at 50
        // the margin is 1, and points whose rays pass within that band are not judged.
        const float margin = 0.02f * farClip;
        for (int32_t sample = 0; sample < 300; ++sample)
        {
            const Vector3f p = middle + Vector3f(unit(random), unit(random), unit(random)) * (2.0f * farClip);
            // The way the shadow of p falls: along the light's direction, or from the light
            // through p and onwards.
            const Vector3f ray = directional ? light : p - light;
            const float nearest = NearestPlaneDistance(p, planes, count);
            if (RayMeetsPlanes(p, ray, frustum, -margin))
            {
                // The ray hits even the shrunk frustum, so p can cast a visible shadow and must
                // not be cut off. The tolerance grows with the scene: 0.05 for a far plane at 50.
                EXPECT_GE(nearest, -1e-3f * farClip) << "frustum " << frustumIndex << " sample " << sample;
                ++checkedInside;
            }
            else if (!RayMeetsPlanes(p, ray, frustum, margin) && count < kMaxShadowCasterPlanes)
            {
                // The ray misses even the grown frustum, so the planes have to exclude p. This
                // side is judged only when the plane array is not full.
                EXPECT_LT(nearest, 1e-3f * farClip) << "frustum " << frustumIndex << " sample " << sample;
                ++checkedOutside;
            }
        }
    }
    // Out of 18000 samples; far fewer would mean that the scene no longer exercises the planes.
    EXPECT_GT(checkedInside, 500);
    EXPECT_GT(checkedOutside, 1000);
}

// Renderers scattered around the view: a static list of several caster
// blocks and a small dynamic one, every fifth renderer casting no shadow.
struct CasterScene
{
    explicit CasterScene(int32_t staticCount, int32_t dynamicCount)
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> spread(-60.0f, 60.0f);
        for (int32_t list : {int32_t(kStaticRenderers), int32_t(kDynamicRenderers)})
        {
            const int32_t count = list == kStaticRenderers ? staticCount : dynamicCount;
            for (int32_t i = 0; i < count; ++i)
            {
                const AABB box{{spread(random), spread(random) * 0.5f, spread(random) + 50.0f},
                               {0.5f, 0.5f, 0.5f}};
                renderers.push_back(std::make_unique<TestRenderer>(box, 0));
                // Indices 0, 5, 10 and so on cast nothing, so at most four fifths of a list can
                // survive. The caster job test uses that share as its upper bound.
                renderers.back()->SetCastShadows(i % 5 == 0 ? 0 : 1);
                renderers.back()->UpdateTransformInfo();
                SceneNode node;
                node.renderer = renderers.back().get();
                nodes[list].push_back(node);
                bounds[list].push_back(box);
            }
            // Set once the list is complete, because growing the vectors could move their storage.
            // The parameters point into this object, so the scene must outlive the jobs that read
            // them.
            parameters.renderers[list] = RendererCullData{nodes[list].data(), bounds[list].data(), count};
        }
    }
    std::vector<std::unique_ptr<TestRenderer>> renderers;
    std::vector<SceneNode> nodes[2];
    std::vector<AABB> bounds[2];
    CullingParameters parameters;
};

// The same tests over the whole list on this thread.
std::vector<int32_t> PlainCasterLoop(const ShadowedLight& shadowed, const ActiveLight& light,
                                     const RendererCullData& list)
{
    std::vector<int32_t> storage(size_t(list.count));
    std::iota(storage.begin(), storage.end(), 0);
    IndexList kept{storage.data(), list.count, list.count};
    // The filters narrow one list in turn: the light's planes, then the caster rules, then the
    // shape of a spot or point light. A directional light is done after the first two.
    FrustumCullList(list.bounds, shadowed.parameters.culling, kept);
    ShadowCasterList(list.nodes, list.bounds, shadowed.parameters, kept);
    if (light.type == kLightSpot)
        SpotLightCasterList(list.nodes, list.bounds, shadowed.parameters, shadowed.spot, kept);
    if (light.type == kLightPoint)
    {
        const Vector4f& p = light.positionAndRange;
        // The first three components are the light's position and w is its range, used as the
        // sphere's radius.
        PointLightCasterList(list.nodes, list.bounds, shadowed.parameters, Sphere{{p.x, p.y, p.z}, p.w},
                             kept);
    }
    return std::vector<int32_t>(storage.begin(), storage.begin() + kept.size);
}

TEST_F(ShadowCullingTest, CasterJobsKeepWhatAPlainLoopOfTheSameTestsKeeps)
{
    // Two full caster blocks and a remainder, so the static list has to be put together from
    // several blocks, next to a short dynamic list.
    CasterScene scene(2 * kShadowCasterBlockSize + 1500, 300);
    ShadowCullData data;
    PrepareShadowCullData(*camera, Vector3f(0, 0, 0), true, &scene.parameters, data);
    LightBlocks blocks;
    SharedLightData& sun = blocks.Make(kLightDirectional, {0, 0, 0}, Normalize(Vector3f(0.3f, -1, 0.4f)));
    SharedLightData& spot = blocks.Make(kLightSpot, {0, 10, 40}, {0, -1, 0}, 30.0f);
    spot.m_SpotAngle = 70.0f;
    // The spot angle was changed after the light was made, so the values derived from it are
    // calculated again.
    spot.Precalc();
    SharedLightData& point = blocks.Make(kLightPoint, {5, 0, 30}, {0, 0, 1}, 25.0f);
    // A twin of the point light in the same place. Its shadow type of 0, set in the loop below, is
    // what must keep it from being culled for.
    SharedLightData& unshadowed = blocks.Make(kLightPoint, {5, 0, 30}, {0, 0, 1}, 25.0f);
    ActiveLights active;
    for (SharedLightData* block : {&sun, &spot, &point, &unshadowed})
    {
        block->m_Shadows.m_Type = block == &unshadowed ? 0 : 1;
        ActiveLight& record = active.EmplaceBack();
        // Takes a reference for the record, which stores the pointer on the next line.
        block->Retain();
        record.light = block;
        record.type = block->m_Type;
        // Set for the unshadowed light as well, so that its shadow type alone decides.
        record.hasShadowsInView = true;
        const Vector3f p = block->GetWorldPosition();
        record.positionAndRange = Vector4f{p.x, p.y, p.z, block->m_Range};
    }
    ScheduleShadowCasterCulling(active, data);
    // The lights' output lists are read below and are complete only after this wait.
    WaitForShadowCasterCulling(active);
    EXPECT_EQ(active.lights[3].shadowedLight, nullptr) << "a light without shadows culls no casters";
    for (size_t l = 0; l < 3; ++l)
    {
        const ActiveLight& light = active.lights[l];
        SCOPED_TRACE(light.type);
        ASSERT_NE(light.shadowedLight, nullptr);
        EXPECT_EQ(light.shadowedLight->lightIndex, int32_t(l));
        for (int32_t list : {int32_t(kStaticRenderers), int32_t(kDynamicRenderers)})
        {
            const IndexList& found = light.shadowedLight->output.visible[list];
            const std::vector<int32_t> kept(found.indices, found.indices + found.size);
            const std::vector<int32_t> expected =
                PlainCasterLoop(*light.shadowedLight, light, scene.parameters.renderers[list]);
            // Compared in order, so the jobs must also deliver the indices in the sequence of the
            // plain loop.
            EXPECT_EQ(kept, expected) << "list " << list;
            EXPECT_GT(expected.size(), 0u);
            // Fewer than four fifths means that planes or light shape removed casters too, not
            // just the switched-off fifth.
            EXPECT_LT(expected.size(), size_t(scene.parameters.renderers[list].count) * 4 / 5);
        }
    }
    // Comes last, after the final read of the lights' shadow results.
    active.Clear();
}

TEST_F(ShadowCullingTest, PerCascadeMasksKeepEveryCascadeACasterShadows)
{
    ShadowCullData data;
    PrepareShadowCullData(*camera, Vector3f(0, 0, 0), true, nullptr, data);
    const Vector3f light = Normalize(Vector3f(0.2f, -1.0f, 0.5f));
    // Two axes at right angles to the light and to each other. The light must not be parallel to
    // the y axis here, or the first cross product would be zero.
    const Vector3f lightX = Normalize(Cross(Vector3f(0, 1, 0), light)), lightY = Cross(light, lightX);
    ShadowCascadeCullInfo cascades[2];
    cascades[0].nearDistance = 0.3f;
    cascades[0].farDistance = 20.0f;
    cascades[1].nearDistance = 20.0f;
    cascades[1].farDistance = 100.0f;
    cascades[0].sphere = Sphere{{0, 0, 10}, 12};
    cascades[1].sphere = Sphere{{0, 0, 60}, 45};
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<AABB> casters;
    // Points without extent, at heights from 0 to 40 and depths from 0 to 120, so that some
    // shadows fall into a cascade and others miss both.
    for (int32_t i = 0; i < 2000; ++i)
        casters.push_back(
            AABB{{40 * unit(random), 20 + 20 * unit(random), 60 + 60 * unit(random)}, {0, 0, 0}});
    for (const int32_t projection : {0, 1})
    {
        SCOPED_TRACE(projection);
        Level().shadowProjection = projection;
        std::vector<uint32_t> masks(casters.size());
        CullShadowCastersPerCascade(casters.data(), masks.data(), int32_t(casters.size()), cascades, 2,
                                    lightX, lightY, light, data);
        int32_t cleared = 0;
        for (size_t c = 0; c < casters.size(); ++c)
        {
            const Vector3f p = casters[c].m_Center;
            for (int32_t i = 0; i < 2; ++i)
            {
                // The cascade's slice of the shadow range.
                Plane slice[6];
                // Starts from the planes of the whole shadow range and then moves the near and far
                // ones. The distances can be written in directly because the camera is at the
                // origin and looks along +z: the near plane of cascade 1 becomes z - 20 >= 0.
                std::copy(std::begin(data.shadowPlanes), std::end(data.shadowPlanes), slice);
                slice[4].distance = -cascades[i].nearDistance;
                slice[5].distance = cascades[i].farDistance;
                // Where the shadow crosses the slice, within the cascade's sphere.
                float low = 0.0f, high = std::numeric_limits<float>::infinity();
                bool meets = true;
                for (const Plane& plane : slice)
                {
                    // The slice is shrunk by 0.5 on every side, so a caster that only grazes it
                    // makes no claim.
                    const float a = plane.GetDistanceToPoint(p) - 0.5f, b = Dot(plane.normal, light);
                    if (std::fabs(b) < 1e-9f)
                        meets = meets && a >= 0.0f;
                    else if (b > 0.0f)
                        low = std::max(low, -a / b);
                    else
                        high = std::min(high, -a / b);
                }
                meets = meets && low <= high;
                if (meets && projection == 1)
                {
                    // The middle of the stretch inside the slice. The slice is closed, so a ray
                    // that meets it has a finite upper end.
                    const Vector3f hit = p + light * ((low + high) * 0.5f);
                    // Again a margin: for the first cascade the point must be within 10.8 of the
                    // centre, not 12.
                    meets = Magnitude(hit - cascades[i].sphere.center) < cascades[i].sphere.radius * 0.9f;
                }
                if (meets)
                {
                    // The check goes one way. A bit may stay set without need, which costs some
                    // drawing, but clearing a needed one would lose a shadow.
                    EXPECT_NE(masks[c] & (1u << i), 0u) << "caster " << c << " cascade " << i;
                }
                cleared += (masks[c] & (1u << i)) == 0 ? 1 : 0;
            }
        }
        // Counted over 4000 bits per projection, since masks with every bit set would pass the
        // check above without any culling.
        EXPECT_GT(cleared, 200) << "casters that shadow neither cascade lose their bits";
    }
    Level().shadowProjection = 0;
    // Starts at 0, so the expected 1 in each entry must have been written by the call.
    std::vector<uint32_t> masks(4, 0);
    CullShadowCastersPerCascade(casters.data(), masks.data(), 4, cascades, 1, lightX, lightY, light, data);
    EXPECT_EQ(masks, (std::vector<uint32_t>(4, 1u))) << "one close-fit cascade: every caster";
}
} // namespace
