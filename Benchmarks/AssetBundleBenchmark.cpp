// Asset bundles: loading a 1,000-object prefab from a bundle (uncompressed,
// LZ4, LZMA), file open to LoadAsset answered, against the same objects in a
// plain serialized file opened and loaded through the persistent manager;
// container lookups over 10,000 entries by full path and by last component
// against a std::multimap of the same keys; and the CRC check of a 64 MB
// uncompressed bundle (read through the archive reader in 0x8000-byte pieces)
// against zlib's crc32 over the same bytes in memory.
#include "Benchmarks/Support/BenchmarkBundles.h"
#include "Benchmarks/Support/BenchmarkFiles.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadOperation.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/Archive/ArchiveStorageCreator.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/Compression/Compressor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Scene/BatchDelete.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include "SmallAsset.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Writes bundle and plain-file fixtures to a temporary folder, then times loads, lookups and
// checksums on them. RunBenchmarks brings up the runtime and its managers, WriteFixtures fills the
// path and CRC globals, and the benchmark bodies read those, so the fixtures have to be written
// before a body runs. The load loops tear down what they loaded with the timer paused, so the next
// iteration has to load again. The container and multimap lookups share one key set, built on
// first use and kept for the run.
constexpr int64_t kPrefabObjects = 1000;
constexpr int32_t kContainerEntries = 10000;
constexpr uint64_t kCrcBundleBytes = 64ull << 20;

std::string g_Folder;
std::string g_PlainPath;
std::string g_BundlePaths[3]; // none, lz4, lzma
std::string g_CrcBundlePath;
uint32_t g_CrcBundleCRC = 0;

// The prefab's objects: local IDs 2 to 1001, in the bundle after its AssetBundle at 1.
std::vector<uint8_t> PrefabFile(bool withBundle)
{
    SerializedFileWriter writer(SerializedFileWriteSettings{});
    SmallAsset asset(kMemBaseObject, kCreationModeLoadingThread);
    asset.SetName("Part");
    asset.m_Values.push_back(1);
    for (int64_t id = 2; id < 2 + kPrefabObjects; ++id)
    {
        // One asset object is reused for all IDs; the count follows the ID, so the written objects
        // differ.
        asset.m_Count = int32_t(id);
        writer.AddObject(id, asset);
    }
    if (withBundle)
        AddPrefabBundleObject(writer, kPrefabObjects);
    dynamic_array<uint8_t> file(kMemTempAlloc);
    writer.Write(file);
    return std::vector<uint8_t>(file.begin(), file.end());
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// Plain and bundle loads both count 1,000 items per iteration, so their rates compare directly.
// The bundle's own AssetBundle object is not counted.
void SetObjects(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kPrefabObjects);
}

void PlainFileLoad(benchmark::State& state)
{
    PersistentManager& manager = *GetPersistentManager();
    for (auto _ : state)
    {
        manager.LoadExternalStream(g_PlainPath.c_str(), g_PlainPath.c_str(), 256, 0, -1);
        int32_t first = 0;
        for (int64_t id = 2; id < 2 + kPrefabObjects; ++id)
        {
            // Path and local ID map to an instance ID, and dereferencing that ID brings the object
            // in, with no lookup by asset name.
            Object* object =
                DereferenceInstanceID(manager.InstanceIDForPathAndLocalID(g_PlainPath.c_str(), id));
            if (id == 2)
                first = object->GetInstanceID();
        }
        benchmark::DoNotOptimize(first);
        state.PauseTiming();
        // The loaded IDs are collected while the manager still knows the file by its path; then
        // the objects are deleted, the mapping forgotten and the stream unloaded. Skipping a step
        // could leave a later iteration less to load than the first.
        InstanceIDSet loaded;
        manager.GetLoadedInstanceIDsOfFile(g_PlainPath.c_str(), loaded);
        std::vector<int32_t> ids(loaded.begin(), loaded.end());
        DeleteObjectsByInstanceID(ids.data(), ids.size());
        manager.ForgetInstanceIDsOfFile(g_PlainPath.c_str());
        manager.UnloadStream(g_PlainPath.c_str(), true);
        state.ResumeTiming();
    }
    SetObjects(state);
}
BENCHMARK(PlainFileLoad)->Unit(benchmark::kMillisecond);

// range(0): 0 uncompressed, 1 LZ4, 2 LZMA.
void BundleLoad(benchmark::State& state)
{
    const std::string& path = g_BundlePaths[state.range(0)];
    for (auto _ : state)
    {
        auto* operation = new AssetBundleLoadFromFileAsyncOperation(path.c_str());
        // Both halves of the load are called directly and in this order, so no waiting in a load
        // queue is timed. The result is read after the second.
        operation->Perform();
        operation->IntegrateMainThread();
        auto* bundle = static_cast<AssetBundle*>(DereferenceInstanceID(operation->GetResult()));
        // The predicate accepts any object, so the first asset under "prefab" is taken. A null
        // bundle becomes a null asset, so the one check below covers both failures.
        Object* asset =
            bundle != nullptr ? bundle->LoadFirstAsset("prefab", [](Object&) { return true; }) : nullptr;
        if (asset == nullptr)
        {
            state.SkipWithError(operation->GetErrorMessage().c_str());
            break;
        }
        benchmark::DoNotOptimize(asset);
        state.PauseTiming();
        operation->Release();
        operation->Release();
        bundle->Unload(true);
        state.ResumeTiming();
    }
    SetObjects(state);
    state.SetLabel(state.range(0) == 0 ? "uncompressed" : state.range(0) == 1 ? "lz4" : "lzma");
}
BENCHMARK(BundleLoad)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The keys: "assets/folder<k>/asset<i>.prefab".
struct Keys
{
    AssetBundle* bundle = nullptr;
    std::multimap<std::string, int32_t> map;
    std::vector<std::string> paths;
    std::vector<std::string> names;
};

// Callers fetch the keys before their timed loop, so the 10,000 inserts are not charged to
// whichever benchmark runs first.
Keys& ContainerKeys()
{
    static Keys keys = []
    {
        Keys made;
        made.bundle = new AssetBundle(kMemBaseObject, kCreationModeNormal);
        for (int32_t i = 0; i < kContainerEntries; ++i)
        {
            const std::string name = "asset" + std::to_string(i);
            // The number is unique but the folder is shared: i = 100 gives
            // "assets/folder3/asset100.prefab". Folders 0 to 8 hold 104 entries and the other 88
            // hold 103.
            const std::string path = "assets/folder" + std::to_string(i % 97) + "/" + name + ".prefab";
            // The IDs run from 2 to 20000 in steps of 2, so none is zero. No objects stand behind
            // them, as the lookups never follow the pointer.
            made.bundle->m_Container.emplace(String(path.c_str()), AssetInfo{0, 0, PPtr<Object>(2 * i + 2)});
            made.map.emplace(path, i);
            made.paths.push_back(path);
            made.names.push_back(name);
        }
        // Shuffling keeps the queries from walking the container in insertion order; the fixed
        // seeds make the order repeatable.
        std::shuffle(made.paths.begin(), made.paths.end(), std::mt19937(3));
        std::shuffle(made.names.begin(), made.names.end(), std::mt19937(5));
        return made;
    }();
    return keys;
}

void ContainerByFullPath(benchmark::State& state)
{
    Keys& keys = ContainerKeys();
    size_t i = 0;
    for (auto _ : state)
    {
        AssetBundle::Range range = keys.bundle->GetPathRange(keys.paths[i++ % keys.paths.size()]);
        benchmark::DoNotOptimize(range);
    }
}
BENCHMARK(ContainerByFullPath);

void MultimapByFullPath(benchmark::State& state)
{
    Keys& keys = ContainerKeys();
    size_t i = 0;
    for (auto _ : state)
    {
        auto range = keys.map.equal_range(keys.paths[i++ % keys.paths.size()]);
        benchmark::DoNotOptimize(range);
    }
}
BENCHMARK(MultimapByFullPath);

void ContainerByLastComponent(benchmark::State& state)
{
    Keys& keys = ContainerKeys();
    size_t i = 0;
    for (auto _ : state)
    {
        // A name has neither folder nor extension: "asset100" has to find
        // "assets/folder3/asset100.prefab".
        AssetBundle::Range range = keys.bundle->GetPathRange(keys.names[i++ % keys.names.size()]);
        benchmark::DoNotOptimize(range);
    }
}
BENCHMARK(ContainerByLastComponent);

void BundleCrcCheck(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto* operation = new AssetBundleLoadFromFileAsyncOperation(g_CrcBundlePath.c_str());
        // The expected value must be in place before LoadArchive runs. Calling that step alone
        // leaves the loading of the prefab out of the time.
        operation->SetExpectedCRC(g_CrcBundleCRC);
        const int32_t result = operation->LoadArchive(g_CrcBundlePath.c_str(), false);
        if (result != 0)
            state.SkipWithError("the CRC did not match");
        operation->Release();
        operation->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kCrcBundleBytes));
}
BENCHMARK(BundleCrcCheck)->Unit(benchmark::kMillisecond);

void ZlibCrcInMemory(benchmark::State& state)
{
    std::vector<uint8_t> bytes(kCrcBundleBytes);
    // Same seed as in WriteFixtures, so these are the bytes stored in the CRC bundle.
    std::mt19937 random(11);
    for (auto& byte : bytes)
        byte = uint8_t(random());
    // The inner call with a null buffer returns zlib's starting value. The length, 67,108,864,
    // fits uInt, so one call covers the whole buffer.
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(crc32(0, nullptr, 0), bytes.data(), uInt(bytes.size())));
    state.SetBytesProcessed(int64_t(state.iterations() * kCrcBundleBytes));
}
BENCHMARK(ZlibCrcInMemory)->Unit(benchmark::kMillisecond);

bool WriteFixtures()
{
    const std::vector<uint8_t> plain = PrefabFile(false);
    const std::vector<uint8_t> node = PrefabFile(true);
    g_PlainPath = g_Folder + "/prefab.assets";
    uint32_t crc = 0;
    bool written = WriteBytes(g_PlainPath, plain);
    // The order must match g_BundlePaths and BundleLoad's argument: index 1 is LZ4 in all three.
    // The CRCs of these files go unused, since BundleLoad sets no expected value.
    const uint32_t codings[3] = {kCompressionNone, kCompressionLz4, kCompressionLzma};
    for (int i = 0; i < 3; ++i)
    {
        g_BundlePaths[i] = g_Folder + "/prefab-" + std::to_string(i);
        // After one failure the remaining archives are not written, and RunBenchmarks skips the
        // benchmarks.
        written = written && WritePrefabBundleArchive(g_BundlePaths[i], node, codings[i], crc);
    }
    // 64 MB of random bytes in one stored node (the reader does not care what they are).
    std::vector<uint8_t> big(kCrcBundleBytes);
    std::mt19937 random(11);
    for (auto& byte : big)
        byte = uint8_t(random());
    g_CrcBundlePath = g_Folder + "/crc-bundle";
    written = written && WritePrefabBundleArchive(g_CrcBundlePath, big, kCompressionNone, g_CrcBundleCRC);
    return written;
}

void RegisterClasses()
{
    // NamedObject is registered first because SmallAsset names it as its base.
    RegisterClass_NamedObject();
    Object::RegisterClass(SmallAsset::kClassID, NamedObject::kClassID, "SmallAsset", sizeof(SmallAsset),
                          &ProduceObject<SmallAsset>, false);
}
} // namespace

static int RunBenchmarks(int argc, char** argv)
{
    InitializeMemory();
    InitializeFileSystem();
    ExecuteInitializations();
    // Both registrations have to be added before SetUpClassRegistry is called.
    Object::AddClassRegistration(SmallAsset::kClassID, &RegisterClasses, nullptr, nullptr, nullptr);
    Object::AddClassRegistration(AssetBundle::kClassID, &RegisterClass_AssetBundle, nullptr, nullptr,
                                 nullptr);
    Object::SetUpClassRegistry();
    // mkdtemp replaces the X characters in place, so this has to be a writable array.
    char folder[] = "/tmp/orvel-bundle-bench-XXXXXX";
    int status = 1;
    if (mkdtemp(folder) != nullptr)
    {
        g_Folder = folder;
        CreateAsyncReadManager();
        CreatePersistentManager();
        if (WriteFixtures())
        {
            benchmark::Initialize(&argc, argv);
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
            status = 0;
        }
        // Managers go in reverse order of creation, and the folder is removed even when writing
        // the fixtures failed.
        DestroyPersistentManager();
        DestroyAsyncReadManager();
        std::system(("rm -rf '" + g_Folder + "'").c_str());
    }
    return status;
}
[[maybe_unused]] static const bool s_Main = benchmark_files::SetMain(__FILE__, &RunBenchmarks);
