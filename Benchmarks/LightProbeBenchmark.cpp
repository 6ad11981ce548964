// Light-probe interpolation for 10,000 slowly moving objects over 1,000
// probes (a 10 x 10 x 10 grid, each cube split into six tetrahedra, the inner
// probes jittered). Figures are per object (the "per_object" counter).
//
// Warm: each object keeps its cell hint from the last frame, as renderers
// do. Peer: a plain loop blending the same four probes with weights worked
// out beforehand (no search at all). Cold: every query starts at cell 0.
// Peer: a search over every cell for the one holding the point, then the same
// blend.
#include "Benchmarks/Support/BenchmarkEngineClasses.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Tests/Runtime/Lighting/LightProbeGrid.h"
#include "Tools/OrvelBuild/LightProbeCells.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace
{
constexpr int kObjects = 10000;
constexpr int kCubes = 9; // 10^3 probes

struct Scene
{
    Scene()
    {
        StartEngineClasses();
        probes = static_cast<LightProbes*>(
            Object::Produce(LightProbes::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        LightProbeData data;
        std::string reason;
        BuildLightProbeCells(MakeGridInput(kCubes, 0.15f, 3), data, reason);
        dynamic_array<SphericalHarmonicsL2> records(kMemDynamicArray);
        records.resize(data.GetProbeCount());
        for (size_t i = 0; i < records.size(); ++i)
            records[i].sh[0] = float(i);
        probes->SetData(std::move(data), std::move(records));
        std::mt19937 random(9);
        std::uniform_real_distribution<float> coordinate(0.2f, float(kCubes) - 0.2f);
        for (int i = 0; i < kObjects; ++i)
            positions.push_back(Vector3f(coordinate(random), coordinate(random), coordinate(random)));
        hints.assign(kObjects, -1);
    }
    ~Scene() { DestroyObjectInstance(probes); }
    // Objects drift a little each frame, mostly staying in their cell.
    void Move(int frame)
    {
        const float step = (frame % 2 == 0 ? 1.0f : -1.0f) * 0.01f;
        for (Vector3f& p : positions)
            p = p + Vector3f(step, step * 0.5f, -step);
    }

    LightProbes* probes = nullptr;
    std::vector<Vector3f> positions;
    std::vector<int32_t> hints;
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

void BM_InterpolateWarmHints(benchmark::State& state)
{
    Scene& scene = GetScene();
    int frame = 0;
    for (auto _ : state)
    {
        scene.Move(frame++);
        for (int i = 0; i < kObjects; ++i)
        {
            float weights[4], t = 0.0f;
            SphericalHarmonicsL2 out;
            scene.probes->GetInterpolatedProbe(scene.positions[i], scene.hints[i], weights, t, out, 1.0f);
            benchmark::DoNotOptimize(out);
        }
    }
    Report(state);
}
BENCHMARK(BM_InterpolateWarmHints)->Unit(benchmark::kMillisecond);

// Peer of the warm query: the same four probes blended with weights found beforehand.
void BM_PlainBlendOfKnownCells(benchmark::State& state)
{
    Scene& scene = GetScene();
    const LightProbeData& data = scene.probes->GetData();
    std::vector<int32_t> cells(kObjects);
    std::vector<std::array<float, 4>> weights(kObjects);
    for (int i = 0; i < kObjects; ++i)
    {
        int32_t cell = 0, steps = 0;
        float t = 0.0f;
        data.FindCell(scene.positions[i], cell, weights[i].data(), t, steps);
        cells[i] = cell;
    }
    for (auto _ : state)
        for (int i = 0; i < kObjects; ++i)
        {
            SphericalHarmonicsL2 out;
            out.SetZero();
            scene.probes->BlendProbes(cells[i], weights[i].data(), out, 1.0f);
            benchmark::DoNotOptimize(out);
        }
    Report(state);
}
BENCHMARK(BM_PlainBlendOfKnownCells)->Unit(benchmark::kMillisecond);

void BM_InterpolateCold(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
        for (int i = 0; i < kObjects; ++i)
        {
            int32_t hint = 0;
            float weights[4], t = 0.0f;
            SphericalHarmonicsL2 out;
            scene.probes->GetInterpolatedProbe(scene.positions[i], hint, weights, t, out, 1.0f);
            benchmark::DoNotOptimize(out);
        }
    Report(state);
}
BENCHMARK(BM_InterpolateCold)->Unit(benchmark::kMillisecond);

// Peer of the cold query: every cell tried until one holds the point.
void BM_BruteForceCellSearch(benchmark::State& state)
{
    Scene& scene = GetScene();
    const LightProbeData& data = scene.probes->GetData();
    const Tetrahedron* cells = data.m_Tetrahedralization.m_Tetrahedra.data();
    for (auto _ : state)
        for (int i = 0; i < kObjects; ++i)
        {
            const Vector3f& p = scene.positions[i];
            float w[4] = {};
            int32_t found = 0;
            for (int32_t c = 0; c < data.GetCellCount(); ++c)
            {
                if (cells[c].indices[3] < 0)
                {
                    float t = 0.0f;
                    data.GetOuterCellWeights(cells[c], p, w, t);
                }
                else
                {
                    const Vector3f d = p - data.m_Positions[cells[c].indices[3]];
                    for (int row = 0; row < 3; ++row)
                        w[row] = cells[c].matrix.Get(row, 0) * d.x + cells[c].matrix.Get(row, 1) * d.y +
                                 cells[c].matrix.Get(row, 2) * d.z;
                    w[3] = 1.0f - w[0] - w[1] - w[2];
                }
                if (w[0] >= 0.0f && w[1] >= 0.0f && w[2] >= 0.0f && w[3] >= 0.0f)
                {
                    found = c;
                    break;
                }
            }
            SphericalHarmonicsL2 out;
            out.SetZero();
            scene.probes->BlendProbes(found, w, out, 1.0f);
            benchmark::DoNotOptimize(out);
        }
    Report(state);
}
BENCHMARK(BM_BruteForceCellSearch)->Unit(benchmark::kMillisecond);
} // namespace
