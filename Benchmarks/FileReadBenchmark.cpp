// Sequential read throughput of a 256 MB file through the engine file object
// and through the asynchronous read manager, against read(2) into the same
// buffer; and CRC-32 throughput against zlib's crc32.
#include "Benchmarks/Support/BenchmarkFiles.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileSystem.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace
{
// RunBenchmarks brings up memory and the file system, writes the test file once into a temporary
// folder, creates the async manager, runs the benchmarks and takes it all down in reverse. The
// three read benchmarks go through that same file in 1 MB chunks and share g_Buffer, so they
// cannot run at the same time. The two checksum benchmarks share one block of generated bytes and
// leave the file alone.
const size_t kFileSize = size_t(256) << 20;
const size_t kChunk = size_t(1) << 20;
const int kAsyncInFlight = 8;

std::string g_Folder;
std::string g_Path;
// Holds one chunk for each request in flight; the two sequential readers use just the first chunk.
std::vector<unsigned char> g_Buffer(kChunk* kAsyncInFlight);

bool MakeFile()
{
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char folder[] = "/tmp/orvel-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return false;
    g_Folder = folder;
    g_Path = g_Folder + "/data.bin";
    FILE* file = fopen(g_Path.c_str(), "wb");
    if (file == nullptr)
        return false;
    std::vector<unsigned char> block(kChunk);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<unsigned char>(i * 131 + 7);
    for (size_t written = 0; written < kFileSize; written += kChunk)
        fwrite(block.data(), 1, kChunk, file);
    return fclose(file) == 0;
}

void ReadSyscall(benchmark::State& state)
{
    for (auto _ : state)
    {
        int descriptor = open(g_Path.c_str(), O_RDONLY);
        size_t total = 0;
        ssize_t count;
        // read returns 0 at the end and -1 on an error, and both end the loop. The total below
        // tells them apart, also when open failed.
        while ((count = read(descriptor, g_Buffer.data(), kChunk)) > 0)
            total += static_cast<size_t>(count);
        close(descriptor);
        if (total != kFileSize)
            state.SkipWithError("short read");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}

void ReadEngineFile(benchmark::State& state)
{
    for (auto _ : state)
    {
        File file;
        file.Open(g_Path.c_str(), kFileRead, 0);
        size_t total = 0;
        uint64_t count;
        while ((count = file.Read(g_Buffer.data(), kChunk)) > 0)
            total += count;
        file.Close();
        if (total != kFileSize)
            state.SkipWithError("short read");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}

void ReadAsyncManager(benchmark::State& state)
{
    std::vector<std::unique_ptr<AsyncReadCommand>> commands;
    for (int i = 0; i < kAsyncInFlight; ++i)
    {
        commands.push_back(std::make_unique<AsyncReadCommand>());
        // Points into g_Path, which must not change while requests are running.
        commands.back()->path = g_Path.c_str();
        commands.back()->buffer = g_Buffer.data() + size_t(i) * kChunk;
        commands.back()->size = kChunk;
    }
    for (auto _ : state)
    {
        size_t chunks = kFileSize / kChunk;
        size_t next = 0;
        bool failed = false;
        // Keep a window of requests in flight, waiting on the oldest first.
        for (size_t i = 0; i < chunks + kAsyncInFlight; ++i)
        {
            AsyncReadCommand& command = *commands[i % kAsyncInFlight];
            if (i >= kAsyncInFlight)
            {
                AsyncReadWaitDone(command);
                failed |= command.status.load() != AsyncReadCommand::kDone;
            }
            if (next < chunks)
            {
                command.offset = next++ * kChunk;
                AsyncReadRequest(command);
            }
        }
        if (failed)
            state.SkipWithError("read failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileSize));
}

std::vector<unsigned char> MakeCRCData()
{
    std::vector<unsigned char> data(size_t(64) << 20);
    uint32_t x = 12345;
    for (unsigned char& byte : data)
    {
        x = x * 1664525u + 1013904223u;
        // Takes the top byte because the low bits of this kind of generator repeat after short
        // periods.
        byte = static_cast<unsigned char>(x >> 24);
    }
    return data;
}

const std::vector<unsigned char>& CRCData()
{
    static const std::vector<unsigned char> data = MakeCRCData();
    return data;
}

void CRC32Engine(benchmark::State& state)
{
    const std::vector<unsigned char>& data = CRCData();
    for (auto _ : state)
        benchmark::DoNotOptimize(CRC32(data.data(), data.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void CRC32Zlib(benchmark::State& state)
{
    const std::vector<unsigned char>& data = CRCData();
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0L, data.data(), static_cast<uInt>(data.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
} // namespace

// Measured in wall time, since the CPU time of the benchmark thread would leave out waiting and
// work done on other threads.
BENCHMARK(ReadSyscall)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadEngineFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadAsyncManager)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CRC32Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(CRC32Zlib)->Unit(benchmark::kMillisecond);

static int RunBenchmarks(int argc, char** argv)
{
    InitializeMemory();
    InitializeFileSystem();
    if (!MakeFile() || !CreateAsyncReadManager())
    {
        fprintf(stderr, "could not prepare the benchmark file\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The manager goes before the file it reads, and the file before its folder, because rmdir
    // removes only an empty one.
    DestroyAsyncReadManager();
    unlink(g_Path.c_str());
    rmdir(g_Folder.c_str());
    CleanupFileSystem();
    CleanupMemory();
    return 0;
}
[[maybe_unused]] static const bool s_Main = benchmark_files::SetMain(__FILE__, &RunBenchmarks);
