// Culling-group update of 10,000 spheres with three distance bands against a
// box view, one thread (no job workers started). Peer: a plain loop of the
// same plane and distance tests writing the same state bytes. Figures are
// per sphere (the "per_sphere" counter).
#include "Runtime/Camera/Culling/CullingParameters.h"
#include "Runtime/Lighting/CullingGroup.h"
#include "Runtime/Lighting/RendererCulling.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
// Both benchmarks share one scene, built on first use and kept for the run. One updates its
// registered group through the registry. The peer reads the same spheres and planes but writes its
// own state bytes, so the group's states stay untouched.
constexpr int kSpheres = 10000;
// The peer compares these with squared lengths, so there they mean 10, 30 and 50 units.
constexpr float kBands[3] = {100.0f, 900.0f, 2500.0f};

class SilentGroup : public CullingGroup
{
public:
    void SendEvents(const CullingGroupEvent*, int32_t) override {}
};

struct Scene
{
    Scene()
    {
        // Normals point inward, so the box spans -40 to 40 on each axis. Centres spread over -80
        // to 80 leave roughly one sphere in eight inside.
        const Plane planes[6] = {{{1, 0, 0}, 40},  {{-1, 0, 0}, 40}, {{0, 1, 0}, 40},
                                 {{0, -1, 0}, 40}, {{0, 0, 1}, 40},  {{0, 0, -1}, 40}};
        view.SetCullingPlanes(planes, 6);
        std::mt19937 random(5);
        std::uniform_real_distribution<float> coordinate(-80.0f, 80.0f);
        for (int i = 0; i < kSpheres; ++i)
            spheres.push_back({{coordinate(random), coordinate(random), coordinate(random)}, 1.0f});
        group.SetTargetCamera(1);
        group.SetBandDistances(kBands, 3);
        // Taken after the last push_back, since growth would move the array.
        group.SetBoundingSpheres(spheres.data(), kSpheres);
        registry.Add(group);
    }
    // Runs while both members are still alive.
    ~Scene() { registry.Remove(group); }
    CullingParameters view;
    std::vector<Sphere> spheres;
    SilentGroup group;
    CullingGroupRegistry registry;
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void Report(benchmark::State& state)
{
    // The inverted rate is seconds per sphere: 100 iterations in 1 ms give 1e-9.
    state.counters["per_sphere"] = benchmark::Counter(
        double(state.iterations()) * kSpheres, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_UpdateCullingGroups(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
    {
        UpdateCullingGroups(scene.registry, scene.view, 1, JobFence());
        benchmark::DoNotOptimize(scene.group.GetState(0));
    }
    Report(state);
}
BENCHMARK(BM_UpdateCullingGroups)->Unit(benchmark::kMicrosecond);

// Peer: the same tests in one plain loop.
void BM_PlainSphereLoop(benchmark::State& state)
{
    Scene& scene = GetScene();
    std::vector<uint8_t> states(kSpheres);
    for (auto _ : state)
    {
        for (int i = 0; i < kSpheres; ++i)
        {
            const Sphere& s = scene.spheres[i];
            // Distance is from the origin: a centre 20 units away with radius 1 gives 399, hence
            // band 1.
            const float v = SqrMagnitude(s.center) - s.radius * s.radius;
            states[i] = uint8_t((v > kBands[0]) + (v > kBands[1]) + (v > kBands[2]));
        }
        // Must follow the band loop, whose assignment overwrites the whole byte.
        UpdateCullingGroupVisibility(scene.spheres.data(), states.data(), 0, kSpheres,
                                     scene.view.packedPlanes, scene.view.GetPaddedPlaneCount(), true);
        benchmark::DoNotOptimize(states.data());
    }
    Report(state);
}
BENCHMARK(BM_PlainSphereLoop)->Unit(benchmark::kMicrosecond);
} // namespace
