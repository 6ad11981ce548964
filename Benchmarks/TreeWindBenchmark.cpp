// The per-frame cost of tree wind: one Advance of 1,000 gusting instances
// that follow a target.
#include "Runtime/Renderers/TreeWind.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
std::vector<TreeWind> MakeWinds(size_t count)
{
    std::vector<TreeWind> winds(count);
    for (size_t i = 0; i < count; ++i)
    {
        TreeWind& wind = winds[i];
        // Fills every slot with a value from 0.0 to 0.9 that shifts with the instance, so the
        // winds differ: slot 3 of instance 4 gets (21 + 4) % 10 / 10 = 0.5.
        for (int32_t w = 0; w < TreeWind::kParameterCount; ++w)
            wind.params[w] = float((w * 7 + i) % 10) / 10.0f;
        wind.params[326] = 20.0f;
        wind.gustingEnabled = true;
        wind.SetWindTarget(Vector3f(1, 0, 0), 0.5f);
    }
    return winds;
}

void AdvanceWinds(benchmark::State& state)
{
    std::vector<TreeWind> winds = MakeWinds(size_t(state.range(0)));
    double time = 0.0;
    for (auto _ : state)
    {
        // Time grows by a sixtieth of a second per iteration, so each round of Advance calls gets
        // a later time than the last, as successive frames would.
        time += 1.0 / 60.0;
        for (TreeWind& wind : winds)
            wind.Advance(true, time);
        benchmark::DoNotOptimize(winds.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(AdvanceWinds)->Arg(1000);
