/*
 * Takes a private MemoryManager through construction, first attach, use, main-thread detach and
 * destruction on a thread that acts as its main thread. That thread stores what it sees in plain
 * variables, and the test thread checks them after the join, so they need no lock. Both tests
 * build their manager in the same static storage, so they must not overlap, and each must destroy
 * its manager before the other constructs one.
 */
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace
{
// A manager of its own, driven by a thread that plays its main thread, so the
// process-wide manager stays untouched. It lives in static storage like the
// real one and is destroyed at the end, so the test runs again in one process.
alignas(MemoryManager) unsigned char g_Storage[sizeof(MemoryManager)];

// Findings of one run, filled in by the manager's thread and checked by the test thread. The flags
// start as false and are expected to be true, so a step that never ran shows up as a failure.
struct LifecycleRecord
{
    bool inactiveAtFirst = false;
    bool earlyBlockFromFallback = false;
    std::string tlsMessage;
    int32_t allocatorCount = 0;
    std::string names[6];
    bool textureToGfx = false;
    bool earlyBlockFreedByOwner = false;
    size_t mainBlockSize = 0;
    size_t workerBlockSize = 0;
    bool retired = false;
    // Starts at -1 because the expected count is 0, which a default of 0 would hide.
    int32_t countAfter = -1;
    bool labelsBackToFallback = false;
    bool servedAfterShutdown = false;
    bool retiredAllocatorTakesBlockBack = false;
    bool movedIntoFallback = false;
    std::string shutdownOutput;
};

// Must run on a thread of its own: the manager takes the calling thread as its main thread, and
// detaching that thread shuts the manager down. The order of the steps is itself under test.
void RunLifecycle(LifecycleRecord& r)
{
    MemoryManager* m = new (g_Storage) MemoryManager(pthread_self());
    BaseAllocator* fallback = m->GetFallbackAllocator();
    r.inactiveAtFirst = !m->IsActive() && m->GetAllocatorCount() == 0;

    // Requested before any allocator is registered, so the fallback has to serve it. It stays
    // alive across the attach to show that it is still freed correctly later.
    void* early = m->Allocate(200, 16, kMemString, 0, "", 0);
    r.earlyBlockFromFallback = fallback->Owns(early) && fallback->GetAllocationCount() == 1;

    {
        // The scope ends this capture before the next one starts, since the first destructor would
        // remove the hook of a second.
        ConsoleCapture console;
        m->AttachThread(0);
        r.tlsMessage = console.Text();
    }
    r.allocatorCount = m->GetAllocatorCount();
    // Bounded both by the six slots in names and by the real count, so a wrong count fails the
    // test instead of overrunning an array.
    for (int32_t i = 0; i < 6 && i < r.allocatorCount; ++i)
        r.names[i] = m->GetRegisteredAllocator(i)->GetName();

    void* texture = m->Allocate(64, 16, kMemTexture, 0, "", 0);
    BaseAllocator* owner = m->FindOwner(texture);
    r.textureToGfx = owner != nullptr && std::string(owner->GetName()) == "ALLOC_GFX";
    m->Deallocate(texture, kMemTexture);

    // By now the default label has an allocator of its own, but the block must still go back to
    // the fallback that made it.
    m->Deallocate(early, kMemDefault);
    r.earlyBlockFreedByOwner = fallback->GetAllocationCount() == 0 && !fallback->Owns(early);

    StackAllocator* stack = m->GetThreadTempAllocator()->GetThreadAllocator();
    // A missing stack is recorded as 0 and fails the size check later, instead of crashing here.
    r.mainBlockSize = stack ? stack->GetStackBlockSize() : 0;
    std::thread worker(
        [&]
        {
            m->AttachThread(0);
            StackAllocator* own = m->GetThreadTempAllocator()->GetThreadAllocator();
            r.workerBlockSize = own ? own->GetStackBlockSize() : 0;
            m->DetachThread();
        });
    worker.join();

    // Both blocks stay alive across the shutdown: this one is freed afterwards, the next one
    // reallocated.
    void* survivor = m->Allocate(80, 16, kMemTexture, 0, "", 0);
    void* moving = m->Allocate(80, 16, kMemString, 0, "", 0);
    // Looked up before the detach, because its count is read again after the manager has dropped
    // its list of allocators.
    BaseAllocator* gfx = m->FindOwner(survivor);
    m->FrameMaintenance(true);
    // Covers everything from the shutdown on. The text is read before the destructor runs, so
    // output of the destructor is swallowed but not recorded.
    ConsoleCapture console;
    // Detaching the main thread retires the manager; the worker's detach above left it running.
    m->DetachThread();
    r.retired = !m->IsActive() && m->GetThreadTempAllocator() == nullptr;
    r.countAfter = m->GetAllocatorCount();
    r.labelsBackToFallback =
        m->GetAllocator(kMemTexture) == fallback && m->GetAllocator(kMemNewDelete) == fallback;
    void* late = m->Allocate(32, 16, kMemTempAlloc, 0, "", 0);
    r.servedAfterShutdown = late != nullptr && fallback->Owns(late);
    m->Deallocate(late, kMemTempAlloc);
    // Comparing with the count just before the free makes the check independent of other blocks in
    // that heap.
    uint32_t gfxCount = gfx->GetAllocationCount();
    m->Deallocate(survivor, kMemTexture);
    r.retiredAllocatorTakesBlockBack = gfx->GetAllocationCount() == gfxCount - 1;
    // Growing from 80 to 4000 bytes after the shutdown has to carry the block from its retired
    // heap into the fallback.
    void* moved = m->Reallocate(moving, 4000, 16, kMemString, 0, "", 0);
    r.movedIntoFallback = moved != nullptr && fallback->Owns(moved);
    m->Deallocate(moved, kMemString);
    alignas(16) char foreign[32];
    m->Deallocate(foreign, kMemDefault); // ignored once the manager is inactive
    r.shutdownOutput = console.Text();
    // Ends the lifetime begun by placement new; static storage would never run this destructor.
    m->~MemoryManager();
}
} // namespace

TEST(MemoryManagerLifecycleThreaded, AllocatorsAreCreatedAtFirstAttachAndRetiredAtMainDetach)
{
    LifecycleRecord r;
    std::thread main([&] { RunLifecycle(r); });
    // The join makes the record complete and visible before it is read.
    main.join();

    EXPECT_TRUE(r.inactiveAtFirst);
    EXPECT_TRUE(r.earlyBlockFromFallback);
    EXPECT_NE(r.tlsMessage.find("Only one instance of the TLS allocator is allowed"), std::string::npos);
    ASSERT_EQ(r.allocatorCount, 6);
    const char* expected[] = {"ALLOC_DEFAULT",    "ALLOC_TEMP_JOB", "IOS new_delete",
                              "ALLOC_GAMEOBJECT", "ALLOC_GFX",      "ALLOC_PROFILER"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r.names[i], expected[i]);
    EXPECT_TRUE(r.textureToGfx);
    EXPECT_TRUE(r.earlyBlockFreedByOwner);
    EXPECT_EQ(r.mainBlockSize, 1048576u);
    EXPECT_EQ(r.workerBlockSize, 65536u);
    EXPECT_TRUE(r.retired);
    EXPECT_EQ(r.countAfter, 0);
    EXPECT_TRUE(r.labelsBackToFallback);
    EXPECT_TRUE(r.servedAfterShutdown);
    EXPECT_TRUE(r.retiredAllocatorTakesBlockBack);
    EXPECT_TRUE(r.movedIntoFallback);
    EXPECT_EQ(r.shutdownOutput, "");
}

TEST(MemoryManagerLifecycleThreaded, FrameMaintenanceSamplesThePeakOfEveryHeap)
{
    const int32_t labels[] = {kMemBaseObject, kMemTexture, kMemProfiler};
    uint64_t peaks[3] = {};
    std::thread main(
        [&]
        {
            MemoryManager* m = new (g_Storage) MemoryManager(pthread_self());
            {
                ConsoleCapture console;
                m->AttachThread(0);
            }
            // The first block of a new heap samples its peak, the second
            // stays below the next sample point: only frame maintenance sees
            // both live.
            void* blocks[3][2];
            for (int i = 0; i < 3; ++i)
            {
                blocks[i][0] = m->Allocate(64, 16, labels[i], 0, "", 0);
                blocks[i][1] = m->Allocate(1000, 16, labels[i], 0, "", 0);
            }
            // The one moment at which both blocks of each heap are live and the peak gets sampled:
            // 64 + 1000 = 1064 bytes.
            m->FrameMaintenance(false);
            for (int i = 0; i < 3; ++i)
            {
                // The larger block goes before the peak is read, so 1064 has to be a remembered
                // peak and not the current use.
                m->Deallocate(blocks[i][1], labels[i]);
                peaks[i] = m->GetAllocator(labels[i])->GetPeakUsedBytes();
                m->Deallocate(blocks[i][0], labels[i]);
            }
            ConsoleCapture console;
            m->DetachThread();
            m->~MemoryManager();
        });
    main.join();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(peaks[i], 1064u) << labels[i];
}
