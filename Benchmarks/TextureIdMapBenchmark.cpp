// Texture ID map lookups, hits and misses, and churn (one texture destroyed
// and one made per step) at 1 thousand and 100 thousand live textures,
// against std::unordered_map<int32_t, void*> holding the same entries with
// the same history in the same run. IDs come from a counter as the device
// hands them out; before timing, a third of the textures has been destroyed,
// each followed by a new one as a running game does, so both maps have seen
// erases and neither has held more than the live count plus one.
#include "Runtime/Graphics/Device/TextureIdMap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{
void* Record(int32_t id)
{
    return reinterpret_cast<void*>(uintptr_t(0x10000) + uintptr_t(uint32_t(id)) * 16);
}

struct Population
{
    std::vector<int32_t> live;
    // Destroyed before timing, in the order they went.
    std::vector<int32_t> destroyed;
    std::vector<int32_t> missing;
    int32_t count = 0;
    int32_t next = 1;

    explicit Population(size_t liveCount) : count(int32_t(liveCount))
    {
        std::mt19937 random(1234);
        for (size_t i = 0; i < liveCount; ++i)
            live.push_back(next++);
        std::shuffle(live.begin(), live.end(), random);
        for (size_t i = 0; i < liveCount / 3; ++i)
        {
            destroyed.push_back(live.back());
            live.pop_back();
        }
        for (size_t i = 0; i < liveCount / 3; ++i)
            live.push_back(next++);
        missing = destroyed;
        // Never made: above the counter.
        for (size_t i = 0; i < liveCount / 3; ++i)
            missing.push_back(next + int32_t(i) * 7);
        std::shuffle(live.begin(), live.end(), random);
        std::shuffle(missing.begin(), missing.end(), random);
    }
};

struct EngineMap
{
    TextureIdMap map;
    void Set(int32_t id) { map.Set(TextureID(id), Record(id)); }
    void Erase(int32_t id) { map.Erase(TextureID(id)); }
    void* Find(int32_t id) const { return map.Find(TextureID(id)); }
};

// The standard map with its own hash (the identity for integers), and with
// the engine map's hash: the second separates what the table costs from what
// the hash's scattering of counter IDs over the whole table costs.
template <typename Hash> struct StdMapWith
{
    std::unordered_map<int32_t, void*, Hash> map;
    void Set(int32_t id) { map[id] = Record(id); }
    void Erase(int32_t id) { map.erase(id); }
    void* Find(int32_t id) const
    {
        const auto it = map.find(id);
        return it == map.end() ? nullptr : it->second;
    }
};
using StdMap = StdMapWith<std::hash<int32_t>>;
using StdMapEngineHash = StdMapWith<TextureIDHash>;

// Builds the map with the history of the population: the first textures,
// then each destroyed one followed by its replacement.
template <typename Map> void Fill(Map& map, const Population& population)
{
    for (int32_t id = 1; id <= population.count; ++id)
        map.Set(id);
    int32_t replacement = population.count + 1;
    for (int32_t id : population.destroyed)
    {
        map.Erase(id);
        map.Set(replacement++);
    }
}

template <typename Map> void BM_FindHit(benchmark::State& state)
{
    const Population population(size_t(state.range(0)));
    Map map;
    Fill(map, population);
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(map.Find(population.live[i]));
        i = i + 1 == population.live.size() ? 0 : i + 1;
    }
}

template <typename Map> void BM_FindMiss(benchmark::State& state)
{
    const Population population(size_t(state.range(0)));
    Map map;
    Fill(map, population);
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(map.Find(population.missing[i]));
        i = i + 1 == population.missing.size() ? 0 : i + 1;
    }
}

// One step: the oldest live texture goes, a new one comes.
template <typename Map> void BM_Churn(benchmark::State& state)
{
    Population population(size_t(state.range(0)));
    Map map;
    Fill(map, population);
    std::vector<int32_t> live = population.live;
    size_t oldest = 0;
    int32_t next = population.next + int32_t(population.missing.size()) * 8;
    for (auto _ : state)
    {
        map.Erase(live[oldest]);
        live[oldest] = next++;
        map.Set(live[oldest]);
        oldest = oldest + 1 == live.size() ? 0 : oldest + 1;
    }
}
} // namespace

BENCHMARK_TEMPLATE(BM_FindHit, EngineMap)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_FindHit, StdMap)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_FindHit, StdMapEngineHash)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_FindMiss, EngineMap)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_FindMiss, StdMap)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_FindMiss, StdMapEngineHash)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_Churn, EngineMap)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_Churn, StdMap)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_Churn, StdMapEngineHash)->Arg(1000)->Arg(100000);
