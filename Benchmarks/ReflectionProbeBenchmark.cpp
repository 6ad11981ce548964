// Reflection blend data for 10,000 objects over 16 box probes (a 4 x 4 grid
// of overlapping boxes). Peer: a plain loop of the same box intersections
// keeping the best two. Figures are per object (the "per_object" counter).
#include "Runtime/Lighting/ReflectionProbes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
constexpr int kObjects = 10000;

struct Scene
{
    Scene()
    {
        for (int i = 0; i < 16; ++i)
        {
            ReflectionProbe probe;
            probe.position = Vector3f(float(i % 4) * 8.0f, 0.0f, float(i / 4) * 8.0f);
            probe.boxSize = Vector3f(12, 12, 12);
            probes.push_back(probe);
        }
        for (ReflectionProbe& probe : probes)
            manager.RegisterProbe(probe);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> coordinate(-4.0f, 28.0f);
        for (int i = 0; i < kObjects; ++i)
            bounds.push_back(AABB{Vector3f(coordinate(random), 0.0f, coordinate(random)), Vector3f(1, 1, 1)});
    }
    std::vector<ReflectionProbe> probes;
    ReflectionProbes manager;
    std::vector<AABB> bounds;
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void Report(benchmark::State& state)
{
    state.counters["per_object"] = benchmark::Counter(
        double(state.iterations()) * kObjects, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ProbeBlendInfo(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
        for (const AABB& box : scene.bounds)
        {
            ReflectionProbeBlendInfo info;
            scene.manager.GetProbeBlendInfo(box, nullptr, 1, info);
            benchmark::DoNotOptimize(info);
        }
    Report(state);
}
BENCHMARK(BM_ProbeBlendInfo)->Unit(benchmark::kMillisecond);

// Peer: every box intersected with the object, the two largest overlaps kept.
void BM_PlainBoxIntersections(benchmark::State& state)
{
    Scene& scene = GetScene();
    std::vector<AABB> boxes;
    for (const ReflectionProbe& probe : scene.probes)
        boxes.push_back(ReflectionProbes::GetProbeBox(probe));
    for (auto _ : state)
        for (const AABB& object : scene.bounds)
        {
            float best[2] = {0, 0};
            int32_t index[2] = {-1, -1};
            for (size_t b = 0; b < boxes.size(); ++b)
            {
                float volume = 1.0f;
                for (int axis = 0; axis < 3 && volume > 0.0f; ++axis)
                {
                    const float low = std::max(object.m_Center[axis] - object.m_Extent[axis],
                                               boxes[b].m_Center[axis] - boxes[b].m_Extent[axis]);
                    const float high = std::min(object.m_Center[axis] + object.m_Extent[axis],
                                                boxes[b].m_Center[axis] + boxes[b].m_Extent[axis]);
                    volume = high < low ? 0.0f : volume * (high - low);
                }
                if (volume > best[1])
                {
                    best[1] = volume;
                    index[1] = int32_t(b);
                    if (best[1] > best[0])
                    {
                        std::swap(best[0], best[1]);
                        std::swap(index[0], index[1]);
                    }
                }
            }
            ReflectionProbeBlendInfo info;
            info.blend = index[0] >= 0 ? best[0] / (best[0] + best[1]) : 0.0f;
            benchmark::DoNotOptimize(info);
        }
    Report(state);
}
BENCHMARK(BM_PlainBoxIntersections)->Unit(benchmark::kMillisecond);
} // namespace
