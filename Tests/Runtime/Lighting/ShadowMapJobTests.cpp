/*
 * Checks how shadow maps are sized, split into cascades, given matrices and prepared for a light.
 * Table-driven tests cover the size, memory budget and atlas arithmetic with plain inputs. The
 * fixture installs quality, build and graphics settings plus a camera, then fills a header by hand
 * so that the matrix code can run without culling. The last test instead goes through caster
 * culling and job preparation, where it must sync each returned header's fence before reading job
 * results or releasing the header.
 */
#include "Runtime/Lighting/ShadowMapJob.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/Culling/SceneNode.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Tests/Runtime/Camera/TestRenderer.h"
#include "Tests/Runtime/Lighting/LightCullingTestSupport.h"
#include "Tests/Runtime/Lighting/ShadowTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace
{
using LightCullingTesting::LightBlocks;
using ShaderAssetTesting::ShaderAssetTest;

TEST(ShadowMapSize, FollowsTheLightTypeTheViewAndTheVideoMemory)
{
    // Rows are filled by position. The view size times the light rectangle gives the pixels
    // covered: the first row covers 1024 * 0.25 = 256 by 768 * 0.25 = 192 pixels and expects a 512
    // map.
    const struct
    {
        const char* what;
        // The shift lowers the resolution in powers of two until a floor stops it: 512 at shift 0
        // becomes 512 >> 3 = 64 at shift 3, while the tiny spot stops at 16 and the directional
        // light at 32.
        int32_t type, shift;
        // Memory is in megabytes, and the rows use 512 and 256 to fall on either side of the 480
        // MB threshold. The same directional light expects 4096 above it and 2048 below.
        float memory, vw, vh, lw, lh;
        int32_t expected;
    } cases[] = {
        {"spot on a quarter of 1024 x 768", kLightSpot, 0, 512, 1024, 768, 0.25f, 0.25f, 512},
        {"the same at low resolution", kLightSpot, 3, 512, 1024, 768, 0.25f, 0.25f, 64},
        {"a tiny spot", kLightSpot, 3, 512, 1024, 768, 0.01f, 0.01f, 16},
        {"spot limit under 480 MB", kLightSpot, 0, 256, 1024, 768, 1, 1, 1024},
        {"directional on 1136 x 640", kLightDirectional, 0, 512, 1136, 640, 1, 1, 4096},
        {"directional under 480 MB", kLightDirectional, 0, 256, 1136, 640, 1, 1, 2048},
        {"directional at least 32", kLightDirectional, 3, 256, 8, 8, 1, 1, 32},
        {"point on half the view", kLightPoint, 0, 512, 1024, 768, 0.5f, 0.5f, 512},
        {"point limit under 480 MB", kLightPoint, 0, 256, 2048, 2048, 1, 1, 512},
        {"an area light", 3, 0, 512, 1024, 768, 1, 1, 128},
    };
    for (const auto& c : cases)
    {
        ShadowMapSizeInputs in;
        in.lightType = c.type;
        in.resolutionShift = c.shift;
        in.videoMemoryMB = c.memory;
        in.viewportWidth = c.vw;
        in.viewportHeight = c.vh;
        in.lightRectWidth = c.lw;
        in.lightRectHeight = c.lh;
        // Both device limits lie above the largest expected size, 4096, so no row is decided by
        // them.
        in.maxRenderTextureSize = 8192;
        in.maxCubeMapSize = 8192;
        EXPECT_EQ(CalculateShadowMapSize(in), c.expected) << c.what;
    }
}

TEST(ShadowMapSize, TheBudgetHalvesTheMapUntilItFitsOrIsTooSmall)
{
    // 32-bit colour and a 16-bit depth buffer: 16 x 16 is 1.5 KB, 8 x 8 below 1 KB.
    int32_t width = 1024, height = 512;
    // Both sides halve together, so the 2:1 shape survives. At 6 bytes a texel, 32 x 16 takes 3072
    // bytes and is still over 1 KB, while 16 x 8 takes 768 bytes and fits.
    EXPECT_TRUE(FitShadowMapToBudget(width, height, 0, false, 1));
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 8);
    width = height = 16;
    EXPECT_TRUE(FitShadowMapToBudget(width, height, 0, false, 1));
    EXPECT_EQ(width, 8) << "halved to 8 x 8, the map stands";
    width = height = 16;
    // A failed fit still writes the reduced size back through the references, so the return value,
    // not the width, tells whether there is a map.
    EXPECT_FALSE(FitShadowMapToBudget(width, height, 0, false, 0)) << "halved to 4 x 4: no map";
    EXPECT_EQ(width, 4);
    width = height = 64;
    EXPECT_TRUE(FitShadowMapToBudget(width, height, 0, false, 1000));
    // 64 x 64 texels at 6 bytes are 24 KB, far below the 1000 allowed, so no halving happens.
    EXPECT_EQ(width, 64) << "within the budget: unchanged";
}

TEST(ShadowCascadeLayout, CountsAndAtlases)
{
    const struct
    {
        // A count above 4 falls back to a single cascade instead of being clamped to 4, as the row
        // for 5 shows. Three cascades use the same 2 x 2 atlas as four and leave one tile empty.
        int32_t count, sanitized, columns, rows;
    } cases[] = {{-1, 1, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}, {2, 2, 2, 1},
                 {3, 3, 2, 2},  {4, 4, 2, 2}, {5, 1, 1, 1}};
    for (const auto& c : cases)
    {
        const int32_t count = SanitizeShadowCascadeCount(c.count);
        EXPECT_EQ(count, c.sanitized) << c.count;
        int32_t columns = 0, rows = 0;
        // The layout is asked for with the sanitized count, so the raw values -1, 0 and 5 never
        // reach it.
        GetShadowCascadeAtlasLayout(count, columns, rows);
        EXPECT_EQ(columns, c.columns) << c.count;
        EXPECT_EQ(rows, c.rows) << c.count;
    }
}

// An unattached camera at the origin looking along +z (fov 60, near 0.3, far
// 1000); shadows to 100 on a device and in a build that support them, with
// the graphics settings collecting screen-space shadows.
class ShadowMapJobTest : public ShaderAssetTest
{
protected:
    // Every test gets a newly produced and reset quality object, so a test may change the current
    // level freely without affecting the next one. The split of 0.25 and the shadow distance of
    // 100 set here are the source of the numbers expected in the split test.
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        caps.emplace();
        quality = Produce<QualitySettings>();
        quality->Reset();
        Level().shadows = 2;
        Level().shadowDistance = 100.0f;
        Level().shadowProjection = 1;
        Level().shadowCascades = 2;
        Level().shadowCascade2Split = 0.25f;
        Level().shadowNearPlaneOffset = 2.0f;
        GetManagerTable().SetManager(kQualitySettingsSlot, quality);
        GetManagerTable().SetManager(kBuildSettingsSlot, Produce<BuildSettings>());
        graphics = Produce<GraphicsSettings>();
        graphics->GetShaderSettings().useScreenSpaceShadows = true;
        GetManagerTable().SetManager(kGraphicsSettingsSlot, graphics);
        camera = Produce<Camera>();
        camera->SetFov(60.0f);
        camera->SetNear(0.3f);
        camera->SetFar(1000.0f);
    }
    void TearDown() override
    {
        // The records point at lights held by the blocks member, which outlives TearDown, so the
        // output is emptied while those lights still exist.
        output.Destroy();
        GetManagerTable().SetManager(kQualitySettingsSlot, nullptr);
        GetManagerTable().SetManager(kBuildSettingsSlot, nullptr);
        GetManagerTable().SetManager(kGraphicsSettingsSlot, nullptr);
        caps.reset();
        ShaderAssetTest::TearDown();
    }
    // Returns a reference into the installed settings, so an assignment through it is seen by the
    // next call that reads the current quality level.
    QualitySetting& Level() { return quality->m_QualitySettings[size_t(quality->m_CurrentQuality)]; }

    // A header for the light as the job leaves it once its casters are in:
    // visible casters and receivers on the ground ahead of the camera.
    ShadowMapJobHeader& Header(SharedLightData& block, int32_t cascades, int32_t size = 1024)
    {
        // The cull data is rebuilt from the camera on each call, so a test that moves the camera
        // has to call Header again before setting up matrices.
        PrepareShadowCullData(*camera, Vector3f(0, 0, 0), true, &output.parameters, output.shadowCullData);
        ActiveLight& record = output.activeLights.EmplaceBack();
        // The record is filled by hand and stores a bare pointer, so the reference count it
        // accounts for is raised by hand too.
        block.Retain();
        record.light = &block;
        record.type = block.m_Type;
        const AABB ground{{0, -1, 40}, {30, 0.5f, 40}};
        // Replaces the previous header in the same storage. A reference from an earlier call
        // therefore no longer shows the old values, and a test that compares two headers must copy
        // what it needs first.
        header.emplace(output, record, ground);
        header->cascadeCount = cascades;
        header->width = size;
        // Two cascades lie side by side, so halving the height keeps their tiles square: 1024 x
        // 512 gives two tiles of 512 x 512. Other counts use a square map.
        header->height = cascades == 2 ? size / 2 : size;
        SetupShadowCascadeSplits(cascades, 0.3f, 100.0f, header->splitDistances, header->splitFractions);
        header->lightType = block.m_Type;
        header->lightPosition = block.localToWorld.GetPosition();
        header->lightDirection = block.localToWorld.GetAxisZ();
        // An ordered, finite box stands for casters having been found. Replacing it with an
        // inverted infinite box, as one test does, stands for none.
        header->visibleCasterMin = Vector3f(-10, -1, 5);
        header->visibleCasterMax = Vector3f(10, 3, 60);
        return *header;
    }

    // Optional so that the override starts after the base SetUp and ends before the base TearDown,
    // instead of following the fixture's own lifetime.
    std::optional<ShadowTesting::ScopedShadowCaps> caps;
    QualitySettings* quality = nullptr;
    GraphicsSettings* graphics = nullptr;
    Camera* camera = nullptr;
    CameraCullingOutput output;
    LightBlocks blocks;
    std::optional<ShadowMapJobHeader> header;
};

// A single NaN or infinity among the 16 elements is enough to fail the matrix.
bool IsFinite(const Matrix4x4f& m)
{
    for (int32_t i = 0; i < 16; ++i)
        if (!std::isfinite(m.m_Data[i]))
            return false;
    return true;
}

// Does not divide by w. That suits the directional lights' matrices, but a spot light's
// perspective result still has to be divided by the caller.
Vector3f ToShadow(const Matrix4x4f& m, const Vector3f& p)
{
    return m.MultiplyPoint3(p);
}

TEST_F(ShadowMapJobTest, SplitTablesRiseStrictlyPastTheCountAndFractionsAreKeptInOrder)
{
    // Five entries hold the near end and up to four cascade ends. With fewer cascades the tail is
    // still filled, which is why entries 3 and 4 are checked for a count of 2.
    float distances[5], fractions[5];
    SetupShadowCascadeSplits(2, 0.3f, 100.0f, distances, fractions);
    EXPECT_FLOAT_EQ(fractions[1], 0.25f);
    // The split is taken between near and the shadow distance: 0.3 + 99.7 * 0.25 = 25.225.
    EXPECT_FLOAT_EQ(distances[1], 0.3f + 99.7f * 0.25f);
    EXPECT_FLOAT_EQ(distances[2], 100.0f);
    // Past the last cascade each entry is 1% larger than the one before: 100, 101, 102.01. The
    // table thus keeps rising and the unused entries never equal the real end.
    EXPECT_FLOAT_EQ(distances[3], 101.0f);
    EXPECT_FLOAT_EQ(distances[4], 102.01f);
    EXPECT_FLOAT_EQ(fractions[3], 1.01f);
    EXPECT_FLOAT_EQ(fractions[4], 1.0201f);

    SetupShadowCascadeSplits(3, 0.3f, 100.0f, distances, fractions);
    EXPECT_EQ(fractions[1], 0.0f) << "3 cascades keep their inner fractions at 0";
    EXPECT_EQ(fractions[2], 0.0f);
    EXPECT_EQ(fractions[3], 1.0f);

    Level().shadowCascade4Split = Vector3f(0.5f, 0.2f, 0.9f);
    SetupShadowCascadeSplits(4, 0.3f, 100.0f, distances, fractions);
    EXPECT_EQ(fractions[1], 0.5f);
    EXPECT_EQ(fractions[2], 0.5f) << "a fraction below the one before is raised to it";
    EXPECT_EQ(fractions[3], 0.9f);
    // Each component shows another repair: NaN becomes 0, -1 is raised to 0 and 7 is lowered to 1.
    Level().shadowCascade4Split = Vector3f(std::nanf(""), -1.0f, 7.0f);
    SetupShadowCascadeSplits(4, 0.3f, 100.0f, distances, fractions);
    EXPECT_EQ(fractions[1], 0.0f);
    EXPECT_EQ(fractions[2], 0.0f);
    EXPECT_EQ(fractions[3], 1.0f);
}

TEST_F(ShadowMapJobTest, ResolutionIsTheLightsOrTheQualityLevelsClampedToTheFourLevels)
{
    SharedLightData& light = blocks.Make(kLightSpot, {0, 0, 0});
    Level().shadowResolution = 2;
    const struct
    {
        // Only -1 defers to the quality level, which is 2 here. Other values are clamped to 0
        // through 3, so -2 becomes 0 and does not count as a request for the default.
        int32_t resolution, expected;
    } cases[] = {{-1, 2}, {0, 0}, {3, 3}, {7, 3}, {-2, 0}};
    for (const auto& c : cases)
    {
        light.m_Shadows.m_Resolution = c.resolution;
        EXPECT_EQ(GetLightShadowResolution(light), c.expected) << c.resolution;
    }
}

TEST_F(ShadowMapJobTest, TwoCascadesSitSideBySideAndTheSecondIsOffsetByHalfTheMap)
{
    SharedLightData& sun = blocks.Make(kLightDirectional, {0, 0, 0}, Normalize(Vector3f(0.3f, -1, 0.5f)));
    ShadowMapJobHeader& h = Header(sun, 2);
    SetupShadowMapMatrices(h);
    EXPECT_EQ(h.tileWidth, 512);
    EXPECT_EQ(h.tileHeight, 512);
    ASSERT_TRUE(h.cascades[0].valid);
    ASSERT_TRUE(h.cascades[1].valid);
    for (int32_t cascade = 0; cascade < 2; ++cascade)
    {
        // The centre of each cascade's sphere falls in its own half of the map.
        const Vector3f p = ToShadow(h.worldToShadow[cascade], h.cascades[cascade].sphere.center);
        // Tile centres lie at a quarter and three quarters of the width: 0.25 + 0.5 * 0 = 0.25 and
        // 0.25 + 0.5 * 1 = 0.75.
        EXPECT_NEAR(p.x, 0.25f + 0.5f * float(cascade), 0.01f) << cascade;
        EXPECT_NEAR(p.y, 0.5f, 0.01f) << cascade;
        EXPECT_GT(h.splitSpheres[cascade].w, 0.0f);
    }
    EXPECT_LT(h.cascades[0].sphere.radius, h.cascades[1].sphere.radius);
    // A tolerance of zero asks for an exact copy, not a matrix computed afresh that happens to be
    // close.
    EXPECT_TRUE(CompareApproximately(h.worldToShadow[2], h.worldToShadow[0], 0.0f))
        << "unused slots take the first valid cascade's";
    EXPECT_EQ(GetShadowCascadeViewport(h, 1), (GfxRect{512, 0, 512, 512}));
    EXPECT_EQ(GetShadowCascadeViewport(h, 0), (GfxRect{0, 0, 512, 512}));
    // The header is turned into a single-cascade one by hand because the viewport depends on its
    // layout fields. A lone cascade loses a one-texel border on each side, 1024 - 2 = 1022, while
    // atlas tiles use their full size.
    h.cascadeCount = 1;
    h.columns = h.rows = 1;
    h.tileWidth = h.tileHeight = 1024;
    EXPECT_EQ(GetShadowCascadeViewport(h, 0), (GfxRect{1, 1, 1022, 1022}));
}

TEST_F(ShadowMapJobTest, CascadesThatCannotBeFittedBorrowAValidMatrixAndNoneHoldsANaN)
{
    SharedLightData& sun = blocks.Make(kLightDirectional, {0, 0, 0}, Normalize(Vector3f(0.3f, -1, 0.5f)));
    // Both projection modes must reject slices without thickness, so the same checks run for each.
    for (const int32_t projection : {0, 1})
    {
        SCOPED_TRACE(projection);
        Level().shadowProjection = projection;
        // Three cascades: the inner fractions are 0, so the first two slices have no thickness.
        ShadowMapJobHeader& h = Header(sun, 3);
        SetupShadowMapMatrices(h);
        EXPECT_FALSE(h.cascades[0].valid);
        EXPECT_FALSE(h.cascades[1].valid);
        ASSERT_TRUE(h.cascades[2].valid);
        for (int32_t slot = 0; slot < 4; ++slot)
        {
            EXPECT_TRUE(IsFinite(h.worldToShadow[slot])) << slot;
            if (slot != 2)
            {
                EXPECT_TRUE(CompareApproximately(h.worldToShadow[slot], h.worldToShadow[2], 0.0f)) << slot;
            }
        }
        // The third cascade's tile is the bottom-left of the 2 x 2 atlas.
        const Vector3f p = ToShadow(h.worldToShadow[2], Vector3f(0, -1, 40));
        // With two columns, index 2 is column 0 and row 1, which gives x from 0 to 0.5 and y from
        // 0.5 to 1.
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.x, 0.5f);
        EXPECT_GE(p.y, 0.5f);
        EXPECT_LE(p.y, 1.0f);
    }

    ShadowMapJobHeader& none = Header(sun, 4);
    none.visibleCasterMin =
        Vector3f(ShadowMapJobHeader::kInf, ShadowMapJobHeader::kInf, ShadowMapJobHeader::kInf);
    // Minimum at plus infinity and maximum at minus infinity is the box that no caster has grown
    // yet.
    none.visibleCasterMax = -none.visibleCasterMin;
    SetupShadowMapMatrices(none);
    for (int32_t slot = 0; slot < 4; ++slot)
    {
        EXPECT_FALSE(none.cascades[slot].valid) << slot;
        EXPECT_TRUE(CompareApproximately(none.worldToShadow[slot], Matrix4x4f(), 0.0f))
            << "no visible casters: slot 3's identity everywhere";
    }
}

TEST_F(ShadowMapJobTest, AStableCascadeMovesInWholeTexelsAsTheCameraMoves)
{
    SharedLightData& sun = blocks.Make(kLightDirectional, {0, 0, 0}, Normalize(Vector3f(0.3f, -1, 0.5f)));
    const Vector3f lightX = Normalize(sun.localToWorld.GetAxisX()),
                   lightY = Normalize(sun.localToWorld.GetAxisY());
    ShadowMapJobHeader& h = Header(sun, 1);
    SetupShadowMapMatrices(h);
    ASSERT_TRUE(h.cascades[0].valid);
    // Position and texel size are copied now because the next Header call overwrites the object
    // that h refers to.
    const Vector3f before = h.cascades[0].shadowCamera.GetPosition();
    const float texel = h.cascades[0].texelSizeX;
    ASSERT_GT(texel, 0.0f);
    // The steps are arbitrary fractions, so an unsnapped cascade would generally land between
    // texels and fail the rounding check.
    for (const float step : {0.013f, 0.37f, 1.9f})
    {
        Matrix4x4f view;
        // The camera looks along +z while view space looks along -z, hence the flipped z. The
        // translation is the negated camera position, so a step of 0.37 puts -0.37 in the x row.
        view.SetScale(Vector3f(1, 1, -1));
        view.Get(0, 3) = -step; // the camera moved along +x
        camera->SetWorldToCameraMatrix(view);
        ShadowMapJobHeader& moved = Header(sun, 1);
        SetupShadowMapMatrices(moved);
        ASSERT_TRUE(moved.cascades[0].valid);
        EXPECT_FLOAT_EQ(moved.cascades[0].texelSizeX, texel) << "the sphere keeps its size";
        const Vector3f delta = moved.cascades[0].shadowCamera.GetPosition() - before;
        for (const Vector3f& axis : {lightX, lightY})
        {
            // Projecting the movement on the light's x and y axes and dividing by the texel size
            // gives texels moved, which must be nearly whole. Movement along the light's direction
            // is not checked.
            const float texels = Dot(delta, axis) / texel;
            EXPECT_NEAR(texels, std::round(texels), 0.02f) << step;
        }
    }
}

TEST_F(ShadowMapJobTest, PointAndSpotViewsTakeTheLightsRangeAndAtLeastATenthForNear)
{
    SharedLightData& point = blocks.Make(kLightPoint, {1, 2, 3}, {0, 0, 1}, 10.0f);
    point.m_Shadows.m_NearPlane = 0.05f;
    ShadowMapJobHeader& p = Header(point, 1);
    SetupShadowMapMatrices(p);
    for (int32_t face = 0; face < 6; ++face)
    {
        Matrix4x4f expected;
        // The light asks for a near plane of 0.05 but gets 0.1, and the far plane is 10.1 for a
        // range of 10. The spot light below has the same near limit, but its far plane is exactly
        // its range.
        expected.SetPerspective(90.0f, 1.0f, 0.1f, 10.1f);
        EXPECT_TRUE(CompareApproximately(p.faceProjections[face], expected, 1e-6f)) << face;
        // A point along the face's direction lands in the middle of the face.
        const Vector3f ahead = Vector3f(1, 2, 3) + p.faceDirections[face] * 5.0f;
        const Vector3f view = p.faceViews[face].MultiplyPoint3(ahead);
        EXPECT_NEAR(view.x, 0.0f, 1e-5f) << face;
        EXPECT_NEAR(view.y, 0.0f, 1e-5f) << face;
        EXPECT_NEAR(view.z, -5.0f, 1e-5f) << face;
    }

    SharedLightData& spot = blocks.Make(kLightSpot, {0, 5, 0}, {0, -1, 0}, 20.0f);
    spot.m_SpotAngle = 60.0f;
    spot.m_Shadows.m_NearPlane = 0.05f;
    // Runs after the angle is set because the expected projection below is built from the light's
    // derived spotCotangent.
    spot.Precalc();
    ShadowMapJobHeader& s = Header(spot, 1);
    SetupShadowMapMatrices(s);
    Matrix4x4f expected;
    expected.SetPerspectiveCotan(spot.spotCotangent, 0.1f, 20.0f);
    EXPECT_TRUE(CompareApproximately(s.spotProjection, expected, 1e-6f));
    const Vector3f below = ToShadow(s.worldToShadow[0], Vector3f(0, -5, 0));
    const Matrix4x4f& m = s.worldToShadow[0];
    // This is the bottom matrix row applied to the point (0, -5, 0, 1). Dividing by it completes
    // the perspective transform that ToShadow leaves undone.
    const float w = m.Get(3, 0) * 0 + m.Get(3, 1) * -5 + m.Get(3, 2) * 0 + m.Get(3, 3);
    EXPECT_NEAR(below.x / w, 0.5f, 1e-5f) << "straight below the spot: the middle of its map";
    EXPECT_NEAR(below.y / w, 0.5f, 1e-5f);
}

// Casters in a row ahead of the camera, a list of the scene's static renderers.
struct CasterRow
{
    explicit CasterRow(int32_t count, bool castShadows = true)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            // Boxes are one unit wide and start two units apart, so eight of them have centres
            // from x = -10 to x = 4 and do not overlap.
            const AABB box{{float(i) * 2.0f - 10.0f, 0.5f, 20.0f}, {0.5f, 0.5f, 0.5f}};
            renderers.push_back(std::make_unique<TestRenderer>(box, 0));
            renderers.back()->SetCastShadows(castShadows ? 1 : 0);
            renderers.back()->UpdateTransformInfo();
            SceneNode node;
            node.renderer = renderers.back().get();
            nodes.push_back(node);
            bounds.push_back(box);
        }
    }
    // Held through pointers so that a renderer keeps its address while the vector grows, since the
    // nodes store raw pointers to them. Nodes and bounds are parallel arrays: index i describes
    // the same caster in both.
    std::vector<std::unique_ptr<TestRenderer>> renderers;
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
};

// The callbacks are registered as plain functions and cannot capture test state, so they count in
// file-level variables that the test resets before use.
int s_CullingCalls = 0;
int s_DefaultTypeCasters = 0;
void CountCulling(const ShadowCullingOutput&, const CameraCullingOutput&)
{
    ++s_CullingCalls;
}
void CountDefaultTypeCasters(BaseRenderer* const*, int32_t count, Camera*)
{
    // Adds the length of the list instead of counting calls, so the total stays right however the
    // casters are divided among calls.
    s_DefaultTypeCasters += count;
}

TEST_F(ShadowMapJobTest, ALightGetsAHeaderWithItsCastersOrNoShadowThisFrame)
{
    const AABB ground{{0, -1, 40}, {30, 0.5f, 40}};
    // Starts each case from an emptied output and fills by hand the visibility fields of the
    // record. Casters must be in the parameters before the cull data is prepared, and culling must
    // be scheduled before the job is requested. The row is passed by pointer, so it has to outlive
    // the job.
    const auto prepare = [&](SharedLightData& block, const CasterRow& row, const AABB& receivers)
    {
        output.Destroy();
        output.parameters.renderers[kStaticRenderers] =
            RendererCullData{row.nodes.data(), row.bounds.data(), int32_t(row.nodes.size())};
        PrepareShadowCullData(*camera, Vector3f(0, 0, 0), true, &output.parameters, output.shadowCullData);
        ActiveLight& record = output.activeLights.EmplaceBack();
        block.Retain();
        record.light = &block;
        record.type = block.m_Type;
        record.hasShadowsInView = true;
        record.screenRect = Rectf{0, 0, 1, 1};
        const Vector3f p = block.GetWorldPosition();
        record.positionAndRange = Vector4f{p.x, p.y, p.z, block.m_Range};
        block.m_Shadows.m_Type = 1;
        ScheduleShadowCasterCulling(output.activeLights, output.shadowCullData);
        return PrepareShadowMapJob(output, record, receivers);
    };
    SharedLightData& sun = blocks.Make(kLightDirectional, {0, 0, 0}, Normalize(Vector3f(0.3f, -1, 0.5f)));
    const CasterRow casters(8), noCasters(8, false);

    GetShadowCasterCullingCallbacks().Register(&CountCulling);
    GetShadowCasterRendererCallbacks(kRendererDefault).Register(&CountDefaultTypeCasters);
    s_CullingCalls = s_DefaultTypeCasters = 0;
    // This local pointer hides the fixture's optional header of the same name, which this test
    // does not use.
    ShadowMapJobHeader* header = prepare(sun, casters, ground);
    // Unregistered before the first ASSERT, which returns from the test on failure and would leave
    // the counters registered for later tests.
    GetShadowCasterCullingCallbacks().Unregister(&CountCulling);
    GetShadowCasterRendererCallbacks(kRendererDefault).Unregister(&CountDefaultTypeCasters);
    ASSERT_NE(header, nullptr);
    // The job writes into the header, so its results may be read, and the header released, only
    // after this wait.
    SyncFence(header->fence);
    EXPECT_EQ(s_CullingCalls, 1);
    EXPECT_EQ(s_DefaultTypeCasters, 8);
    EXPECT_EQ(header->casters.GetNodeCount(), 8u);
    EXPECT_EQ(header->cascadeCount, 2);
    EXPECT_EQ(header->width, 2 * header->height) << "two cascades side by side";
    EXPECT_EQ(header->format, kShadowMapFormatDepth);
    EXPECT_EQ(header->lightType, kLightDirectional) << "the job ran";
    EXPECT_TRUE(header->casterRecords.empty()) << "materials without a shadow-caster pass cast nothing";
    header->ReleaseWithLabel(kMemTempJobAlloc);

    graphics->GetShaderSettings().useScreenSpaceShadows = false;
    header = prepare(sun, casters, ground);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->cascadeCount, 1) << "sampled directly: one cascade";
    SyncFence(header->fence);
    header->ReleaseWithLabel(kMemTempJobAlloc);

    SharedLightData& shortPoint = blocks.Make(kLightPoint, {0, 1, 20}, {0, 0, 1}, 0.15f);
    SharedLightData& point = blocks.Make(kLightPoint, {0, 2, 20}, {0, 0, 1}, 10.0f);
    AABB empty;
    empty.m_Center = Vector3f(0, 0, 0);
    // A negative infinite extent puts the minimum above the maximum on each axis, which marks
    // bounds with nothing in them.
    empty.m_Extent =
        Vector3f(-ShadowMapJobHeader::kInf, -ShadowMapJobHeader::kInf, -ShadowMapJobHeader::kInf);
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool cube = caps.hasRenderToCubemap;
    // The capabilities are global, so the entries overwritten below are saved here and put back at
    // the end.
    const bool saved[3] = {caps.supportsRenderTextureFormat[kShadowMapFormatRFloat],
                           caps.supportsRenderTextureFormat[kShadowMapFormatRGFloat],
                           caps.supportsRenderTextureFormat[kShadowMapFormatRHalf]};
    caps.hasRenderToCubemap = true;
    const struct
    {
        const char* what;
        SharedLightData* light;
        const CasterRow* row;
        AABB receivers;
        // True in the first three rows, so that a missing format cannot be the cause of their null
        // result. Only the last row takes the formats away.
        bool floatFormats;
    } none[] = {
        {"empty receiver bounds", &sun, &casters, empty, true},
        {"no casters", &sun, &noCasters, ground, true},
        {"a point light whose far plane is not beyond its near plane", &shortPoint, &casters, ground, true},
        {"a point light without a float format", &point, &casters, ground, false},
    };
    for (const auto& c : none)
    {
        for (int32_t format : {kShadowMapFormatRFloat, kShadowMapFormatRGFloat, kShadowMapFormatRHalf})
            caps.supportsRenderTextureFormat[format] = c.floatFormats;
        EXPECT_EQ(prepare(*c.light, *c.row, c.receivers), nullptr) << c.what;
    }
    // The last row left all three float formats off, so turning on this one alone shows that the
    // choice falls through to it.
    caps.supportsRenderTextureFormat[kShadowMapFormatRHalf] = true;
    header = prepare(point, casters, ground);
    ASSERT_NE(header, nullptr) << "a point light with a float format";
    EXPECT_TRUE(header->cube);
    EXPECT_EQ(header->format, kShadowMapFormatRHalf);
    SyncFence(header->fence);
    header->ReleaseWithLabel(kMemTempJobAlloc);
    caps.supportsRenderTextureFormat[kShadowMapFormatRFloat] = saved[0];
    caps.supportsRenderTextureFormat[kShadowMapFormatRGFloat] = saved[1];
    caps.supportsRenderTextureFormat[kShadowMapFormatRHalf] = saved[2];
    caps.hasRenderToCubemap = cube;
}
} // namespace
