/*
 * Times the basic operations of the Calvex runtime: calling a registered method, copying
 * references, collecting cycles and walking live objects. The benchmarks share one small managed
 * class, whose reference field lets them link objects into chains and rings. StartOnce has to run
 * before a benchmark creates objects or looks up the class, because it starts the runtime and
 * loads the assembly that registers it. The raw pointer copy is the baseline for the reference
 * copies, and the thunk call is the baseline for Invoke.
 */
#include "Platform/Calvex/Calvex.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using namespace calvex;

class Behaviour : public MObject
{
    CALVEX_CLASS(Behaviour, MObject);

public:
    Ref<Behaviour> next;
    int32_t frames;
    void Update() { ++frames; }
};

// The strings are the names used for lookup: FindOwnMethod finds Update by the one given here, so
// renaming it means changing the benchmarks too.
void Behaviour::Reflect(ClassBuilder<Behaviour>& r)
{
    r.Field("next", &Behaviour::next, FA::Public);
    r.Field("frames", &Behaviour::frames, FA::Private);
    r.Method("Update", &Behaviour::Update);
}

void RegisterBenchmarkAssembly(AssemblyBuilder& a)
{
    a.Class<Behaviour>("Benchmarks", "Behaviour");
}

void StartOnce()
{
    // The library may enter a benchmark function several times while it settles on an iteration
    // count, so a running runtime is left as it is.
    if (!RuntimeIsRunning())
        StartRuntime(RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", nullptr, nullptr});
    LoadAssembly(AssemblyEntry{"CalvexBenchmarks.dll", &RegisterBenchmarkAssembly});
}

std::vector<Ref<Behaviour>> MakeBehaviours(size_t count)
{
    std::vector<Ref<Behaviour>> all;
    all.reserve(count);
    for (size_t i = 0; i < count; ++i)
        all.push_back(New<Behaviour>());
    return all;
}

// The registered method's thunk over 10,000 objects, as an invocation calls it.
void BM_MethodThunkCall(benchmark::State& state)
{
    StartOnce();
    std::vector<Ref<Behaviour>> all = MakeBehaviours(10000);
    // Looked up once, outside the loop, so the timing covers the call and not the search by name.
    const MethodInfo* update = FindOwnMethod(ClassOf<Behaviour>(), "Update", 0);
    for (auto _ : state)
        for (const Ref<Behaviour>& b : all)
            update->thunk(update, b.Get(), nullptr);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.size()));
}
BENCHMARK(BM_MethodThunkCall);

// Invoke adds the exception barrier and the null-target check.
void BM_InvokeCall(benchmark::State& state)
{
    StartOnce();
    std::vector<Ref<Behaviour>> all = MakeBehaviours(10000);
    const MethodInfo* update = FindOwnMethod(ClassOf<Behaviour>(), "Update", 0);
    Ref<MObject> exception;
    for (auto _ : state)
        for (const Ref<Behaviour>& b : all)
            Invoke(update, b.Get(), nullptr, &exception);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.size()));
}
BENCHMARK(BM_InvokeCall);

constexpr size_t kCopies = 1024;

void BM_RawPointerCopy(benchmark::State& state)
{
    StartOnce();
    std::vector<Ref<Behaviour>> all = MakeBehaviours(kCopies);
    std::vector<Behaviour*> out(kCopies);
    for (auto _ : state)
    {
        // The same loop and count as in RefCopies, but plain pointers leave the reference counts
        // alone.
        for (size_t i = 0; i < kCopies; ++i)
            out[i] = all[i].Get();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kCopies));
}
BENCHMARK(BM_RawPointerCopy);

// Copying into a slot that already holds the reference: one increment and one decrement.
void RefCopies(benchmark::State& state, bool secondThread)
{
    StartOnce();
    std::vector<Ref<Behaviour>> all = MakeBehaviours(kCopies);
    // The slots start out null, so the first pass only adds references; from the second pass on, a
    // copy replaces a reference to the same object.
    std::vector<Ref<Behaviour>> out(kCopies);
    std::atomic<bool> stop{false};
    std::thread other;
    if (secondThread)
        other = std::thread(
            [&]
            {
                // The thread attaches before it touches a managed reference. It then copies from
                // the same array as the timed loop, so both threads change the counts of the same
                // 1,024 objects.
                ThreadRecord* record = AttachCurrentThread();
                ManagedWorkScope scope;
                std::vector<Ref<Behaviour>> mine(kCopies);
                // Relaxed order is enough, since the flag passes no other data and the join does
                // the final synchronising.
                while (!stop.load(std::memory_order_relaxed))
                    for (size_t i = 0; i < kCopies; ++i)
                        mine[i] = all[i];
                // Drops the references while the thread is still attached; the vector itself is
                // destroyed only after the detach.
                mine.clear();
                DetachThread(record);
            });
    for (auto _ : state)
    {
        for (size_t i = 0; i < kCopies; ++i)
            out[i] = all[i];
        benchmark::ClobberMemory();
    }
    // Must be set before the join, which would otherwise wait for a loop that doesn't end.
    stop = true;
    if (other.joinable())
        other.join();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kCopies));
}
void BM_RefCopy(benchmark::State& state)
{
    RefCopies(state, false);
}
void BM_RefCopyWithSecondThread(benchmark::State& state)
{
    RefCopies(state, true);
}
BENCHMARK(BM_RefCopy);
// Real time bases the rate on the wall clock instead of the main thread's CPU time.
BENCHMARK(BM_RefCopyWithSecondThread)->UseRealTime();

// 50,000 objects in rings of 10; half are garbage each round.
void BM_CycleCollection50k(benchmark::State& state)
{
    StartOnce();
    for (auto _ : state)
    {
        // Building 5,000 rings of 10 objects is kept out of the measured time.
        state.PauseTiming();
        std::vector<Ref<Behaviour>> kept;
        for (int ring = 0; ring < 5000; ++ring)
        {
            Ref<Behaviour> first = New<Behaviour>();
            Ref<Behaviour> last = first;
            for (int i = 1; i < 10; ++i)
            {
                last->next = New<Behaviour>();
                last = last->next;
            }
            // Closes the ring, so its members keep one another referenced and counting alone can't
            // free them.
            last->next = first;
            // Even rings stay reachable through this vector: 2,500 rings, or 25,000 objects,
            // survive the timed collection and as many are garbage.
            if (ring % 2 == 0)
                kept.push_back(first);
        }
        ScriptingFrameSafePoint();
        state.ResumeTiming();
        CollectGarbage();
        state.PauseTiming();
        // Releases the survivors and collects them untimed, so the next round doesn't start with
        // this round's rings.
        kept.clear();
        CollectGarbage();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CycleCollection50k)->Unit(benchmark::kMillisecond);

// Adds up the sizes of the reported batches in the int64_t behind userData; the objects themselves
// aren't looked at.
void Count(MObject**, int32_t count, void* userData)
{
    *static_cast<int64_t*>(userData) += count;
}

void BM_Liveness50k(benchmark::State& state)
{
    StartOnce();
    std::vector<Ref<Behaviour>> all = MakeBehaviours(50000);
    // Links the objects into one chain of 50,000; the last one keeps a null next.
    for (size_t i = 0; i + 1 < all.size(); ++i)
        all[i]->next = all[i + 1];
    ScriptingFrameSafePoint();
    int64_t reported = 0;
    for (auto _ : state)
    {
        LivenessState* liveness =
            BeginLiveness(ClassOf<Behaviour>(), 50000, &Count, &reported, nullptr, nullptr);
        LivenessFromStatics(liveness);
        EndLiveness(liveness);
    }
    // The callback adds to the same total in all iterations, so dividing gives the number reported
    // per walk.
    state.counters["reported"] = static_cast<double>(reported) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Liveness50k)->Unit(benchmark::kMillisecond);
} // namespace
