// Delayed calls (10 thousand scheduled and run in one pass, and 10 thousand
// repeating calls run per frame) and object cloning (1,000 single objects, and
// hierarchies of 1 thousand to 100 thousand game objects with their transforms).
#include "Benchmarks/Support/BenchmarkEngineClasses.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scene/CloneObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Startup/IncludedClasses.h"

#include <benchmark/benchmark.h>

#include <map>

namespace
{
constexpr int kDelayedCalls = 10000;
constexpr int kClonedObjects = 1000;

int s_CallCount = 0;

// Does a single increment, so the timings are dominated by the manager's queue work and not by the
// callback.
void CountCall(Object*, void*)
{
    ++s_CallCount;
}

// Objects shared by the benchmarks in this file. They are made once by GetEngine and stay alive
// until the process ends; target serves both as the object the calls are aimed at and as the
// source of the single clones.
struct Engine
{
    TimeManager* time;
    DelayedCallManager* calls;
    Object* target;
};

// A tree of game objects with their transforms, ten children per parent,
// filled level by level up to the given count.
Orvel::GameObject* MakeHierarchy(int count)
{
    Orvel::GameObject* root = CreateGameObjectWithTransform("Root");
    dynamic_array<Orvel::GameObject*> level(kMemTempAlloc);
    level.push_back(root);
    int made = 1;
    // Each pass fills one level and makes it the parents of the next. For 1,000 objects the levels
    // hold 1, 10, 100 and 889: the count runs out in the last one, and the remaining parents get
    // no children. A count of 1 or less gives the root alone.
    while (made < count)
    {
        dynamic_array<Orvel::GameObject*> next(kMemTempAlloc);
        for (Orvel::GameObject* parent : level)
            for (int i = 0; i < 10 && made < count; ++i, ++made)
            {
                Orvel::GameObject* child = CreateGameObjectWithTransform("Node");
                child->GetTransform()->SetParentWithFlags(parent->GetTransform(), 0);
                next.push_back(child);
            }
        level = next;
    }
    return root;
}

Orvel::GameObject* HierarchyOf(int count)
{
    static std::map<int, Orvel::GameObject*> s_Hierarchies;
    // The library may call a benchmark function several times while it settles the iteration
    // count, so a tree is built once per size and kept. The reference into the map lets the new
    // tree be stored without a second lookup.
    Orvel::GameObject*& hierarchy = s_Hierarchies[count];
    if (hierarchy == nullptr)
        hierarchy = MakeHierarchy(count);
    return hierarchy;
}

Engine& GetEngine()
{
    static Engine engine = []
    {
        // The engine classes are started before the first object is produced, and both managers
        // are in the manager table before a benchmark can use them.
        StartEngineClasses();
        Engine e;
        e.time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        e.calls = static_cast<DelayedCallManager*>(
            Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        GetManagerTable().SetManager(kTimeManagerSlot, e.time);
        GetManagerTable().SetManager(kDelayedCallManagerSlot, e.calls);
        e.target = Object::Produce(MonoScript::kClassID, 0, kMemBaseObject, kCreationModeNormal);
        return e;
    }();
    return engine;
}

// Schedules 10 thousand one-shot calls at spread due times and runs them in one pass.
void DelayedCallsScheduleAndRun(benchmark::State& state)
{
    Engine& engine = GetEngine();
    double frame = 0.0;
    const int32_t target = engine.target->GetInstanceID();
    for (auto _ : state)
    {
        engine.time->BeginFrame(frame);
        // Delays run from 0 to 0.096 and start over every 97 calls. The clock then moves on by
        // 1.0, past the longest of them, so a single Update finds all the calls due.
        for (int i = 0; i < kDelayedCalls; ++i)
            engine.calls->CallDelayed(&CountCall, target, nullptr, nullptr, kRunDynamicFrameRate,
                                      static_cast<float>(i % 97) * 0.001f, 0.0f);
        frame += 1.0;
        engine.time->BeginFrame(frame);
        engine.calls->Update(kRunDynamicFrameRate);
    }
    // An inverted rate is the elapsed time divided by the count, in seconds: 10 passes in 0.01 s
    // are 100,000 calls at 1e-7 s, or 100 ns each.
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kDelayedCalls,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// 10 thousand calls repeating every frame: one pass re-queues each of them once.
void DelayedCallsRepeatingPass(benchmark::State& state)
{
    Engine& engine = GetEngine();
    const int32_t target = engine.target->GetInstanceID();
    double frame = 1000000.0;
    engine.time->BeginFrame(frame);
    // Queued once, outside the timing. The repeat interval of 0.001 is far below the frame step of
    // 1.0, so the calls are due again in each pass.
    for (int i = 0; i < kDelayedCalls; ++i)
        engine.calls->CallDelayed(&CountCall, target, nullptr, nullptr,
                                  kRunDynamicFrameRate | kWaitForNextFrame, 0.0f, 0.001f);
    for (auto _ : state)
    {
        frame += 1.0;
        engine.time->BeginFrame(frame);
        engine.calls->Update(kRunDynamicFrameRate);
    }
    // The repeating calls would otherwise stay queued, and the next run of this function would add
    // another 10,000 to them.
    engine.calls->CancelCallDelayed(target, &CountCall);
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kDelayedCalls,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Clones 1,000 script assets one by one (production, data copy and wake-up each).
void CloneSingleObjects(benchmark::State& state)
{
    Engine& engine = GetEngine();
    Object& source = *engine.target;
    for (auto _ : state)
    {
        Object* clones[kClonedObjects];
        for (Object*& clone : clones)
            clone = CloneObject(source);
        // Destroying the clones in each iteration keeps the number of live objects from growing
        // with the iteration count.
        state.PauseTiming();
        for (Object* clone : clones)
            DestroyObjectInstance(clone);
        state.ResumeTiming();
    }
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kClonedObjects,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Clones and wakes a hierarchy of the given number of game objects; the
// clones are destroyed outside the timing.
void CloneHierarchy(benchmark::State& state)
{
    // Called for its setup alone, which has to come before the hierarchy is built.
    GetEngine();
    const int count = int(state.range(0));
    Orvel::GameObject* hierarchy = HierarchyOf(count);
    for (auto _ : state)
    {
        TempRemapTable table;
        // Cloning fills the table with pairs of source and clone, and the wake-up step works from
        // that same table, so it must follow.
        CloneObjectAt(*hierarchy, Vector3f(), Quaternionf(), table);
        AwakeClonedObjects(table);
        state.PauseTiming();
        // Each clone is looked up again by instance ID, so an entry whose object is already gone
        // is passed over.
        for (const TempRemapPair& pair : table)
            if (Object* clone = GetInstanceIDMap()->FindObject(pair.clone))
                DestroyObjectInstance(clone);
        state.ResumeTiming();
    }
    // Counts game objects only, so the figure for one object includes the cost of its transform.
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(DelayedCallsScheduleAndRun)->Unit(benchmark::kMicrosecond);
BENCHMARK(DelayedCallsRepeatingPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(CloneSingleObjects)->Unit(benchmark::kMicrosecond);
BENCHMARK(CloneHierarchy)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
