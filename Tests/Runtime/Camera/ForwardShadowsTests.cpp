/*
 * Takes forward shadows through their stages: gathering receiver bounds per light, preparing
 * casters, drawing the map, binding it for sampling and releasing the casters. A fake shadow-map
 * renderer lets the tests decide which lights have casters and count how often culling and drawing
 * are asked for. The fixture ties the camera's loop state to its own culling output and shadow
 * cache, and through the cache a later call can reuse a map drawn before.
 */
#include "Runtime/Camera/ForwardShadows.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingOutput.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/ShadowCache.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace ShaderAssetTesting;

class FakeCasters : public ShadowCasterData
{
};

// Stands in for the shadow-map renderer: casters for the lights it is told
// about, each map a 64 x 32 temporary texture with known split values.
class FakeShadowMaps : public ShadowMapRenderer
{
public:
    ShadowCasterData* CullCasters(const CameraCullingOutput&, const ActiveLight& light,
                                  const AABB& receivers) override
    {
        // Noted before the caster test, so the list also holds requests that come back empty.
        culled.push_back(receivers);
        // Lights are told apart by address, so their records must not move once withCasters is
        // filled.
        if (std::find(withCasters.begin(), withCasters.end(), &light) == withCasters.end())
            return nullptr;
        // A new object for each call; the light's record holds it until
        // ReleaseForwardShadowCasterData.
        return OrvelNew<FakeCasters>(kMemTempJobAlloc);
    }
    RenderTexture* Render(ShadowCasterData&, ShaderPassContext&, ShadowMapData& data) override
    {
        ++rendered;
        // Known values, so that a later call can be seen to get its splits back from the cache.
        data.splits[0] = Vector4f{1, 2, 3, 4};
        return GetRenderBufferManager()->GetTempBuffer(64, 32, 1, 0, 0, 0, 1);
    }

    std::vector<const ActiveLight*> withCasters;
    std::vector<AABB> culled;
    int rendered = 0;
};

// A camera looking along +z from the origin, its loop state and the
// camera's shadow cache, with point and directional lights.
class ForwardShadowsTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        CreateRenderSurfaceMap();
        CreateRenderBufferManager();
        camera = Produce<Camera>();
        // View space looks along negative z: a light at world z = 30 comes to view z = -30, a
        // distance of 30 in front of the camera.
        State().worldToCamera.SetScale(Vector3f(1, 1, -1));
        State().cullingOutput = &output;
        State().shadowCache = &cache;
        SetShadowMapRenderer(&maps);
    }
    void TearDown() override
    {
        SetShadowMapRenderer(nullptr);
        // Cached maps go back to the buffer manager's pool, so the cache is cleared while that
        // manager still exists.
        cache.Clear();
        // The loop state points to members of the fixture, so the pointers are taken out before
        // those members go.
        State().cullingOutput = nullptr;
        State().shadowCache = nullptr;
        output.Destroy();
        DestroyRenderBufferManager();
        ShaderAssetTest::TearDown();
    }

    RenderLoopState& State() { return camera->GetRenderLoop(); }
    // Returns a reference into the active-light array. Growing the array could move earlier
    // records, so tests that add several lights call Reserve first.
    ActiveLight& AddLight(int32_t type, const Vector3f& position, float range, int32_t instanceID)
    {
        SharedLightData* data = SharedLightData::Create(kMemVertexData);
        data->Reset();
        data->m_Type = type;
        data->m_Range = range;
        data->m_Intensity = 1.0f;
        data->m_Shadows.m_Type = 1;
        // The shadow cache finds a light's map by this ID, as cache.Find(7) does for the light
        // made with 7.
        data->ownerInstanceID = instanceID;
        data->localToWorld.SetTranslate(position);
        data->Precalc();
        ActiveLight& record = output.activeLights.EmplaceBack();
        record.light = data; // takes the creation reference
        record.type = type;
        return record;
    }

    ScopedRenderTextureCaps caps;
    Camera* camera = nullptr;
    CameraCullingOutput output;
    ShadowCache cache;
    FakeShadowMaps maps;
};

TEST_F(ForwardShadowsTest, PointLightsBeyondTheShadowDistanceGetNoRecordAndReceiversGrowTheirLightsBounds)
{
    output.activeLights.Reserve(3);
    const ActiveLight& far = AddLight(kLightPoint, {0, 0, 30}, 2.0f, 1);
    const ActiveLight& near = AddLight(kLightPoint, {0, 0, 21}, 2.0f, 2);
    const ActiveLight& sun = AddLight(kLightDirectional, {0, 0, 500}, 0.0f, 3);
    ForwardShadowLights records(kMemTempAlloc);
    // Boxes are centre and extent: the first spans z 9 to 11, the second z 11 to 13 and x 3 to 5,
    // so together they reach from (-1, -2, 9) to (5, 2, 13).
    const AABB first{{0, 0, 10}, {1, 1, 1}}, second{{4, 0, 12}, {1, 2, 1}};
    for (const ActiveLight* light : {&far, &near, &sun})
    {
        // The second call for a light finds its record and grows it, so two lights with two boxes
        // each leave two records, not four.
        AddShadowReceiverBounds(first, *light, State(), records, 20.0f);
        AddShadowReceiverBounds(second, *light, State(), records, 20.0f);
    }
    // 30 - 2 lies past 20; 21 - 2 does not; directional lights have no range to test.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].light, &near);
    EXPECT_EQ(records[1].light, &sun);
    for (const ForwardShadowLight& record : records)
    {
        EXPECT_EQ(record.receiverMin, Vector3f(-1, -2, 9));
        EXPECT_EQ(record.receiverMax, Vector3f(5, 2, 13));
        EXPECT_FALSE(record.HasShadow());
    }
}

TEST_F(ForwardShadowsTest, AMainLightWithoutCachedDataOrCastersIsDroppedAndCastersAreCulledAroundItsReceivers)
{
    output.activeLights.Reserve(2);
    const ActiveLight& main = AddLight(kLightDirectional, {0, 0, 0}, 0.0f, 1);
    const ActiveLight& other = AddLight(kLightPoint, {0, 0, 5}, 4.0f, 2);
    ForwardShadowLight record;
    record.light = &main;
    record.AddReceiver(AABB{{0, 0, 10}, {1, 1, 1}});
    ForwardShadowLights additional(kMemTempAlloc);
    AddShadowReceiverBounds(AABB{{0, 0, 6}, {1, 1, 1}}, other, State(), additional, 20.0f);
    // Only the point light has casters: the main light fails, and the other must still get its
    // data.
    maps.withCasters = {&other};

    EXPECT_FALSE(PrepareForwardShadowLights(State(), &record, additional));
    ASSERT_EQ(maps.culled.size(), 2u);
    // The culling box is slightly wider than the receivers, 1.01 for an extent of 1, around the
    // same centre.
    EXPECT_NEAR(maps.culled[0].m_Extent.x, 1.01f, 1e-6f);
    EXPECT_EQ(maps.culled[0].m_Center, Vector3f(0, 0, 10));
    EXPECT_EQ(record.casters, nullptr);
    ASSERT_NE(additional[0].casters, nullptr);
    // Release also accepts the main record, whose casters are null here.
    ReleaseForwardShadowCasterData(&record, additional);
    EXPECT_EQ(additional[0].casters, nullptr);
}

TEST_F(ForwardShadowsTest, AShadowMapDrawnOnceIsCachedAndTheNextCallOfTheCameraSamplesItWithoutDrawing)
{
    const ActiveLight& light = AddLight(kLightPoint, {0, 0, 5}, 4.0f, 7);
    maps.withCasters = {&light};
    ShaderPassContext& context = GetGlobalPassContext();
    const auto call = [&]
    {
        // A new record each time, so whatever the second call knows must come from the cache.
        ForwardShadowLight record;
        record.light = &light;
        record.AddReceiver(AABB{{0, 0, 6}, {1, 1, 1}});
        ForwardShadowLights none(kMemTempAlloc);
        EXPECT_TRUE(PrepareForwardShadowLights(State(), &record, none));
        RenderForwardShadowMap(State(), record, false, context);
        SetupShadowMapSampling(State(), record, context);
        ReleaseForwardShadowCasterData(&record, none);
        return record;
    };
    const ForwardShadowLight first = call();
    ASSERT_NE(first.shadowTexture, nullptr);
    EXPECT_EQ(maps.rendered, 1);
    ASSERT_NE(cache.Find(7), nullptr);
    EXPECT_EQ(cache.Find(7)->texture, first.shadowTexture);

    const ForwardShadowLight second = call();
    EXPECT_EQ(maps.rendered, 1);
    // Still one: with a cached map the second call does not cull either.
    EXPECT_EQ(maps.culled.size(), 1u);
    EXPECT_EQ(second.shadowTexture, first.shadowTexture);
    EXPECT_EQ(second.splits[0], (Vector4f{1, 2, 3, 4}));
    // The texel offsets of the 64 x 32 map.
    int32_t index = -1;
    ASSERT_TRUE(FindBuiltinVector("_ShadowOffsets3", &index));
    // Half a texel in each direction: 0.5 / 64 = 0.0078125 and 0.5 / 32 = 0.015625.
    EXPECT_EQ(GetGfxDevice().GetBuiltinParamValues().GetVector(index),
              (Vector4f{0.5f / 64, 0.5f / 32, 0, 0}));

    // Clearing returns the map to the pool.
    const size_t taken = GetRenderBufferManager()->GetTakenCount();
    cache.Clear();
    EXPECT_EQ(GetRenderBufferManager()->GetTakenCount(), taken - 1);
}
// An engine started again in one process numbers the property names anew:
// the map is still sampled under "_ShadowMapTexture" as it is now.
TEST_F(ForwardShadowsTest, TheShadowMapIsSampledUnderItsNameAfterTheNamesAreMadeAgain)
{
    const ActiveLight& light = AddLight(kLightPoint, {0, 0, 5}, 4.0f, 7);
    maps.withCasters = {&light};
    ShaderPassContext& context = GetGlobalPassContext();
    // The cache is not cleared between the runs, so the second run has to bind the map kept from
    // the first under the new number.
    for (int32_t run = 0; run < 2; ++run)
    {
        ForwardShadowLight record;
        record.light = &light;
        record.AddReceiver(AABB{{0, 0, 6}, {1, 1, 1}});
        ForwardShadowLights none(kMemTempAlloc);
        ASSERT_TRUE(PrepareForwardShadowLights(State(), &record, none));
        RenderForwardShadowMap(State(), record, false, context);
        SetupShadowMapSampling(State(), record, context);
        ReleaseForwardShadowCasterData(&record, none);
        EXPECT_GE(context.properties.FindTexture(FastPropertyName{PropertyNameToID("_ShadowMapTexture")}), 0)
            << run;
        CleanupShaderPropertyNames();
        InitializeShaderPropertyNames();
    }
}
} // namespace
