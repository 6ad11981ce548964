// Scene loading from the file to every object awake. Scenes of 10, 10 000 and
// 100 000 game objects with transforms parented under one root (positions
// set), plain or with one behaviour (an int and a string field) per object,
// loaded additively through LoadSceneAsync (frames pumped back to back) and
// through LoadScene. Counters split the time: for asynchronous loads
// preload_ms is the wall time until the preload thread has performed the
// load and main_ms the main thread's integration after it; for LoadScene
// main_cpu_ms is the main thread's CPU time and other_cpu_ms the rest of the
// process (the preload and read threads). A single-mode LoadScene also
// waits for the unload of unused assets it queues; that operation is
// measured alone as well.
#include "Benchmarks/Support/BenchmarkFiles.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PersistentManagerInterface.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Player/ObjectRegistryStartup.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Startup/EngineStartupTables.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace
{
class FieldBehaviour : public Behaviour
{
public:
    static constexpr int32_t kClassID = 297;
    FieldBehaviour(int32_t label = kMemBaseObject, CreationMode mode = kCreationModeNormal)
        : Behaviour(label, mode)
    {
        // The node is what gets linked into the manager's list, so it needs this pointer to lead
        // back to the behaviour that owns it.
        m_Node.behaviour = this;
    }
    int32_t GetClassID() const override { return kClassID; }
    void AddToManager() override { GetBehaviourManager().AddBehaviour(m_Node, 0); }
    void RemoveFromManager() override { m_Node.Unlink(); }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The same method describes the fields for writing in SceneFile and for loading in the
        // benchmarks, so both sides agree on their order and names.
        Behaviour::Transfer(transfer);
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Label, "m_Label");
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()

    int32_t m_Value = 0;
    String m_Label;

private:
    BehaviourListNode m_Node;
};
ORVEL_IMPLEMENT_OBJECT_SERIALIZE(FieldBehaviour)

void RegisterFieldBehaviour()
{
    Object::RegisterClass(FieldBehaviour::kClassID, Behaviour::kClassID, "FieldBehaviour",
                          sizeof(FieldBehaviour), &ProduceObject<FieldBehaviour>, false);
}

// Writes in-memory objects with their references as local IDs of the one file.
class LocalIDTable : public PersistentManagerInterface
{
public:
    LocalIDTable() { SetPersistentManagerInterface(this); }
    ~LocalIDTable() override { SetPersistentManagerInterface(nullptr); }
    void Add(int32_t instanceID, int64_t localID) { m_Locals[instanceID] = localID; }

    Object* LoadObject(int32_t) override { return nullptr; }
    Object* FindOrProduceObjectForLoading(int32_t) override { return nullptr; }
    Object* FindLoadedPendingObject(int32_t) override { return nullptr; }
    void InstanceIDToFileReference(int32_t instanceID, FileReference& reference) override
    {
        // An ID that was never added leaves the reference as the caller passed it in. All objects
        // to be written must therefore be in the table before the first one is written.
        auto found = m_Locals.find(instanceID);
        if (found != m_Locals.end())
            reference = FileReference{0, found->second};
    }
    void FileReferenceToInstanceID(const FileReference&, int32_t&) override {}
    bool IsObjectAvailable(int32_t) override { return false; }

private:
    std::unordered_map<int32_t, int64_t> m_Locals;
};

// RunBenchmarks sets this before the first benchmark runs, and SceneFile builds its output paths
// from it.
std::string g_Folder;
std::vector<std::string> g_Written;

// "scene-<count>[-behaviours]" in the folder, written on first use.
const std::string& SceneFile(int64_t count, bool behaviours)
{
    static std::unordered_map<std::string, std::string> files;
    const std::string name = "scene-" + std::to_string(count) + (behaviours ? "-behaviours" : "");
    auto found = files.find(name);
    if (found != files.end())
        return found->second;

    Orvel::GameObject* root = CreateGameObjectWithTransform("Root");
    std::vector<Orvel::GameObject*> objects{root};
    std::string error;
    for (int64_t i = 1; i < count; ++i)
    {
        Orvel::GameObject* object = CreateGameObjectWithTransform("Object");
        object->GetTransform()->SetParentWithFlags(root->GetTransform(), 0);
        object->GetTransform()->SetLocalPosition(Vector3f(float(i), float(i % 7), -float(i % 13)));
        objects.push_back(object);
    }
    if (behaviours)
    {
        // The root is element 0 and gets a behaviour as well, so a scene of 10 game objects holds
        // 10 behaviours with the values 0 to 9.
        for (size_t i = 0; i < objects.size(); ++i)
        {
            auto* behaviour =
                static_cast<FieldBehaviour*>(AddComponent(*objects[i], FieldBehaviour::kClassID, error));
            behaviour->m_Value = static_cast<int32_t>(i);
            behaviour->m_Label = "label";
        }
    }
    {
        LocalIDTable table;
        std::vector<Object*> stored;
        // Each game object is followed directly by its components. If each has just a transform,
        // the root takes local ID 1, its transform 2, the next object 3 and its transform 4.
        for (Orvel::GameObject* object : objects)
        {
            stored.push_back(object);
            for (size_t c = 0; c < object->GetComponentCount(); ++c)
                stored.push_back(object->GetComponentAtIndex(c));
        }
        // The table is filled completely before writing starts, since references run forwards as
        // well as back: the root's transform comes early and is linked with children stored long
        // after it.
        for (size_t i = 0; i < stored.size(); ++i)
            table.Add(stored[i]->GetInstanceID(), static_cast<int64_t>(i + 1));
        SerializedFileWriter writer{SerializedFileWriteSettings()};
        for (size_t i = 0; i < stored.size(); ++i)
            writer.AddObject(static_cast<int64_t>(i + 1), *stored[i]);
        // Without the file there is nothing to load and measure, so the program ends here.
        if (!writer.WriteToPath((g_Folder + "/" + name).c_str()))
            std::abort();
    }
    // The table's destructor has just left the interface null. The real manager has to be back
    // before the objects are destroyed and the scene is loaded.
    SetPersistentManagerInterface(GetPersistentManager());
    DestroyObjectImmediate(root, false);
    g_Written.push_back(g_Folder + "/" + name);
    // Callers get the bare name and not the full path. It resolves because RunBenchmarks makes the
    // folder the current directory.
    return files.emplace(name, name).first->second;
}

// The argument decides what is measured: CPUClocks passes the clock of the calling thread as well
// as the clock of the whole process.
double ThreadCPUSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times, for the counters, summed over the iterations.
struct Split
{
    double mainCPU = 0;
    double otherCPU = 0;

    void Report(benchmark::State& state) const
    {
        // The sums are in seconds, so 0.5 s over 10 iterations is reported as 50 ms.
        const double n = double(state.iterations());
        state.counters["main_cpu_ms"] = mainCPU * 1e3 / n;
        state.counters["other_cpu_ms"] = otherCPU * 1e3 / n;
    }
};

// Constructing the object starts the measurement, as the member initialisers read both clocks. It
// must be created and read on the same thread, because the first clock counts only the calling
// one.
struct CPUClocks
{
    double main = ThreadCPUSeconds(CLOCK_THREAD_CPUTIME_ID);
    double process = ThreadCPUSeconds(CLOCK_PROCESS_CPUTIME_ID);

    void AddTo(Split& split) const
    {
        const double mainNow = ThreadCPUSeconds(CLOCK_THREAD_CPUTIME_ID) - main;
        const double processNow = ThreadCPUSeconds(CLOCK_PROCESS_CPUTIME_ID) - process;
        split.mainCPU += mainNow;
        // The process clock includes the main thread. If the process used 0.8 s and the main
        // thread 0.3 s, the other threads used 0.5 s.
        split.otherCPU += processNow - mainNow;
    }
};

void Unload(SceneRecord* scene)
{
    if (scene != nullptr)
        GetRuntimeSceneManager().UnloadScene(*scene);
}

void SetItems(benchmark::State& state, int64_t count)
{
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_object"] =
        benchmark::Counter(double(state.iterations()) * double(count),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// range(0): game objects; range(1): 1 with one behaviour per object.
void LoadSceneAsyncToAwake(benchmark::State& state)
{
    // Fetched before the loop, because the first request for a scene also builds and writes it,
    // which must not be timed.
    const std::string& file = SceneFile(state.range(0), state.range(1) != 0);
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    double preload = 0;
    double total = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        SceneRecord* scene = nullptr;
        LoadSceneOperation* operation = scenes.LoadSceneAsync(
            file.c_str(), file.c_str(), "", 0, RuntimeSceneManager::kLoadAdditive, false, scene);
        bool performed = false;
        while (!operation->IsDone())
        {
            // The state is looked at only between two updates, so the end of the preload phase is
            // noticed at the first check after the operation has left the queue. The flag ensures
            // that it is added once per iteration.
            if (!performed && operation->GetState() != PreloadManagerOperation::kQueued)
            {
                performed = true;
                preload += Since(start);
            }
            GetPreloadManager().UpdatePreloading();
        }
        // Taken before the release and the unload, so the clean-up that each iteration needs is
        // left out of its time.
        const double elapsed = Since(start);
        total += elapsed;
        state.SetIterationTime(elapsed);
        operation->Release();
        Unload(scene);
    }
    const double n = double(state.iterations());
    state.counters["preload_ms"] = preload * 1e3 / n;
    // What remains after the preload phase is the main thread's part: a total of 30 ms with 20 ms
    // of preload gives 10 ms.
    state.counters["main_ms"] = (total - preload) * 1e3 / n;
    SetItems(state, state.range(0));
}

// range(0): game objects; range(1): 1 with one behaviour per object; range(2): load mode.
void LoadSceneToAwake(benchmark::State& state)
{
    const std::string& file = SceneFile(state.range(0), state.range(1) != 0);
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    const auto mode = static_cast<int32_t>(state.range(2));
    Split split;
    for (auto _ : state)
    {
        const CPUClocks clocks;
        const auto start = std::chrono::steady_clock::now();
        SceneRecord* scene = scenes.LoadScene(file.c_str(), file.c_str(), "", 0, mode);
        state.SetIterationTime(Since(start));
        // Both measurements are closed before the additive scene is unloaded, so the unload
        // appears in neither the iteration time nor the CPU split.
        clocks.AddTo(split);
        if (mode == RuntimeSceneManager::kLoadAdditive)
            Unload(scene);
    }
    split.Report(state);
    SetItems(state, state.range(0));
}

// The unload of unused assets that a single load queues, alone.
void UnloadUnusedAssetsOperationAlone(benchmark::State& state)
{
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        // The operation is released at once because nothing here reads it afterwards; the wait
        // below goes through the preload manager instead.
        UnloadUnusedAssetsOperation::Create(1)->Release();
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        state.SetIterationTime(Since(start));
    }
}

int DiscardConsoleLine(int32_t, const char*, va_list)
{
    return 0;
}
} // namespace

// UseManualTime makes the framework take the values given to SetIterationTime, which is how the
// unloading inside the loop stays out of the result.
BENCHMARK(LoadSceneAsyncToAwake)
    ->ArgsProduct({{10, 10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
// The product gives six additive cases, and the extra line adds one single-mode load of the
// smallest plain scene.
BENCHMARK(LoadSceneToAwake)
    ->ArgsProduct({{10, 10000, 100000}, {0, 1}, {RuntimeSceneManager::kLoadAdditive}})
    ->Args({10, 0, RuntimeSceneManager::kLoadSingle})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(UnloadUnusedAssetsOperationAlone)->Unit(benchmark::kMillisecond)->UseManualTime();

// Brings the engine up step by step, runs the benchmarks and removes the files. Memory comes
// first, and the class registration is added before SetUpObjectClasses and the two class
// initialisations that follow it.
static int RunBenchmarks(int argc, char** argv)
{
    InitializeMemory();
    InstallEngineStartupTables();
    InitializeFileSystem();
    ExecuteInitializations();
    InitializeObjectRegistry();
    Object::AddClassRegistration(FieldBehaviour::kClassID, &RegisterFieldBehaviour, nullptr, nullptr,
                                 nullptr);
    CreatePersistentManager();
    SetUpObjectClasses();
    CreateAsyncReadManager();
    InitializeObjectClasses();
    PostInitializeObjectClasses();
    SetConsolePrintHook(&DiscardConsoleLine);
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/orvel-scene-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    g_Folder = folder;
    SetCurrentDirectory(folder);
    GetRuntimeSceneManager().CreateDefaultScene();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The loading thread is stopped before the scene files it reads are deleted.
    StopPreloadManagerThread();
    // rmdir removes only an empty directory, so each written file has to be unlinked first.
    for (const std::string& path : g_Written)
        unlink(path.c_str());
    rmdir(g_Folder.c_str());
    return 0;
}
// The variable exists for its initialiser, which hands over RunBenchmarks during static
// initialisation, before main starts.
[[maybe_unused]] static const bool s_Main = benchmark_files::SetMain(__FILE__, &RunBenchmarks);
