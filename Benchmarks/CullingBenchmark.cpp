// Scene culling of 10k and 100k renderers, half of them visible, on layers
// 0-7 with layer 3 masked out, in random order.
//
// Packed: the scene culler (layer test, then four planes per step) on one
// thread and on the engine's job workers (all of them, or 1, 2, 4 or 8, to
// see how the cull scales with the workers it gets). Peer: the plain form of the same
// work on one thread: each node's layer against the mask, then its box
// against the six planes one by one, stopping at the first that rejects.
// Figures are per object (the "per_object" counter, seconds).
//
// Whole cull: Camera::Cull of a camera over 10k renderers of the renderer
// scene (placed and masked like the packed scene, no script callbacks), on
// one thread, against the packed filters alone over the same scene: the
// difference is the cost of filling the parameters and gathering the records.
// Sized whole cull: the same camera over the first N of those renderers, on
// one thread and with the engine's job workers (real time), which shows
// where handing the cull to workers starts to pay.
//
// Between iterations, untimed, a run of random branches stands for the rest
// of a frame: without it the branch predictor learns a 10k scene's
// outcomes by heart over repeated iterations, which no frame allows.
#include "Benchmarks/Support/BenchmarkEngineClasses.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/Culling/SceneNode.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Lighting/RendererCulling.h"
#include "Runtime/Math/Frustum.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Startup/IncludedClasses.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
class BenchRenderer : public BaseRenderer
{
public:
    BenchRenderer() : BaseRenderer(kRendererDefault) {}
    void Render(int32_t, const ChannelAssigns&) override {}
    uint32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    PPtr<Orvel::Material> GetMaterial(int32_t) const override { return {}; }
    void UpdateTransformInfo() override {}
};

struct BenchScene
{
    BenchRenderer renderer;
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    CullingParameters parameters;
    int32_t expectedVisible = 0;

    explicit BenchScene(int32_t count)
    {
        Matrix4x4f projection;
        projection.SetPerspective(60, 1, 0.3f, 1000);
        Plane planes[6];
        ExtractProjectionPlanes(projection, planes);
        parameters.SetCullingPlanes(planes, 6);
        parameters.cullingMask = ~(1u << 3);

        std::mt19937 random(1);
        std::uniform_real_distribution<float> unit(0, 1);
        const float slope = std::tan(3.14159265f / 6);
        for (int32_t i = 0; i < count; ++i)
        {
            // Half inside the frustum; the rest beyond one of its six sides in turn.
            const float z = -10 - 880 * unit(random);
            const float reach = slope * -z * 0.8f;
            Vector3f centre((2 * unit(random) - 1) * reach, (2 * unit(random) - 1) * reach, z);
            const int side = i % 12;
            if (side < 6)
            {
                const float away = reach * 3 + 10;
                const Vector3f push[6] = {{-away, 0, 0}, {away, 0, 0}, {0, -away, 0},
                                          {0, away, 0},  {0, 0, 1000}, {0, 0, -2000}};
                centre = centre + push[side];
            }
            SceneNode node;
            node.renderer = &renderer;
            node.layer = uint32_t(i * 7 / 3) % 8;
            nodes.push_back(node);
            bounds.push_back(AABB{centre, {1, 1, 1}});
        }
        // Random order: no run of nodes rejected by the same plane.
        std::vector<size_t> order(nodes.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        std::vector<SceneNode> shuffledNodes;
        std::vector<AABB> shuffledBounds;
        for (size_t i : order)
        {
            shuffledNodes.push_back(nodes[i]);
            shuffledBounds.push_back(bounds[i]);
        }
        nodes.swap(shuffledNodes);
        bounds.swap(shuffledBounds);
        parameters.renderers[kDynamicRenderers] = {nodes.data(), bounds.data(), count};
    }
};

// Random data-dependent branches, enough to overwrite the predictor's history.
void ScrambleBranchHistory()
{
    static std::vector<uint8_t> bits = []
    {
        std::mt19937 random(3);
        std::vector<uint8_t> values(1 << 18);
        for (uint8_t& v : values)
            v = uint8_t(random() & 1);
        return values;
    }();
    int32_t sum = 0;
    for (uint8_t bit : bits)
    {
        if (bit)
            sum += 3;
        else
            sum ^= 5;
    }
    benchmark::DoNotOptimize(sum);
}

BenchScene& SceneOf(int32_t count)
{
    static std::unique_ptr<BenchScene> scenes[2];
    std::unique_ptr<BenchScene>& scene = scenes[count > 10000 ? 1 : 0];
    if (!scene)
        scene = std::make_unique<BenchScene>(count);
    return *scene;
}

void Report(benchmark::State& state, int32_t count, int32_t visible)
{
    state.counters["per_object"] = benchmark::Counter(
        double(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["visible"] = visible;
}

void RunPacked(benchmark::State& state)
{
    BenchScene& scene = SceneOf(int32_t(state.range(0)));
    CameraCullingOutput output;
    output.AllocateVisibleLists(scene.parameters.renderers);
    SceneCullingJobs jobs;
    for (auto _ : state)
    {
        state.PauseTiming();
        ScrambleBranchHistory();
        state.ResumeTiming();
        JobFence fence;
        ScheduleSceneCulling(jobs, scene.parameters, output.visible, fence);
        SyncFence(fence);
        benchmark::DoNotOptimize(output.visible[kDynamicRenderers].indices);
    }
    Report(state, int32_t(state.range(0)), output.visible[kDynamicRenderers].size);
    output.FreeVisibleLists();
}

void PackedPlanesOneThread(benchmark::State& state)
{
    RunPacked(state);
}

// The second argument: the workers (0: the engine's count, one fewer than the processors).
void PackedPlanesJobs(benchmark::State& state)
{
    if (state.range(1) > 0)
        CreateJobQueueWithWorkers(uint32_t(state.range(1)));
    else
        CreateJobQueue();
    state.counters["workers"] = GetJobQueueThreadCount();
    RunPacked(state);
    DestroyJobQueue();
}

bool OutsideAnyPlane(const AABB& box, const Plane* planes)
{
    for (int i = 0; i < 6; ++i)
    {
        const Plane& p = planes[i];
        const float distance = p.normal.x * box.m_Center.x + p.normal.y * box.m_Center.y +
                               p.normal.z * box.m_Center.z + p.distance;
        const float reach = std::fabs(p.normal.x) * box.m_Extent.x + std::fabs(p.normal.y) * box.m_Extent.y +
                            std::fabs(p.normal.z) * box.m_Extent.z;
        if (distance + reach < 0)
            return true;
    }
    return false;
}

void BruteForcePeer(benchmark::State& state)
{
    BenchScene& scene = SceneOf(int32_t(state.range(0)));
    std::vector<int32_t> visible(scene.nodes.size());
    int32_t count = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        ScrambleBranchHistory();
        state.ResumeTiming();
        count = 0;
        for (int32_t i = 0; i < int32_t(scene.nodes.size()); ++i)
        {
            const SceneNode& node = scene.nodes[i];
            if (node.layer >= 32 || (scene.parameters.cullingMask & (1u << node.layer)) == 0 ||
                !node.renderer)
                continue;
            if (!OutsideAnyPlane(scene.bounds[i], scene.parameters.cullingPlanes))
                visible[count++] = i;
        }
        benchmark::DoNotOptimize(visible.data());
    }
    Report(state, int32_t(state.range(0)), count);
}
// A renderer of the renderer scene with fixed state: a box and a layer.
class SceneBenchRenderer : public BaseRenderer
{
public:
    SceneBenchRenderer(const AABB& bounds, uint32_t layer) : BaseRenderer(kRendererDefault), m_Layer(layer)
    {
        m_WorldMatrix.SetTranslate(bounds.m_Center);
        m_LocalBounds = AABB{Vector3f(), bounds.m_Extent};
        m_WorldBounds = bounds;
        m_TransformDirty = m_BoundsDirty = 0;
    }
    void Render(int32_t, const ChannelAssigns&) override {}
    uint32_t GetLayer() const override { return m_Layer; }
    int32_t GetMaterialCount() const override { return 0; }
    PPtr<Orvel::Material> GetMaterial(int32_t) const override { return {}; }
    void UpdateTransformInfo() override {}

private:
    uint32_t m_Layer;
};

// The packed scene's boxes and layers as registered renderers, seen by a camera at the origin
// looking down -z with the same frustum and mask.
struct CameraBenchScene
{
    std::vector<std::unique_ptr<SceneBenchRenderer>> renderers;
    Camera* camera = nullptr;

    CameraBenchScene()
    {
        StartEngineClasses();
        const BenchScene& scene = SceneOf(10000);
        for (size_t i = 0; i < scene.nodes.size(); ++i)
            renderers.push_back(std::make_unique<SceneBenchRenderer>(scene.bounds[i], scene.nodes[i].layer));
        Register(int32_t(renderers.size()));
        Orvel::GameObject* eye = CreateGameObject("Eye", {"Transform", "Camera"});
        // Looking down -z like the packed scene's projection.
        eye->GetTransform()->SetRotation(Quaternionf(0.0f, 1.0f, 0.0f, 0.0f));
        camera = static_cast<Camera*>(eye->FindComponentOfClass(Camera::kClassID));
        camera->SetAspect(1.0f);
        camera->SetCullingMask(scene.parameters.cullingMask);
    }

    // The first count renderers in the renderer scene, the rest out of it.
    void Register(int32_t count)
    {
        RendererScene& scene = GetRendererScene();
        for (auto& renderer : renderers)
            if (renderer->GetSceneHandle() >= 0)
                scene.RemoveRenderer(renderer->GetSceneHandle());
        for (int32_t i = 0; i < count; ++i)
            scene.AddRenderer(*renderers[size_t(i)]);
    }
};

CameraBenchScene& CameraSceneOf(int32_t count)
{
    static CameraBenchScene bench;
    if (GetRendererScene().GetNodeCount() != count)
        bench.Register(count);
    return bench;
}

void RunCameraCull(benchmark::State& state, int32_t count)
{
    CameraBenchScene& bench = CameraSceneOf(count);
    int32_t visible = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        ScrambleBranchHistory();
        state.ResumeTiming();
        CameraCullingOutput results;
        bench.camera->CullForRender(results);
        visible = int32_t(results.nodes.size());
        benchmark::DoNotOptimize(results.nodes.data());
        results.Destroy();
    }
    Report(state, count, visible);
}

void WholeCameraCull(benchmark::State& state)
{
    RunCameraCull(state, 10000);
}

void WholeCameraCullOneThread(benchmark::State& state)
{
    RunCameraCull(state, int32_t(state.range(0)));
}

void WholeCameraCullJobs(benchmark::State& state)
{
    CreateJobQueue();
    state.counters["workers"] = GetJobQueueThreadCount();
    RunCameraCull(state, int32_t(state.range(0)));
    DestroyJobQueue();
}
} // namespace

BENCHMARK(WholeCameraCull);
// A fixed count: the untimed scramble, not the cull, would set the run's length.
BENCHMARK(WholeCameraCullOneThread)->RangeMultiplier(2)->Range(4, 8192)->Iterations(2000);
BENCHMARK(WholeCameraCullJobs)->RangeMultiplier(2)->Range(4, 8192)->Iterations(2000)->UseRealTime();
BENCHMARK(PackedPlanesOneThread)->Arg(10000)->Arg(100000);
BENCHMARK(BruteForcePeer)->Arg(10000)->Arg(100000);
BENCHMARK(PackedPlanesJobs)
    ->ArgsProduct({{10000, 100000}, {0, 1, 2, 4, 8}})
    ->ArgNames({"", "workers"})
    ->UseRealTime();
