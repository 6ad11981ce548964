// Script events against their peers: a float event with 10 runtime listeners
// against a delegate chain of the same 10 targets (after the first
// invocation the event may allocate the argument's box and nothing else,
// counted as objects per invocation; plain runtime listeners need none), and rebuilding 100 persistent calls
// against the bare reflection lookups of the same 100 methods.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/GenericEvents.h"
#include "Scripts/EngineAPI/Core/PersistentListener.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// The shared target of the event and the delegate chain. Both benchmarks use the same instances
// from GetWorld, so sum carries on from one to the other; it only gives the calls something to do,
// and its value is not checked.
class Hearer : public calvex::MObject
{
    CALVEX_CLASS(Hearer, calvex::MObject) { r.Method("Hear", &Hearer::Hear); }

public:
    void Hear(float value) { sum += value; }
    float sum;
};

void RegisterBenchmarkAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<Hearer>("", "Hearer");
}

constexpr int kListeners = 10;
constexpr int kPersistent = 100;

struct World
{
    std::vector<calvex::Ref<Hearer>> hearers;
    std::vector<calvex::Ref<calvex::MObject>> objects; // game-object wrappers
};

// Built by whichever benchmark asks first and then kept, because the library may call a benchmark
// function several times while it settles the iteration count. A filled hearers list marks the
// world as ready.
World& GetWorld()
{
    static World world;
    if (!world.hearers.empty())
        return world;
    static const calvex::AssemblyEntry own{"ScriptEventBenchmark.dll", &RegisterBenchmarkAssembly};
    StartScriptingForBenchmarks(&own);
    // Script objects can be made only after the start above, which is handed the assembly entry
    // that registers Hearer.
    for (int i = 0; i < kListeners; ++i)
        world.hearers.push_back(calvex::New<Hearer>());
    for (int i = 0; i < kPersistent; ++i)
        world.objects.push_back(calvex::Ref<calvex::MObject>(static_cast<calvex::MObject*>(
            GetOrCreateScriptingObject(CreateGameObjectWithTransform("Target")))));
    return world;
}

void FloatEventWithTenListeners(benchmark::State& state)
{
    World& world = GetWorld();
    calvex::InvocationScope invocation;
    calvex::Ref<OrvelEngine::ScriptEventOf<float>> event = calvex::New<OrvelEngine::ScriptEventOf<float>>();
    for (const calvex::Ref<Hearer>& hearer : world.hearers)
        event->AddListener(OrvelEngine::EventCallbackOf<float>::Bind<&Hearer::Hear>(hearer.Get()));
    // One invocation runs before the baseline, so what the first one allocates is not counted; the
    // safe point then clears temporaries before the live objects are counted.
    event->Invoke(0.5f);
    calvex::ScriptingFrameSafePoint();
    const size_t before = calvex::Heap::LiveObjectCount();
    int64_t invocations = 0;
    for (auto _ : state)
    {
        event->Invoke(0.5f);
        ++invocations;
        // True on every 1,024th invocation. The counter takes the growth since the baseline: 1,024
        // more live objects give 1.0 per invocation, no growth gives 0. The safe point then clears
        // the way for the next window. A run of fewer than 1,024 invocations sets no counter.
        if ((invocations & 1023) == 0)
        {
            state.PauseTiming();
            state.counters["objects per invocation"] =
                static_cast<double>(calvex::Heap::LiveObjectCount() - before) / 1024.0;
            calvex::ScriptingFrameSafePoint();
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(world.hearers[0]->sum);
}
BENCHMARK(FloatEventWithTenListeners);

void DelegateChainOfTheSameTargets(benchmark::State& state)
{
    World& world = GetWorld();
    OrvelEngine::EventCallbackOf<float> chain;
    // Combine's result has to be assigned back; after ten rounds one call of the chain reaches the
    // ten targets.
    for (const calvex::Ref<Hearer>& hearer : world.hearers)
        chain = OrvelEngine::EventCallbackOf<float>::Combine(
            chain, OrvelEngine::EventCallbackOf<float>::Bind<&Hearer::Hear>(hearer.Get()));
    for (auto _ : state)
        chain(0.5f);
    benchmark::DoNotOptimize(world.hearers[0]->sum);
}
BENCHMARK(DelegateChainOfTheSameTargets);

void RebuildHundredPersistentCalls(benchmark::State& state)
{
    World& world = GetWorld();
    calvex::InvocationScope invocation;
    calvex::Ref<OrvelEngine::ScriptEvent> event = calvex::New<OrvelEngine::ScriptEvent>();
    for (const calvex::Ref<calvex::MObject>& object : world.objects)
    {
        calvex::Ref<OrvelEngine::PersistentListener> listener =
            calvex::New<OrvelEngine::PersistentListener>();
        listener->m_Receiver =
            calvex::Ref<OrvelEngine::Object>(static_cast<OrvelEngine::Object*>(object.Get()));
        // Method, mode and value belong together: Bool mode goes with m_BoolValue and with the
        // bool parameter that the bare lookups search for.
        listener->m_Method = calvex::NewString("SetActive");
        listener->m_ListenerMode = OrvelEngine::ListenerMode::Bool;
        listener->m_Values->m_BoolValue = true;
        event->m_PersistentListenerGroup->m_Entries->Add(listener);
    }
    for (auto _ : state)
    {
        // The calls are marked dirty before each refresh, so that every iteration does the rebuild
        // anew.
        event->MarkPersistentDirty();
        event->RefreshPersistentCalls();
        if ((state.iterations() & 255) == 0)
            calvex::ScriptingFrameSafePoint();
    }
    // A rebuild that dropped entries would look cheap, so a count other than 100 reports an error
    // instead of a time.
    if (event->m_CallList->PersistentCallCount() != kPersistent)
        state.SkipWithError("the calls were not built");
}
BENCHMARK(RebuildHundredPersistentCalls);

void BareLookupsOfTheSameMethods(benchmark::State& state)
{
    World& world = GetWorld();
    // Built once, outside the timed loop. One iteration makes 100 lookups, so its time compares
    // directly with one rebuild.
    const std::vector<const calvex::ClassInfo*> parameters = {calvex::ClassOf<bool>()};
    for (auto _ : state)
        for (const calvex::Ref<calvex::MObject>& object : world.objects)
            benchmark::DoNotOptimize(calvex::FindMethodWithFlags(object->GetClass(), "SetActive", parameters,
                                                                 calvex::BindingFlags::AnyInstance));
}
BENCHMARK(BareLookupsOfTheSameMethods);
} // namespace
