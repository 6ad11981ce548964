// Fast-read throughput of many small objects and of one large byte array,
// each against memcpy of the same bytes, and tolerant against fast read.
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Runtime/Transfer/TolerantBinaryReader.h"
#include "Runtime/Transfer/TypeTreeBuilder.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
constexpr int kSmallObjects = 100000;
// 67,108,864 bytes, or 64 MiB.
constexpr size_t kLargeArrayBytes = 64u << 20;

struct SmallObject
{
    int32_t m_ID = 0;
    float m_X = 0, m_Y = 0, m_Z = 0;
    int16_t m_Layer = 0;
    uint8_t m_Kind = 0;
    bool m_Active = false;
    uint32_t m_Flags = 0;
    // One template serves the writer, both readers and the type tree builder, so the order of
    // these calls is the layout of the stream. A field added or moved here changes all of them
    // together, and kSmallObjectBytes must follow.
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_Y, "m_Y");
        transfer.Transfer(m_Z, "m_Z");
        transfer.Transfer(m_Layer, "m_Layer");
        transfer.Transfer(m_Kind, "m_Kind");
        transfer.Transfer(m_Active, "m_Active");
        // The fields so far take 4 + 12 + 2 + 1 + 1 = 20 bytes, already a multiple of four, so no
        // padding is added and m_Flags ends the object at 24.
        transfer.Align();
        transfer.Transfer(m_Flags, "m_Flags");
    }
};
// Must equal what Transfer writes for one object, because the per-object loops find object i at i
// * 24: object 2 starts at byte 48. A wrong value would make them read across object boundaries.
constexpr uint64_t kSmallObjectBytes = 24;

struct LargeBlob
{
    dynamic_array<uint8_t> m_Data;
    template <typename F> void Transfer(F& transfer) { transfer.Transfer(m_Data, "m_Data"); }
};

// Runs the callback against a writer over a memory sink and returns the bytes. End comes before
// the return, so that what the cached writer still holds reaches the array.
template <typename Write> dynamic_array<uint8_t> Serialized(Write write)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter writer;
    writer.GetCachedWriter().Start(&sink);
    write(writer);
    writer.GetCachedWriter().End();
    return bytes;
}

const dynamic_array<uint8_t>& SmallObjectStream()
{
    // Built once, on first use, and shared by the small-object benchmarks, which all call this
    // before their timed loops.
    static dynamic_array<uint8_t> bytes = Serialized(
        [](BinaryStreamWriter& writer)
        {
            for (int i = 0; i < kSmallObjects; ++i)
            {
                SmallObject object;
                object.m_ID = i;
                object.m_X = i * 0.5f;
                // The cast keeps the low eight bits, so object 256 has kind 0 again.
                object.m_Kind = static_cast<uint8_t>(i);
                object.Transfer(writer);
            }
        });
    return bytes;
}

const dynamic_array<uint8_t>& LargeArrayStream()
{
    static dynamic_array<uint8_t> bytes = Serialized(
        [](BinaryStreamWriter& writer)
        {
            LargeBlob blob;
            blob.m_Data.resize(kLargeArrayBytes, 7);
            blob.Transfer(writer);
        });
    return bytes;
}

// Takes the bytes and objects of a single iteration and multiplies them by the iteration count.
void Report(benchmark::State& state, uint64_t bytes, int64_t objects)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.SetItemsProcessed(state.iterations() * objects);
}

void SmallObjectsMemcpy(benchmark::State& state)
{
    const auto& bytes = SmallObjectStream();
    // Filling the copy with zeros touches its memory before the clock starts, so the first memcpy
    // does not pay for mapping pages.
    dynamic_array<uint8_t> copy(bytes.size(), 0, kMemTempAlloc);
    for (auto _ : state)
    {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        // Makes the compiler treat the copied bytes as used; otherwise it could drop the memcpy.
        benchmark::ClobberMemory();
    }
    Report(state, bytes.size(), kSmallObjects);
}

void SmallObjectsFastRead(benchmark::State& state)
{
    const auto& bytes = SmallObjectStream();
    dynamic_array<SmallObject> objects(kMemTempAlloc);
    // All objects exist before timing, so the loop measures reading and not construction.
    objects.resize(kSmallObjects);
    for (auto _ : state)
    {
        MemoryCacheReader source(bytes);
        BinaryStreamReader reader;
        // A single Start covers the whole stream and the objects are read back to back, in
        // contrast to the per-object version below.
        reader.GetCachedReader().Start(&source, 0, bytes.size());
        for (SmallObject& object : objects)
            object.Transfer(reader);
        reader.GetCachedReader().End();
        benchmark::DoNotOptimize(objects.data());
    }
    Report(state, bytes.size(), kSmallObjects);
}

// Both per-object loops start and end a reader over each object's bytes, as a file read does.
void SmallObjectsFastReadPerObject(benchmark::State& state)
{
    const auto& bytes = SmallObjectStream();
    // Every read overwrites the same object, so the destination stays in cache and the cost lies
    // in the reader.
    SmallObject object;
    for (auto _ : state)
    {
        MemoryCacheReader source(bytes);
        for (int i = 0; i < kSmallObjects; ++i)
        {
            BinaryStreamReader reader;
            reader.GetCachedReader().Start(&source, i * kSmallObjectBytes, kSmallObjectBytes);
            object.Transfer(reader);
            reader.GetCachedReader().End();
            benchmark::DoNotOptimize(object);
        }
    }
    Report(state, bytes.size(), kSmallObjects);
}

void SmallObjectsTolerantReadPerObject(benchmark::State& state)
{
    const auto& bytes = SmallObjectStream();
    SmallObject object;
    TypeTree tree;
    // The tree is generated from the same type that wrote the stream, so stored and current
    // layouts agree: this times the tolerant path when there is nothing to convert.
    GenerateTypeTree(object, "SmallObject", tree, 0);
    TolerantBinaryReader reader;
    for (auto _ : state)
    {
        MemoryCacheReader source(bytes);
        for (int i = 0; i < kSmallObjects; ++i)
        {
            // Init and Start are given the same offset and length, so the tree and the cached
            // reader cover the same 24 bytes.
            reader.Init(tree.Root(), i * kSmallObjectBytes, kSmallObjectBytes, 0, kMemTempAlloc)
                .Start(&source, i * kSmallObjectBytes, kSmallObjectBytes);
            ReadTolerant(object, "SmallObject", reader);
            reader.GetCachedReader().End();
            benchmark::DoNotOptimize(object);
        }
    }
    Report(state, bytes.size(), kSmallObjects);
}

void LargeArrayMemcpy(benchmark::State& state)
{
    const auto& bytes = LargeArrayStream();
    dynamic_array<uint8_t> copy(kMemTempAlloc);
    copy.resize_uninitialized(kLargeArrayBytes);
    // The resize left the memory untouched; writing it here keeps page mapping out of the first
    // timed copy.
    std::memset(copy.data(), 0, copy.size());
    for (auto _ : state)
    {
        // Skips the four-byte element count in front of the array, so only the payload is copied.
        std::memcpy(copy.data(), bytes.data() + 4, kLargeArrayBytes);
        benchmark::ClobberMemory();
    }
    // The payload alone is counted here and in both large reads, so the three throughputs share
    // one base.
    Report(state, kLargeArrayBytes, 1);
}

void LargeArrayFastRead(benchmark::State& state)
{
    const auto& bytes = LargeArrayStream();
    LargeBlob blob;
    // The array already has its final length, so the timed read need not grow it.
    blob.m_Data.resize(kLargeArrayBytes, 0);
    for (auto _ : state)
    {
        MemoryCacheReader source(bytes);
        BinaryStreamReader reader;
        reader.GetCachedReader().Start(&source, 0, bytes.size());
        blob.Transfer(reader);
        reader.GetCachedReader().End();
        benchmark::ClobberMemory();
    }
    Report(state, kLargeArrayBytes, 1);
}

void LargeArrayTolerantRead(benchmark::State& state)
{
    const auto& bytes = LargeArrayStream();
    LargeBlob blob;
    blob.m_Data.resize(kLargeArrayBytes, 0);
    TypeTree tree;
    // Generated once, outside the loop, so only the tolerant read itself is timed.
    GenerateTypeTree(blob, "LargeBlob", tree, 0);
    TolerantBinaryReader reader;
    for (auto _ : state)
    {
        MemoryCacheReader source(bytes);
        reader.Init(tree.Root(), 0, static_cast<int64_t>(bytes.size()), 0, kMemTempAlloc)
            .Start(&source, 0, bytes.size());
        ReadTolerant(blob, "LargeBlob", reader);
        reader.GetCachedReader().End();
        benchmark::ClobberMemory();
    }
    Report(state, kLargeArrayBytes, 1);
}
} // namespace

// Benchmarks run in the order they are registered, so each memcpy figure is printed above the
// reads that are compared with it.
BENCHMARK(SmallObjectsMemcpy);
BENCHMARK(SmallObjectsFastRead);
BENCHMARK(SmallObjectsFastReadPerObject);
BENCHMARK(SmallObjectsTolerantReadPerObject);
BENCHMARK(LargeArrayMemcpy);
BENCHMARK(LargeArrayFastRead);
BENCHMARK(LargeArrayTolerantRead);
