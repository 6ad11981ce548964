// Loading through the persistent manager: files of 10 000, 100 000 and
// 1 000 000 small objects read completely (ns per object) against the plain
// serialized-file read of the same file, the two remapper map inserts per object on their own, the same
// load with preallocated scene IDs (no map inserts), and the main thread's
// integration of 10 000 loaded objects within a per-frame budget.
#include "Benchmarks/Support/BenchmarkFiles.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedAssetFile.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include "SmallAsset.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int64_t kObjectCount = 100000;
constexpr int64_t kIntegratedCount = 10000;

std::string g_Folder;
std::string g_LargePath;
std::string g_SmallPath;
std::string g_HugePath;

constexpr int64_t kHugeCount = 1000000;

// The file of that many objects (10 000, 100 000 or 1 000 000).
const std::string& PathForCount(int64_t count)
{
    return count == kIntegratedCount ? g_SmallPath : count == kObjectCount ? g_LargePath : g_HugePath;
}

void SetItems(benchmark::State& state, int64_t count)
{
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_object"] =
        benchmark::Counter(double(state.iterations()) * double(count),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The process's minor page faults so far: each is the system backing a page
// the process touches for the first time, or again after it was given back.
int64_t MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void SetFaults(benchmark::State& state, int64_t faults, int64_t count)
{
    state.counters["faults_per_kobject"] =
        benchmark::Counter(double(faults) * 1000.0 / (double(state.iterations()) * double(count)));
}

bool WriteFile(const std::string& path, int64_t count)
{
    SerializedFileWriter writer(SerializedFileWriteSettings{});
    SmallAsset asset(kMemBaseObject, kCreationModeLoadingThread);
    asset.SetName("Crate");
    asset.m_Values.push_back(1);
    asset.m_Values.push_back(2);
    for (int64_t id = 1; id <= count; ++id)
    {
        asset.m_Count = static_cast<int32_t>(id);
        writer.AddObject(id, asset);
    }
    return writer.WriteToPath(path.c_str());
}

void StartManager()
{
    CreateAsyncReadManager();
    CreatePersistentManager();
}

void DestroyObjects();

// Destroys every registered object, then the manager (which deletes objects never integrated).
void StopManager()
{
    DestroyObjects();
    DestroyPersistentManager();
}

// range(0): objects in the file.
void PlainSerializedFileRead(benchmark::State& state)
{
    SmallAsset asset;
    const std::string& path = PathForCount(state.range(0));
    int64_t faults = 0;
    for (auto _ : state)
    {
        const int64_t faultsBefore = MinorFaults();
        SerializedAssetFile* file = OrvelNew<SerializedAssetFile>(kMemSerialization);
        file->InitializeRead(path.c_str(), SerializedFileResources(), 7168, 2, 0, 0, -1);
        for (const auto& object : file->GetObjectTable())
        {
            const TypeTree* stored;
            bool tolerant;
            file->ReadObject(object.first, 1, true, &stored, &tolerant, asset);
        }
        file->Release();
        faults += MinorFaults() - faultsBefore;
    }
    SetItems(state, state.range(0));
    SetFaults(state, faults, state.range(0));
}

// Destroys every registered object, leaving the manager.
void DestroyObjects()
{
    LockObjectRegistry();
    std::vector<int32_t> ids;
    for (const auto& entry : *GetInstanceIDMap())
        ids.push_back(entry.first);
    for (int32_t id : ids)
        DeleteObjectLocked(GetInstanceIDMap()->FindObject(id));
    UnlockObjectRegistry();
}

// Every object produced, given an instance ID (two map inserts, or none in scene mode) and read,
// by the process's one manager; between loads the objects, their IDs and the open file are dropped.
// range(0): scene mode; range(1): objects in the file.
void LoadFileThroughManager(benchmark::State& state)
{
    const bool sceneMode = state.range(0) != 0;
    const std::string& path = PathForCount(state.range(1));
    StartManager();
    PersistentManager& manager = *GetPersistentManager();
    int64_t faults = 0;
    for (auto _ : state)
    {
        LoadProgress progress;
        const int64_t faultsBefore = MinorFaults();
        if (manager.LoadFileCompletelyThreaded(path.c_str(), nullptr, nullptr, -1, sceneMode, progress) != 0)
            state.SkipWithError("the file did not load");
        faults += MinorFaults() - faultsBefore;
        state.PauseTiming();
        manager.IntegratePendingObjects();
        DestroyObjects();
        manager.ForgetInstanceIDsOfFile(path.c_str());
        manager.UnloadStream(path.c_str(), true);
        state.ResumeTiming();
    }
    StopManager();
    SetItems(state, state.range(1));
    SetFaults(state, faults, state.range(1));
}

// The two map inserts per object that a non-scene load makes, alone.
void RemapperInserts(benchmark::State& state)
{
    for (auto _ : state)
    {
        InstanceIDRemapper remapper;
        for (int64_t id = 1; id <= kObjectCount; ++id)
            benchmark::DoNotOptimize(remapper.GetOrCreateInstanceID(FileObjectKey{0, id}));
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}

// 10 000 read objects integrated one by one, each frame until its budget (microseconds) is spent.
void IntegrateWithinFrameBudget(benchmark::State& state)
{
    const auto budget = std::chrono::microseconds(state.range(0));
    int64_t frames = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        StartManager();
        PersistentManager& manager = *GetPersistentManager();
        LoadProgress progress;
        manager.LoadFileCompletelyThreaded(g_SmallPath.c_str(), nullptr, nullptr, -1, false, progress);
        dynamic_array<int32_t> ids(kMemTempAlloc);
        manager.CollectPendingInstanceIDs(ids);
        state.ResumeTiming();
        size_t next = 0;
        while (next < ids.size())
        {
            const auto start = std::chrono::steady_clock::now();
            while (next < ids.size() && std::chrono::steady_clock::now() - start < budget &&
                   manager.TryLockIntegration())
                manager.IntegratePendingObject(ids[next++]);
            ++frames;
        }
        state.PauseTiming();
        StopManager();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kIntegratedCount);
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
} // namespace

BENCHMARK(PlainSerializedFileRead)
    ->Arg(kIntegratedCount)
    ->Arg(kObjectCount)
    ->Arg(kHugeCount)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(LoadFileThroughManager)
    ->ArgsProduct({{0, 1}, {kIntegratedCount, kObjectCount, kHugeCount}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(RemapperInserts)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(IntegrateWithinFrameBudget)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();

static int RunBenchmarks(int argc, char** argv)
{
    InitializeMemory();
    InitializeFileSystem();
    ExecuteInitializations();
    RegisterClass_NamedObject();
    Object::RegisterClass(SmallAsset::kClassID, NamedObject::kClassID, "SmallAsset", sizeof(SmallAsset),
                          &ProduceObject<SmallAsset>, false);
    char folder[] = "/tmp/orvel-persist-bench-XXXXXX";
    int status = 1;
    if (mkdtemp(folder) != nullptr)
    {
        g_Folder = folder;
        g_LargePath = g_Folder + "/objects100k.assets";
        g_SmallPath = g_Folder + "/objects10k.assets";
        g_HugePath = g_Folder + "/objects1m.assets";
        if (WriteFile(g_LargePath, kObjectCount) && WriteFile(g_SmallPath, kIntegratedCount) &&
            WriteFile(g_HugePath, kHugeCount))
        {
            CreateAsyncReadManager();
            benchmark::Initialize(&argc, argv);
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
            DestroyAsyncReadManager();
            status = 0;
        }
        unlink(g_LargePath.c_str());
        unlink(g_SmallPath.c_str());
        unlink(g_HugePath.c_str());
        rmdir(g_Folder.c_str());
    }
    return status;
}
[[maybe_unused]] static const bool s_Main = benchmark_files::SetMain(__FILE__, &RunBenchmarks);
