/*
 * Checks how forward rendering gathers shadow receivers per light, culls casters, draws or reuses
 * a shadow map and publishes it to shaders. A fake renderer takes the place of real shadow
 * drawing, so that its calls can be counted and its known numbers recognised further on. The
 * fixture builds lights by hand and wires the camera's loop state to its own culling output and
 * shadow cache. A shadow passes through preparing, rendering, optionally binding for sampling, and
 * releasing the caster data, in that order. Whatever carries over between two such passes does so
 * through the cache, which is looked up by the light's instance ID.
 */
#include "Runtime/Camera/RenderLoops/ForwardShadows.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamValues.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/ShadowCache.h"
#include "Runtime/Lighting/ShadowMapJob.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace
{
using namespace ShaderAssetTesting;

// Resolves the name to an ID on every call, so the lookup follows the current numbering of names.
// Gives -1 when nothing is bound under the name.
int32_t BoundTextureID(const ShaderPassContext& context, const char* name)
{
    const int32_t offset = context.properties.FindTexture(FastPropertyName{PropertyNameToID(name)});
    if (offset < 0)
        return -1;
    return reinterpret_cast<const TexturePropertyEntry*>(context.properties.GetValueData(offset))->textureID;
}

// Reads the value the device holds now, so a result describes the moment of the call and a later
// draw can change it.
Vector4f BuiltinVector(const char* name)
{
    int32_t index = -1;
    EXPECT_TRUE(FindBuiltinVector(name, &index)) << name;
    // EXPECT_TRUE does not stop the function, so an unknown name gets a zero vector here instead
    // of a read at index -1.
    return index < 0 ? Vector4f{} : GetGfxDevice().GetBuiltinParamValues().GetVector(index);
}

// Stands in for the shadow-map renderer: casters for the lights it is told
// about, each map a 64 x 32 temporary texture with known split values and
// four cascades; a collected mask is a 128 x 64 temporary texture.
class FakeShadowMaps : public ShadowMapRenderer
{
public:
    // A snapshot taken during the collection. The built-in values can be overwritten and the map
    // can return to the pool before a test looks at them.
    struct Collection
    {
        // For comparing addresses only: after a successful collection the map has already been
        // given back to the pool.
        RenderTexture* map;
        int32_t mapID;
        int32_t boundMap;    // the "_ShadowMapTexture" the collection sampled
        Vector4f lightColor; // "_LightColor0" then
        Vector4f splitsFar;  // "_LightSplitsFar" then
    };
    ShadowMapJobHeader* CullCasters(const CameraCullingOutput& culling, const ActiveLight& light,
                                    const AABB& receivers) override
    {
        // Recorded before the caster check, so the list also counts lights that turn out to have
        // no casters.
        culled.push_back(receivers);
        if (std::find(withCasters.begin(), withCasters.end(), &light) == withCasters.end())
            return nullptr;
        // The header is handed to the caller. The tests give it back through
        // ReleaseForwardShadowCasterData.
        return OrvelNew<ShadowMapJobHeader>(kMemTempJobAlloc, culling, light, receivers);
    }
    RenderTexture* Render(ShadowMapJobHeader&, ShaderPassContext&, ShadowMapData& data) override
    {
        ++rendered;
        // The w components, 4 and 9, reappear as the first and last entries of
        // "orvel_ShadowSplitSqRadii". Entries 1 and 2 are not written, and the test expects zero
        // for them.
        data.splits[0] = Vector4f{1, 2, 3, 4};
        data.splits[3] = Vector4f{0, 0, 0, 9};
        data.cascadeCount = 4;
        // Five distances bound four cascades: 0, 10, 20, 30, 40. Entries 0 to 3 are the near ends
        // and entries 1 to 4 the far ends.
        for (int32_t i = 0; i < 5; ++i)
            data.splitDistances[i] = float(i * 10);
        // The x scale halves per cascade: 1, 0.5, 0.25, 0.125. Different values let a test tell
        // which cascade's matrix reached which shader slot.
        for (int32_t cascade = 0; cascade < 4; ++cascade)
            data.worldToShadow[cascade].SetScale(Vector3f(1.0f / float(1 << cascade), 1, 1));
        return GetRenderBufferManager()->GetTempBuffer(64, 32, 1, 0, 0, 0, 1);
    }
    RenderTexture* CollectScreenSpace(Camera&, const ActiveLight&, RenderTexture& map, int32_t,
                                      ShaderPassContext& context) override
    {
        // Recorded before the refusal below, so an attempt that yields no mask still counts as a
        // collection.
        collections.push_back({&map, map.GetTextureID().m_ID, BoundTextureID(context, "_ShadowMapTexture"),
                               BuiltinVector("_LightColor0"), BuiltinVector("_LightSplitsFar")});
        // On refusal the map is not released, so the caller still holds it and can use it as the
        // shadow texture.
        if (!collects)
            return nullptr;
        // On success the map's ownership ends here and the mask takes its place, which leaves one
        // temporary texture taken instead of two.
        GetRenderBufferManager()->ReleaseTempBuffer(&map);
        return GetRenderBufferManager()->GetTempBuffer(128, 64, 0, 0, 0, 0, 1);
    }

    // Lights are matched by address, so a record must not move between being listed here and being
    // culled.
    std::vector<const ActiveLight*> withCasters;
    std::vector<AABB> culled;
    std::vector<Collection> collections;
    bool collects = true;
    int rendered = 0;
};

// A camera looking along +z from the origin, its loop state and the
// camera's shadow cache, with point and directional lights.
class ForwardShadowsTest : public ShaderAssetTest
{
protected:
    // The base fixture and the render buffer manager come up first. The loop state then receives
    // pointers to fixture members, which TearDown has to clear again.
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        CreateRenderSurfaceMap();
        CreateRenderBufferManager();
        camera = Produce<Camera>();
        // Flips z, so that a point in front of the camera has negative view-space z: a light at
        // world z 30 lands at -30.
        State().worldToCamera.SetScale(Vector3f(1, 1, -1));
        State().cullingOutput = &output;
        State().shadowCache = &cache;
        SetShadowMapRenderer(&maps);
        settings = Produce<GraphicsSettings>();
        GetManagerTable().SetManager(kGraphicsSettingsSlot, settings);
    }
    void TearDown() override
    {
        GetManagerTable().SetManager(kGraphicsSettingsSlot, nullptr);
        SetShadowMapRenderer(nullptr);
        // Must run before DestroyRenderBufferManager, because clearing the cache returns its
        // textures to that manager's pool.
        cache.Clear();
        State().cullingOutput = nullptr;
        State().shadowCache = nullptr;
        output.Destroy();
        DestroyRenderBufferManager();
        ShaderAssetTest::TearDown();
    }

    RenderLoopState& State() { return camera->GetRenderLoop(); }
    // Returns a reference into the activeLights array. It is good only until the array grows, so
    // tests that hold several lights reserve room first. The instance ID is the key under which
    // the shadow cache later finds the light's map, so lights that must not share a map need
    // different IDs.
    ActiveLight& AddLight(int32_t type, const Vector3f& position, float range, int32_t instanceID)
    {
        SharedLightData* data = SharedLightData::Create(kMemVertexData);
        data->Reset();
        data->m_Type = type;
        data->m_Range = range;
        data->m_Intensity = 1.0f;
        data->m_Shadows.m_Type = 1;
        data->ownerInstanceID = instanceID;
        data->localToWorld.SetTranslate(position);
        // Runs after type, range, intensity and position are set, so that it works from their
        // final values.
        data->Precalc();
        ActiveLight& record = output.activeLights.EmplaceBack();
        record.light = data; // takes the creation reference
        record.type = type;
        return record;
    }

    // One forward call's shadow side for the light's single record.
    ForwardShadowLight DrawShadow(const ActiveLight& light)
    {
        // The record is new on every call, so a second call for the same light can get its texture
        // and flags only from the cache. The copy returned stays usable after the caster data is
        // released, since the cache still holds the texture.
        ForwardShadowLight record;
        record.light = &light;
        record.AddReceiver(AABB{{0, 0, 6}, {1, 1, 1}});
        ForwardShadowLights none(kMemTempAlloc);
        EXPECT_TRUE(PrepareForwardShadowLights(State(), &record, none));
        // With true here, a directional light's new map can be turned into a screen-space mask
        // when the graphics setting allows it.
        RenderForwardShadowMap(State(), record, true, GetGlobalPassContext());
        ReleaseForwardShadowCasterData(&record, none);
        return record;
    }

    // Declared first, so it is in place before the members below are constructed and is destroyed
    // after them.
    ScopedRenderTextureCaps caps;
    Camera* camera = nullptr;
    CameraCullingOutput output;
    ShadowCache cache;
    FakeShadowMaps maps;
    GraphicsSettings* settings = nullptr;
};

// Covers the gathering step alone: which lights earn a record, and how the boxes of several
// receivers merge into one.
TEST_F(ForwardShadowsTest, PointLightsBeyondTheShadowDistanceGetNoRecordAndReceiversGrowTheirLightsBounds)
{
    // Room for three lights keeps the references below valid while further ones are added.
    output.activeLights.Reserve(3);
    const ActiveLight& far = AddLight(kLightPoint, {0, 0, 30}, 2.0f, 1);
    const ActiveLight& near = AddLight(kLightPoint, {0, 0, 21}, 2.0f, 2);
    const ActiveLight& sun = AddLight(kLightDirectional, {0, 0, 500}, 0.0f, 3);
    ForwardShadowLights records(kMemTempAlloc);
    // The boxes are centre and half-size. The first spans (-1, -1, 9) to (1, 1, 11), the second
    // (3, -2, 11) to (5, 2, 13), so their union runs from (-1, -2, 9) to (5, 2, 13).
    const AABB first{{0, 0, 10}, {1, 1, 1}}, second{{4, 0, 12}, {1, 2, 1}};
    for (const ActiveLight* light : {&far, &near, &sun})
    {
        // The second call for a light must widen the record made by the first. Four accepted calls
        // therefore end in two records, in the order the lights were first seen.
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
        // Gathering fills in bounds only; no map has been attached yet.
        EXPECT_FALSE(record.HasShadow());
    }
}

// The result of preparing speaks for the main light, while additional lights are still culled and
// keep their casters when the main one is dropped.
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
    // The main light is left out on purpose, so its culling returns null.
    maps.withCasters = {&other};

    EXPECT_FALSE(PrepareForwardShadowLights(State(), &record, additional));
    ASSERT_EQ(maps.culled.size(), 2u);
    // The receiver box has half-size 1 and reaches culling grown by 0.01 around an unchanged
    // centre. The main light is culled first, hence index 0.
    EXPECT_NEAR(maps.culled[0].m_Extent.x, 1.01f, 1e-6f);
    EXPECT_EQ(maps.culled[0].m_Center, Vector3f(0, 0, 10));
    EXPECT_EQ(record.casters, nullptr);
    ASSERT_NE(additional[0].casters, nullptr);
    // Has to cope with a main record whose casters are null. It also resets the pointers it frees,
    // so a record does not keep a dangling one.
    ReleaseForwardShadowCasterData(&record, additional);
    EXPECT_EQ(additional[0].casters, nullptr);
}

TEST_F(ForwardShadowsTest, AShadowMapDrawnOnceIsCachedAndTheNextCallOfTheCameraSamplesItWithoutDrawing)
{
    const ActiveLight& light = AddLight(kLightPoint, {0, 0, 5}, 4.0f, 7);
    maps.withCasters = {&light};
    ShaderPassContext& context = GetGlobalPassContext();
    // Runs one whole pass with a fresh record, so anything the second pass knows about the first
    // must have come from the cache.
    const auto call = [&]
    {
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
    // Still one: a cached map spares the caster culling as well as the drawing, yet preparing
    // reports success.
    EXPECT_EQ(maps.culled.size(), 1u);
    EXPECT_EQ(second.shadowTexture, first.shadowTexture);
    // The cache has to restore the split data together with the texture, since the renderer that
    // filled it did not run this time.
    EXPECT_EQ(second.splits[0], (Vector4f{1, 2, 3, 4}));
    // The texel offsets of the 64 x 32 map.
    int32_t index = -1;
    ASSERT_TRUE(FindBuiltinVector("_ShadowOffsets3", &index));
    // Half a texel in each direction: 0.5 / 64 = 0.0078125 across and 0.5 / 32 = 0.015625 down.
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
    // The first run ends by rebuilding the names, so the second is the one that would fail if an
    // ID from before the rebuild were still in use. The light keeps its instance ID, so the cache
    // can serve that second run.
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
        // Also runs after the last pass, so the fixture is torn down with the names initialised.
        InitializeShaderPropertyNames();
    }
}

TEST_F(ForwardShadowsTest, ADirectionalLightsNewMapIsCollectedIntoTheScreenSpaceMaskThatTheCacheThenServes)
{
    settings->GetShaderSettings().useScreenSpaceShadows = true;
    ActiveLight& sun = AddLight(kLightDirectional, {0, 0, 0}, 0.0f, 9);
    SharedLightData& data = *sun.light;
    // Set after AddLight has run Precalc, directly in the field from which the expected
    // "_LightColor0" comes.
    data.vertexLight.color = ColorRGBAf{0.5f, 0.25f, 1, 1};
    maps.withCasters = {&sun};
    // The baseline before any drawing. The map adds one, its release takes one away and the mask
    // adds one, for a net gain of one.
    const size_t taken = GetRenderBufferManager()->GetTakenCount();

    const ForwardShadowLight first = DrawShadow(sun);
    ASSERT_EQ(maps.collections.size(), 1u);
    const FakeShadowMaps::Collection& collected = maps.collections[0];
    ASSERT_NE(first.shadowTexture, nullptr);
    // The record must hold the mask and not the map it was collected from; the width of 128
    // confirms it.
    EXPECT_NE(first.shadowTexture, collected.map);
    EXPECT_EQ(first.shadowTexture->GetDataWidth(), 128);
    EXPECT_TRUE(first.data.screenSpace);
    // The map went back to the pool; only the mask is held, by the cache.
    EXPECT_EQ(GetRenderBufferManager()->GetTakenCount(), taken + 1);
    ASSERT_NE(cache.Find(9), nullptr);
    EXPECT_EQ(cache.Find(9)->texture, first.shadowTexture);
    // What the collection sampled: the map, the light's colour, the cascades.
    EXPECT_EQ(collected.boundMap, collected.mapID);
    EXPECT_EQ(collected.lightColor, (Vector4f{0.5f, 0.25f, 1, 1}));
    EXPECT_EQ(collected.splitsFar, (Vector4f{10, 20, 30, 40}));
    // Near and far ends are the same five distances shifted by one: cascade 1 runs from 10 to 20.
    EXPECT_EQ(BuiltinVector("_LightSplitsNear"), (Vector4f{0, 10, 20, 30}));
    EXPECT_EQ(BuiltinVector("orvel_ShadowSplitSpheres0"), (Vector4f{1, 2, 3, 4}));
    EXPECT_EQ(BuiltinVector("orvel_ShadowSplitSqRadii"), (Vector4f{4, 0, 0, 9}));
    const Vector4f scales = BuiltinVector("orvel_ShadowCascadeScales");
    // The scales are the inverse of the matrices' x scales: 1 / 0.5 = 2 for cascade 1 and 1 /
    // 0.125 = 8 for cascade 3.
    EXPECT_NEAR(scales.y, 2.0f, 1e-5f);
    EXPECT_NEAR(scales.w, 8.0f, 1e-4f);
    int32_t matrix = -1;
    ASSERT_TRUE(FindBuiltinMatrix("_World2Shadow3", &matrix));
    EXPECT_EQ(GetGfxDevice().GetBuiltinParamValues().GetMatrix(matrix).Get(0, 0), 0.125f);
    EXPECT_FALSE(GetGlobalPassContext().keywords.IsEnabled(12)) << "four cascades: no SHADOWS_SINGLE_CASCADE";

    // A later call of the camera takes the cached mask without collecting again.
    const ForwardShadowLight second = DrawShadow(sun);
    EXPECT_EQ(maps.collections.size(), 1u);
    EXPECT_EQ(second.shadowTexture, first.shadowTexture);
    // The flag must be cached beside the texture; otherwise a mask would be taken for an ordinary
    // map on reuse.
    EXPECT_TRUE(second.data.screenSpace);
}

// Three cases must not attempt a collection at all. The fourth attempts one, gets null and has to
// fall back to the map it already drew.
TEST_F(ForwardShadowsTest, WithoutTheScreenSpaceSettingOrAMaskOrForOtherLightsTheRecordKeepsItsMap)
{
    const struct
    {
        const char* what;
        bool screenSpaceSetting;
        int32_t lightType;
        bool collects;
        // Expected number of attempts, not of masks obtained.
        size_t collections;
    } cases[] = {
        {"setting off", false, kLightDirectional, true, 0},
        {"point light", true, kLightPoint, true, 0},
        {"spot light", true, kLightSpot, true, 0},
        {"no mask had", true, kLightDirectional, false, 1},
    };
    output.activeLights.Reserve(std::size(cases));
    // Every case gets its own instance ID, 21 to 24, so none is served from the map cached by the
    // case before it.
    int32_t id = 20;
    for (const auto& c : cases)
    {
        settings->GetShaderSettings().useScreenSpaceShadows = c.screenSpaceSetting;
        maps.collects = c.collects;
        maps.collections.clear();
        const ActiveLight& light = AddLight(c.lightType, {0, 0, 5}, 4.0f, ++id);
        maps.withCasters = {&light};
        const ForwardShadowLight record = DrawShadow(light);
        EXPECT_EQ(maps.collections.size(), c.collections) << c.what;
        ASSERT_NE(record.shadowTexture, nullptr) << c.what;
        // The width tells the textures apart: 64 for the map, 128 for a mask.
        EXPECT_EQ(record.shadowTexture->GetDataWidth(), 64) << c.what << ": the map itself";
        EXPECT_FALSE(record.data.screenSpace) << c.what;
        ASSERT_NE(cache.Find(id), nullptr) << c.what;
        // The fallback is cached too, so the cache and the record must agree on the plain map.
        EXPECT_EQ(cache.Find(id)->texture, record.shadowTexture) << c.what;
    }
}
} // namespace
