// Opening a serialized file and reading every object: a file of 100 000
// small objects (objects/s) and one 100 MB asset (MB/s), each against read(2)
// of the same bytes. The files are written once at start into a temporary
// folder with the project's serialized-file writer.
#include "Benchmarks/Support/BenchmarkFiles.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/SerializedAssetFile.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include "SmallAsset.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The ids written in WriteFiles run from 1 to this count. ReadSmallObjects expects exactly this
// many table entries back, and both small-file benchmarks scale their objects/s by it.
constexpr int64_t kSmallObjectCount = 100000;
// 100 << 20 is 104857600 bytes. The cast to size_t comes before the shift, so the arithmetic is
// done in that type.
constexpr size_t kLargeAssetSize = size_t(100) << 20;

// One large block of bytes, as a texture or audio asset holds.
class LargeAsset : public NamedObject
{
public:
    // RunBenchmarks registers the class under this same constant that GetClassID answers, so the
    // registry and the object cannot disagree.
    static constexpr int32_t kClassID = 291;
    LargeAsset(int32_t label = kMemBaseObject, CreationMode mode = kCreationModeNormal)
        : NamedObject(label, mode)
    {
    }
    int32_t GetClassID() const override { return kClassID; }
    dynamic_array<uint8_t> m_Data;
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The base goes first, so the name comes ahead of m_Data in the stream. One template
        // serves both directions, so changing the order changes the written layout as well as the
        // reading.
        NamedObject::Transfer(transfer);
        transfer.Transfer(m_Data, "m_Data");
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()
};
ORVEL_IMPLEMENT_OBJECT_SERIALIZE(LargeAsset)

std::string g_Folder;
std::string g_SmallPath;
std::string g_LargePath;
size_t g_SmallFileSize = 0;
size_t g_LargeFileSize = 0;

// Makes the folder and both files, and answers false at the first step that fails. The three path
// globals are set before anything is written, so RunBenchmarks can remove a half-finished set too.
bool WriteFiles()
{
    // mkdtemp replaces the six X characters in place, which is why this is a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/orvel-sfile-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return false;
    g_Folder = folder;
    g_SmallPath = g_Folder + "/small.assets";
    g_LargePath = g_Folder + "/large.assets";
    {
        // Each file is built in its own block, so its writer and asset are destroyed before the
        // next file is started.
        SerializedFileWriter writer(SerializedFileWriteSettings{});
        SmallAsset asset;
        asset.SetName("Crate");
        asset.m_Values.push_back(1);
        asset.m_Values.push_back(2);
        for (int64_t id = 1; id <= kSmallObjectCount; ++id)
        {
            // A single instance is used for all the AddObject calls. Only m_Count changes between
            // them, from 1 to 100000; the name and the two values stay the same.
            asset.m_Count = static_cast<int32_t>(id);
            writer.AddObject(id, asset);
        }
        if (!writer.WriteToPath(g_SmallPath.c_str()))
            return false;
    }
    {
        SerializedFileWriter writer(SerializedFileWriteSettings{});
        LargeAsset asset;
        asset.SetName("Terrain");
        asset.m_Data.resize_uninitialized(kLargeAssetSize);
        // resize_uninitialized leaves the bytes unset, so the loop has to write every one. The
        // cast keeps the low 8 bits: i = 0 gives 7, i = 1 gives 138, and i = 2 gives 269 - 256 =
        // 13. As 131 is odd, the pattern runs through all 256 byte values before it repeats.
        for (size_t i = 0; i < kLargeAssetSize; ++i)
            asset.m_Data[i] = static_cast<uint8_t>(i * 131 + 7);
        writer.AddObject(1, asset);
        if (!writer.WriteToPath(g_LargePath.c_str()))
            return false;
    }
    return true;
}

// Reads the file front to back, overwriting the buffer with each chunk, and answers the bytes
// read. A file that does not open gives 0. It serves both as the timed baseline and, in
// RunBenchmarks, as the way to learn the file sizes.
size_t RawRead(const std::string& path, std::vector<unsigned char>& buffer)
{
    int fd = open(path.c_str(), O_RDONLY);
    size_t total = 0;
    // fd is tested first, so read is not called on a failed open. A count of 0 at the end of the
    // file or -1 on an error ends the loop.
    for (ssize_t count; fd >= 0 && (count = read(fd, buffer.data(), buffer.size())) > 0;)
        total += static_cast<size_t>(count);
    if (fd >= 0)
        close(fd);
    return total;
}

void RawReadOf(benchmark::State& state, const std::string& path)
{
    std::vector<unsigned char> buffer(size_t(1) << 20);
    size_t total = 0;
    // total is overwritten, not summed, so after the loop it holds the size of one pass, and the
    // rate multiplies it by the iterations. The 1 MB buffer is allocated outside the timed loop.
    for (auto _ : state)
        benchmark::DoNotOptimize(total = RawRead(path, buffer));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
}

void RawReadSmallFile(benchmark::State& state)
{
    RawReadOf(state, g_SmallPath);
    // Nothing is decoded here. The object count is reported so that this baseline has an objects/s
    // figure to set beside ReadSmallObjects.
    state.SetItemsProcessed(state.iterations() * kSmallObjectCount);
}

void RawReadLargeFile(benchmark::State& state)
{
    RawReadOf(state, g_LargePath);
}

// Opens the file and reads every object into obj; answers the objects read.
template <typename Asset> int64_t OpenAndReadAll(const std::string& path, Asset& asset)
{
    SerializedAssetFile* file = OrvelNew<SerializedAssetFile>(kMemSerialization);
    int64_t read = 0;
    // When the file does not open, the loop is skipped and the answer is 0, which both callers
    // report as an error. Release below runs on either path.
    if (file->InitializeRead(path.c_str(), SerializedFileResources(), 7168, 2, 0, 0, -1) ==
        kSerializedFileOpened)
        for (const auto& object : file->GetObjectTable())
        {
            const TypeTree* stored;
            bool tolerant;
            // Every entry is read into the same asset, so each read replaces the one before and no
            // object is created per entry. After the loop the asset holds the last object of the
            // table, which lets ReadLargeAsset check the data size.
            file->ReadObject(object.first, 1, true, &stored, &tolerant, asset);
            ++read;
        }
    file->Release();
    return read;
}

void ReadSmallObjects(benchmark::State& state)
{
    SmallAsset asset;
    for (auto _ : state)
        if (OpenAndReadAll(g_SmallPath, asset) != kSmallObjectCount)
            state.SkipWithError("the small-object file did not read");
    state.SetItemsProcessed(state.iterations() * kSmallObjectCount);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_SmallFileSize));
}

void ReadLargeAsset(benchmark::State& state)
{
    LargeAsset asset;
    // The large file holds one object, so the expected answer is 1, and the array must have come
    // back with its full 104857600 bytes.
    for (auto _ : state)
        if (OpenAndReadAll(g_LargePath, asset) != 1 || asset.m_Data.size() != kLargeAssetSize)
            state.SkipWithError("the large asset did not read");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_LargeFileSize));
}
} // namespace

// Real time is used because a thread waiting for file data uses no processor time, and the rates
// would otherwise leave that wait out. Each raw read is registered just before the object read of
// the same file.
BENCHMARK(RawReadSmallFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadSmallObjects)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RawReadLargeFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadLargeAsset)->Unit(benchmark::kMillisecond)->UseRealTime();

// The memory and file systems come up first, then the read manager and the class registry, which
// must exist before classes are registered. NamedObject is registered ahead of the two classes
// that name it as their base. The status stays 1 unless the files were written and the benchmarks
// ran.
static int RunBenchmarks(int argc, char** argv)
{
    InitializeMemory();
    InitializeFileSystem();
    CreateAsyncReadManager();
    CreateClassRegistryStorage();
    RegisterClass_NamedObject();
    Object::RegisterClass(SmallAsset::kClassID, NamedObject::kClassID, "SmallAsset", sizeof(SmallAsset),
                          &ProduceObject<SmallAsset>, false);
    Object::RegisterClass(LargeAsset::kClassID, NamedObject::kClassID, "LargeAsset", sizeof(LargeAsset),
                          &ProduceObject<LargeAsset>, false);
    int status = 1;
    if (WriteFiles())
    {
        std::vector<unsigned char> buffer(size_t(1) << 20);
        // The object benchmarks compute bytes/s from these two sizes, so they must be set before
        // RunSpecifiedBenchmarks.
        g_SmallFileSize = RawRead(g_SmallPath, buffer);
        g_LargeFileSize = RawRead(g_LargePath, buffer);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        status = 0;
    }
    // rmdir removes only an empty folder, so both files have to go first.
    unlink(g_SmallPath.c_str());
    unlink(g_LargePath.c_str());
    rmdir(g_Folder.c_str());
    DestroyClassRegistryStorage();
    DestroyAsyncReadManager();
    return status;
}
// The initialiser hands RunBenchmarks over during static initialisation, before main starts. The
// variable is never read, hence the attribute.
[[maybe_unused]] static const bool s_Main = benchmark_files::SetMain(__FILE__, &RunBenchmarks);
