// One update pass over 10,000 behaviours of 10,000 active game objects,
// against calling the same virtual Update on each behaviour from a plain
// array: the difference is what the manager's safe iteration costs.
#include "Benchmarks/Support/BenchmarkEngineClasses.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Startup/IncludedClasses.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kBehaviours = 10000;

class CountingBehaviour : public Behaviour
{
public:
    static constexpr int32_t kClassID = 210;
    // The manager is handed the node, not the behaviour, so the node needs this back pointer
    // before AddToManager links it.
    CountingBehaviour(int32_t label, CreationMode mode) : Behaviour(label, mode) { m_Node.behaviour = this; }
    int32_t GetClassID() const override { return kClassID; }
    void AddToManager() override { GetBehaviourManager().AddBehaviour(m_Node, 0); }
    void RemoveFromManager() override { m_Node.Unlink(); }
    void Update() override { ++m_Count; }

    // Gives Update a write to memory, so both benchmarks have the same small piece of work behind
    // the call.
    uint64_t m_Count = 0;

private:
    BehaviourListNode m_Node;
};

void RegisterCountingBehaviour()
{
    // Registered with Behaviour as the base class, and with the size and factory that let
    // AddComponent create the component from its class ID.
    Object::RegisterClass(CountingBehaviour::kClassID, Behaviour::kClassID, "CountingBehaviour",
                          sizeof(CountingBehaviour), &ProduceObject<CountingBehaviour>, false);
}

std::vector<Behaviour*>& Scene()
{
    // Filled on the first call and shared by both benchmarks, which therefore walk the same 10,000
    // objects.
    static std::vector<Behaviour*> behaviours;
    if (behaviours.empty())
    {
        // The engine has to be started, with this class among its registrations, before the loop
        // below can add components by class ID.
        StartEngineClasses(
            []
            {
                Object::AddClassRegistration(CountingBehaviour::kClassID, &RegisterCountingBehaviour, nullptr,
                                             nullptr, nullptr);
            });
        std::string error;
        for (int i = 0; i < kBehaviours; ++i)
        {
            Orvel::GameObject* object = CreateGameObjectWithTransform("Bench");
            behaviours.push_back(
                static_cast<Behaviour*>(AddComponent(*object, CountingBehaviour::kClassID, error)));
        }
    }
    return behaviours;
}

void BehaviourManagerUpdate(benchmark::State& state)
{
    // Called for its side effect: the scene is built before the timed loop starts.
    Scene();
    for (auto _ : state)
        GetBehaviourManager().Update();
    state.SetItemsProcessed(state.iterations() * kBehaviours);
    // The rate is behaviours per second, and inverting it gives seconds per behaviour: 10 passes
    // in 1 ms are 100,000 updates, or 10 ns apiece.
    state.counters["ns_per_behaviour"] = benchmark::Counter(
        double(state.iterations()) * kBehaviours, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void DirectVirtualCalls(benchmark::State& state)
{
    std::vector<Behaviour*>& behaviours = Scene();
    for (auto _ : state)
    {
        for (Behaviour* behaviour : behaviours)
            behaviour->Update();
        // Makes the compiler assume the counters are read, so it can't merge or drop the
        // increments of successive passes.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBehaviours);
    state.counters["ns_per_behaviour"] = benchmark::Counter(
        double(state.iterations()) * kBehaviours, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(BehaviourManagerUpdate);
BENCHMARK(DirectVirtualCalls);
