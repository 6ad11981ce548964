// Reading an animation clip of 100 curves of 100 keys with a 4,000-value
// muscle clip, plain and with packed rotations, against reading the same keys
// from the same bytes into plain arrays with a hand loop; the clip's time range
// from cold against a plain min/max loop over the keys.
#include "Benchmarks/Support/BenchmarkEngineClasses.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace
{
using namespace trovant;

constexpr int kCurves = 100; // half rotation, half position
// With 100 curves this makes 10,000 keys: 5,000 rotations and 5,000 positions.
constexpr int kKeys = 100;
constexpr int kMuscleValues = 4000;

void StartClasses()
{
    // The initialiser of a local static runs once, however many benchmarks call this. It has to
    // run before an AnimationClip is constructed, so each function here that makes a clip calls it
    // first, directly or through WriteClip.
    static const bool started = []
    {
        StartEngineClasses();
        return true;
    }();
    (void)started;
}

// Expects a newly made clip: the curves are appended to whatever is there, and the muscle clip
// pointer is overwritten.
void FillClip(AnimationClip& clip, bool compressed)
{
    clip.m_Compressed = compressed;
    for (int c = 0; c < kCurves / 2; ++c)
    {
        ClipRotationCurve rotation;
        ClipVector3Curve position;
        for (int k = 0; k < kKeys; ++k)
        {
            // Keys are 1/30 s apart, so the last one, k = 99, lies at 3.3 s, which is also the
            // stop time given to the muscle clip below.
            const float time = float(k) / 30.0f;
            // The quaternion (0, sin h, 0, cos h) has unit length and turns by 2h about y. The
            // largest h is 0.01 * (99 + 49) = 1.48, a turn of 2.96 radians, so no curve reaches a
            // half turn.
            const float half = 0.01f * float(k + c);
            rotation.curve.GetKeys().push_back(
                KeyframeTpl<Quaternionf>(time, Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half))));
            position.curve.GetKeys().push_back(
                KeyframeTpl<Vector3f>(time, Vector3f(float(c), float(k), 0.5f)));
        }
        clip.m_RotationCurves.push_back(rotation);
        clip.m_PositionCurves.push_back(position);
    }
    // The constant, its inner clip and the samples all come from the clip's own allocator, so the
    // whole block shares one source of memory.
    ClipMuscleConstant* muscle = CreateClipMuscleConstant(clip.GetAllocator());
    Clip* inner = new (clip.GetAllocator().Allocate(sizeof(Clip), 8)) Clip();
    muscle->m_Clip.Set(inner);
    float* samples = static_cast<float*>(clip.GetAllocator().Allocate(kMuscleValues * sizeof(float), 4));
    for (int i = 0; i < kMuscleValues; ++i)
        samples[i] = 0.001f * float(i);
    inner->m_DenseClip.m_SampleArray.Set(samples);
    // The sample pointer and this count describe the same block and have to change together.
    inner->m_DenseClip.m_SampleArraySize = kMuscleValues;
    muscle->m_StopTime = 3.3f;
    clip.m_MuscleClip = muscle;
    // 16,000 bytes of samples plus a fixed 4,096, 20,096 in all.
    clip.m_MuscleClipSize = 4 * kMuscleValues + 4096;
}

// The flag is set on the clip that is written here. ReadClip reads into a clip of its own and does
// not pass the flag on to it.
dynamic_array<uint8_t> WriteClip(bool compressed)
{
    StartClasses();
    AnimationClip clip;
    FillClip(clip, compressed);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter writer(0);
    writer.GetCachedWriter().Start(&sink);
    clip.Transfer(writer);
    // The writer works through a cache in front of the sink, so it is ended before the bytes are
    // handed back.
    writer.GetCachedWriter().End();
    return bytes;
}

void ReadClip(benchmark::State& state, bool compressed)
{
    const dynamic_array<uint8_t> bytes = WriteClip(compressed);
    // One clip takes all the reads, so from the second pass on it already holds curves when
    // Transfer starts. Writing the bytes is done before the loop and is not timed.
    AnimationClip clip;
    for (auto _ : state)
    {
        MemoryCacheReader source(bytes);
        BinaryStreamReader reader;
        reader.GetCachedReader().Start(&source, 0, bytes.size());
        // The same Transfer call that wrote the clip now fills it; the direction depends on the
        // type of the argument. Setting up and ending the reader belongs to the measured time.
        clip.Transfer(reader);
        reader.GetCachedReader().End();
        benchmark::DoNotOptimize(clip.m_RotationCurves.data());
    }
    // Reported so that the plain and the compressed read can be compared by size as well as by
    // time.
    state.counters["bytes"] = double(bytes.size());
}

void ClipRead(benchmark::State& state)
{
    ReadClip(state, false);
}

void ClipReadCompressed(benchmark::State& state)
{
    ReadClip(state, true);
}

// The same keys and samples laid out as the plain clip's bytes lay them, read by a hand loop into plain
// arrays: the floor a reader of these keys cannot beat by much.
struct PlainKey
{
    float time;
    // Sized for a quaternion. Position keys fill the first three entries of each array and leave
    // the fourth alone.
    float value[4];
    float inSlope[4];
    float outSlope[4];
};

void HandLoopRead(benchmark::State& state)
{
    // One time, then value, in slope and out slope: 1 + 3 * 4 = 13 floats for a rotation key and 1
    // + 3 * 3 = 10 for a position key.
    const int rotationFloats = 1 + 3 * 4;
    const int positionFloats = 1 + 3 * 3;
    std::vector<float> bytes;
    // 50 * 100 * 23 = 115,000 floats. The read below takes 65,000 for the rotations and then
    // 50,000 for the positions, so only the total has to agree with it, not the order in which
    // these are generated.
    for (int c = 0; c < kCurves / 2; ++c)
        for (int k = 0; k < kKeys; ++k)
            for (int f = 0; f < rotationFloats + positionFloats; ++f)
                bytes.push_back(float(f + k));
    bytes.insert(bytes.end(), kMuscleValues, 0.5f);
    std::vector<std::vector<PlainKey>> rotations(kCurves / 2), positions(kCurves / 2);
    std::vector<float> samples;
    for (auto _ : state)
    {
        const float* at = bytes.data();
        // The cursor is captured by reference, so each call carries on where the one before
        // stopped.
        auto readKeys = [&](std::vector<PlainKey>& keys, int components)
        {
            // Allocates on the first pass only; later passes find the vectors at this size
            // already.
            keys.resize(kKeys);
            for (PlainKey& key : keys)
            {
                std::memcpy(&key.time, at++, sizeof(float));
                std::memcpy(key.value, at, components * sizeof(float));
                at += components;
                std::memcpy(key.inSlope, at, components * sizeof(float));
                at += components;
                std::memcpy(key.outSlope, at, components * sizeof(float));
                at += components;
            }
        };
        for (int c = 0; c < kCurves / 2; ++c)
            readKeys(rotations[size_t(c)], 4);
        for (int c = 0; c < kCurves / 2; ++c)
            readKeys(positions[size_t(c)], 3);
        // The samples are found simply by being next: the cursor must have moved exactly 115,000
        // floats by now. Changing a key's float count in one place but not the other would shift
        // this block.
        samples.assign(at, at + kMuscleValues);
        benchmark::DoNotOptimize(rotations.data());
        benchmark::DoNotOptimize(samples.data());
    }
}

void ClipRangeCold(benchmark::State& state)
{
    StartClasses();
    AnimationClip clip;
    FillClip(clip, false);
    for (auto _ : state)
    {
        // GetRange would otherwise be free to answer from the cache after the first pass. The
        // reset itself is part of the measured time.
        clip.MarkModified(false); // forgets the cached range
        benchmark::DoNotOptimize(clip.GetRange());
    }
}

void PlainMinMaxLoop(benchmark::State& state)
{
    StartClasses();
    AnimationClip clip;
    FillClip(clip, false);
    for (auto _ : state)
    {
        // Starting from the infinities lets the first key replace both bounds. For this clip the
        // loop ends with 0 and 3.3; with no keys, first would stay above last.
        float first = INFINITY;
        float last = -INFINITY;
        // Looks at all 10,000 key times and does not rely on the keys being sorted within a curve.
        for (const ClipRotationCurve& record : clip.m_RotationCurves)
            for (size_t k = 0; k < record.curve.GetKeyCount(); ++k)
            {
                first = std::min(first, record.curve.GetKey(k).time);
                last = std::max(last, record.curve.GetKey(k).time);
            }
        for (const ClipVector3Curve& record : clip.m_PositionCurves)
            for (size_t k = 0; k < record.curve.GetKeyCount(); ++k)
            {
                first = std::min(first, record.curve.GetKey(k).time);
                last = std::max(last, record.curve.GetKey(k).time);
            }
        benchmark::DoNotOptimize(first);
        benchmark::DoNotOptimize(last);
    }
}
} // namespace

BENCHMARK(ClipRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(ClipReadCompressed)->Unit(benchmark::kMicrosecond);
BENCHMARK(HandLoopRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(ClipRangeCold)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainMinMaxLoop)->Unit(benchmark::kMicrosecond);
