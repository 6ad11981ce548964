// Calls into script code against the native calls they stand for: one
// invocation with no and with three arguments (its result read or not)
// against a virtual call, the Update pass over 10,000 script components
// against the same pass over native behaviours, a coroutine step that yields
// null, SendMessage to 1,000 objects with 3 script components each against
// direct calls, and GetComponent on objects with 1, 5 and 20 components.
#include "Benchmarks/Support/BenchmarkEngineClasses.h"
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Platform/Calvex/Calvex.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/ComponentSearch.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Scripts/EngineAPI/EngineAPI.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
constexpr int kBehaviours = 10000;
constexpr int kMessageObjects = 1000;

// The script class behind the invocation, update, coroutine, message and search benchmarks. They
// all raise the same count, so a benchmark that needs a figure from it has to take a difference.
class Counter : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Counter, OrvelEngine::MonoBehaviour)
    {
        r.Field("count", &Counter::count, calvex::FA::Public);
        r.Method<&Counter::Update>("Update");
        r.Method<&Counter::Ping>("Ping");
        r.Method("Add", &Counter::Add);
        r.Method("Forever", &Counter::Forever);
    }
    void Update() { ++count; }
    void Ping() { ++count; }
    int32_t Add(int32_t a, int32_t b, int32_t c) { return count += a + b + c; }
    // Never finishes by itself. Each resumption adds exactly one to count before yielding again,
    // which lets the coroutine benchmark check how often it was stepped. Whoever starts it has to
    // stop it.
    calvex::Enumerator Forever()
    {
        for (;;)
        {
            ++count;
            co_yield nullptr;
        }
    }
    int32_t count;
};

// Registers no methods, so it serves as the component that a message for Ping or a search for
// Counter has to pass by.
class Other : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Other, OrvelEngine::MonoBehaviour) { (void)r; }
};

// The native counterpart: a behaviour whose Update is a virtual call.
class NativeCounter : public Behaviour
{
public:
    static constexpr int32_t kClassID = 211;
    // The list node needs its owner before AddToManager links it, so it is set as soon as the
    // object exists.
    NativeCounter(int32_t label, CreationMode mode) : Behaviour(label, mode) { m_Node.behaviour = this; }
    int32_t GetClassID() const override { return kClassID; }
    void AddToManager() override { GetBehaviourManager().AddBehaviour(m_Node, 0); }
    // Leaves the update pass by unlinking its own node, without a search through the list.
    void RemoveFromManager() override { m_Node.Unlink(); }
    void Update() override { ++m_Count; }
    virtual void Ping() { ++m_Count; }
    virtual int32_t Add(int32_t a, int32_t b, int32_t c)
    {
        return static_cast<int32_t>(m_Count += a + b + c);
    }
    uint64_t m_Count = 0;

private:
    BehaviourListNode m_Node;
};

// Runs as a callback during the engine's start. The parent class ID places the type under
// Behaviour, and the producer lets AddComponent create it by ID.
void RegisterNativeCounter()
{
    Object::RegisterClass(NativeCounter::kClassID, Behaviour::kClassID, "NativeCounter",
                          sizeof(NativeCounter), &ProduceObject<NativeCounter>, false);
}

void RegisterBenchAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<Counter>("", "Counter");
    a.Class<Other>("", "Other");
}

struct World
{
    MonoScript* counter = nullptr;
    MonoScript* other = nullptr;
    std::vector<MonoBehaviour*> scripts;
    std::vector<NativeCounter*> natives;
};

// The assembly name has to be the one of the entry in GetWorld, or the script would not find its
// class.
MonoScript* MakeScript(const char* name)
{
    return MakeBenchmarkScript(name, "ScriptBench.dll");
}

// The cast is unchecked, so classID has to be the ID of T. The error text is dropped.
template <typename T> T* Add(Orvel::GameObject& object, int32_t classID)
{
    std::string error;
    return static_cast<T*>(AddComponent(object, classID, error));
}

// The component is created without a script first; SetScript then connects it to its class through
// the script's instance ID.
MonoBehaviour* AddScript(Orvel::GameObject& object, MonoScript* script)
{
    MonoBehaviour* behaviour = Add<MonoBehaviour>(object, MonoBehaviour::kClassID);
    behaviour->SetScript(PPtr<MonoScript>(script->GetInstanceID()));
    return behaviour;
}

// Builds 10,000 script components and 10,000 native ones, each on an object of its own, and leaves
// the scripts enabled and the natives disabled. SetNativesEnabled changes that balance, and its
// callers rely on this state as the starting point.
World& GetWorld()
{
    static World world;
    if (world.counter != nullptr)
        return world;
    static const calvex::AssemblyEntry bench{"ScriptBench.dll", &RegisterBenchAssembly};
    StartScriptingForBenchmarks(&bench,
                                []
                                {
                                    // Passed into the start so that NativeCounter is registered
                                    // along with the engine's classes, before the loop below
                                    // creates the first one by its ID.
                                    Object::AddClassRegistration(NativeCounter::kClassID,
                                                                 &RegisterNativeCounter, nullptr, nullptr,
                                                                 nullptr);
                                });
    world.counter = MakeScript("Counter");
    world.other = MakeScript("Other");
    for (int i = 0; i < kBehaviours; ++i)
    {
        world.scripts.push_back(AddScript(*CreateGameObjectWithTransform("Script"), world.counter));
        world.natives.push_back(
            Add<NativeCounter>(*CreateGameObjectWithTransform("Native"), NativeCounter::kClassID));
    }
    // Each native object joined the pass too; take them out so that each pass runs one kind.
    for (NativeCounter* native : world.natives)
        native->SetEnabled(false);
    return world;
}

// Goes through GetWorld, so a lookup also starts the runtime if no benchmark has done so yet.
ScriptingMethodPtr CounterMethod(const char* name)
{
    return GetScriptingMethodByName(GetWorld().counter->GetClass(), name, -1);
}

// Switches both groups in opposite directions, so an update pass meets only one kind. The
// components made for the message and search benchmarks are not in these lists; they are disabled
// where they are created.
void SetNativesEnabled(bool enabled)
{
    World& world = GetWorld();
    for (NativeCounter* native : world.natives)
        native->SetEnabled(enabled);
    for (MonoBehaviour* script : world.scripts)
        script->SetEnabled(!enabled);
}

// Reports the rate and its inverse. The inverted counter holds seconds per item: 2 iterations of
// 10,000 items in 1 millisecond are 20,000,000 items a second, or 0.00000005 seconds, which is 50
// nanoseconds each.
void PerItem(benchmark::State& state, int64_t items)
{
    state.SetItemsProcessed(state.iterations() * items);
    state.counters["ns_per_item"] =
        benchmark::Counter(double(state.iterations()) * double(items),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void InvocationNoArguments(benchmark::State& state)
{
    // The target and the method are looked up before the loop, so only building and running the
    // invocation is timed.
    ScriptingObjectPtr target = GetWorld().scripts[0]->GetInstance();
    ScriptingMethodPtr ping = CounterMethod("Ping");
    for (auto _ : state)
    {
        ScriptingInvocationNoArgs invocation(ping);
        invocation.target = target;
        benchmark::DoNotOptimize(invocation.InvokeLogged());
    }
    PerItem(state, 1);
}

void InvocationThreeArguments(benchmark::State& state)
{
    ScriptingObjectPtr target = GetWorld().scripts[0]->GetInstance();
    ScriptingMethodPtr add = CounterMethod("Add");
    uint32_t calls = 0;
    for (auto _ : state)
    {
        ScriptingInvocation invocation(add);
        invocation.target = target;
        invocation.arguments.AddInt(1);
        invocation.arguments.AddInt(2);
        invocation.arguments.AddInt(3);
        benchmark::DoNotOptimize(invocation.InvokeLogged());
        // The boxed results wait for the frame's safe point; one every 1,024 calls.
        if ((++calls & 1023) == 0)
            calvex::ScriptingFrameSafePoint();
    }
    PerItem(state, 1);
}

// The same call by a caller that does not read the result: nothing is boxed.
void InvocationThreeArgumentsResultUnused(benchmark::State& state)
{
    ScriptingObjectPtr target = GetWorld().scripts[0]->GetInstance();
    ScriptingMethodPtr add = CounterMethod("Add");
    for (auto _ : state)
    {
        ScriptingInvocation invocation(add);
        invocation.target = target;
        // Has to be set before the invocation runs. With no boxed results piling up, this loop
        // needs no safe point.
        invocation.resultUnused = true;
        invocation.arguments.AddInt(1);
        invocation.arguments.AddInt(2);
        invocation.arguments.AddInt(3);
        invocation.InvokeLogged();
    }
    PerItem(state, 1);
}

void DirectVirtualCallThreeArguments(benchmark::State& state)
{
    NativeCounter* native = GetWorld().natives[0];
    Behaviour* behaviour = native;
    int32_t a = 1;
    for (auto _ : state)
    {
        // Makes the compiler treat a as changed in each iteration, so it cannot work out the sum 1
        // + 2 + 3 in advance.
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(static_cast<NativeCounter*>(behaviour)->Add(a, 2, 3));
    }
    PerItem(state, 1);
}

void DirectVirtualCall(benchmark::State& state)
{
    NativeCounter* native = GetWorld().natives[0];
    Behaviour* behaviour = native;
    for (auto _ : state)
    {
        static_cast<NativeCounter*>(behaviour)->Ping();
        // Forces the new count out to memory in each iteration; otherwise the increments could be
        // merged into one addition.
        benchmark::ClobberMemory();
    }
    PerItem(state, 1);
}

void ScriptUpdatePass(benchmark::State& state)
{
    // Set here as well as in GetWorld, so the pass does not depend on which benchmark ran before.
    // The switching happens before the timed loop.
    SetNativesEnabled(false);
    for (auto _ : state)
        GetBehaviourManager().Update();
    PerItem(state, kBehaviours);
}

void NativeUpdatePass(benchmark::State& state)
{
    SetNativesEnabled(true);
    for (auto _ : state)
        GetBehaviourManager().Update();
    PerItem(state, kBehaviours);
    // Gives the update pass back to the scripts, the state that GetWorld left.
    SetNativesEnabled(false);
}

// The delayed-call passes of one engine frame, in the player loop's order;
// the clock only moves on, also from one run of the benchmark to the next, so
// that no frame waits for a clock that an earlier run left ahead.
void RunDelayedCallFrame(TimeManager& time, DelayedCallManager& calls)
{
    // Every frame moves the clock on by 0.02 from wherever it stands.
    const double now = time.GetFrameTime() + 0.02;
    time.BeginFrame(now);
    calls.Update(kRunStartupFrame);
    const double step = time.GetFixedDeltaTime();
    // Catches the fixed clock up with the frame. With a step of 0.02, a fixed time of 0.10 and a
    // frame time of 0.12, one step runs, and the next would end at 0.14 and has to wait. The small
    // tolerance keeps a step that rounding put just past the frame time from slipping into the
    // next frame.
    for (double fixed = time.GetFixedTime(); fixed + step <= now + 1e-9; fixed += step)
    {
        time.BeginFixedStep(fixed + step);
        calls.Update(kRunFixedFrameRate);
    }
    time.EndFixedSteps();
    // After Update, after LateUpdate, at the end of the frame.
    calls.Update(kRunDynamicFrameRate);
    calls.Update(kRunDynamicFrameRate);
    calls.Update(kEndOfFrame);
}

void CoroutineYieldNullStep(benchmark::State& state)
{
    World& world = GetWorld();
    // A different component from the one the invocation benchmarks call. The frames below do not
    // run the update pass, so only the coroutine raises its count.
    MonoBehaviour* owner = world.scripts[1];
    owner->StartCoroutineByName("Forever", nullptr);
    DelayedCallManager& calls = GetDelayedCallManager();
    TimeManager& time = *static_cast<TimeManager*>(GetManagerTable().GetManager(kTimeManagerSlot));
    Counter* counter = static_cast<Counter*>(owner->GetInstance());
    // Managed objects made by 1,000 steps, counted before a safe point frees them.
    constexpr int kCountedSteps = 1000;
    calvex::ScriptingFrameSafePoint();
    // The baseline follows a safe point, and no other comes until the 1,000 frames are done, so
    // temporaries stay countable. 2,000 more live objects give 2.0 per step. The signed conversion
    // lets a drop show as a negative figure.
    const size_t before = calvex::Heap::LiveObjectCount();
    for (int i = 0; i < kCountedSteps; ++i)
        RunDelayedCallFrame(time, calls);
    state.counters["managed_objects_per_step"] =
        double(int64_t(calvex::Heap::LiveObjectCount()) - int64_t(before)) / kCountedSteps;
    // Taken after the counted frames, so that the steps per frame cover the timed loop alone.
    const int32_t stepsBefore = counter->count;
    for (auto _ : state)
    {
        RunDelayedCallFrame(time, calls);
        calvex::ScriptingFrameSafePoint();
    }
    // One resumption per frame, or the figure times frames that step nothing.
    state.counters["steps_per_frame"] = double(counter->count - stepsBefore) / double(state.iterations());
    // Forever does not end on its own; left running, it would also be stepped in the frames of
    // DelayedCallFrameAlone.
    owner->StopAllCoroutines();
    PerItem(state, 1);
}

// The same frames without a coroutine: what the frame costs by itself.
void DelayedCallFrameAlone(benchmark::State& state)
{
    GetWorld();
    DelayedCallManager& calls = GetDelayedCallManager();
    TimeManager& time = *static_cast<TimeManager*>(GetManagerTable().GetManager(kTimeManagerSlot));
    for (auto _ : state)
    {
        // Frame and safe point are timed as in the coroutine benchmark, so the difference between
        // the two is the cost of the step.
        RunDelayedCallFrame(time, calls);
        calvex::ScriptingFrameSafePoint();
    }
    PerItem(state, 1);
}

// Makes the objects on first use and shares them between the message benchmark and its direct
// counterpart.
std::vector<Orvel::GameObject*>& MessageObjects()
{
    static std::vector<Orvel::GameObject*> objects;
    if (objects.empty())
    {
        World& world = GetWorld();
        for (int i = 0; i < kMessageObjects; ++i)
        {
            Orvel::GameObject* object = CreateGameObjectWithTransform("Message");
            // Each object gets Counter, Other, Counter, so two of its three scripts have a Ping.
            // They are disabled to keep them out of the update passes.
            for (int k = 0; k < 3; ++k)
                AddScript(*object, k == 1 ? world.other : world.counter)->SetEnabled(false);
            objects.push_back(object);
        }
    }
    return objects;
}

void SendMessageToObjects(benchmark::State& state)
{
    std::vector<Orvel::GameObject*>& objects = MessageObjects();
    for (auto _ : state)
        for (Orvel::GameObject* object : objects)
            SendScriptMessageToGameObject(*object, "Ping", nullptr);
    // An item is an object, not a call; the direct version counts the same way, with two
    // invocations behind each item.
    PerItem(state, kMessageObjects);
}

void DirectCallsToObjects(benchmark::State& state)
{
    std::vector<Orvel::GameObject*>& objects = MessageObjects();
    ScriptingMethodPtr ping = CounterMethod("Ping");
    for (auto _ : state)
        for (Orvel::GameObject* object : objects)
            for (size_t i = 0; i < object->GetComponentCount(); ++i)
            {
                const Orvel::ComponentEntry& entry = object->GetComponentEntry(i);
                // The class ID is tested before the cast, because the entries also include other
                // components such as the transform. The class comparison after it skips Other,
                // which has no Ping.
                if (entry.classID != MonoBehaviour::kClassID)
                    continue;
                auto* behaviour = static_cast<MonoBehaviour*>(entry.component);
                if (behaviour->GetClass() != GetWorld().counter->GetClass())
                    continue;
                ScriptingInvocationNoArgs invocation(ping);
                invocation.target = behaviour->GetInstance();
                invocation.InvokeLogged();
            }
    PerItem(state, kMessageObjects);
}

void GetComponentOfType(benchmark::State& state)
{
    const int components = static_cast<int>(state.range(0));
    // One object per component count, kept between calls of the function. The count is used as the
    // index, so it has to stay below 32.
    static std::vector<Orvel::GameObject*> byCount(32, nullptr);
    World& world = GetWorld();
    if (byCount[components] == nullptr)
    {
        Orvel::GameObject* object = CreateGameObjectWithTransform("Search");
        // Starts at 1 to leave room for the Counter, which goes in last so that a search in order
        // passes the others first. For 5 this adds four Others and then the Counter; for 1 it adds
        // none.
        for (int i = 1; i < components; ++i)
            AddScript(*object, world.other)->SetEnabled(false);
        AddScript(*object, world.counter)->SetEnabled(false);
        byCount[components] = object;
    }
    Orvel::GameObject& object = *byCount[components];
    // The type object is fetched once, so the loop times the search alone.
    ScriptingObjectPtr type = GetScriptingSystemTypeObject(world.counter->GetClass());
    for (auto _ : state)
        benchmark::DoNotOptimize(GetComponentForScriptType(object, type));
    PerItem(state, 1);
}
} // namespace

BENCHMARK(InvocationNoArguments);
BENCHMARK(InvocationThreeArguments);
BENCHMARK(InvocationThreeArgumentsResultUnused);
BENCHMARK(DirectVirtualCall);
BENCHMARK(DirectVirtualCallThreeArguments);
BENCHMARK(ScriptUpdatePass);
BENCHMARK(NativeUpdatePass);
BENCHMARK(CoroutineYieldNullStep);
BENCHMARK(DelayedCallFrameAlone);
BENCHMARK(SendMessageToObjects);
BENCHMARK(DirectCallsToObjects);
// The arguments are numbers of script components and index the table in GetComponentOfType, so a
// new one has to lie between 1 and 31.
BENCHMARK(GetComponentOfType)->Arg(1)->Arg(5)->Arg(20);
