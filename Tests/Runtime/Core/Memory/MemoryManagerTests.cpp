/*
 * Checks the process-wide MemoryManager through the allocation macros, the global operator new and
 * its own methods. A typical test allocates under a label, asks which allocator owns the block,
 * frees it and compares counters. The manager is shared by all tests here, so counters are mostly
 * compared with a value taken beforehand, blocks are freed again, and a resized thread block is
 * set back to 1048576 bytes. The manager must be active, and the test thread attached to it,
 * before the first test runs.
 */
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Tests/Runtime/Core/Memory/BlockPatterns.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace
{
MemoryManager& Manager()
{
    return GetMemoryManager();
}

// Searches the registered allocators by exact name and returns null if none matches. Callers use
// the result without a check, so a mistyped name ends in a null dereference.
BaseAllocator* Registered(const char* name)
{
    for (int32_t i = 0; i < Manager().GetAllocatorCount(); ++i)
        if (strcmp(Manager().GetRegisteredAllocator(i)->GetName(), name) == 0)
            return Manager().GetRegisteredAllocator(i);
    return nullptr;
}

using namespace BlockPatterns;
} // namespace

TEST(MemoryManager, InitializeCreatesTheAllocatorsInOrder)
{
    const char* expected[] = {"ALLOC_DEFAULT",    "ALLOC_TEMP_JOB", "IOS new_delete",
                              "ALLOC_GAMEOBJECT", "ALLOC_GFX",      "ALLOC_PROFILER"};
    // A fatal check, because the loop below indexes six registered allocators and dereferences
    // each.
    ASSERT_TRUE(Manager().IsActive());
    ASSERT_EQ(Manager().GetAllocatorCount(), 6);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_STREQ(Manager().GetRegisteredAllocator(i)->GetName(), expected[i]);
    // The fallback and the per-thread front are not among the six registered allocators and are
    // reached through their own getters.
    EXPECT_STREQ(Manager().GetFallbackAllocator()->GetName(), "ALLOC_FALLBACK");
    EXPECT_STREQ(Manager().GetThreadTempAllocator()->GetName(), "ALLOC_TEMP_THREAD");
    ASSERT_NE(Manager().GetThreadTempAllocator()->GetThreadAllocator(), nullptr);
    EXPECT_EQ(Manager().GetThreadTempAllocator()->GetThreadAllocator()->GetStackBlockSize(), 1048576u);
}

TEST(MemoryManager, LabelsMapToTheirAllocators)
{
    struct Case
    {
        int32_t label;
        const char* allocator;
    } cases[] = {
        {kMemTempLabels, "ALLOC_DEFAULT"},
        {kMemTempAlloc, "ALLOC_TEMP_THREAD"},
        {kMemTempJobAlloc, "ALLOC_TEMP_JOB"},
        {kMemTempOverflow, "ALLOC_DEFAULT"},
        {kMemNewDelete, "IOS new_delete"},
        {kMemManager, "ALLOC_DEFAULT"},
        {kMemDynamicGeometry, "ALLOC_GFX"},
        {kMemVertexData, "ALLOC_GFX"},
        {kMemImmediateGeometry, "ALLOC_GFX"},
        {kMemGeometry, "ALLOC_GFX"},
        {kMemBatchedGeometry, "ALLOC_GFX"},
        {kMemTexture, "ALLOC_GFX"},
        {kMemParticles, "ALLOC_DEFAULT"},
        {kMemBaseObject, "ALLOC_GAMEOBJECT"},
        {kMemProfiler, "ALLOC_PROFILER"},
        {kMemMemoryProfiler, "ALLOC_PROFILER"},
        {kMemMemoryProfilerString, "ALLOC_PROFILER"},
        {kMemCulling, "ALLOC_DEFAULT"},
        {kMemString, "ALLOC_DEFAULT"},
        {kMemEditorMetric, "ALLOC_DEFAULT"},
    };
    for (const Case& c : cases)
    {
        // Stops at a null allocator before its name is read; the label's name in the message tells
        // which row failed.
        ASSERT_NE(Manager().GetAllocator(c.label), nullptr) << GetMemoryLabelName(c.label);
        EXPECT_STREQ(Manager().GetAllocator(c.label)->GetName(), c.allocator) << GetMemoryLabelName(c.label);
    }
    // Three labels without an allocator: a custom slot nobody has filled, the index just past the
    // last custom slot, and a negative one. Each must answer null and not read outside the table.
    EXPECT_EQ(Manager().GetAllocator(kFirstCustomMemoryLabel), nullptr);
    EXPECT_EQ(Manager().GetAllocator(kFirstCustomMemoryLabel + kCustomMemoryLabelSlots), nullptr);
    EXPECT_EQ(Manager().GetAllocator(-1), nullptr);
    EXPECT_STREQ(GetMemoryLabelName(kMemTexture), "Texture");
    EXPECT_STREQ(GetMemoryLabelName(200), "Custom");
}

TEST(MemoryManager, AllocationsAreCountedByTheLabelsAllocator)
{
    for (int32_t label : {kMemDefault, kMemTexture, kMemBaseObject, kMemProfiler, kMemString})
    {
        BaseAllocator* allocator = Manager().GetAllocator(label);
        // Baselines, since other code in the process may hold blocks in the same allocator.
        uint64_t used = allocator->GetUsedBytes();
        uint32_t count = allocator->GetAllocationCount();
        void* p = ORVEL_MALLOC(label, 1000);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Manager().FindOwner(p), allocator);
        // Used bytes grow by the 1000 bytes asked for, without rounding or overhead.
        EXPECT_EQ(allocator->GetUsedBytes(), used + 1000);
        EXPECT_EQ(allocator->GetAllocationCount(), count + 1);
        EXPECT_GE(allocator->GetPeakUsedBytes(), used + 1000);
        EXPECT_GE(allocator->GetReservedBytes(), allocator->GetUsedBytes());
        ORVEL_FREE(label, p);
        EXPECT_EQ(allocator->GetUsedBytes(), used);
        EXPECT_EQ(allocator->GetAllocationCount(), count);
    }
}

TEST(MemoryManager, FreeWithAWrongLabelReachesTheOwner)
{
    BaseAllocator* gfx = Registered("ALLOC_GFX");
    uint32_t count = gfx->GetAllocationCount();
    void* p = ORVEL_MALLOC(kMemTexture, 64);
    // The label names ALLOC_DEFAULT, but the block came from ALLOC_GFX. The unchanged count below
    // proves that the free went to the owner.
    ORVEL_FREE(kMemDefault, p);
    EXPECT_EQ(gfx->GetAllocationCount(), count);

    void* q = ORVEL_MALLOC(kMemTempOverflow, 64);
    EXPECT_EQ(Manager().FindOwner(q), Registered("ALLOC_DEFAULT"));
    ORVEL_FREE(kMemTempOverflow, q);
}

TEST(MemoryManager, SizesAndAlignmentsAreNormalised)
{
    // A request for 0 bytes is served as 1 byte, so two such blocks are both valid and have
    // different addresses.
    void* a = ORVEL_MALLOC(kMemDefault, 0);
    void* b = ORVEL_MALLOC(kMemDefault, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(Manager().FindOwner(a)->GetBlockSize(a), 1u);
    ORVEL_FREE(kMemDefault, a);
    ORVEL_FREE(kMemDefault, b);

    // The alignment is raised to at least 16 and then to the next power of two: 0, 4 and 8 become
    // 16, 24 becomes 32 and 48 becomes 64.
    struct Case
    {
        size_t asked;
        size_t guaranteed;
    } cases[] = {{0, 16}, {4, 16}, {8, 16}, {24, 32}, {48, 64}, {64, 64}, {4096, 4096}};
    for (const Case& c : cases)
    {
        // The same guarantee has to hold for a general heap, the thread stack, the job temporaries
        // and the new/delete allocator.
        for (int32_t label : {kMemDefault, kMemTempAlloc, kMemTempJobAlloc, kMemNewDelete})
        {
            void* p = ORVEL_MALLOC_ALIGNED(label, 40, c.asked);
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(Aligned(p, c.guaranteed)) << c.asked << " " << label;
            ORVEL_FREE(label, p);
        }
    }
}

TEST(MemoryManager, SizeOverflowIsRefusedBeforeAnyAllocator)
{
    ConsoleCapture console;
    // SIZE_MAX - 100 is still a valid size_t, so the refusal shows that the manager wants more
    // than 100 bytes of headroom above a request.
    EXPECT_EQ(ORVEL_MALLOC(kMemDefault, SIZE_MAX - 100), nullptr);
    void* p = ORVEL_MALLOC(kMemDefault, 16);
    // A refused reallocation leaves the old block alive. The result is not stored in p, which is
    // still needed for the free below.
    EXPECT_EQ(ORVEL_REALLOC(kMemDefault, p, SIZE_MAX - 100), nullptr);
    ORVEL_FREE(kMemDefault, p);
    std::string text = console.Text();
    EXPECT_NE(text.find("Overflow in memory allocator"), std::string::npos);
    // The out-of-memory report must be missing: the size was turned down before an allocator was
    // asked.
    EXPECT_EQ(text.find("Could not allocate memory"), std::string::npos);
}

TEST(MemoryManager, FailedAllocationWritesTheReportAndAnswersNull)
{
    // A custom label with no allocator behind it makes the allocation fail at once, without having
    // to use up real memory.
    const int32_t unservedLabel = kFirstCustomMemoryLabel + 7;
    {
        // With failure allowed, the caller gets null and nothing is printed. The scope closes this
        // capture before the second one opens.
        ConsoleCapture console;
        EXPECT_EQ(AllocateMemory(100, 16, unservedLabel, kAllocateOptionFailureAllowed, "", 1), nullptr);
        EXPECT_EQ(console.Text(), "");
    }
    ConsoleCapture console;
    // Asks for an alignment of 8, while the report below shows 16, the value after normalising.
    EXPECT_EQ(AllocateMemory(100, 8, unservedLabel, kAllocateOptionNone, "Caller.cpp", 42), nullptr);
    std::string text = console.Text();
    EXPECT_NE(text.find("Could not allocate memory: System out of memory!\n"
                        "Trying to allocate: 100B with 16 alignment. MemoryLabel: Custom\n"
                        "Allocation happend at: Line:42 in Caller.cpp\n"
                        "Memory overview\n\n"),
              std::string::npos)
        << text;
    // The memory overview has to list the six registered allocators; the fallback is left out of
    // it.
    for (const char* name : {"ALLOC_DEFAULT", "ALLOC_TEMP_JOB", "IOS new_delete", "ALLOC_GAMEOBJECT",
                             "ALLOC_GFX", "ALLOC_PROFILER"})
        EXPECT_NE(text.find(std::string("[ ") + name + " ] used: "), std::string::npos) << name;
    EXPECT_EQ(text.find("ALLOC_FALLBACK"), std::string::npos);
}

TEST(MemoryManager, ReallocateKeepsContentsAndFollowsTheLabel)
{
    void* p = ORVEL_REALLOC(kMemDefault, nullptr, 100);
    ASSERT_NE(p, nullptr);
    Fill(p, 100, 3);
    // Only the first 100 bytes were written, so only they are checked after growing to 5000.
    p = ORVEL_REALLOC(kMemDefault, p, 5000);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(Holds(p, 100, 3));
    // Shrinking to 10 bytes limits what later steps may expect: after the move to 64 bytes below,
    // still just 10 bytes are defined.
    p = ORVEL_REALLOC(kMemDefault, p, 10);
    EXPECT_TRUE(Holds(p, 10, 3));

    BaseAllocator* defaultAllocator = Registered("ALLOC_DEFAULT");
    uint32_t defaultCount = defaultAllocator->GetAllocationCount();
    // The block belongs to ALLOC_DEFAULT but is reallocated under a texture label, so it has to
    // move to ALLOC_GFX with its contents.
    void* moved = ORVEL_REALLOC(kMemTexture, p, 64);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(Manager().FindOwner(moved), Registered("ALLOC_GFX"));
    EXPECT_TRUE(Holds(moved, 10, 3));
    // The old block must be released by the move; an unchanged count would mean a leak.
    EXPECT_EQ(defaultAllocator->GetAllocationCount(), defaultCount - 1);

    uint32_t gfxCount = Registered("ALLOC_GFX")->GetAllocationCount();
    // Size 0 frees the block and returns null; the count taken just before has to drop by one.
    EXPECT_EQ(ORVEL_REALLOC(kMemTexture, moved, 0), nullptr);
    EXPECT_EQ(Registered("ALLOC_GFX")->GetAllocationCount(), gfxCount - 1);
}

// The temporary labels trust their label on free, so a reallocation under one
// of them must never give a block to an allocator that did not make it.
TEST(MemoryManager, TemporaryReallocateCopiesBlocksOfOtherAllocators)
{
    StackAllocator* stack = Manager().GetThreadTempAllocator()->GetThreadAllocator();
    BaseAllocator* job = Registered("ALLOC_TEMP_JOB");
    // Taken before the temporary block exists, so an equal count later means that the block has
    // left the stack again.
    uint32_t stackCount = stack->GetAllocationCount();

    void* temp = ORVEL_MALLOC(kMemTempAlloc, 48);
    Fill(temp, 48, 9);
    // The block sits on the thread stack, while this label leads to another allocator. It must be
    // copied out and not handed over as it is.
    void* copied = ORVEL_REALLOC(kMemTempOverflow, temp, 96);
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(Holds(copied, 48, 9));
    EXPECT_EQ(stack->GetAllocationCount(), stackCount);
    EXPECT_FALSE(stack->Owns(copied) && Manager().FindOwner(copied) == Manager().GetThreadTempAllocator());
    ORVEL_FREE(kMemTempJobAlloc, copied);

    // The opposite direction: a heap block reallocated under the job label has to end up in the
    // job allocator.
    void* heap = ORVEL_MALLOC(kMemDefault, 32);
    Fill(heap, 32, 1);
    void* inJob = ORVEL_REALLOC(kMemTempJobAlloc, heap, 64);
    ASSERT_NE(inJob, nullptr);
    EXPECT_TRUE(job->Owns(inJob));
    EXPECT_TRUE(Holds(inJob, 32, 1));
    ORVEL_FREE(kMemTempJobAlloc, inJob);
}

// However a block moved or which label a free names, the block goes back to
// the allocator that made it, and the heaps stay usable afterwards.
TEST(MemoryManager, TemporaryLabelsFreeThroughTheBlocksOwner)
{
    // Labels under which a block is made, grown and freed. In the row kMemTexture, kMemTempLabels,
    // kMemTempJobAlloc, three different labels handle one block, so the free cannot rely on its
    // label to find the owner.
    const struct
    {
        int32_t made;
        int32_t reallocated;
        int32_t freed;
    } cases[] = {{kMemTexture, kMemTempOverflow, kMemTempOverflow},
                 {kMemTexture, kMemTempLabels, kMemTempLabels},
                 {kMemTexture, kMemTempOverflow, kMemTempAlloc},
                 {kMemTexture, kMemTempLabels, kMemTempJobAlloc},
                 {kMemTempAlloc, kMemTempAlloc, kMemTempJobAlloc},
                 {kMemTempJobAlloc, kMemTempJobAlloc, kMemTempOverflow},
                 {kMemDefault, kMemTempAlloc, kMemTempLabels}};
    StackAllocator* stack = Manager().GetThreadTempAllocator()->GetThreadAllocator();
    // The registered allocators these rows can touch; the thread stack is counted separately.
    const char* names[] = {"ALLOC_DEFAULT", "ALLOC_GFX", "ALLOC_TEMP_JOB"};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.made << " " << c.reallocated << " " << c.freed);
        // Counts before the block exists. A free sent to the wrong allocator would leave the real
        // owner one too high at the end of the round.
        uint32_t before[3];
        for (int i = 0; i < 3; ++i)
            before[i] = Registered(names[i])->GetAllocationCount();
        uint32_t stackBefore = stack->GetAllocationCount();
        void* p = ORVEL_MALLOC(c.made, 100);
        Fill(p, 100, 3);
        void* q = ORVEL_REALLOC(c.reallocated, p, 200);
        ASSERT_NE(q, nullptr);
        EXPECT_TRUE(Holds(q, 100, 3));
        ORVEL_FREE(c.freed, q);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Registered(names[i])->GetAllocationCount(), before[i]) << names[i];
        EXPECT_EQ(stack->GetAllocationCount(), stackBefore);
        // One more block from the default heap, written in full, gives damage left behind by the
        // free a chance to surface in the round that caused it.
        void* next = ORVEL_MALLOC(kMemDefault, 100);
        Fill(next, 100, 4);
        ORVEL_FREE(kMemDefault, next);
    }
}

TEST(MemoryManager, TemporaryAllocationsUseTheThreadStackAndOverflowToJobs)
{
    StackAllocator* stack = Manager().GetThreadTempAllocator()->GetThreadAllocator();
    ASSERT_NE(stack, nullptr);
    // Stays on the stack while the big request is made, so the overflow is seen with the stack in
    // use.
    void* small = ORVEL_MALLOC(kMemTempAlloc, 128);
    EXPECT_EQ(Manager().FindOwner(small), Manager().GetThreadTempAllocator());
    EXPECT_TRUE(stack->Owns(small));

    // Larger than the main thread's 1 MB block: served by the job temporaries,
    // which pass it on to TempOverflow.
    void* big = ORVEL_MALLOC(kMemTempAlloc, 2 * 1048576);
    ASSERT_NE(big, nullptr);
    // The stack counts the 2 * 1048576 overflow bytes itself, although the block lives in another
    // allocator.
    EXPECT_EQ(stack->GetOverflowUsedBytes(), 2u * 1048576);
    EXPECT_TRUE(Registered("ALLOC_TEMP_JOB")->Owns(big));
    memset(big, 1, 2 * 1048576);
    // Freed under the temporary label, which has to reach the job allocator and also take the
    // bytes off the stack's overflow counter.
    ORVEL_FREE(kMemTempAlloc, big);
    EXPECT_EQ(stack->GetOverflowUsedBytes(), 0u);
    ORVEL_FREE(kMemTempAlloc, small);
    // The stack must be empty here; a temporary block left over from another test on this thread
    // would fail this check.
    EXPECT_EQ(stack->GetAllocationCount(), 0u);

    // The overflow grows the block at the next maintenance point; the main
    // thread then gets its start-up block back.
    stack->FrameMaintenance(false);
    // The old 1 MB block plus the 2 MB overflow peak gives 3 MB, enough to hold the same load
    // without overflowing next time.
    EXPECT_EQ(stack->GetStackBlockSize(), 3u * 1048576);
    // The peak starts over, so the same overflow is not added a second time at the next
    // maintenance.
    EXPECT_EQ(stack->GetOverflowPeakBytes(), 0u);
    // Other tests expect the start-up size of 1048576 bytes. The resize can succeed because both
    // temporary blocks were freed above.
    ASSERT_TRUE(Manager().ResizeThreadTempBlock(1048576));
}

TEST(MemoryManager, OperatorNewUsesTheNewDeleteAllocator)
{
    int* value = new int(5);
    EXPECT_STREQ(Manager().FindOwner(value)->GetName(), "IOS new_delete");
    delete value;
    // operator new turns a size of 0 into 4 bytes, whereas the allocation macro turns it into 1.
    void* empty = ::operator new(0);
    EXPECT_EQ(Manager().FindOwner(empty)->GetBlockSize(empty), 4u);
    ::operator delete(empty);
    char* array = new char[33];
    // An array of char stores no element count in front, so the block is exactly 33 bytes.
    EXPECT_EQ(Manager().FindOwner(array)->GetBlockSize(array), 33u);
    delete[] array;
    // 128 is more than the usual alignment of operator new, so the type's own alignment has to
    // reach the allocator.
    struct alignas(128) Wide
    {
        char bytes[128];
    };
    Wide* wide = new Wide;
    EXPECT_TRUE(Aligned(wide, 128));
    delete wide;
}

TEST(MemoryManager, FreeingABlockNobodyOwnsIsReportedNotFreed)
{
    // Stack memory that no allocator has handed out, 16-aligned so that it looks like a real
    // block.
    alignas(16) char foreign[64];
    ConsoleCapture console;
    FreeWithLabel(foreign, kMemDefault);
    // With no owner the old size is unknown and nothing can be copied, so the answer is null plus
    // a message.
    EXPECT_EQ(ORVEL_REALLOC(kMemString, foreign, 128), nullptr);
    std::string text = console.Text();
    EXPECT_NE(text.find("Freeing memory that no allocator owns"), std::string::npos);
    EXPECT_NE(text.find("Reallocating memory that no allocator owns"), std::string::npos);
}

TEST(MemoryManager, ThreadTempBlockResizesOnlyWhileEmpty)
{
    StackAllocator* stack = Manager().GetThreadTempAllocator()->GetThreadAllocator();
    void* p = ORVEL_MALLOC(kMemTempAlloc, 16);
    // A single live 16-byte block is enough to refuse the resize, since replacing the block would
    // leave p dangling.
    EXPECT_FALSE(Manager().ResizeThreadTempBlock(262144));
    ORVEL_FREE(kMemTempAlloc, p);
    ASSERT_TRUE(Manager().ResizeThreadTempBlock(262144));
    EXPECT_EQ(stack->GetStackBlockSize(), 262144u);
    // Reserved bytes equal to the new size show that the old 1 MB block is no longer held.
    EXPECT_EQ(stack->GetReservedBytes(), 262144u);
    // Goes back to the start-up size that other tests on this thread expect.
    ASSERT_TRUE(Manager().ResizeThreadTempBlock(1048576));
}

TEST(MemoryManagerThreaded, TempAllocOnAThreadWithoutStackComesFromJobs)
{
    BaseAllocator* job = Registered("ALLOC_TEMP_JOB");
    // Written by the worker and read after the join, so plain variables are enough.
    bool ownedByJob = false;
    bool freed = false;
    std::thread worker(
        [&]
        {
            // This thread never attached and therefore has no stack, so the request falls through
            // to the job allocator.
            void* p = ORVEL_MALLOC(kMemTempAlloc, 256);
            ownedByJob = job->Owns(p) && Manager().FindOwner(p) == job;
            ORVEL_FREE(kMemTempAlloc, p);
            freed = true;
        });
    worker.join();
    EXPECT_TRUE(ownedByJob);
    EXPECT_TRUE(freed);
}

TEST(MemoryManagerThreaded, TheTemporaryFrontFreesByOwnerOnAThreadWithoutStack)
{
    BaseAllocator* job = Registered("ALLOC_TEMP_JOB");
    uint32_t liveAfter = 1;
    std::thread worker(
        [&]
        {
            void* p = ORVEL_MALLOC(kMemTempAlloc, 256);
            // Counted after the allocation, so it includes p.
            uint32_t live = job->GetAllocationCount();
            // Calls the thread front directly and skips the manager's own free path, so the front
            // itself has to find the owner.
            Manager().GetThreadTempAllocator()->Deallocate(p);
            // Number of blocks the job allocator lost through the free: 1 if the block reached it,
            // 0 if not.
            liveAfter = live - job->GetAllocationCount();
        });
    worker.join();
    EXPECT_EQ(liveAfter, 1u);
}

TEST(MemoryManagerThreaded, AttachedThreadsGetTheirOwnStack)
{
    size_t blockSize = 0;
    bool ownsOwnBlock = false;
    // Starts as true and is expected to end as false, so a worker that never got that far fails
    // the test.
    bool mainStackOwns = true;
    std::thread worker(
        [&]
        {
            // Gives the worker a stack of its own, 65536 bytes against the main thread's 1048576.
            GetMemoryManager().AttachThread(0);
            StackAllocator* stack = Manager().GetThreadTempAllocator()->GetThreadAllocator();
            blockSize = stack ? stack->GetStackBlockSize() : 0;
            void* p = ORVEL_MALLOC(kMemTempAlloc, 64);
            ownsOwnBlock = stack && stack->Owns(p);
            // Freed before the maintenance and the detach, so the worker's stack is empty when it
            // is given up.
            ORVEL_FREE(kMemTempAlloc, p);
            GetMemoryManager().ThreadFrameMaintenance();
            GetMemoryManager().DetachThread();
            // After the detach this thread has no stack any more, so the getter has to answer
            // null.
            mainStackOwns = Manager().GetThreadTempAllocator()->GetThreadAllocator() != nullptr;
        });
    worker.join();
    EXPECT_EQ(blockSize, 65536u);
    EXPECT_TRUE(ownsOwnBlock);
    EXPECT_FALSE(mainStackOwns);
    // A worker's detach must leave the manager running for the other threads.
    EXPECT_TRUE(Manager().IsActive());
}
