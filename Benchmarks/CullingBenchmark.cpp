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
//
// Plain passes, the floor the packed jobs cull is measured against: each
// node's layer and box read and summed, nothing written but one total a
// block, over the same bytes in the same blocks of 512 nodes claimed the same
// way. On the engine's workers (1 or all, scheduled as the cull is, so they
// pay the same wake-ups), and on threads that are already running and spin
// between passes (what the processors and memory allow once nobody has to be
// woken).
#include "Benchmarks/Support/BenchmarkEngineClasses.h"
#include "Platform/ProcessorCount.h"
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
#include <atomic>
#include <cmath>
#include <memory>
#include <random>
#include <thread>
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
// The plain pass: blocks of the scene claimed in turn, each node's layer and
// box read, one total a block on a line of its own.
struct alignas(64) PlainBlockTotal
{
    float value;
};

struct PlainPass
{
    const BenchScene* scene = nullptr;
    std::vector<PlainBlockTotal> totals;
    alignas(64) std::atomic<int32_t> nextBlock{0};

    explicit PlainPass(const BenchScene& s)
        : scene(&s), totals(size_t((s.nodes.size() + kSceneCullingBlockSize - 1) / kSceneCullingBlockSize))
    {
    }
    int32_t BlockCount() const { return int32_t(totals.size()); }
    void SumBlock(int32_t block)
    {
        const int32_t first = block * kSceneCullingBlockSize;
        const int32_t end = std::min(first + kSceneCullingBlockSize, int32_t(scene->nodes.size()));
        const uint32_t mask = scene->parameters.cullingMask;
        float total = 0;
        for (int32_t i = first; i < end; ++i)
        {
            const AABB& box = scene->bounds[size_t(i)];
            const float weight = float((mask >> (scene->nodes[size_t(i)].layer & 31)) & 1);
            total += weight * (box.m_Center.x + box.m_Center.y + box.m_Center.z + box.m_Extent.x +
                               box.m_Extent.y + box.m_Extent.z);
        }
        totals[size_t(block)].value = total;
    }
    void SumClaimedBlocks()
    {
        for (int32_t i = nextBlock.fetch_add(1, std::memory_order_relaxed); i < BlockCount();
             i = nextBlock.fetch_add(1, std::memory_order_relaxed))
            SumBlock(i);
    }
    float Total() const
    {
        float total = 0;
        for (const PlainBlockTotal& t : totals)
            total += t.value;
        return total;
    }
};

// The second argument: the workers (0: the engine's count), as for PackedPlanesJobs.
void PlainPassJobs(benchmark::State& state)
{
    if (state.range(1) > 0)
        CreateJobQueueWithWorkers(uint32_t(state.range(1)));
    else
        CreateJobQueue();
    state.counters["workers"] = GetJobQueueThreadCount();
    PlainPass pass(SceneOf(int32_t(state.range(0))));
    const uint32_t jobCount = std::min(uint32_t(pass.BlockCount()), GetJobQueueThreadCount() + 1);
    for (auto _ : state)
    {
        state.PauseTiming();
        ScrambleBranchHistory();
        state.ResumeTiming();
        pass.nextBlock.store(0, std::memory_order_relaxed);
        JobFence fence;
        ScheduleJobForEach(
            fence, [](void* data, uint32_t) { static_cast<PlainPass*>(data)->SumClaimedBlocks(); }, &pass,
            jobCount, nullptr, kJobScheduleStartNow);
        SyncFence(fence);
        benchmark::DoNotOptimize(pass.Total());
    }
    Report(state, int32_t(state.range(0)), 0);
    DestroyJobQueue();
}

// Threads that spin between passes: the calling thread starts a pass by
// raising the generation and takes blocks with them.
class SpinningPass
{
public:
    SpinningPass(const BenchScene& scene, int32_t threads) : m_Pass(scene)
    {
        for (int32_t i = 0; i < threads; ++i)
            m_Threads.emplace_back([this] { Spin(); });
    }
    ~SpinningPass()
    {
        m_Quit.store(true, std::memory_order_relaxed);
        m_Generation.fetch_add(1, std::memory_order_release);
        for (std::thread& thread : m_Threads)
            thread.join();
    }
    SpinningPass(const SpinningPass&) = delete;
    SpinningPass& operator=(const SpinningPass&) = delete;

    float Run()
    {
        m_Pass.nextBlock.store(0, std::memory_order_relaxed);
        m_Done.store(0, std::memory_order_relaxed);
        m_Generation.fetch_add(1, std::memory_order_release);
        m_Pass.SumClaimedBlocks();
        while (m_Done.load(std::memory_order_acquire) != int32_t(m_Threads.size()))
            std::this_thread::yield();
        return m_Pass.Total();
    }

private:
    void Spin()
    {
        // Generation 0 is the one before the first pass, whenever this thread starts.
        uint64_t seen = 0;
        for (;;)
        {
            uint64_t now = m_Generation.load(std::memory_order_acquire);
            while (now == seen)
                now = m_Generation.load(std::memory_order_acquire);
            seen = now;
            if (m_Quit.load(std::memory_order_relaxed))
                return;
            m_Pass.SumClaimedBlocks();
            m_Done.fetch_add(1, std::memory_order_acq_rel);
        }
    }

    PlainPass m_Pass;
    std::vector<std::thread> m_Threads;
    alignas(64) std::atomic<uint64_t> m_Generation{0};
    alignas(64) std::atomic<int32_t> m_Done{0};
    std::atomic<bool> m_Quit{false};
};

// The second argument: the spinning threads beside the calling one (0: the engine's worker count).
void PlainPassSpinning(benchmark::State& state)
{
    const int32_t threads = state.range(1) > 0 ? int32_t(state.range(1))
                                               : int32_t(CalculateEngineWorkerCount(GetProcessorCount()));
    state.counters["workers"] = threads;
    SpinningPass pass(SceneOf(int32_t(state.range(0))), threads);
    for (auto _ : state)
    {
        state.PauseTiming();
        ScrambleBranchHistory();
        state.ResumeTiming();
        benchmark::DoNotOptimize(pass.Run());
    }
    Report(state, int32_t(state.range(0)), 0);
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
BENCHMARK(PlainPassJobs)->ArgsProduct({{100000}, {0, 1}})->ArgNames({"", "workers"})->UseRealTime();
BENCHMARK(PlainPassSpinning)->ArgsProduct({{100000}, {0, 1}})->ArgNames({"", "workers"})->UseRealTime();
