/*
 * Checks which lights each culled renderer lists, in what order, and that the lists do not depend
 * on whether a job queue exists. A case makes light blocks, CullLights turns them into
 * ActiveLights, CulledSet turns test renderers into culled records, and ListLights schedules the
 * listing and waits for it. Entries hold indices into the active lights, so the lights must be
 * culled first and left unchanged while the lists are read. The last part repeats this with
 * materials on a device with deferred shading, where a renderer may get no entries.
 */
#include "Runtime/Lighting/LightShaderParameters.h"
#include "Runtime/Lighting/ObjectLightLists.h"

#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Tests/Runtime/Camera/TestRenderer.h"
#include "Tests/Runtime/Lighting/LightCullingTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace
{
using namespace LightCullingTesting;

// Visible renderers as culling leaves them, with the renderers they stand for.
class CulledSet
{
public:
    TestRenderer& Add(const AABB& bounds, uint32_t layer = 0)
    {
        // Each renderer has its own allocation, so the returned reference stays valid when later
        // calls make the vector grow.
        m_Owned.push_back(std::make_unique<TestRenderer>(bounds, layer));
        return *m_Owned.back();
    }
    std::vector<CulledRenderer>& Records()
    {
        // Rebuilt on each call: settings changed on a renderer show up only in records made
        // afterwards, and flags written into earlier records are lost. The returned reference is
        // to the member, so callers that need those flags keep it instead of asking twice.
        m_Records.clear();
        for (const std::unique_ptr<TestRenderer>& renderer : m_Owned)
        {
            renderer->UpdateTransformInfo();
            CulledRenderer record;
            record.renderer = renderer.get();
            record.layer = renderer->GetLayer();
            record.worldMatrix = renderer->GetWorldMatrix();
            record.worldBounds = renderer->GetWorldBounds();
            record.localBounds = renderer->GetLocalBounds();
            m_Records.push_back(record);
        }
        return m_Records;
    }

private:
    std::vector<std::unique_ptr<TestRenderer>> m_Owned;
    std::vector<CulledRenderer> m_Records;
};

void ListLights(std::vector<CulledRenderer>& records, const ActiveLights& active, ObjectLightLists& lists,
                int32_t renderPath = 1)
{
    JobFence fence;
    ScheduleObjectLightLists(fence, renderPath, records.data(), int32_t(records.size()), active,
                             LightProbeAvailability(), lists);
    // The job works through the pointers passed above, so the wait has to end before the caller
    // looks at records or lists, or lets them go.
    SyncFence(fence);
}

void CullLights(const LightBlocks& blocks, const TestLightCamera& camera, ActiveLights& active)
{
    const std::vector<SharedLightData*> lights = blocks.Pointers();
    CullCameraLights(lights.data(), int32_t(lights.size()), camera.data, active);
}

// Centre, then half size: the box covers z from 9 to 11, which the light distances in the cases
// below are measured against.
const AABB kAtTen{{0, 0, 10}, {1, 1, 1}};

TEST(ObjectLightListsTest, ImportanceOrdersEachList)
{
    struct Light
    {
        int32_t type;
        Vector3f position;
        float intensity;
        int32_t renderMode;
        bool shadows;
    };
    struct Case
    {
        const char* what;
        std::vector<Light> lights;
        // These count active lights, not lights as declared. Culling puts the main directional
        // light first, so in the second and third cases index 0 is the light declared second.
        std::vector<int32_t> order; // active-light indices, most important first
        std::vector<float> importance;
    };
    // Expected importance is the intensity, times 16 for a shadowed directional light or times the
    // distance attenuation for a local one, plus 1000 for render mode 1 or minus 1000 for mode 2.
    // So 0.1 becomes 1000.1, 8 becomes -992 and a shadowed 0.5 becomes 8. The point light 3 above
    // the centre, with range 5, keeps 0.1.
    const Case cases[] = {
        {"render mode 1 before a far brighter mode 0",
         {{kLightDirectional, {}, 8, 0, false}, {kLightDirectional, {}, 0.1f, 1, false}},
         {1, 0},
         {1000.1f, 8}},
        {"render mode 2 after a dim mode 0",
         {{kLightDirectional, {}, 8, 2, false}, {kLightDirectional, {}, 0.1f, 0, false}},
         {0, 1},
         {0.1f, -992}},
        {"a shadowed directional light of 0.5 counts 8, before an unshadowed one of 1",
         {{kLightDirectional, {}, 1, 0, false}, {kLightDirectional, {}, 0.5f, 0, true}},
         {0, 1},
         {8, 1}},
        {"local lights fade with distance from the renderer's centre",
         {{kLightDirectional, {}, 0.5f, 0, false},
          {kLightPoint, {0, 0, 10}, 1, 0, false},
          {kLightPoint, {0, 3, 10}, 1, 0, false}},
         {1, 0, 2},
         {1, 0.5f, 0.1f}},
    };
    const TestLightCamera camera;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LightBlocks blocks;
        for (const Light& light : c.lights)
        {
            SharedLightData& block =
                blocks.Make(light.type, light.position, {0, -1, 0}, 5.0f, light.intensity);
            block.m_RenderMode = light.renderMode;
            block.m_Shadows.m_Type = light.shadows ? 1 : 0;
        }
        ActiveLights active;
        CullLights(blocks, camera, active);
        CulledSet set;
        set.Add(kAtTen);
        ObjectLightLists lists;
        ListLights(set.Records(), active, lists);
        ASSERT_EQ(lists.offsets.size(), 2u);
        ASSERT_EQ(lists.offsets[1], int32_t(c.order.size()));
        for (size_t i = 0; i < c.order.size(); ++i)
        {
            EXPECT_EQ(lists.entries[i].lightIndex, c.order[i]) << i;
            // Floats near 1000 are about 0.00006 apart, so a much tighter tolerance would leave no
            // room for rounding in the 1000.1 case.
            EXPECT_NEAR(lists.entries[i].importance, c.importance[i], 1e-4f) << i;
        }
    }
}

TEST(ObjectLightListsTest, OnlyLightsThatReachARendererAreListed)
{
    struct Case
    {
        const char* what;
        std::function<void(LightBlocks&)> light;
        std::function<void(TestRenderer&)> renderer;
        size_t entries;
        bool offScreenLights;
    };
    // Marks a light as baked and real-time: a renderer with a lightmap already has its light and
    // must not list it again, while one without still needs it.
    const auto mixed = [](SharedLightData& light)
    {
        light.m_ActuallyLightmapped = true;
        light.m_Lightmapping = 1;
    };
    const auto none = [](TestRenderer&) {};
    const Case cases[] = {
        {"layer 8 and a mask without bit 8",
         [](LightBlocks& b) { b.Make(kLightDirectional, {}).m_CullingMask = ~(1u << 8); },
         [](TestRenderer& r) { r.SetLayer(8); }, 0, false},
        {"layer 8 and a mask with bit 8",
         [](LightBlocks& b) { b.Make(kLightDirectional, {}).m_CullingMask = 1u << 8; },
         [](TestRenderer& r) { r.SetLayer(8); }, 1, false},
        {"a lightmapped renderer and a baked and real-time light",
         [&](LightBlocks& b) { mixed(b.Make(kLightDirectional, {})); },
         [](TestRenderer& r) { r.SetLightmapIndex(0); }, 0, false},
        {"a renderer without lightmap and a baked and real-time light",
         [&](LightBlocks& b) { mixed(b.Make(kLightDirectional, {})); }, none, 1, false},
        {"lightmap index 0xFFFE is no lightmap",
         [&](LightBlocks& b) { mixed(b.Make(kLightDirectional, {})); },
         [](TestRenderer& r) { r.SetLightmapIndex(0xFFFE); }, 1, false},
        {"a lightmapped renderer and a real-time light",
         [](LightBlocks& b) { b.Make(kLightDirectional, {}); },
         [](TestRenderer& r) { r.SetLightmapIndex(3); }, 1, false},
        {"a point light short of the renderer",
         [](LightBlocks& b) {
             // The box ends at z 11, 3 away from the light: 2.9 falls short and the 3.1 of the
             // next case reaches it.
             b.Make(kLightPoint, {0, 0, 14}, {}, 2.9f);
         },
         none, 0, false},
        {"a point light touching the renderer",
         [](LightBlocks& b) {
             b.Make(kLightPoint, {0, 0, 14}, {}, 3.1f);
         },
         none, 1, false},
        {"a spot light shining on the renderer",
         [](LightBlocks& b) {
             b.Make(kLightSpot, {0, 0, 5}, {0, 0, 1}, 10);
         },
         none, 1, false},
        {"a spot light whose box meets the renderer but not its cone",
         [](LightBlocks& b) {
             // The part of the box nearest the cone is at x 1, z 11: 2 to the side and 1 ahead of
             // the light, about 63 degrees off its axis.
             b.Make(kLightSpot, {3, 0, 10}, {0, 0, 1}, 10);
         },
         none, 0, false},
        {"a spot light shining away",
         [](LightBlocks& b) {
             b.Make(kLightSpot, {0, 0, 12}, {0, 0, 1}, 10);
         },
         none, 0, false},
    };
    const TestLightCamera camera;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LightBlocks blocks;
        c.light(blocks);
        ActiveLights active;
        CullLights(blocks, camera, active);
        // The light must have survived camera culling; otherwise an empty list would say nothing
        // about the listing itself.
        ASSERT_EQ(active.lights.size(), 1u);
        CulledSet set;
        c.renderer(set.Add(kAtTen));
        ObjectLightLists lists;
        std::vector<CulledRenderer>& records = set.Records();
        ListLights(records, active, lists);
        ASSERT_EQ(lists.offsets.size(), 2u);
        EXPECT_EQ(lists.offsets[0], 0);
        EXPECT_EQ(size_t(lists.offsets[1]), c.entries);
        EXPECT_EQ(records[0].offScreenLights != 0, c.offScreenLights);
    }
}

TEST(ObjectLightListsTest, OffScreenLightsThatReachARendererAreFlagged)
{
    const TestLightCamera camera;
    LightBlocks blocks;
    blocks.Make(kLightPoint, camera.OutsideLeft(3.0f, 20.0f)); // off screen, fade 0.5
    blocks.Make(kLightPoint, {0, 0, 20});
    ActiveLights active;
    CullLights(blocks, camera, active);
    ASSERT_EQ(active.offScreenPointCount, 1);
    CulledSet set;
    set.Add(AABB{camera.OutsideLeft(1.5f, 20.0f), {0.5f, 0.5f, 0.5f}}); // between the two lights' reach
    set.Add(AABB{{0, 0, 20}, {0.5f, 0.5f, 0.5f}});
    std::vector<CulledRenderer>& records = set.Records();
    // Both flags start set, so the pass has to clear the second one and not just leave it alone.
    records[0].offScreenLights = records[1].offScreenLights = 1;
    ObjectLightLists lists;
    ListLights(records, active, lists);
    ASSERT_EQ(lists.offsets.size(), 3u);
    EXPECT_EQ(records[0].offScreenLights, 1);
    EXPECT_EQ(records[1].offScreenLights, 0) << "cleared: only the visible light reaches it";
    // The visible light has index 0 although it was made second, because here it comes before the
    // off-screen one among the active lights.
    EXPECT_EQ(lists.entries[size_t(lists.offsets[1])].lightIndex, 0);
}

TEST(ObjectLightListsTest, WithoutLightsEveryListIsEmpty)
{
    ActiveLights active;
    CulledSet set;
    set.Add(kAtTen);
    set.Add(kAtTen);
    ObjectLightLists lists;
    // A leftover entry from an earlier use must be gone afterwards, and two renderers still need
    // three offsets, all 0.
    lists.entries.push_back(ObjectLightEntry{7, 1.0f});
    ListLights(set.Records(), active, lists);
    EXPECT_TRUE(lists.entries.empty());
    EXPECT_EQ(std::vector<int32_t>(lists.offsets.begin(), lists.offsets.end()),
              (std::vector<int32_t>{0, 0, 0}));
}

// Every renderer's lights found the slow way: each light's importance, then a full sort.
std::vector<std::vector<int32_t>> BruteForceLists(const std::vector<CulledRenderer>& records,
                                                  const ActiveLights& active)
{
    std::vector<std::vector<int32_t>> lists;
    for (const CulledRenderer& record : records)
    {
        std::vector<std::pair<float, int32_t>> found;
        const uint32_t layerBit = 1u << record.renderer->GetLayer();
        // Off-screen lights are not skipped: like visible ones they take a place in the lists.
        for (int32_t i = 0; i < int32_t(active.lights.size()); ++i)
        {
            const ActiveLight& light = active.lights[size_t(i)];
            if ((light.cullingMask & layerBit) == 0)
                continue;
            float importance = light.importance;
            if (light.type == kLightDirectional)
            {
                importance *= light.light->m_Shadows.m_Type != 0 ? 16.0f : 1.0f;
            }
            else
            {
                const Vector3f position(light.positionAndRange.x, light.positionAndRange.y,
                                        light.positionAndRange.z);
                const float range = light.positionAndRange.w;
                // Reach is judged by the nearest point of the box, and a light that just touches
                // it counts, since only a larger distance is skipped.
                if (PointToAABBSqrDistance(position, record.worldBounds) > range * range)
                    continue;
                // The fade uses the box centre instead, so a light can reach a renderer by its
                // edge while the centre lies beyond the range.
                importance *=
                    LightAttenuationForDistance(SqrMagnitude(record.worldBounds.m_Center - position), range);
            }
            // The bias is added after the attenuation, so distance cannot shrink it: with
            // intensities this small, a far light of mode 1 still beats a near one of mode 0.
            found.emplace_back(importance + GetLightImportanceBias(light.renderMode), i);
        }
        // std::sort leaves the order of equal importances open; the comparison with the real lists
        // relies on the random intensities keeping them apart.
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<int32_t> indices;
        for (const auto& [importance, index] : found)
            indices.push_back(index);
        lists.push_back(indices);
    }
    return lists;
}

// Point and directional lights only, so the box-against-sphere test is the whole question.
TEST(ObjectLightListsThreaded, ListsOfManyRenderersMatchTheSlowWayAloneAndOnTheWorkers)
{
    const TestLightCamera camera;
    LightBlocks blocks;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-15.0f, 15.0f), unit(0.0f, 1.0f);
    for (int i = 0; i < 24; ++i)
    {
        SharedLightData& light =
            blocks.Make(i % 8 == 0 ? kLightDirectional : kLightPoint,
                        {coordinate(random), coordinate(random), coordinate(random) + 25.0f}, {0, -1, 0},
                        3.0f + 6.0f * unit(random), 0.2f + unit(random));
        // The first test wins: index 0 divides by both 5 and 7 and gets mode 1, while 7, 14 and 21
        // get mode 2.
        light.m_RenderMode = i % 5 == 0 ? 1 : (i % 7 == 0 ? 2 : 0);
        // Mask 0x1 is layer 0 alone. Renderers alternate between layers 0 and 1, so every third
        // light can appear in only half of the lists.
        light.m_CullingMask = i % 3 == 0 ? 0x1u : 0xFFFFFFFFu;
    }
    ActiveLights active;
    CullLights(blocks, camera, active);
    CulledSet set;
    for (int i = 0; i < 2000; ++i)
        set.Add(
            AABB{{coordinate(random), coordinate(random), coordinate(random) + 25.0f}, {0.5f, 0.5f, 0.5f}},
            uint32_t(i % 2));
    std::vector<CulledRenderer>& records = set.Records();
    const auto lists = [&]
    {
        ObjectLightLists out;
        ListLights(records, active, out);
        std::vector<std::vector<int32_t>> perRenderer;
        // Adding 1 to r, instead of taking 1 from the size, makes an empty offsets array give no
        // lists rather than wrap below zero.
        for (size_t r = 0; r + 1 < out.offsets.size(); ++r)
        {
            std::vector<int32_t> indices;
            for (int32_t e = out.offsets[r]; e < out.offsets[r + 1]; ++e)
                indices.push_back(out.entries[size_t(e)].lightIndex);
            perRenderer.push_back(indices);
        }
        return perRenderer;
    };
    const auto alone = lists();
    CreateJobQueue();
    const auto workers = lists();
    DestroyJobQueue();
    ASSERT_EQ(alone.size(), records.size());
    EXPECT_EQ(alone, workers);
    EXPECT_EQ(alone, BruteForceLists(records, active));
    size_t total = 0;
    for (const auto& list : alone)
        total += list.size();
    EXPECT_GT(total, records.size()) << "a scene where renderers get several lights";
}
} // namespace

namespace
{
using namespace ShaderAssetTesting;

// Both passes share the same two programs and differ in their LightMode tag. There is no light
// pre-pass pass, which the path 2 case relies on.
const char* kDeferredSource = R"(Shader "Tests/Deferred" {
SubShader { Pass { Tags { "LightMode" = "Deferred" }
Program "vp" { SubProgram "gles3 " { GpuProgramIndex 0 } }
Program "fp" { SubProgram "gles3 " { GpuProgramIndex 1 } } }
Pass { Tags { "LightMode" = "ForwardBase" }
Program "vp" { SubProgram "gles3 " { GpuProgramIndex 0 } }
Program "fp" { SubProgram "gles3 " { GpuProgramIndex 1 } } } } })";

// On a device with deferred shading, which keeps the shader's deferred pass.
class ObjectLightListsDeferredTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        // The capability has to be on before DeferredMaterial loads a shader, or the deferred pass
        // would not be kept.
        GetGraphicsCaps().hasDeferredShading = true;
        // Renderers without materials list through the default material: the
        // fixture destroys it with the rest.
        Keep(Orvel::Material::GetDefault());
    }
    void TearDown() override
    {
        GetGraphicsCaps().hasDeferredShading = m_Deferred;
        ShaderAssetTest::TearDown();
    }
    Orvel::Material* DeferredMaterial(int32_t queue)
    {
        const std::vector<uint8_t> blob = ShaderBlobWriter::LayOut(FlatRecords());
        Shader* shader = LoadShader(
            StoredShaderBytes(kDeferredSource, uint32_t(blob.size()), ShaderBlobWriter::Compress(blob)));
        Orvel::Material* material = Keep(Orvel::Material::CreateMaterial(shader, 0));
        material->SetCustomRenderQueue(queue);
        return material;
    }
    // Read while the fixture is constructed, which googletest does before SetUp, so TearDown
    // restores the value from before the test.
    bool m_Deferred = GetGraphicsCaps().hasDeferredShading;
};

TEST_F(ObjectLightListsDeferredTest, TheDeferredPathListsOnlyWhatItCannotLight)
{
    ASSERT_GE(
        DeferredMaterial(-1)->GetShader()->GetRuntimeShader()->pathSubShaders[Vesperine::kRenderPathDeferred],
        0)
        << "the shader has its deferred pass";
    const int32_t opaque = DeferredMaterial(-1)->GetInstanceID();
    const int32_t transparent = DeferredMaterial(3000)->GetInstanceID();
    const TestLightCamera camera;
    LightBlocks blocks;
    blocks.Make(kLightDirectional, {});
    ActiveLights active;
    CullLights(blocks, camera, active);
    struct Case
    {
        const char* what;
        int32_t renderPath;
        std::vector<int32_t> materials;
        size_t entries;
    };
    // One directional light reaches the renderer, so a list has one entry or none. It is empty
    // only on path 3 when the material is opaque and has the deferred pass; a single transparent
    // material among several is enough to bring the light back.
    const Case cases[] = {
        {"deferred: an opaque renderer with the deferred pass", 3, {opaque}, 0},
        {"deferred: a transparent material", 3, {transparent}, 1},
        {"deferred: one transparent material of two", 3, {opaque, transparent}, 1},
        {"deferred: no material is the default material", 3, {}, 1},
        {"light pre-pass: the shader lacks its pass", 2, {opaque}, 1},
        {"forward lists everything", 1, {opaque}, 1},
        {"vertex-lit lists everything", 0, {opaque}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CulledSet set;
        set.Add(kAtTen).SetMaterials(c.materials);
        ObjectLightLists lists;
        ListLights(set.Records(), active, lists, c.renderPath);
        ASSERT_EQ(lists.offsets.size(), 2u);
        EXPECT_EQ(size_t(lists.offsets[1] - lists.offsets[0]), c.entries);
    }
}
} // namespace
