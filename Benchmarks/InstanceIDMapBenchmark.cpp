// Instance-ID lookups, hits and misses, keys in sequence and at random, at
// 1 thousand to 1 million live objects after erase churn, against
// std::unordered_map<int, Object*> holding the same entries in the same run;
// at 100 thousand also after a long session has drawn 2^27 run-time IDs.
#include "Runtime/BaseClasses/InstanceIDMap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

using StdMap = std::unordered_map<int, Object*>;

namespace
{
Object* FakeObject(int32_t id)
{
    return reinterpret_cast<Object*>(uintptr_t(0x10000) + uintptr_t(uint32_t(id)) * 16);
}

// The engine's ID pattern: file objects count up from 2, run-time objects
// count down from -12. A third of the objects is destroyed at random and as
// many new run-time objects are made, so both maps have seen erases.
struct Population
{
    std::vector<int32_t> live;
    std::vector<int32_t> erased;

    Population(size_t count, int32_t drawnRunTimeIDs)
    {
        std::mt19937 random(1234);
        int32_t nextFile = 2;
        int32_t nextRunTime = -12 - 2 * drawnRunTimeIDs;
        for (size_t i = 0; i < count; ++i)
        {
            live.push_back((i & 1) ? nextRunTime : nextFile);
            (i & 1) ? nextRunTime -= 2 : nextFile += 2;
        }
        std::shuffle(live.begin(), live.end(), random);
        const size_t churn = count / 3;
        erased.assign(live.end() - churn, live.end());
        live.resize(count - churn);
        for (size_t i = 0; i < churn; ++i, nextRunTime -= 2)
            live.push_back(nextRunTime);
    }
};

std::unique_ptr<InstanceIDMap> MakeMap(InstanceIDMap*, size_t)
{
    return std::make_unique<InstanceIDMap>(131072);
}
std::unique_ptr<StdMap> MakeMap(StdMap*, size_t)
{
    return std::make_unique<StdMap>();
}

void Insert(InstanceIDMap& map, int32_t id)
{
    map.Insert(id, FakeObject(id));
}
void Insert(StdMap& map, int32_t id)
{
    map.emplace(id, FakeObject(id));
}
void Erase(InstanceIDMap& map, int32_t id)
{
    map.Erase(id);
}
void Erase(StdMap& map, int32_t id)
{
    map.erase(id);
}
Object* Lookup(const InstanceIDMap& map, int32_t id)
{
    return map.FindObject(id);
}
Object* Lookup(const StdMap& map, int32_t id)
{
    auto it = map.find(id);
    return it == map.end() ? nullptr : it->second;
}

// Arguments: live objects, random order (1) or sequence (0), hits (1) or
// misses (0), run-time IDs drawn before.
template <class Map> void Lookups(benchmark::State& state)
{
    const size_t count = size_t(state.range(0));
    const bool random = state.range(1) != 0;
    const bool hits = state.range(2) != 0;
    Population population(count, int32_t(state.range(3)));
    auto map = MakeMap(static_cast<Map*>(nullptr), count);
    for (int32_t id : population.live)
        Insert(*map, id);
    for (int32_t id : population.erased)
        Insert(*map, id);
    for (int32_t id : population.erased)
        Erase(*map, id);

    std::vector<int32_t> keys = hits ? population.live : population.erased;
    if (random)
        std::shuffle(keys.begin(), keys.end(), std::mt19937(99));
    else
        std::sort(keys.begin(), keys.end());
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Lookup(*map, keys[i]));
        if (++i == keys.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int64_t size : {1000, 10000, 100000, 1000000})
        for (int64_t random : {0, 1})
            for (int64_t hits : {1, 0})
                b->Args({size, random, hits, 0});
    for (int64_t random : {0, 1})
        for (int64_t hits : {1, 0})
            b->Args({100000, random, hits, int64_t(1) << 27});
    b->ArgNames({"objects", "random", "hits", "drawn"});
}
} // namespace

BENCHMARK_TEMPLATE(Lookups, InstanceIDMap)->Apply(Sizes);
BENCHMARK_TEMPLATE(Lookups, StdMap)->Apply(Sizes);
