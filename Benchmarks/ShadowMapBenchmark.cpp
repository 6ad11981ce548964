// Shadow-caster culling of 100,000 renderers for one light, a directional
// and a spot light, as a camera's light culling schedules it: the light's
// caster planes, then jobs over blocks of 4096 nodes (frustum range, caster
// list and, for the spot light, its view) with a combine step per list.
//
// Jobs: with no job queue (every block on the calling thread), and on the
// engine's workers (1, 2, 4, 8 or all of them; real time). Peer: the plain
// form of the same tests on one thread, the filters run one after the
// other over the whole list.
//
// The renderers stand around and ahead of a camera at the origin looking
// along +z (60 degrees, shadows to 150), in random order.
#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Camera/Culling/SceneNode.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/ShadowCulling.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Math/Frustum.h"
#include "Runtime/Math/Quaternionf.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace
{
constexpr int32_t kRenderers = 100000;

// A unit box where it stands: the spot light's test reads its matrix and local bounds.
class BenchRenderer : public BaseRenderer
{
public:
    explicit BenchRenderer(const Vector3f& position) : BaseRenderer(kRendererDefault)
    {
        m_WorldMatrix.SetTranslate(position);
        m_LocalBounds = AABB{{0, 0, 0}, {1, 1, 1}};
        m_WorldBounds = AABB{position, {1, 1, 1}};
    }
    void Render(int32_t, const ChannelAssigns&) override {}
    uint32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    PPtr<Orvel::Material> GetMaterial(int32_t) const override { return {}; }
    void UpdateTransformInfo() override {}
};

struct CasterBench
{
    CasterBench()
    {
        std::mt19937 random(131);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        for (int32_t i = 0; i < kRenderers; ++i)
        {
            const Vector3f position(200 * unit(random), 60 * unit(random), 175 + 225 * unit(random));
            renderers.push_back(std::make_unique<BenchRenderer>(position));
            SceneNode node;
            node.renderer = renderers.back().get();
            nodes.push_back(node);
            bounds.push_back(AABB{position, {1, 1, 1}});
        }
        scene.renderers[kDynamicRenderers] = RendererCullData{nodes.data(), bounds.data(), kRenderers};

        Matrix4x4f projection, view;
        projection.SetPerspective(60, 1, 0.3f, 1000);
        view.SetScale(Vector3f(1, 1, -1));
        range.worldToClip = projection * view;
        InvertMatrix4x4Full(range.worldToClip, range.clipToWorld);
        range.projection = projection;
        range.viewDirection = Vector3f(0, 0, 1);
        range.nearClip = 0.3f;
        range.farClip = 1000.0f;
        range.shadowDistance = 150.0f;
        range.distanceOverFar = 0.15f;
        ExtractProjectionPlanes(range.worldToClip, range.shadowPlanes);
        range.shadowPlanes[5] = Plane{{0, 0, -1}, 150.0f};
        range.scene = &scene;
    }

    std::vector<std::unique_ptr<BenchRenderer>> renderers;
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    CullingParameters scene;
    ShadowCullData range;
};

CasterBench& Bench()
{
    static std::unique_ptr<CasterBench> bench;
    if (!bench)
        bench = std::make_unique<CasterBench>();
    return *bench;
}

// One active record of a shadowed light of the type.
struct BenchLight
{
    explicit BenchLight(int32_t type)
    {
        SharedLightData* block = SharedLightData::Create(kMemVertexData);
        block->Reset();
        block->m_Type = type;
        block->m_Range = 120.0f;
        block->m_SpotAngle = 80.0f;
        block->m_Shadows.m_Type = 1;
        const Vector3f forward = type == kLightSpot ? Vector3f(0, -1, 0.3f) : Vector3f(0.3f, -1, 0.4f);
        Quaternionf rotation;
        LookRotationToQuaternion(Normalize(forward), Vector3f(1, 0, 0), rotation);
        block->localToWorld.SetTRS(Vector3f(0, 40, 80), rotation, Vector3f(1, 1, 1));
        InvertMatrix4x4Full(block->localToWorld, block->worldToLocal);
        block->Precalc();
        ActiveLight& record = lights.EmplaceBack();
        record.light = block; // the creation reference
        record.type = type;
        record.hasShadowsInView = true;
        record.positionAndRange = Vector4f{0, 40, 80, block->m_Range};
    }
    ActiveLights lights;
};

void RunJobs(benchmark::State& state, int32_t type)
{
    BenchLight light(type);
    const CasterBench& bench = Bench();
    int32_t kept = 0;
    for (auto _ : state)
    {
        ScheduleShadowCasterCulling(light.lights, bench.range);
        WaitForShadowCasterCulling(light.lights);
        ActiveLight& record = light.lights.lights[0];
        kept = record.shadowedLight->output.visible[kDynamicRenderers].size;
        OrvelDelete(record.shadowedLight, kMemTempJobAlloc);
        record.shadowedLight = nullptr;
    }
    state.counters["kept"] = float(kept);
}

// Workers: -1 none (every block on this thread), 0 the engine's count.
void CasterCullingJobs(benchmark::State& state)
{
    const int64_t workers = state.range(1);
    if (workers > 0)
        CreateJobQueueWithWorkers(uint32_t(workers));
    else if (workers == 0)
        CreateJobQueue();
    state.counters["workers"] = float(GetJobQueueThreadCount());
    RunJobs(state, int32_t(state.range(0)));
    if (workers >= 0)
        DestroyJobQueue();
}

void CasterCullingPlainLoop(benchmark::State& state)
{
    BenchLight light(int32_t(state.range(0)));
    const CasterBench& bench = Bench();
    ActiveLight& record = light.lights.lights[0];
    ShadowedLight shadowed;
    shadowed.parameters.culling = bench.scene;
    PrepareLightShadowCulling(record, bench.range, shadowed);
    Plane spotPlanes[6];
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));
    shadowed.spot.projection.SetPerspectiveCotan(record.light->spotCotangent, 0.0001f, record.light->m_Range);
    shadowed.spot.view = flip * record.light->worldToLocal;
    ExtractProjectionPlanes(shadowed.spot.projection * shadowed.spot.view, spotPlanes);
    shadowed.spot.planes = spotPlanes;
    shadowed.spot.planeCount = 6;
    std::vector<int32_t> storage(kRenderers);
    int32_t kept = 0;
    for (auto _ : state)
    {
        std::iota(storage.begin(), storage.end(), 0);
        IndexList list{storage.data(), kRenderers, kRenderers};
        FrustumCullList(bench.bounds.data(), shadowed.parameters.culling, list);
        ShadowCasterList(bench.nodes.data(), bench.bounds.data(), shadowed.parameters, list);
        if (record.type == kLightSpot)
            SpotLightCasterList(bench.nodes.data(), bench.bounds.data(), shadowed.parameters, shadowed.spot,
                                list);
        kept = list.size;
        benchmark::DoNotOptimize(storage.data());
    }
    state.counters["kept"] = float(kept);
}
} // namespace

BENCHMARK(CasterCullingPlainLoop)->Arg(kLightDirectional)->Arg(kLightSpot)->ArgName("type");
BENCHMARK(CasterCullingJobs)
    ->ArgsProduct({{kLightDirectional, kLightSpot}, {-1, 1, 2, 4, 8, 0}})
    ->ArgNames({"type", "workers"})
    ->UseRealTime();
