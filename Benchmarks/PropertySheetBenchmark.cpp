// Property sheet lookups by name (FindFloat, FindVector) on sheets of 4, 16
// and 64 properties of the kind searched, against std::lower_bound over the
// same identifiers kept sorted beside their offsets, in the same run. Every
// lookup hits; the names are visited in a shuffled order, so neither side
// gains from always finding the first entry.
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace
{
enum Kind
{
    kFloats,
    kVectors,
};

struct Fixture
{
    ShaderPropertySheet sheet{kMemMaterial};
    std::vector<FastPropertyName> lookups;
    std::vector<int32_t> sortedIDs;
    std::vector<int32_t> sortedOffsets;

    Fixture(int32_t count, Kind kind)
    {
        InitializeShaderPropertyNames();
        // Names of the other kind sit before and after, as in a material.
        sheet.SetFloat(FastPropertyName{PropertyNameToID("_Before")}, 1.0f, false);
        for (int32_t i = 0; i < count; ++i)
        {
            const FastPropertyName name{PropertyNameToID(("_BenchProp" + std::to_string(i)).c_str())};
            if (kind == kFloats)
                sheet.SetFloat(name, float(i), false);
            else
                sheet.SetVector(name, {float(i), 0, 0, 1}, false);
            lookups.push_back(name);
        }
        sheet.SetTextureID(FastPropertyName{PropertyNameToID("_After")}, TextureID(1), kTexDim2D);

        std::vector<int32_t> order(static_cast<size_t>(count));
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(),
                  [&](int32_t a, int32_t b) { return lookups[size_t(a)].index < lookups[size_t(b)].index; });
        for (int32_t i : order)
        {
            sortedIDs.push_back(lookups[size_t(i)].index);
            sortedOffsets.push_back(kind == kFloats ? sheet.FindFloat(lookups[size_t(i)])
                                                    : sheet.FindVector(lookups[size_t(i)]));
        }
        // 256 lookups per iteration whatever the sheet's size, in a shuffled order.
        std::mt19937 random(99);
        std::shuffle(lookups.begin(), lookups.end(), random);
        for (size_t i = size_t(count); i < 256; ++i)
            lookups.push_back(lookups[i % size_t(count)]);
    }
};

template <Kind kind> void BM_SheetFind(benchmark::State& state)
{
    const Fixture fixture(int32_t(state.range(0)), kind);
    for (auto _ : state)
        for (FastPropertyName name : fixture.lookups)
            benchmark::DoNotOptimize(kind == kFloats ? fixture.sheet.FindFloat(name)
                                                     : fixture.sheet.FindVector(name));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(fixture.lookups.size()));
}

template <Kind kind> void BM_SortedLowerBound(benchmark::State& state)
{
    const Fixture fixture(int32_t(state.range(0)), kind);
    const std::vector<int32_t>& ids = fixture.sortedIDs;
    for (auto _ : state)
        for (FastPropertyName name : fixture.lookups)
        {
            const auto found = std::lower_bound(ids.begin(), ids.end(), name.index);
            benchmark::DoNotOptimize(found != ids.end() && *found == name.index
                                         ? fixture.sortedOffsets[size_t(found - ids.begin())]
                                         : -1);
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(fixture.lookups.size()));
}

BENCHMARK_TEMPLATE(BM_SheetFind, kFloats)->Arg(4)->Arg(16)->Arg(64);
BENCHMARK_TEMPLATE(BM_SortedLowerBound, kFloats)->Arg(4)->Arg(16)->Arg(64);
BENCHMARK_TEMPLATE(BM_SheetFind, kVectors)->Arg(4)->Arg(16)->Arg(64);
BENCHMARK_TEMPLATE(BM_SortedLowerBound, kVectors)->Arg(4)->Arg(16)->Arg(64);
} // namespace
