#include "Runtime/Core/Threads/Thread.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

namespace
{
// What an entry function saw of its own thread.
struct Observation
{
    char name[16] = {};
    size_t stackSize = 0;
    bool onMainThread = true;
};

void* Observe(void* data)
{
    Observation* seen = static_cast<Observation*>(data);
    pthread_getname_np(pthread_self(), seen->name, sizeof(seen->name));
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0)
    {
        pthread_attr_getstacksize(&attributes, &seen->stackSize);
        pthread_attr_destroy(&attributes);
    }
    seen->onMainThread = Thread::CurrentThreadIsMainThread();
    return nullptr;
}

void* SpinUntilQuit(void* data)
{
    Thread* self = static_cast<Thread*>(data);
    while (!self->IsQuitSignaled())
        Thread::Sleep(0.0005);
    return nullptr;
}

size_t DefaultStackSize()
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    size_t size = 0;
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
    return size;
}
} // namespace

TEST(ThreadThreaded, RunsWithNameAndStackSize)
{
    struct Case
    {
        const char* name;
        uint32_t stackSize;
        const char* expectedName;
    } cases[] = {
        {"Worker Thread", 0, "Worker Thread"},
        {"OrvelGfxDeviceWorker", 0x20000, "OrvelGfxDeviceW"},
    };
    for (const Case& c : cases)
    {
        Observation seen;
        Thread thread;
        thread.SetName(c.name);
        ASSERT_TRUE(thread.Run(Observe, &seen, c.stackSize));
        thread.WaitForExit(false);
        EXPECT_STREQ(seen.name, c.expectedName);
        // ThreadSanitizer enlarges small stacks, so a requested size is a floor below the default.
        if (c.stackSize == 0)
        {
            EXPECT_EQ(seen.stackSize, DefaultStackSize()) << c.name;
        }
        else
        {
            EXPECT_GE(seen.stackSize, c.stackSize) << c.name;
            EXPECT_LT(seen.stackSize, DefaultStackSize()) << c.name;
        }
        EXPECT_FALSE(seen.onMainThread);
        EXPECT_FALSE(thread.IsRunning());
    }
}

TEST(ThreadThreaded, EntryReturnClearsRunningAndJoinIsImmediate)
{
    Observation seen;
    Thread thread;
    ASSERT_TRUE(thread.Run(Observe, &seen));
    for (int i = 0; i < 2000 && thread.IsRunning(); ++i)
        Thread::Sleep(0.001);
    EXPECT_FALSE(thread.IsRunning());
    thread.WaitForExit(false);
    EXPECT_FALSE(thread.IsQuitSignaled());

    // A joined thread can be run again.
    ASSERT_TRUE(thread.Run(Observe, &seen));
    thread.WaitForExit(false);
    EXPECT_FALSE(thread.IsRunning());
}

TEST(ThreadThreaded, WaitForExitSignalsQuitToTheEntryFunction)
{
    Thread thread;
    ASSERT_TRUE(thread.Run(SpinUntilQuit, &thread));
    EXPECT_TRUE(thread.IsRunning());
    // Running twice at once would lose the first thread's handle.
    EXPECT_FALSE(thread.Run(SpinUntilQuit, &thread));
    thread.WaitForExit(true);
    EXPECT_TRUE(thread.IsQuitSignaled());
    EXPECT_FALSE(thread.IsRunning());
    // A new run clears the quit flag.
    ASSERT_TRUE(thread.Run(SpinUntilQuit, &thread));
    EXPECT_FALSE(thread.IsQuitSignaled());
    thread.SignalQuit();
    thread.WaitForExit(false);
}

TEST(ThreadThreaded, JoiningItselfReturnsInsteadOfHanging)
{
#if ORVEL_TSAN
    GTEST_SKIP() << "ThreadSanitizer aborts on a thread joining itself";
#endif
    // The thread lets go of itself, so nothing tells the owner when it has
    // finished: the object outlives the test.
    struct Self
    {
        Thread thread;
        std::atomic<bool> returned{false};
    };
    static Self self;
    auto entry = [](void* data) -> void*
    {
        Self* me = static_cast<Self*>(data);
        me->thread.WaitForExit(false);
        me->returned.store(true);
        return nullptr;
    };
    ASSERT_TRUE(self.thread.Run(entry, &self));
    for (int i = 0; i < 2000 && !self.returned.load(); ++i)
        Thread::Sleep(0.001);
    EXPECT_TRUE(self.returned.load());
    self.thread.WaitForExit(false);
}

namespace
{
// A running thread that publishes its own handle, so the test can read the
// scheduling parameters the system really gave it.
struct PublishedThread
{
    Thread thread;
    std::atomic<pthread_t> handle{};
    std::atomic<bool> started{false};
};

void* PublishSelfUntilQuit(void* data)
{
    PublishedThread* self = static_cast<PublishedThread*>(data);
    self->handle.store(pthread_self());
    self->started.store(true);
    while (!self->thread.IsQuitSignaled())
        Thread::Sleep(0.0005);
    return nullptr;
}
} // namespace

// Under a policy with a range of priorities (round robin, inherited from the
// test's thread where the system allows it) every level lands on its mapped
// value; otherwise the policy has a single priority that must stay.
TEST(ThreadThreaded, PriorityChangesOnARunningThreadKeepItRunning)
{
    int ownPolicy = 0;
    sched_param ownParameter{};
    pthread_getschedparam(pthread_self(), &ownPolicy, &ownParameter);
    sched_param roundRobin{};
    roundRobin.sched_priority = 10;
    const bool raised = pthread_setschedparam(pthread_self(), SCHED_RR, &roundRobin) == 0;

    PublishedThread published;
    published.thread.SetPriority(Thread::kLowestPriority);
    const bool started = published.thread.Run(PublishSelfUntilQuit, &published);
    if (raised)
        pthread_setschedparam(pthread_self(), ownPolicy, &ownParameter);
    ASSERT_TRUE(started);
    while (!published.started.load())
        Thread::Sleep(0.0005);

    const int policy = raised ? SCHED_RR : ownPolicy;
    const int start = raised ? 10 : ownParameter.sched_priority;
    for (int priority : {1, 3, 4, 2, 0})
    {
        published.thread.SetPriority(priority);
        EXPECT_EQ(published.thread.GetPriority(), priority);
        int seenPolicy = -1;
        sched_param seen{};
        ASSERT_EQ(pthread_getschedparam(published.handle.load(), &seenPolicy, &seen), 0);
        EXPECT_EQ(seenPolicy, policy);
        EXPECT_EQ(seen.sched_priority, MapThreadPriority(priority, sched_get_priority_min(policy),
                                                         sched_get_priority_max(policy), start))
            << "priority level " << priority;
        EXPECT_TRUE(published.thread.IsRunning());
    }
    published.thread.WaitForExit(true);
    EXPECT_FALSE(published.thread.IsRunning());
}

TEST(ThreadPriority, MapsThroughThePolicyRange)
{
    struct Case
    {
        int priority, min, max, start, expected;
    } cases[] = {
        {4, 1, 99, 50, 99}, // highest: the maximum
        {2, 1, 99, 50, 50}, // normal: the start priority
        {1, 1, 99, 50, 25}, // below normal: halfway from the minimum, rounded toward zero
        {1, 1, 99, 2, 1},   {1, 15, 47, 31, 23}, {1, 0, 0, 0, 0}, {0, 1, 99, 50, 1}, // lowest: the minimum
        {3, 1, 99, 50, 1}, // unknown values fall to the minimum, like 0
        {7, 1, 99, 50, 1},  {4, 0, 0, 0, 0},     {2, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapThreadPriority(c.priority, c.min, c.max, c.start), c.expected)
            << c.priority << " in " << c.min << ".." << c.max << " from " << c.start;
}

TEST(ThreadSleep, SplitsSecondsForTheSleepCall)
{
    struct Case
    {
        double seconds;
        long wholeSeconds, nanoseconds;
    } cases[] = {
        {0.0015, 0, 1500000},  {0.01, 0, 10000000}, {0.0, 0, 0},
        {2.25, 2, 250000000},  {1e-7, 0, 0}, // below a microsecond: no wait
        {-0.5, -1, 500000000},               // negative: the platform refuses it, no wait
    };
    for (const Case& c : cases)
    {
        timespec duration = ThreadSleepDuration(c.seconds);
        EXPECT_EQ(duration.tv_sec, c.wholeSeconds) << c.seconds;
        EXPECT_EQ(duration.tv_nsec, c.nanoseconds) << c.seconds;
    }
}

TEST(ThreadName, CutsToFifteenBytesOnCharacterBoundaries)
{
    struct Case
    {
        const char* name;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"OrvelPreload", "OrvelPreload"},
        {"123456789012345", "123456789012345"},
        {"OrvelGfxDeviceWorker", "OrvelGfxDeviceW"},
        // Characters across the limit go whole.
        {"12345678901234é", "12345678901234"},
        {"Worker-Thread-€uro", "Worker-Thread-"},
    };
    for (const Case& c : cases)
    {
        char out[16];
        TruncateThreadName(c.name, out);
        EXPECT_STREQ(out, c.expected);
    }
}

TEST(ThreadThreaded, MainThreadIsCapturedAndCanBeCapturedAgain)
{
    EXPECT_TRUE(pthread_equal(Thread::mainThreadId, Thread::GetCurrentThreadID()));
    EXPECT_TRUE(Thread::CurrentThreadIsMainThread());
    std::thread other(
        []
        {
            EXPECT_FALSE(Thread::CurrentThreadIsMainThread());
            Thread::CaptureMainThreadID();
            EXPECT_TRUE(Thread::CurrentThreadIsMainThread());
        });
    other.join();
    EXPECT_FALSE(Thread::CurrentThreadIsMainThread());
    Thread::CaptureMainThreadID();
    EXPECT_TRUE(Thread::CurrentThreadIsMainThread());
}

namespace
{
// What an entry function found of its temporary allocator.
struct TempAllocatorSeen
{
    size_t blockSize = 0;
    bool servedFromOwnBlock = false;
};

void* UseTempAllocator(void* data)
{
    TempAllocatorSeen* seen = static_cast<TempAllocatorSeen*>(data);
    StackAllocator* own = GetMemoryManager().GetThreadTempAllocator()->GetThreadAllocator();
    if (own == nullptr)
        return nullptr;
    seen->blockSize = own->GetStackBlockSize();
    void* p = ORVEL_MALLOC(kMemTempAlloc, 256);
    seen->servedFromOwnBlock = own->Owns(p);
    ORVEL_FREE(kMemTempAlloc, p);
    return nullptr;
}
} // namespace

// An engine thread has its own temporary allocator while its entry function
// runs and gives it back when it ends; a plain platform thread has none.
TEST(ThreadThreaded, AttachesTheTemporaryAllocatorForItsLifetime)
{
    TLSAllocator<StackAllocator>* front = GetMemoryManager().GetThreadTempAllocator();
    ASSERT_NE(front, nullptr);
    uint64_t reservedBefore = front->GetReservedBytes();

    TempAllocatorSeen seen;
    Thread thread;
    ASSERT_TRUE(thread.Run(UseTempAllocator, &seen));
    thread.WaitForExit(false);
    EXPECT_EQ(seen.blockSize, 64u * 1024);
    EXPECT_TRUE(seen.servedFromOwnBlock);
    EXPECT_EQ(front->GetReservedBytes(), reservedBefore);

    bool plainThreadHasOne = true;
    std::thread plain([&] { plainThreadHasOne = front->GetThreadAllocator() != nullptr; });
    plain.join();
    EXPECT_FALSE(plainThreadHasOne);
}
