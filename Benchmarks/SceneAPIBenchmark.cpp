// The scene classes' hottest script calls against their native or
// hand-written counterparts, each pair in the same run: GetComponent<T>
// through the fast path (an engine class, a script class, an interface; the
// match last behind 0, 3 and 15 other components besides the transform)
// against a scan of the component list with the same search key; the null
// test of an engine object reference against a raw pointer compare; and the
// transform's world position read and written through its internal calls
// against the native calls.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Platform/Calvex/Calvex.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/ComponentSearch.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingClasses.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace
{
class ISought
{
public:
    // The body is empty because the interface has no members to describe; it is only something to
    // search for.
    static void Reflect(calvex::ClassBuilder<ISought>&) {}

protected:
    // Protected and not virtual, so nothing can be deleted through an ISought pointer.
    ~ISought() = default;
};

class Sought : public OrvelEngine::MonoBehaviour, public ISought
{
    // Implementing ISought here lets the same component answer both the script class search and
    // the interface search.
    CALVEX_CLASS(Sought, OrvelEngine::MonoBehaviour) { r.Implements<ISought>(); }
};

class Filler : public OrvelEngine::MonoBehaviour
{
    // It does not implement ISought and shares only the MonoBehaviour base with Sought, so no
    // search matches it. The cast keeps the unused builder parameter from raising a warning.
    CALVEX_CLASS(Filler, OrvelEngine::MonoBehaviour) { (void)r; }
};

// The class names given here are the ones GetWorld passes to MakeScript; a rename has to be made
// in both places.
void RegisterBenchAssembly(calvex::AssemblyBuilder& a)
{
    a.Interface<ISought>("", "ISought");
    a.Class<Sought>("", "Sought");
    a.Class<Filler>("", "Filler");
}

// The values travel as integer benchmark arguments and are cast back from state.range(0).
enum Kind
{
    kEngineClass,
    kScriptClass,
    kInterface,
};

// native and wrapper are two views of one transform, so the native and the script benchmarks work
// on the same object.
struct World
{
    MonoScript* sought = nullptr;
    MonoScript* filler = nullptr;
    Transform* native = nullptr;
    OrvelEngine::Transform* wrapper = nullptr;
};

MonoScript* MakeScript(const char* name)
{
    // The library name is the same as the one in kBench, under which the classes are registered.
    return MakeBenchmarkScript(name, "SceneBench.dll");
}

MonoBehaviour* AddScript(Orvel::GameObject& object, MonoScript* script)
{
    std::string error;
    auto* behaviour = static_cast<MonoBehaviour*>(AddComponent(object, MonoBehaviour::kClassID, error));
    behaviour->SetScript(PPtr<MonoScript>(script->GetInstanceID()));
    behaviour->SetEnabled(false);
    return behaviour;
}

World& GetWorld()
{
    static World world;
    // sought doubles as the mark that set-up has run: it is null only until the first call has
    // started scripting and made the scripts.
    if (world.sought != nullptr)
        return world;
    static const calvex::AssemblyEntry kBench{"SceneBench.dll", &RegisterBenchAssembly};
    StartScriptingForBenchmarks(&kBench);
    world.sought = MakeScript("Sought");
    world.filler = MakeScript("Filler");
    world.native = CreateGameObjectWithTransform("Mover")->GetTransform();
    world.wrapper = static_cast<OrvelEngine::Transform*>(GetOrCreateScriptingObject(world.native));
    return world;
}

// Transform, the fillers, then the match: a camera for the engine class, else a Sought script.
Orvel::GameObject& SearchObject(Kind kind, int fillers)
{
    // Objects are kept for the whole process, one for each pair of kind and filler count, so
    // repeated entries into a benchmark, and the two benchmarks being compared, search the same
    // object.
    static std::map<std::pair<int, int>, Orvel::GameObject*> objects;
    // Indexing inserts a null pointer for a new pair, and the reference lets the assignment below
    // fill that entry in place.
    Orvel::GameObject*& object = objects[{kind, fillers}];
    if (object != nullptr)
        return *object;
    // This comes before the object is created because the first call starts the engine.
    World& world = GetWorld();
    object = CreateGameObjectWithTransform("Search");
    // With 15 fillers the transform is entry 0, the fillers are 1 to 15 and the match is entry 16,
    // so a scan tests 17 entries.
    for (int i = 0; i < fillers; ++i)
        AddScript(*object, world.filler);
    std::string error;
    if (kind == kEngineClass)
        AddComponent(*object, Camera::kClassID, error);
    else
        AddScript(*object, world.sought);
    return *object;
}

// Both callers run SearchObject first, so scripting has started by the time a type is asked for.
ScriptingObjectPtr SoughtType(Kind kind)
{
    const calvex::ClassInfo* klass = kind == kEngineClass   ? calvex::ClassOf<OrvelEngine::Camera>()
                                     : kind == kScriptClass ? calvex::ClassOf<Sought>()
                                                            : calvex::ClassOf<ISought>();
    return calvex::TypeObjectOf(klass);
}

// What GetComponent<T> runs: a zeroed result slot and the fast-path call with T's type.
void GetComponentFastPath(benchmark::State& state)
{
    const Kind kind = static_cast<Kind>(state.range(0));
    Orvel::GameObject& object = SearchObject(kind, static_cast<int>(state.range(1)));
    using FastPath = calvex::MObject* (*)(calvex::MObject*, calvex::MObject*, void*);
    // Resolved once by its full signature and kept, so the lookup by name stays out of the timed
    // loop. The cast has to agree with that signature: the object, the type, then the pointer to
    // the result.
    static const auto fastPath = reinterpret_cast<FastPath>(
        calvex::ResolveInternalCall("OrvelEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)")
            .function);
    ScriptingObjectPtr self = GetOrCreateScriptingObject(&object);
    ScriptingObjectPtr type = SoughtType(kind);
    calvex::InvocationScope invocation;
    for (auto _ : state)
    {
        // Made anew in each iteration, so the cost of preparing the slot is timed and no result
        // carries over from the call before.
        OrvelEngine::FastPathResult result;
        fastPath(self, type, result.End());
        benchmark::DoNotOptimize(result.slot);
    }
}

// A hand-written scan of the component list with a key made once.
void GetComponentHandScan(benchmark::State& state)
{
    const Kind kind = static_cast<Kind>(state.range(0));
    Orvel::GameObject& object = SearchObject(kind, static_cast<int>(state.range(1)));
    const ComponentSearchKey key = MakeComponentSearchKey(SoughtType(kind));
    for (auto _ : state)
    {
        Orvel::Component* found = nullptr;
        // The null test on found ends the loop at the first match.
        for (size_t i = 0; i < object.GetComponentCount() && found == nullptr; ++i)
            if (key.Matches(object.GetComponentEntry(i)))
                found = object.GetComponentEntry(i).component;
        // The wrapper is fetched inside the loop so that this side also ends with a script object,
        // as the fast path does.
        benchmark::DoNotOptimize(GetOrCreateScriptingObject(found));
    }
}

constexpr int kReferences = 1024;

void NullTestOfReferences(benchmark::State& state)
{
    // Every element refers to the same live wrapper, so each test takes the same outcome and alive
    // ends at 1,024.
    std::vector<calvex::Ref<OrvelEngine::Transform>> references(
        kReferences, calvex::Ref<OrvelEngine::Transform>(GetWorld().wrapper));
    for (auto _ : state)
    {
        int alive = 0;
        for (const auto& reference : references)
            alive += static_cast<bool>(reference);
        benchmark::DoNotOptimize(alive);
    }
    // Counting 1,024 items for each iteration makes the reported rate one of single tests,
    // comparable with the raw pointer loop.
    state.SetItemsProcessed(state.iterations() * kReferences);
}

void NullTestOfRawPointers(benchmark::State& state)
{
    std::vector<Transform*> pointers(kReferences, GetWorld().native);
    for (auto _ : state)
    {
        int alive = 0;
        for (Transform* pointer : pointers)
        {
            // Hides the pointer's value from the optimiser, which could otherwise merge or
            // vectorise the compares and leave no single test to measure.
            benchmark::DoNotOptimize(pointer);
            alive += pointer != nullptr;
        }
        benchmark::DoNotOptimize(alive);
    }
    state.SetItemsProcessed(state.iterations() * kReferences);
}

void WorldPositionThroughInternalCalls(benchmark::State& state)
{
    OrvelEngine::Transform* transform = GetWorld().wrapper;
    calvex::InvocationScope invocation;
    for (auto _ : state)
    {
        OrvelEngine::Vector3 position = transform->get_position();
        // Each pass reads what the last one wrote, so x climbs by 1 an iteration. In single
        // precision the climb stops at 16,777,216, where adding 1 rounds back to the same value.
        position.x += 1.0f;
        transform->set_position(position);
    }
    benchmark::DoNotOptimize(transform->get_position());
}

void WorldPositionNative(benchmark::State& state)
{
    // This is the transform the internal call benchmark also moves, so x starts wherever earlier
    // runs left it.
    Transform* transform = GetWorld().native;
    for (auto _ : state)
    {
        Vector3f position = transform->GetPosition();
        position.x += 1.0f;
        transform->SetPosition(position);
    }
    benchmark::DoNotOptimize(transform->GetPosition());
}
} // namespace

// Three kinds by three filler counts give nine runs, with the kind in range(0) and the fillers in
// range(1). The hand scan takes the same product so that each run has its counterpart.
BENCHMARK(GetComponentFastPath)->ArgsProduct({{kEngineClass, kScriptClass, kInterface}, {0, 3, 15}});
BENCHMARK(GetComponentHandScan)->ArgsProduct({{kEngineClass, kScriptClass, kInterface}, {0, 3, 15}});
BENCHMARK(NullTestOfReferences);
BENCHMARK(NullTestOfRawPointers);
BENCHMARK(WorldPositionThroughInternalCalls);
BENCHMARK(WorldPositionNative);
