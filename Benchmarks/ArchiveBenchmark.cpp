// Archive reads against the raw decoders: sequential and random reads of
// 128 KB LZ4, LZ4HC and LZMA blocks through ArchiveStorageReader, next to
// liblz4's and the LZMA SDK's own decode of the same blocks from memory, and
// (RawFile) of the same blocks read first from the archive file with pread,
// the file read the reader cannot skip.
#include "Benchmarks/Support/BenchmarkFiles.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/Archive/ArchiveStorageCreator.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Compression/Compressor.h"

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <lzma/LzmaDec.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// Measures how much an archive reader adds to plain decompression by timing both over the same
// compressed blocks. Static initialisers register the benchmarks and the entry function before
// main; a benchmark then calls Get, which builds its codec's archive on first use. After that the
// threads share the fixture and only read from its block tables, each with its own output buffer.
// RunBenchmarks sets up engine memory before any fixture exists and releases the readers before
// taking that memory down.
constexpr uint32_t kBlockSize = 128 * 1024;
// Half a block, so a sequential pass needs two reads per block and a random range touches one or
// two blocks.
constexpr uint64_t kReadSize = 64 * 1024;

struct Codec
{
    const char* name;
    uint32_t compression;
    // Uncompressed bytes: 64 MB gives 512 blocks, while the 8 MB for LZMA gives 64. Results are
    // reported as bytes per second, so the sizes need not match.
    size_t payloadSize;
};
const Codec kCodecs[] = {{"lz4", kCompressionLz4, 64u << 20},
                         {"lz4hc", kCompressionLz4HC, 64u << 20},
                         {"lzma", kCompressionLzma, 8u << 20}};

// One archive on disk per codec, its reader, and its blocks in memory for
// the raw decoders.
struct Fixture
{
    std::string path;
    ArchiveStorageReader* reader = nullptr;
    // Entry b of blocks, sizes and positions describes the same block; positions are offsets from
    // the start of the archive file.
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<uint32_t> sizes;
    std::vector<uint64_t> positions;
    uint64_t total = 0;
    int descriptor = -1;
};
Fixture gFixtures[3];
std::once_flag gOnce[3];

std::vector<uint8_t> MakePayload(size_t size)
{
    // Text-like data that LZ4 packs to roughly half.
    static const char* const words[] = {"transform ", "mesh ",  "renderer ", "0.25 ",
                                        "material ",  "\n  - ", "{x: 1} "};
    // The fixed seed yields the same payload in each run, which keeps results comparable. The last
    // word is cut off where needed, so the result has exactly the requested size.
    std::mt19937 random(7);
    std::vector<uint8_t> bytes;
    bytes.reserve(size);
    while (bytes.size() < size)
    {
        if (random() % 3 == 0)
            bytes.push_back(static_cast<uint8_t>(random()));
        else
            for (const char* c = words[random() % 7]; *c && bytes.size() < size; ++c)
                bytes.push_back(static_cast<uint8_t>(*c));
    }
    return bytes;
}

void Build(int index)
{
    Fixture& fixture = gFixtures[index];
    const Codec& codec = kCodecs[index];
    fixture.path =
        std::string(P_tmpdir) + "/orvel-archive-bench-" + std::to_string(getpid()) + "-" + codec.name;
    std::vector<uint8_t> payload = MakePayload(codec.payloadSize);
    ArchiveStorageCreator creator;
    creator.UseToolCompressors(true);
    uint32_t crc = 0;
    if (!creator.Create(fixture.path.c_str(), true) ||
        !creator.BeginBlock(false, codec.compression, 5, kBlockSize) ||
        !creator.AddData(payload.data(), payload.size()) || !creator.AddNode("data", 0, 0, payload.size()) ||
        !creator.Finalize(crc))
        std::abort();
    fixture.reader = OrvelNew<ArchiveStorageReader>(kMemFile);
    if (fixture.reader->Open(fixture.path.c_str()) != 0)
        std::abort();
    fixture.total = fixture.reader->GetTotalUncompressedSize();
    fixture.descriptor = open(fixture.path.c_str(), O_RDONLY | O_CLOEXEC);
    std::ifstream file(fixture.path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Compressed blocks lie back to back, so a running sum finds them: with data at 100 and a
    // first block of 60,000 bytes, the second starts at 60,100.
    uint64_t at = fixture.reader->GetDataOffset();
    for (const StorageBlock& block : fixture.reader->GetBlocksInfo().blocks)
    {
        fixture.blocks.emplace_back(bytes.begin() + at, bytes.begin() + at + block.compressedSize);
        fixture.sizes.push_back(block.uncompressedSize);
        fixture.positions.push_back(at);
        at += block.compressedSize;
    }
    // Removes only the name. The open descriptor keeps the contents readable for pread, and no
    // file is left behind when the process ends.
    std::remove(fixture.path.c_str());
}

Fixture& Get(int index)
{
    // Threads that arrive together wait here until one of them has finished Build. Codecs that a
    // filter leaves out are never built.
    std::call_once(gOnce[index], Build, index);
    return gFixtures[index];
}

// The library's own decode of one block into out.
bool RawDecode(uint32_t compression, const std::vector<uint8_t>& block, uint32_t size, uint8_t* out)
{
    // Equal sizes mark a block that was stored without compression, so it is copied rather than
    // decoded.
    if (block.size() == size)
    {
        std::memcpy(out, block.data(), size);
        return true;
    }
    if (compression == kCompressionLzma)
    {
        static ISzAlloc alloc = {[](void*, size_t n) { return std::malloc(n); },
                                 [](void*, void* p) { std::free(p); }};
        // Both sizes go in as limits and come back as counts. The first 5 bytes of a block are the
        // LZMA properties and the stream follows them. LZMA_FINISH_ANY accepts a stream that stops
        // early, hence the extra check on produced.
        SizeT produced = size;
        SizeT consumed = block.size() - 5;
        ELzmaStatus status;
        return LzmaDecode(out, &produced, block.data() + 5, &consumed, block.data(), 5, LZMA_FINISH_ANY,
                          &status, &alloc) == SZ_OK &&
               produced == size;
    }
    // LZ4HC differs only in how it compresses, so one decoder serves both. Malformed input returns
    // a negative number, which never equals size.
    return LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()), reinterpret_cast<char*>(out),
                               static_cast<int>(block.size()),
                               static_cast<int>(size)) == static_cast<int>(size);
}

// The raw side's view of block b: from memory, or read from the file into
// the thread's own buffer first.
const std::vector<uint8_t>& BlockBytes(Fixture& fixture, size_t b, bool fromFile, std::vector<uint8_t>& read)
{
    if (!fromFile)
        return fixture.blocks[b];
    read.resize(fixture.blocks[b].size());
    // pread takes its offset as an argument and leaves the file position alone, so threads can
    // share one descriptor.
    if (pread(fixture.descriptor, read.data(), read.size(), static_cast<off_t>(fixture.positions[b])) !=
        static_cast<ssize_t>(read.size()))
        std::abort();
    return read;
}

// Each thread takes its own contiguous share of the blocks.
void RawSequentialFrom(benchmark::State& state, int index, bool fromFile)
{
    Fixture& fixture = Get(index);
    size_t count = fixture.blocks.size();
    // Multiplying before dividing makes neighbouring shares meet without gaps: 10 blocks over 4
    // threads split at 0, 2, 5, 7 and 10.
    size_t first = count * state.thread_index() / state.threads();
    size_t last = count * (state.thread_index() + 1) / state.threads();
    std::vector<uint8_t> out(kBlockSize);
    std::vector<uint8_t> read;
    uint64_t bytes = 0;
    for (auto _ : state)
        for (size_t b = first; b < last; ++b)
        {
            if (!RawDecode(kCodecs[index].compression, BlockBytes(fixture, b, fromFile, read),
                           fixture.sizes[b], out.data()))
                state.SkipWithError("decode failed");
            bytes += fixture.sizes[b];
        }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void RawSequential(benchmark::State& state, int index)
{
    RawSequentialFrom(state, index, false);
}

void RawFileSequential(benchmark::State& state, int index)
{
    RawSequentialFrom(state, index, true);
}

void ArchiveSequential(benchmark::State& state, int index)
{
    Fixture& fixture = Get(index);
    uint64_t first = fixture.total * state.thread_index() / state.threads();
    uint64_t last = fixture.total * (state.thread_index() + 1) / state.threads();
    std::vector<uint8_t> out(kReadSize);
    uint64_t bytes = 0;
    for (auto _ : state)
        for (uint64_t at = first; at < last;)
        {
            uint64_t count = 0;
            // A read may deliver less than asked, so the position moves by count. Zero counts as a
            // failure, since the loop would otherwise never advance.
            if (!fixture.reader->Read(at, std::min(kReadSize, last - at), out.data(), count) || count == 0)
            {
                state.SkipWithError("read failed");
                break;
            }
            at += count;
            bytes += count;
        }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// Random 64 KB ranges; the raw side decodes the blocks each range touches.
void RawRandomFrom(benchmark::State& state, int index, bool fromFile)
{
    Fixture& fixture = Get(index);
    // ArchiveRandom uses the same seeds and the same formula, so both sides visit the same offsets
    // in the same order.
    std::mt19937_64 random(state.thread_index() + 1);
    std::vector<uint8_t> out(kBlockSize);
    std::vector<uint8_t> read;
    uint64_t bytes = 0;
    for (auto _ : state)
    {
        uint64_t at = random() % (fixture.total - kReadSize);
        // Relies on each block but the last holding kBlockSize bytes. A range at 100,000 ends at
        // 165,535 and so needs blocks 0 and 1.
        for (size_t b = at / kBlockSize; b <= (at + kReadSize - 1) / kBlockSize; ++b)
            RawDecode(kCodecs[index].compression, BlockBytes(fixture, b, fromFile, read), fixture.sizes[b],
                      out.data());
        // Counts the requested range, not the whole blocks decoded for it, to match what
        // ArchiveRandom reports.
        bytes += kReadSize;
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void RawRandom(benchmark::State& state, int index)
{
    RawRandomFrom(state, index, false);
}

void RawFileRandom(benchmark::State& state, int index)
{
    RawRandomFrom(state, index, true);
}

void ArchiveRandom(benchmark::State& state, int index)
{
    Fixture& fixture = Get(index);
    std::mt19937_64 random(state.thread_index() + 1);
    std::vector<uint8_t> out(kReadSize);
    uint64_t bytes = 0;
    for (auto _ : state)
    {
        uint64_t at = random() % (fixture.total - kReadSize);
        uint64_t count = 0;
        if (!fixture.reader->Read(at, kReadSize, out.data(), count))
            state.SkipWithError("read failed");
        bytes += count;
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

bool Register()
{
    // hardware_concurrency may return 0 when unknown; the limits turn 0 into 2 and 32 into 8, and
    // keep this run distinct from the single-threaded one.
    int threads = static_cast<int>(std::max(2u, std::min(8u, std::thread::hardware_concurrency())));
    for (int index = 0; index < 3; ++index)
    {
        std::string name = kCodecs[index].name;
        auto add = [&](const std::string& label, void (*function)(benchmark::State&, int))
        {
            // The inner lambda copies function and index because it runs long after Register has
            // returned.
            benchmark_files::Add(__FILE__, label + "/" + name,
                                 [function, index](benchmark::State& state) { function(state, index); })
                ->Threads(1)
                ->Threads(threads)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        };
        add("RawSequential", RawSequential);
        add("RawFileSequential", RawFileSequential);
        add("ArchiveSequential", ArchiveSequential);
        add("RawRandom", RawRandom);
        add("RawFileRandom", RawFileRandom);
        add("ArchiveRandom", ArchiveRandom);
    }
    return true;
}
[[maybe_unused]] const bool s_Registered = Register();
} // namespace

static int RunBenchmarks(int argc, char** argv)
{
    InitializeMemory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (Fixture& fixture : gFixtures)
    {
        // Fixtures that were never built still have a null reader and a descriptor of -1. The
        // label matches the one the reader was allocated with.
        if (fixture.reader != nullptr)
            fixture.reader->ReleaseWithLabel(kMemFile);
        if (fixture.descriptor >= 0)
            close(fixture.descriptor);
    }
    CleanupMemory();
    return 0;
}
[[maybe_unused]] static const bool s_Main = benchmark_files::SetMain(__FILE__, &RunBenchmarks);
