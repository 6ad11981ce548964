// Keyword variant selection of one program of 8 variants: a request answered
// from the variant cache, against scoring every variant as an uncached
// request does, for 16, 64 and 256 distinct keyword states. Two populations:
// states that differ in keywords 0 to 63 (the hash sees them), and states
// that share those and differ only in keywords 64 to 127 (the hash reads the
// first word only, so they all share one probe chain). Each run also reports
// the probe chains of the cache's own layout: a map with the same hash, the
// same insertion order and the same library, counting the occupied buckets
// a successful lookup visits (1 = found at its home bucket).
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Shaders/Vesperine/Program.h"
#include "Runtime/Shaders/Vesperine/SubProgram.h"

#include <benchmark/benchmark.h>

#include <sparsehash/dense_hash_map>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace
{
enum Population
{
    kLowWord = 0,
    kHighWordOnly = 1,
};

// Distinct keyword states: 2 to 5 keywords each from indices 0 to 63, or the
// same first word with 2 to 5 keywords from 64 to 127.
std::vector<ShaderKeywordSet> KeywordStates(int population, size_t count)
{
    std::mt19937 random(77);
    std::vector<ShaderKeywordSet> states;
    while (states.size() < count)
    {
        ShaderKeywordSet set;
        if (population == kHighWordOnly)
            set.Enable(1);
        const int keywords = 2 + int(random() % 4);
        for (int k = 0; k < keywords; ++k)
            set.Enable(int32_t(random() % 64) + (population == kHighWordOnly ? 64 : 0));
        if (std::find(states.begin(), states.end(), set) == states.end())
            states.push_back(set);
    }
    return states;
}

// An equality that counts the occupied buckets a lookup compares against.
struct CountingEqual
{
    size_t* compared;
    bool operator()(const ShaderKeywordSet& a, const ShaderKeywordSet& b) const
    {
        if (a.words[0] != ~uint64_t(0) && b.words[0] != ~uint64_t(0))
            ++*compared;
        return a == b;
    }
};

struct ProbeFigures
{
    double mean = 0;
    size_t longest = 0;
    size_t buckets = 0;
};

ProbeFigures MeasureProbes(const std::vector<ShaderKeywordSet>& states)
{
    size_t compared = 0;
    google::dense_hash_map<ShaderKeywordSet, int, Vesperine::KeywordSetHash, CountingEqual> map(
        0, Vesperine::KeywordSetHash(), CountingEqual{&compared});
    ShaderKeywordSet empty;
    empty.words[0] = ~uint64_t(0);
    map.set_empty_key(empty);
    for (const ShaderKeywordSet& state : states)
        map[state] = 0;
    ProbeFigures figures;
    figures.buckets = map.bucket_count();
    size_t total = 0;
    for (const ShaderKeywordSet& state : states)
    {
        compared = 0;
        benchmark::DoNotOptimize(map.find(state));
        total += compared;
        figures.longest = std::max(figures.longest, compared);
    }
    figures.mean = double(total) / double(states.size());
    return figures;
}

// A program of 8 variants on a device of no renderer (every variant usable).
struct Fixture
{
    Fixture()
    {
        m_Previous = PeekGfxDevice();
        SetGfxDevice(&m_Device);
        program = Vesperine::Program::Create(8, 0);
        for (int32_t v = 0; v < 8; ++v)
        {
            auto* subProgram = OrvelNew<Vesperine::SubProgram>(kMemShader, 4, std::string(), nullptr);
            ShaderKeywordSet keywords;
            keywords.Enable(v * 3);
            keywords.Enable(v * 3 + 64);
            subProgram->SetKeywords(keywords);
            program->AddSubProgram(subProgram);
        }
    }
    ~Fixture()
    {
        program->Release();
        SetGfxDevice(m_Previous);
    }

    RecordingGfxDevice m_Device{RecordingGfxDevice::Options{}};
    GfxDevice* m_Previous = nullptr;
    Vesperine::Program* program = nullptr;
};

void BM_CachedVariant(benchmark::State& state)
{
    const std::vector<ShaderKeywordSet> states = KeywordStates(int(state.range(0)), size_t(state.range(1)));
    Fixture fixture;
    ShaderKeywordSet matched;
    int32_t status = 0;
    for (const ShaderKeywordSet& keywords : states)
        fixture.program->GetMatchingSubProgram(keywords, matched, status);
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(fixture.program->GetMatchingSubProgram(states[i], matched, status));
        i = i + 1 == states.size() ? 0 : i + 1;
    }
    const ProbeFigures probes = MeasureProbes(states);
    state.counters["buckets"] = double(probes.buckets);
    state.counters["probes_mean"] = probes.mean;
    state.counters["probes_max"] = double(probes.longest);
}

void BM_ScoreEveryVariant(benchmark::State& state)
{
    const std::vector<ShaderKeywordSet> states = KeywordStates(int(state.range(0)), size_t(state.range(1)));
    Fixture fixture;
    const std::vector<ShaderKeywordSet>& candidates = fixture.program->GetKeywordSets();
    const std::vector<ShaderKeywordSet> unusable;
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(
            Vesperine::FindBestVariantIndex(states[i], candidates.data(), candidates.size(), unusable));
        i = i + 1 == states.size() ? 0 : i + 1;
    }
}

void Populations(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"high_word_only", "states"});
    for (int64_t population : {kLowWord, kHighWordOnly})
        for (int64_t count : {16, 64, 256})
            benchmark->Args({population, count});
}

BENCHMARK(BM_CachedVariant)->Apply(Populations);
BENCHMARK(BM_ScoreEveryVariant)->Apply(Populations);
} // namespace
