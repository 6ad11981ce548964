/*
 * Runs real threads against the runtime to check how collection, reference counting and thread
 * attachment behave together. Workers attach themselves, do managed work inside or outside a
 * ManagedWorkScope and detach, while the main thread collects, drains the heap or holds the world
 * stopped. Atomic flags fix the order of events between the threads, and live-object or attachment
 * counts taken before and after show the outcome. Those counts cover the whole process, so the
 * fixture clears leftovers around each test.
 */
#include "CalvexTestAssembly.h"

#include "Runtime/Mono/ScriptingDomain.h"
#include "Runtime/Mono/ScriptingThreadAttachments.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <pthread.h>
#include <thread>
#include <vector>

using namespace calvextest;

namespace
{
class CalvexThreaded : public testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureTestRuntime(); }
    // Garbage an earlier test left would be collected in the middle of a count of live objects.
    void SetUp() override
    {
        // The safe point frees objects whose release was left to the main thread; the collection
        // then takes what is unreachable.
        ScriptingFrameSafePoint();
        CollectGarbage();
    }
    void TearDown() override
    {
        ScriptingFrameSafePoint();
        CollectGarbage();
    }
};

// Spins without a time limit, so the other thread must set the flag on every path or the test
// hangs.
void WaitFor(const std::atomic<bool>& flag)
{
    while (!flag.load())
        std::this_thread::yield();
}

TEST_F(CalvexThreaded, CollectionWaitsForAThreadInsideAManagedWorkScope)
{
    std::atomic<bool> inScope{false};
    std::atomic<bool> leftScope{false};
    std::thread preload(
        [&]
        {
            ThreadRecord* record = AttachCurrentThread();
            {
                ManagedWorkScope scope;
                ManagedWorkScope nested; // re-entrant on its thread
                Ref<Node> node = New<Node>();
                inScope = true;
                // The pause gives the main thread time to reach CollectGarbage, so the next
                // allocation is likely to happen while a collection is already waiting.
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                node->next = New<Node>();
                // Set while the scope is still open. If it were set after the closing brace, the
                // collection could finish first and the check below could fail by chance.
                leftScope = true;
            }
            DetachThread(record);
        });
    WaitFor(inScope);
    CollectGarbage();
    EXPECT_TRUE(leftScope.load()) << "the collection began only after the scope ended";
    preload.join();
}

TEST_F(CalvexThreaded, ScopesWaitWhileALivenessPassHoldsTheWorld)
{
    std::atomic<bool> started{false};
    std::atomic<bool> entered{false};
    LivenessState* state = BeginLiveness(nullptr, 0, nullptr, nullptr, nullptr, nullptr);
    std::thread worker(
        [&]
        {
            ThreadRecord* record = AttachCurrentThread();
            // Set after attaching but before the scope, so the main thread's wait also shows that
            // attaching is not held up by the liveness pass.
            started = true;
            {
                ManagedWorkScope scope;
                entered = true;
            }
            DetachThread(record);
        });
    WaitFor(started);
    // Gives the worker time to reach the scope. A slow worker can't cause a false failure, since
    // entered is then still false.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered.load()) << "managed work waits until the world is started again";
    // Must come before the join: the worker can't finish until the world runs again, so joining
    // first would deadlock.
    EndLiveness(state);
    worker.join();
    EXPECT_TRUE(entered.load());
}

TEST_F(CalvexThreaded, ReferencesAreCountedAcrossThreads)
{
    Ref<Node> shared = New<Node>();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                ThreadRecord* record = AttachCurrentThread();
                {
                    ManagedWorkScope scope;
                    for (int i = 0; i < 10000; ++i)
                    {
                        // Each round takes one more reference, moves it and drops it, so four
                        // threads make 40,000 such rounds on one count.
                        Ref<Node> copy = shared;
                        Ref<Node> moved = std::move(copy);
                    }
                    // This temporary node holds a reference to shared until it is freed, so the
                    // final count of 1 also depends on that happening before the join.
                    New<Node>()->next = shared;
                }
                DetachThread(record);
            });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(shared->GetRefCount(), 1u)
        << "every copy released, the workers' nodes freed at their scope's end";
}

TEST_F(CalvexThreaded, ReleasesOutsideAScopeAreFreedByTheMainThread)
{
    // Clears pending frees first; otherwise they would lower the live count later and upset the
    // comparison with before.
    ScriptingFrameSafePoint();
    const size_t before = Heap::LiveObjectCount();
    Ref<Node> handedOver = New<Node>();
    ScriptingFrameSafePoint();
    std::thread callback(
        [&]
        {
            ThreadRecord* record = AttachCurrentThread();
            handedOver = nullptr; // attached, but not inside a scope
            Heap::Drain();        // does nothing here: freeing could race a collection
            DetachThread(record);
        });
    callback.join();
    EXPECT_EQ(Heap::LiveObjectCount(), before + 1) << "left for the main thread";
    ScriptingFrameSafePoint();
    EXPECT_EQ(Heap::LiveObjectCount(), before);
}

TEST_F(CalvexThreaded, ReleasesFromSeveralThreadsReachTheMainThreadWhileItDrains)
{
    constexpr int kThreads = 4;
    constexpr int kObjectsPerThread = 2000;
    ScriptingFrameSafePoint();
    const size_t before = Heap::LiveObjectCount();
    std::vector<std::vector<Ref<Node>>> held(kThreads);
    for (std::vector<Ref<Node>>& objects : held)
        for (int i = 0; i < kObjectsPerThread; ++i)
            objects.push_back(New<Node>());
    ScriptingFrameSafePoint();
    ASSERT_EQ(Heap::LiveObjectCount(), before + kThreads * kObjectsPerThread);

    std::atomic<int> running{kThreads};
    std::vector<std::thread> workers;
    // Each worker clears a vector of its own, so no Ref is touched by two threads. Since objects
    // is itself a reference, the capture leads to the vector in held and outlives the loop step.
    for (std::vector<Ref<Node>>& objects : held)
        workers.emplace_back(
            [&]
            {
                ThreadRecord* record = AttachCurrentThread();
                // Outside a scope each release goes to the shared queue.
                for (Ref<Node>& object : objects)
                    object = nullptr;
                DetachThread(record);
                // Counted down after the last release, so the main thread keeps draining for as
                // long as any worker may still add objects.
                --running;
            });
    while (running.load() > 0)
        Heap::Drain();
    for (std::thread& worker : workers)
        worker.join();
    // Picks up objects queued between the last pass of the loop and the moment running reached
    // zero.
    Heap::Drain();
    EXPECT_EQ(Heap::LiveObjectCount(), before) << "every released object is freed once";
    EXPECT_EQ(Heap::QueuedObjectCount(), 0u);
}

// Writes its verdict through result, which must stay valid until the thread is joined. The second
// store keeps an earlier failure, so true means that both attaching and detaching worked.
void* AttachFromRawThread(void* result)
{
    const ThreadId id = AttachCurrentThreadToScripting(GetScriptingDomain());
    *static_cast<bool*>(result) = id != ThreadId{} && GetCurrentScriptingThread() != nullptr;
    DetachCurrentThreadFromScripting();
    *static_cast<bool*>(result) = *static_cast<bool*>(result) && GetCurrentScriptingThread() == nullptr;
    return nullptr;
}

TEST_F(CalvexThreaded, AttachmentsNestAndHaveNoFixedLimit)
{
    bool rawOk = false;
    pthread_t raw;
    ASSERT_EQ(pthread_create(&raw, nullptr, &AttachFromRawThread, &rawOk), 0);
    pthread_join(raw, nullptr);
    EXPECT_TRUE(rawOk) << "a raw pthread attaches and detaches";

    constexpr int kThreads = 9;
    std::atomic<int> attached{0};
    std::atomic<bool> release{false};
    std::atomic<int> failures{0};
    const uint32_t before = AttachedThreadCount();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&]
            {
                // A failure is counted but the worker carries on, because the main thread waits
                // until attached reaches all nine.
                if (AttachCurrentThreadToScripting(GetScriptingDomain()) == ThreadId{})
                    ++failures;
                // The second attachment on the same thread needs a detach of its own, yet the
                // expected total of before + 9 counts each thread once.
                AttachCurrentThreadToScripting(GetScriptingDomain());
                ScriptingThreadPtr thread = GetCurrentScriptingThread();
                ++attached;
                // Holds every worker attached until the main thread has read the count, so all
                // nine overlap.
                WaitFor(release);
                if (!DetachCurrentThreadFromScripting() || GetCurrentScriptingThread() != thread)
                    ++failures; // the first detach only counts down
                if (!DetachCurrentThreadFromScripting() || GetCurrentScriptingThread() != nullptr)
                    ++failures;
                if (DetachCurrentThreadFromScripting())
                    ++failures; // nothing left to detach
            });
    while (attached.load() < kThreads)
        std::this_thread::yield();
    EXPECT_EQ(AttachedThreadCount(), before + kThreads) << "more than four threads at once";
    release = true;
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(AttachedThreadCount(), before);
    EXPECT_FALSE(DetachCurrentThreadFromScripting()) << "the main thread holds no attachment";
    // One attach and one detach balance out here too, but unlike a worker the main thread still
    // has a current scripting thread afterwards.
    ASSERT_NE(AttachCurrentThreadToScripting(GetScriptingDomain()), ThreadId{});
    EXPECT_TRUE(DetachCurrentThreadFromScripting());
    EXPECT_NE(GetCurrentScriptingThread(), nullptr) << "the main thread stays attached to the runtime";
}
} // namespace
