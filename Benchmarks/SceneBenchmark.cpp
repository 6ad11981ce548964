// The unused-asset collection over 10 to 100 thousand assets with four
// references each (every asset reachable, so each pass marks everything and
// deletes nothing), the main thread's share of destroying a 10,000-object
// hierarchy with and without the deleter thread, and path lookups 10 levels deep.
#include "Benchmarks/Support/BenchmarkEngineClasses.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Scene/BatchDelete.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/HierarchyPaths.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/SceneManager/GarbageCollector.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Runtime/Transfer/ObjectTransfer.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace
{
constexpr int kReferencesPerAsset = 4;
constexpr int kDestroyedGameObjects = 5000; // with their transforms: 10,000 objects
constexpr int kPathDepth = 10;
constexpr int kSiblingsPerLevel = 10;

// An asset holding references, walked by the generic reference pass.
class LinkedAsset : public NamedObject
{
public:
    static constexpr int32_t kClassID = 297;
    LinkedAsset(int32_t label, CreationMode mode) : NamedObject(label, mode) {}
    int32_t GetClassID() const override { return kClassID; }
    // The base transfers its own fields first, then m_Links is handed over. The reference pass
    // reaches an asset's links through this method, so a reference field left out of it would go
    // unseen.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
        transfer.Transfer(m_Links, "m_Links");
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()
    dynamic_array<PPtr<Object>> m_Links = dynamic_array<PPtr<Object>>(kMemBaseObject);
};
ORVEL_IMPLEMENT_OBJECT_SERIALIZE(LinkedAsset)

void RegisterLinkedAsset()
{
    Object::RegisterClass(LinkedAsset::kClassID, NamedObject::kClassID, "LinkedAsset", sizeof(LinkedAsset),
                          &ProduceObject<LinkedAsset>, false);
}

int DiscardConsole(int32_t, const char*, va_list)
{
    return 0;
}

void StartEngine()
{
    // Each benchmark calls StartEngine, whichever of them a filter selects, and the framework may
    // call the same benchmark several times. The static initialiser makes the start-up run on the
    // first call only.
    static const bool started = []
    {
        StartEngineClasses(
            [] {
                // The class is registered from inside the start-up callback, because
                // MakeAssetGraph later produces the assets by class ID alone.
                Object::AddClassRegistration(LinkedAsset::kClassID, &RegisterLinkedAsset, nullptr, nullptr,
                                             nullptr);
            });
        SetConsolePrintHook(&DiscardConsole);
        return true;
    }();
    (void)started;
}

// Asset 0 is kept; each asset links to the next and to three random others.
dynamic_array<int32_t> MakeAssetGraph(int count)
{
    dynamic_array<LinkedAsset*> assets(kMemTempAlloc);
    dynamic_array<int32_t> ids(kMemTempAlloc);
    for (int i = 0; i < count; ++i)
    {
        auto* asset = static_cast<LinkedAsset*>(
            Object::Produce(LinkedAsset::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        asset->SetIsPersistent(true);
        assets.push_back(asset);
        ids.push_back(asset->GetInstanceID());
    }
    assets[0]->SetHideFlags(32);
    // The fixed seed gives the same graph for a given count in each run, so timings stay
    // comparable.
    std::mt19937 random(7);
    for (int i = 0; i < count; ++i)
    {
        // The modulo closes the ring: with 4 assets, 0 links to 1, 1 to 2, 2 to 3 and 3 back to 0.
        // This link alone makes every asset reachable from asset 0; the random ones may repeat a
        // target or point back at their own asset.
        assets[i]->m_Links.push_back(PPtr<Object>(assets[(i + 1) % count]->GetInstanceID()));
        for (int k = 1; k < kReferencesPerAsset; ++k)
            assets[i]->m_Links.push_back(PPtr<Object>(assets[random() % count]->GetInstanceID()));
    }
    return ids;
}

void CollectorOverReachableAssets(benchmark::State& state)
{
    StartEngine();
    const int count = static_cast<int>(state.range(0));
    const dynamic_array<int32_t> assets = MakeAssetGraph(count);
    // Counted after the graph is built, so it covers the new assets along with whatever the engine
    // already had loaded.
    const size_t loaded = GetInstanceIDMap()->size();
    for (auto _ : state)
    {
        const GarbageCollectionResult result = CollectUnusedAssets(true);
        // A deletion would mean that the graph was not fully reachable and that later passes ran
        // over fewer objects, so it is reported as an error instead of a figure.
        if (result.unloadedCount != 0)
            state.SkipWithError("the collector deleted reachable assets");
    }
    // The framework may call this function again with another iteration count. Without this
    // clean-up each call would add a further graph and raise the loaded count.
    DeleteObjectsByInstanceID(assets.data(), assets.size());
    state.counters["objects"] = static_cast<double>(loaded);
    // Each object counts as five units, itself and its four references. kIsRate divides the units
    // by the elapsed time and kInvert turns that round into time per unit.
    state.counters["ns_per_object_and_reference"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(loaded) * (1 + kReferencesPerAsset),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The count includes the root. Nodes 1 to 50 go under the root, node 50 then becomes the parent of
// 51 to 100, and so on. With 5,000 objects the last parent is node 4950, which holds the 49 nodes
// 4951 to 4999, so the tree is both wide and about a hundred levels deep.
Orvel::GameObject* MakeWideHierarchy(int count)
{
    Orvel::GameObject* root = CreateGameObjectWithTransform("Root");
    Transform* parent = root->GetTransform();
    for (int i = 1; i < count; ++i)
    {
        Orvel::GameObject* child = CreateGameObjectWithTransform("Node");
        child->GetTransform()->SetParentWithFlags(parent, kSuppressNotifications);
        if (i % 50 == 0)
            parent = child->GetTransform();
    }
    return root;
}

// The time the main thread spends in the destruction call; arg 1 runs the deleter thread.
void DestroyHierarchyMainThreadShare(benchmark::State& state)
{
    StartEngine();
    const bool threaded = state.range(0) != 0;
    // Started before the loop and shut down after it, so neither the start nor the end of the
    // deleter falls into the measured time.
    if (threaded)
        InitializeBatchDelete();
    for (auto _ : state)
    {
        state.PauseTiming();
        // The deleter finishes the last hierarchy first: its frees would otherwise contend with the
        // allocations of the next one, which is not what the main thread pays when it destroys.
        FlushBatchDelete();
        Orvel::GameObject* root = MakeWideHierarchy(kDestroyedGameObjects);
        state.ResumeTiming();
        DestroyObjectImmediate(root, false);
    }
    if (threaded)
        ShutdownBatchDelete();
    state.counters["objects"] = 2 * kDestroyedGameObjects;
}

// Ten levels of ten equally named siblings but the last; the path takes the last at each level.
Transform* PathTarget(std::string& path)
{
    // Both path benchmarks share this hierarchy. Building it again on a repeated call would leave
    // several root objects with the same names, and a lookup could then return a transform other
    // than the expected one.
    static Transform* s_Target = nullptr;
    static std::string s_Path;
    if (s_Target == nullptr)
    {
        Transform* parent = nullptr;
        for (int depth = 0; depth < kPathDepth; ++depth)
        {
            Transform* last = nullptr;
            for (int i = 0; i < kSiblingsPerLevel; ++i)
            {
                const std::string name =
                    i + 1 == kSiblingsPerLevel ? "Level" + std::to_string(depth) : "Other";
                Transform* node = CreateGameObjectWithTransform(name.c_str())->GetTransform();
                // At depth 0 there is no parent yet, so the first ten nodes stay roots. Each later
                // group of ten goes under the "Level" node of the depth before.
                if (parent != nullptr)
                    node->SetParentWithFlags(parent, kSuppressNotifications);
                last = node;
            }
            s_Path += "/Level" + std::to_string(depth);
            parent = last;
        }
        s_Target = parent;
    }
    path = s_Path;
    return s_Target;
}

void FindGameObjectWithPathDepth10(benchmark::State& state)
{
    StartEngine();
    std::string path;
    Transform* target = PathTarget(path);
    for (auto _ : state)
    {
        Transform* found = FindGameObjectWithPath(path.c_str());
        if (found != target)
            state.SkipWithError("wrong transform");
        benchmark::DoNotOptimize(found);
    }
}

void FindRelativePathDepth10(benchmark::State& state)
{
    StartEngine();
    std::string path;
    Transform* target = PathTarget(path);
    Transform* root = target;
    // Climbs from the Level9 node to Level0, the root from which the relative search starts.
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    // The search for the second slash starts at index 1 to step over the leading one. In
    // "/Level0/Level1/..." it is found at index 7, so the relative path starts at index 8 with
    // "Level1" and names nine levels.
    const std::string relative = path.substr(path.find('/', 1) + 1);
    for (auto _ : state)
    {
        Transform* found = FindRelativePath(*root, relative.c_str(), true);
        if (found != target)
            state.SkipWithError("wrong transform");
        benchmark::DoNotOptimize(found);
    }
}
} // namespace

BENCHMARK(CollectorOverReachableAssets)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
// Wall time is used so that any waiting of the main thread inside the call counts too, not just
// its CPU time.
BENCHMARK(DestroyHierarchyMainThreadShare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FindGameObjectWithPathDepth10)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindRelativePathDepth10)->Unit(benchmark::kMicrosecond);
