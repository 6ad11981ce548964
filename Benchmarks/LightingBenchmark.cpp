// A camera's lights and the light lists of 10k visible renderers, 8 lights
// (one directional, four point, three spot) among them.
//
// Lists: the camera's active lights, then every renderer's importance-sorted
// light list, on one thread and on the engine's job workers. Peer: the same
// lists the plain way on one thread: per renderer, every light that reaches
// it with its importance into a vector, then std::sort. Figures are per
// renderer (the "per_renderer" counter, seconds).
#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/LightShaderParameters.h"
#include "Runtime/Lighting/ObjectLightLists.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Math/Frustum.h"
#include "Runtime/Math/Quaternionf.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int32_t kRenderers = 10000;

// The least that makes BaseRenderer concrete: the records need a renderer to point at, but nothing
// is drawn. The default constructor lets make_unique build the whole array.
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

// The caller owns the returned light and must Release it. Reset runs first so that it cannot undo
// the values set here, and Precalc runs last so that it sees the finished matrices and range.
SharedLightData* MakeLight(int32_t type, const Vector3f& position, const Vector3f& forward, float range)
{
    SharedLightData* light = SharedLightData::Create(kMemVertexData);
    light->Reset();
    light->m_Type = type;
    light->m_Range = range;
    light->m_SpotAngle = 60.0f;
    Quaternionf rotation;
    // Callers pass directions of any length, such as (0.2, -1, 0.3), hence the Normalize.
    LookRotationToQuaternion(Normalize(forward), Vector3f(0, 1, 0), rotation);
    light->localToWorld.SetTRS(position, rotation, Vector3f(1, 1, 1));
    // Keeps the inverse in step with the matrix above; SpotReachesPlainly uses it to bring boxes
    // into the light's space.
    InvertMatrix4x4Full(light->localToWorld, light->worldToLocal);
    light->Precalc();
    return light;
}

// A camera at the origin looking along +z and the scene in front of it.
struct BenchLights
{
    BenchLights()
    {
        Matrix4x4f projection, view;
        projection.SetPerspective(60.0f, 1.0f, 0.3f, 200.0f);
        // The projection looks down -z while this camera looks along +z, so z is negated: a point
        // at z = 40 lands at -40 in view space.
        view.SetScale(Vector3f(1, 1, -1));
        camera.worldToClip = projection * view;
        ExtractProjectionPlanes(camera.worldToClip, planes);
        camera.planes = planes;
        camera.planeCount = 6;
        camera.forward = Vector3f(0, 0, 1);
        camera.nearClip = 0.3f;
        camera.farClip = 200.0f;
        // The camera data now points into this object, so a BenchLights must not be copied or
        // moved.
        camera.shadow = &shadow;

        lights.push_back(MakeLight(kLightDirectional, {0, 10, 0}, {0.2f, -1, 0.3f}, 10));
        // The point lights stand at x = -15, -5, 5 and 15, so neighbouring spheres of radius 14
        // overlap and many renderers get several lights.
        for (int i = 0; i < 4; ++i)
            lights.push_back(MakeLight(kLightPoint, {-15.0f + 10.0f * i, 0, 40}, {0, 0, 1}, 14));
        for (int i = 0; i < 3; ++i)
            lights.push_back(MakeLight(kLightSpot, {-10.0f + 10.0f * i, 8, 25}, {0, -0.5f, 1}, 30));

        // A fixed seed gives the same boxes on each run. Centres fall within -20 to 20 in x, -10
        // to 10 in y and 20 to 60 in z.
        std::mt19937 random(10000);
        std::uniform_real_distribution<float> x(-20.0f, 20.0f), z(20.0f, 60.0f);
        for (int32_t i = 0; i < kRenderers; ++i)
        {
            CulledRenderer record;
            // Stays valid because the array is allocated by its member initializer before this
            // body and is never resized.
            record.renderer = &renderers[size_t(i)];
            const Vector3f center(x(random), x(random) * 0.5f, z(random));
            // Translation only, so the world box keeps the local half extents of 0.5.
            record.worldMatrix.SetTranslate(center);
            record.localBounds = AABB{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
            record.worldBounds = AABB{center, {0.5f, 0.5f, 0.5f}};
            record.transformType = 0;
            records.push_back(record);
        }
    }
    ~BenchLights()
    {
        for (SharedLightData* light : lights)
            light->Release();
    }

    Plane planes[6];
    ShadowCullData shadow;
    CameraLightCullingData camera;
    std::vector<SharedLightData*> lights;
    std::unique_ptr<BenchRenderer[]> renderers = std::make_unique<BenchRenderer[]>(kRenderers);
    std::vector<CulledRenderer> records;
};

// Built on first use and shared by the benchmarks, so the job version and its peer work on
// identical lights and records.
BenchLights& Scene()
{
    static std::unique_ptr<BenchLights> scene;
    if (!scene)
        scene = std::make_unique<BenchLights>();
    return *scene;
}

void Report(benchmark::State& state, size_t entries)
{
    // The inverted rate is time per renderer: 100 iterations in 2 seconds are 1,000,000 renderers,
    // so 2 microseconds each.
    state.counters["per_renderer"] = benchmark::Counter(
        double(state.iterations()) * kRenderers, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["entries"] = double(entries);
}

void RunLists(benchmark::State& state)
{
    BenchLights& scene = Scene();
    // Both outlive the loop, so storage they keep can serve the next iteration.
    ActiveLights active;
    ObjectLightLists lists;
    for (auto _ : state)
    {
        CullCameraLights(scene.lights.data(), int32_t(scene.lights.size()), scene.camera, active);
        JobFence fence;
        ScheduleObjectLightLists(fence, 1, scene.records.data(), kRenderers, active, LightProbeAvailability(),
                                 lists);
        // The lists may be read, and the next iteration may overwrite active and lists, only once
        // the scheduled work has finished.
        SyncFence(fence);
        benchmark::DoNotOptimize(lists.entries.data());
    }
    Report(state, lists.entries.size());
}

void LightListsOneThread(benchmark::State& state)
{
    RunLists(state);
}

void LightListsJobs(benchmark::State& state)
{
    // The queue exists just for this run, and starting and stopping it stays outside the timed
    // loop.
    CreateJobQueue();
    state.counters["workers"] = GetJobQueueThreadCount();
    RunLists(state);
    DestroyJobQueue();
}

// First a cheap box against box test, then the renderer's box against the six planes of the spot's
// frustum.
bool SpotReachesPlainly(const ActiveLight& light, const CulledRenderer& record)
{
    if (!AABBOverlapInclusive(record.worldBounds, light.bounds))
        return false;
    const SharedLightData& data = *light.light;
    Matrix4x4f projection, flip;
    // The near plane scales with range but never drops below 1e-4: range 30 gives 3e-4, and the
    // floor takes over under range 10.
    projection.SetPerspectiveCotan(data.spotCotangent, std::max(data.m_Range * 1e-5f, 1e-4f), data.m_Range);
    flip.SetScale(Vector3f(1, 1, -1));
    Plane planes[6];
    // Read from right to left, the product goes from renderer space through world and light space
    // to clip space. The planes therefore come out in renderer space, and the untransformed local
    // box can be tested.
    ExtractProjectionPlanes(projection * flip * data.worldToLocal * record.worldMatrix, planes);
    return AABBInsidePlanes(record.localBounds, planes);
}

void BruteForcePeer(benchmark::State& state)
{
    BenchLights& scene = Scene();
    ActiveLights active;
    std::vector<std::vector<ObjectLightEntry>> lists(kRenderers);
    size_t entries = 0;
    for (auto _ : state)
    {
        CullCameraLights(scene.lights.data(), int32_t(scene.lights.size()), scene.camera, active);
        entries = 0;
        for (int32_t r = 0; r < kRenderers; ++r)
        {
            const CulledRenderer& record = scene.records[size_t(r)];
            std::vector<ObjectLightEntry>& list = lists[size_t(r)];
            // Clearing keeps the capacity, so later iterations seldom allocate.
            list.clear();
            for (int32_t i = 0; i < int32_t(active.lights.size()); ++i)
            {
                const ActiveLight& light = active.lights[size_t(i)];
                float importance = light.importance;
                if (light.type != kLightDirectional)
                {
                    const Vector3f position(light.positionAndRange.x, light.positionAndRange.y,
                                            light.positionAndRange.z);
                    const float range = light.positionAndRange.w;
                    // The point test uses the nearest point of the box and compares squares, which
                    // avoids a root; touching the sphere counts as reached.
                    const bool reaches =
                        light.type == kLightSpot
                            ? SpotReachesPlainly(light, record)
                            : PointToAABBSqrDistance(position, record.worldBounds) <= range * range;
                    if (!reaches)
                        continue;
                    // Fades by the distance to the box centre, not its nearest point. A centre
                    // 14.3 away along x is past range 14, yet the box is reached because its face
                    // is at 13.8.
                    importance *= LightAttenuationForDistance(
                        SqrMagnitude(record.worldBounds.m_Center - position), range);
                }
                // The index refers to active.lights, not to the scene's own list. The bias is
                // added after the fade, so distance does not weaken it.
                list.push_back(ObjectLightEntry{i, importance + GetLightImportanceBias(light.renderMode)});
            }
            std::sort(list.begin(), list.end(),
                      [](const ObjectLightEntry& a, const ObjectLightEntry& b)
                      { return a.importance > b.importance; });
            entries += list.size();
        }
        benchmark::DoNotOptimize(lists.data());
    }
    Report(state, entries);
}
} // namespace

BENCHMARK(LightListsOneThread);
BENCHMARK(BruteForcePeer);
// Wall time, because processor time of the main thread would leave out what the workers do.
BENCHMARK(LightListsJobs)->UseRealTime();
