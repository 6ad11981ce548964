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

LightProbeCellInput GridInput()
{
    LightProbeCellInput input;
    const int side = kCubes + 1;
    const auto index = [side](int i, int j, int k) { return i + side * (j + side * k); };
    std::mt19937 random(3);
    std::uniform_real_distribution<float> jitter(-0.15f, 0.15f);
    for (int k = 0; k < side; ++k)
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i)
            {
                const bool inner = i > 0 && i < kCubes && j > 0 && j < kCubes && k > 0 && k < kCubes;
                const float dx = inner ? jitter(random) : 0.0f, dy = inner ? jitter(random) : 0.0f,
                            dz = inner ? jitter(random) : 0.0f;
                input.positions.push_back(Vector3f(float(i) + dx, float(j) + dy, float(k) + dz));
            }
    static constexpr int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (int k = 0; k < kCubes; ++k)
        for (int j = 0; j < kCubes; ++j)
            for (int i = 0; i < kCubes; ++i)
                for (const auto& order : kOrders)
                {
                    int at[3] = {i, j, k};
                    std::array<int32_t, 4> t;
                    t[0] = index(at[0], at[1], at[2]);
                    for (int step = 0; step < 3; ++step)
                    {
                        ++at[order[step]];
                        t[step + 1] = index(at[0], at[1], at[2]);
                    }
                    input.tetrahedra.push_back(t);
                }
    std::map<std::array<int32_t, 3>, std::pair<int, std::array<int32_t, 4>>> faces;
    for (const auto& t : input.tetrahedra)
        for (int skip = 0; skip < 4; ++skip)
        {
            std::array<int32_t, 3> face;
            int f = 0;
            for (int c = 0; c < 4; ++c)
                if (c != skip)
                    face[f++] = t[c];
            std::array<int32_t, 3> key = face;
            std::sort(key.begin(), key.end());
            auto& entry = faces[key];
            ++entry.first;
            entry.second = {face[0], face[1], face[2], t[skip]};
        }
    for (const auto& [key, entry] : faces)
    {
        if (entry.first != 1)
            continue;
        std::array<int32_t, 3> face{entry.second[0], entry.second[1], entry.second[2]};
        const Vector3f& a = input.positions[face[0]];
        const Vector3f n = Cross(input.positions[face[1]] - a, input.positions[face[2]] - a);
        if (Dot(n, input.positions[entry.second[3]] - a) > 0.0f)
            std::swap(face[1], face[2]);
        input.hull.push_back(face);
    }
    return input;
}

struct Scene
{
    Scene()
    {
        StartEngineClasses();
        probes = static_cast<LightProbes*>(
            Object::Produce(LightProbes::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        LightProbeData data;
        std::string reason;
        BuildLightProbeCells(GridInput(), data, reason);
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
