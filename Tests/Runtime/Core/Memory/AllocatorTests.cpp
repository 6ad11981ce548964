/*
 * Drives the allocators through allocation, reallocation and freeing, and checks alignment,
 * contents, ownership and exact counts after each stage. Blocks are filled with a pattern and
 * compared later, which reveals overlap and lost bytes that the counters would miss. The stack
 * allocator spills into a job allocator, so its tests look at both to see where a block landed.
 * Tests that use a second thread join it before reading the counts.
 */
#include "Runtime/Core/Memory/AllocationHeader.h"
#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Memory/LiveBlockMap.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/OrvelDefaultAllocator.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/ThreadsafeLinearAllocator.h"
#include "Tests/Runtime/Core/Memory/BlockPatterns.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using DefaultAllocator = OrvelDefaultAllocator<LowLevelAllocator>;

using namespace BlockPatterns;

// Reads the four bytes just below the user pointer; memcpy avoids any assumption about alignment
// or type. It is also used on a freed job block, which depends on that memory staying mapped after
// the free.
uint32_t MarkerOf(const void* user)
{
    uint32_t marker;
    memcpy(&marker, static_cast<const char*>(user) - 4, sizeof(marker));
    return marker;
}
} // namespace

TEST(LiveBlockMap, CoversTheWholeUserAddressSpace)
{
    auto map = std::make_unique<LiveBlockMap>();
    // The list runs from the lowest nonzero multiple of 16 to 2^48 - 16, the last multiple of 16
    // below the limit of the map.
    const uintptr_t addresses[] = {0x10, 0x7f0000001230, 0x55550000a000, uintptr_t(1) << 40,
                                   (uintptr_t(1) << 48) - 16};
    for (uintptr_t a : addresses)
        EXPECT_TRUE(map->Insert(reinterpret_cast<void*>(a))) << std::hex << a;
    for (uintptr_t a : addresses)
    {
        EXPECT_TRUE(map->Contains(reinterpret_cast<void*>(a))) << std::hex << a;
        // The neighbour 16 bytes on must stay absent, so entries are exact to one 16-byte step.
        // For the last address the neighbour is 2^48 itself, outside the range, and the lookup
        // must still answer false.
        EXPECT_FALSE(map->Contains(reinterpret_cast<void*>(a + 16))) << std::hex << a;
    }
    // 0x1008 is refused because it is not a multiple of 16, and 2^48 because it is one step past
    // the range.
    EXPECT_FALSE(map->Insert(reinterpret_cast<void*>(0x1008)));
    EXPECT_FALSE(map->Insert(reinterpret_cast<void*>(uintptr_t(1) << 48)));
    EXPECT_FALSE(map->Contains(reinterpret_cast<void*>(uintptr_t(1) << 48)));
    map->Erase(reinterpret_cast<void*>(addresses[1]));
    EXPECT_FALSE(map->Contains(reinterpret_cast<void*>(addresses[1])));
    EXPECT_TRUE(map->Contains(reinterpret_cast<void*>(addresses[2])));
    EXPECT_GT(map->GetNodeBytes(), 0u);
}

TEST(OrvelDefaultAllocator, AlignedBlocksCarryTheirHeader)
{
    auto heap = std::make_unique<DefaultAllocator>("TEST");
    for (size_t alignment : {size_t(16), size_t(64), size_t(256)})
    {
        char* p = static_cast<char*>(heap->Allocate(100, alignment));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(Aligned(p, alignment));
        EXPECT_EQ(heap->GetBlockSize(p), 100u);
        EXPECT_TRUE(heap->Owns(p));
        EXPECT_FALSE(heap->Owns(p + 16));
        size_t padding = AllocationHeader::GetPadding(p);
        char* start = static_cast<char*>(AllocationHeader::GetSystemBlock(p));
        // From the start of the system block come the padding, then the header, then the user
        // memory, so the three add up to p.
        EXPECT_EQ(start + padding + AllocationHeader::kHeaderSize, p);
        // The bound leaves out the last four padding bytes, so a block with four or fewer bytes of
        // padding has nothing to compare here.
        for (char* c = start; c + AllocationHeader::kHeaderSize + 4 < p; ++c)
            EXPECT_EQ(static_cast<unsigned char>(*c), 0xAA) << alignment;
        heap->Deallocate(p);
    }
    // Aligned to 16 like a real block, so alignment alone cannot be the reason for refusing it.
    alignas(16) char foreign[32];
    EXPECT_FALSE(heap->Owns(foreign));
}

TEST(OrvelDefaultAllocator, OwnershipTellsHeapsApartAndEndsAtFree)
{
    auto first = std::make_unique<DefaultAllocator>("FIRST");
    auto second = std::make_unique<DefaultAllocator>("SECOND");
    std::vector<void*> blocks;
    for (size_t size : {size_t(1), size_t(64), size_t(5000), size_t(300000)})
    {
        void* a = first->Allocate(size, 16);
        void* b = second->Allocate(size, 16);
        EXPECT_TRUE(first->Owns(a));
        EXPECT_FALSE(first->Owns(b));
        EXPECT_TRUE(second->Owns(b));
        EXPECT_FALSE(second->Owns(a));
        // A refusal must leave the block untouched: the first heap still has to free the same
        // pointer after the loop.
        EXPECT_FALSE(second->DeallocateIfOwned(a));
        blocks.push_back(a);
        second->Deallocate(b);
    }
    for (void* a : blocks)
        EXPECT_TRUE(first->DeallocateIfOwned(a));
    EXPECT_EQ(first->GetAllocationCount(), 0u);
}

TEST(OrvelDefaultAllocator, StatisticsFollowEveryBlock)
{
    auto heap = std::make_unique<DefaultAllocator>("TEST");
    void* a = heap->Allocate(1000, 16);
    void* b = heap->Allocate(24, 16);
    EXPECT_EQ(heap->GetUsedBytes(), 1024u);
    EXPECT_EQ(heap->GetAllocationCount(), 2u);
    // Each block reserves 31 bytes beyond its request: 1000 + 24 + 62 = 1086. The overhead below
    // is checked just as a lower bound, so bookkeeping beyond those 62 bytes is allowed.
    EXPECT_EQ(heap->GetReservedBytes(), 1024u + 2 * 31);
    EXPECT_GE(heap->GetOverheadBytes(), 2u * 31);
    heap->Deallocate(a);
    EXPECT_EQ(heap->GetUsedBytes(), 24u);
    // The peak keeps the 1024 bytes reached with both blocks live, although 24 are in use now.
    EXPECT_EQ(heap->GetPeakUsedBytes(), 1024u);
    heap->Deallocate(b);
    EXPECT_EQ(heap->GetAllocationCount(), 0u);
    EXPECT_EQ(heap->GetReservedBytes(), 0u);
}

// A freed block of up to 256 bytes serves the next request of its 16-byte
// size class on the same thread: whatever it served before, it must hold the
// new request whole, never pass for live while it waits, and keep the counts
// exact. Larger requests never take it.
TEST(OrvelDefaultAllocator, FreedSmallBlocksServeLaterRequestsWhole)
{
    // Sizes round up to a multiple of 16. 225 and 240 both round to 240, so the freed block is
    // reused; 241 rounds to 256, so a freed block of 240 is not. Rows with a freed alignment of 1,
    // 4 or 8 expect reuse by a request aligned to 16, so smaller alignments must still give blocks
    // aligned to 16.
    struct Case
    {
        size_t freedSize;
        size_t freedAlignment;
        size_t requestedSize;
        bool reused;
    } cases[] = {{1, 16, 16, true},    {16, 16, 1, true},     {17, 16, 32, true},    {32, 16, 17, true},
                 {17, 1, 32, true},    {31, 8, 32, true},     {225, 4, 240, true},   {256, 16, 241, true},
                 {255, 16, 256, true}, {240, 16, 241, false}, {256, 16, 257, false}, {16, 16, 17, false}};
    auto heap = std::make_unique<DefaultAllocator>("TEST");
    auto other = std::make_unique<DefaultAllocator>("OTHER");
    // The thread's first update and its first peak sample take the full path.
    heap->Deallocate(heap->Allocate(1, 16));
    for (const Case& c : cases)
    {
        void* freed = heap->Allocate(c.freedSize, c.freedAlignment);
        ASSERT_NE(freed, nullptr);
        Fill(freed, c.freedSize, 3);
        heap->Deallocate(freed);
        EXPECT_FALSE(heap->Owns(freed)) << c.freedSize;
        EXPECT_FALSE(heap->DeallocateIfOwned(freed)) << c.freedSize;
        EXPECT_FALSE(other->Owns(freed)) << c.freedSize;

        void* a = heap->Allocate(c.requestedSize, 16);
        // A second block of the same size shows that the freed one is handed out once. It is
        // filled after the first, so any overlap would destroy the pattern checked next.
        void* b = heap->Allocate(c.requestedSize, 16);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a == freed, c.reused) << c.freedSize << " -> " << c.requestedSize;
        EXPECT_TRUE(Aligned(a, 16) && Aligned(b, 16));
        Fill(a, c.requestedSize, 5);
        Fill(b, c.requestedSize, 9);
        EXPECT_TRUE(Holds(a, c.requestedSize, 5)) << c.freedSize << " -> " << c.requestedSize;
        EXPECT_TRUE(heap->Owns(a) && heap->Owns(b));
        EXPECT_EQ(heap->GetBlockSize(a), c.requestedSize);
        // Used bytes count the requested sizes, not the rounded ones: two requests of 17 count as
        // 34, not 64.
        EXPECT_EQ(heap->GetUsedBytes(), 2 * c.requestedSize);
        EXPECT_EQ(heap->GetAllocationCount(), 2u);
        // A reused block grows like any other.
        a = heap->Reallocate(a, 4000, 16);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(Holds(a, c.requestedSize, 5));
        heap->Deallocate(a);
        heap->Deallocate(b);
        EXPECT_EQ(heap->GetAllocationCount(), 0u);
        EXPECT_EQ(heap->GetUsedBytes(), 0u);
    }
}

// Blocks kept for a destroyed heap go back with it: a heap made after it,
// perhaps in its statistics slot, serves and owns only blocks of its own.
TEST(OrvelDefaultAllocatorThreaded, AHeapMadeAfterAnotherOwnsEveryBlockItServes)
{
    // The first heap has no predecessor here; the second and third could be handed blocks left
    // over from the one before.
    for (int life = 0; life < 3; ++life)
    {
        auto heap = std::make_unique<DefaultAllocator>("TEST");
        // Checked before this heap has made any block: a block kept for the
        // last one would lie in pages this heap has never marked.
        std::vector<void*> blocks;
        // Steps of 5 from 1 to 256 give 52 sizes, with at least three in each 16-byte class.
        for (size_t size = 1; size <= 256; size += 5)
        {
            blocks.push_back(heap->Allocate(size, 16));
            EXPECT_TRUE(heap->Owns(blocks.back())) << life << " " << size;
        }
        // Half are freed on a thread of their own, which then ends.
        std::thread other(
            [&]
            {
                for (size_t i = 0; i < blocks.size(); i += 2)
                    heap->Deallocate(blocks[i]);
                // The thread also makes and frees blocks of its own, so it ends with freed blocks
                // of many classes kept for it.
                for (size_t size = 1; size <= 256; size += 5)
                    heap->Deallocate(heap->Allocate(size, 16));
            });
        // Joined before the rest are freed, so the thread has ended while the heap is still in
        // use.
        other.join();
        for (size_t i = 1; i < blocks.size(); i += 2)
            heap->Deallocate(blocks[i]);
        for (size_t size = 1; size <= 256; size += 5)
        {
            void* p = heap->Allocate(size, 16);
            EXPECT_TRUE(heap->Owns(p)) << life << " " << size;
            Fill(p, size, 1);
            heap->Deallocate(p);
        }
        EXPECT_EQ(heap->GetAllocationCount(), 0u) << life;
        EXPECT_EQ(heap->GetUsedBytes(), 0u) << life;
    }
}

TEST(OrvelDefaultAllocator, ReallocateGrowsAndShrinksKeepingContents)
{
    auto heap = std::make_unique<DefaultAllocator>("TEST");
    // Reallocating null acts as an allocation, here with 64-byte alignment.
    void* p = heap->Reallocate(nullptr, 40, 64);
    Fill(p, 40, 7);
    // The steps grow the block, shrink it, grow it again with a stricter alignment, and lastly
    // keep the size while loosening the alignment.
    struct Step
    {
        size_t size;
        size_t alignment;
    } steps[] = {{100000, 64}, {16, 16}, {3000, 256}, {3000, 16}};
    size_t kept = 40;
    for (const Step& s : steps)
    {
        void* q = heap->Reallocate(p, s.size, s.alignment);
        ASSERT_NE(q, nullptr);
        // Just the smallest size so far is sure to survive: 40 bytes after the first step, then 16
        // from the second on, even when the block grows back to 3000.
        kept = std::min(kept, s.size);
        EXPECT_TRUE(Aligned(q, s.alignment));
        EXPECT_TRUE(Holds(q, kept, 7)) << s.size;
        EXPECT_EQ(heap->GetBlockSize(q), s.size);
        // One block is live at a time, so a total equal to its size shows that the old block was
        // given up.
        EXPECT_EQ(heap->GetUsedBytes(), s.size);
        EXPECT_TRUE(heap->Owns(q));
        p = q;
    }
    heap->Deallocate(p);
    EXPECT_EQ(heap->GetAllocationCount(), 0u);
}

TEST(IphoneNewLabelAllocator, OwnsOnlyItsOwnBlocks)
{
    auto plain = std::make_unique<IphoneNewLabelAllocator>("TEST");
    auto other = std::make_unique<DefaultAllocator>("OTHER");
    void* mine = plain->Allocate(10, 16);
    void* theirs = other->Allocate(10, 16);
    alignas(16) char foreign[32];
    EXPECT_TRUE(plain->Owns(mine));
    EXPECT_FALSE(plain->Owns(theirs));
    EXPECT_FALSE(plain->Owns(foreign));
    EXPECT_FALSE(plain->Owns(nullptr));
    EXPECT_EQ(plain->GetBlockSize(mine), 10u);
    // This allocator knows the size of a block but keeps no totals, so both counters read 0 even
    // with a block live.
    EXPECT_EQ(plain->GetUsedBytes(), 0u);
    EXPECT_EQ(plain->GetAllocationCount(), 0u);

    Fill(mine, 10, 2);
    void* grown = plain->Reallocate(mine, 5000, 128);
    EXPECT_TRUE(Aligned(grown, 128));
    EXPECT_TRUE(Holds(grown, 10, 2));
    EXPECT_TRUE(plain->Owns(grown));
    plain->Deallocate(grown);
    other->Deallocate(theirs);
}

// Freed small blocks are kept by the freeing thread: no longer owned, and
// served again to its next request of the size, with nothing counted.
TEST(IphoneNewLabelAllocator, FreedBlocksAreNotOwnedWhileKept)
{
    auto plain = std::make_unique<IphoneNewLabelAllocator>("TEST");
    // 256 and 257 lie on either side of the largest size that is kept after a free.
    for (size_t size : {1, 16, 100, 256, 257, 5000})
    {
        SCOPED_TRACE(size);
        // The first round uses AllocateBlock with ReleaseBlock; the second frees through
        // DeallocateIfOwned, so both ways of freeing are covered. Whether the second block has the
        // same address is not checked.
        void* p = plain->AllocateBlock(size, 16);
        ASSERT_NE(p, nullptr);
        Fill(p, size, 3);
        ASSERT_TRUE(plain->OwnsBlock(p));
        plain->ReleaseBlock(p);
        // Only a kept block's header may still be read.
        if (ThreadBlockCache::Keeps(size))
        {
            EXPECT_FALSE(plain->Owns(p));
        }
        void* again = plain->AllocateBlock(size, 16);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(Aligned(again, 16));
        EXPECT_TRUE(plain->Owns(again));
        EXPECT_EQ(plain->GetBlockSize(again), size);
        Fill(again, size, 4);
        EXPECT_TRUE(plain->DeallocateIfOwned(again));
        // A kept block's header may still be read, so freeing it again is refused; a larger
        // block went back to the system and must not be read.
        if (ThreadBlockCache::Keeps(size))
        {
            EXPECT_FALSE(plain->DeallocateIfOwned(again));
        }
    }
    EXPECT_EQ(plain->GetUsedBytes(), 0u);
    EXPECT_EQ(plain->GetAllocationCount(), 0u);
}

class StackAllocatorTest : public testing::Test
{
protected:
    // Declared before m_Stack, which is given its pointer. Members are built in this order and
    // destroyed in reverse, so the job allocator outlives the stack that spills into it.
    std::unique_ptr<ThreadsafeLinearAllocator> m_Jobs =
        std::make_unique<ThreadsafeLinearAllocator>(262144, 64, "JOBS");
    std::unique_ptr<StackAllocator> m_Stack = std::make_unique<StackAllocator>(65536, "STACK", m_Jobs.get());
};

TEST_F(StackAllocatorTest, BlocksFreedOutOfOrderAreReclaimedWithTheTop)
{
    void* a = m_Stack->Allocate(100, 16);
    void* b = m_Stack->Allocate(100, 16);
    void* c = m_Stack->Allocate(100, 16);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_EQ(m_Stack->GetAllocationCount(), 3u);
    m_Stack->Deallocate(b);
    // Freeing a block below the top lowers the counts at once, but its space stays closed while c
    // lies above it, so the next block goes above c.
    EXPECT_EQ(m_Stack->GetUsedBytes(), 200u);
    void* d = m_Stack->Allocate(100, 16);
    EXPECT_GT(d, c);
    m_Stack->Deallocate(d);
    m_Stack->Deallocate(c);
    void* e = m_Stack->Allocate(100, 16);
    // Once d and c are freed, the top falls past the hole left by b down to the end of a, so the
    // new block starts where b did.
    EXPECT_EQ(e, b);
    m_Stack->Deallocate(e);
    m_Stack->Deallocate(a);
    EXPECT_EQ(m_Stack->GetAllocationCount(), 0u);
    EXPECT_EQ(m_Stack->Allocate(100, 16), a);
}

// The inlined paths serve a block only while it cannot raise the peak; the
// peak must stay exact whichever path served each block.
TEST_F(StackAllocatorTest, InlinedPathsKeepThePeakAndTheCountsExact)
{
    struct Step
    {
        // Counts allocations of the case from 0. Freed blocks keep their place in the list, so
        // later indexes do not shift.
        int free;    // index of the live block to free, or -1 to allocate
        size_t size; // for an allocation
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    // In "nested under the peak" the first block sets the peak to 300 and is freed; 100 + 100 + 90
    // = 290 stays below it, and the final 20 makes 310, a new peak. In "a hole below the top" the
    // total goes 192, 128, 208, 268, 204, 205, so the peak stays at 268.
    const std::vector<Case> cases = {
        {"one past the peak", {{-1, 100}, {0, 0}, {-1, 101}, {1, 0}, {-1, 100}}},
        {"the peak plus a header", {{-1, 100}, {0, 0}, {-1, 116}, {1, 0}, {-1, 117}}},
        {"nested under the peak", {{-1, 300}, {0, 0}, {-1, 100}, {-1, 100}, {-1, 90}, {-1, 20}}},
        {"a hole below the top", {{-1, 64}, {-1, 64}, {-1, 64}, {1, 0}, {-1, 80}, {-1, 60}, {2, 0}, {-1, 1}}},
        {"every remainder of 16",
         {{-1, 1}, {-1, 15}, {-1, 16}, {-1, 17}, {-1, 31}, {-1, 33}, {3, 0}, {-1, 47}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new stack for each case, because the peak would carry over from the case before.
        auto stack = std::make_unique<StackAllocator>(65536, "STACK", m_Jobs.get());
        std::vector<std::pair<void*, size_t>> live;
        uint64_t used = 0;
        uint64_t peak = 0;
        uint32_t count = 0;
        for (const Step& step : c.steps)
        {
            if (step.free >= 0)
            {
                auto [p, size] = live[size_t(step.free)];
                ASSERT_NE(p, nullptr);
                // TryDeallocateTop may decline, for example for a block below the top, and the
                // full path must then free the block.
                const bool freed = stack->TryDeallocateTop(p) || stack->DeallocateIfOwned(p);
                EXPECT_TRUE(freed);
                // Cleared so that a step list that frees the same index twice stops at the null
                // check above.
                live[size_t(step.free)] = {nullptr, 0};
                used -= size;
                --count;
            }
            else
            {
                // A null result means that the short path declined, not that the stack is full, so
                // Allocate must then serve the request. No alignment is passed, yet the block must
                // still be aligned to 16.
                void* p = stack->TryAllocate(step.size);
                if (p == nullptr)
                    p = stack->Allocate(step.size, 16);
                ASSERT_NE(p, nullptr);
                EXPECT_TRUE(Aligned(p, 16));
                EXPECT_FALSE(m_Jobs->Owns(p));
                live.emplace_back(p, step.size);
                used += step.size;
                peak = std::max(peak, used);
                ++count;
            }
            EXPECT_EQ(stack->GetUsedBytes(), used);
            EXPECT_EQ(stack->GetAllocationCount(), count);
            EXPECT_EQ(stack->GetPeakUsedBytes(), peak);
        }
    }
}

// Near the end of the stack the inlined path must never serve a block that
// overruns it, and a block that still fits must stay in the stack.
TEST_F(StackAllocatorTest, BlocksThatFitTheStackToItsEndStayInIt)
{
    auto stack = std::make_unique<StackAllocator>(4096, "STACK", m_Jobs.get());
    // 4080 bytes and a 16-byte header fill the 4096 exactly. This also raises the peak to 4080, so
    // the short path below is not held back by the peak and the end of the stack is what limits
    // it.
    void* raise = stack->Allocate(4080, 16);
    EXPECT_FALSE(m_Jobs->Owns(raise));
    stack->Deallocate(raise);
    void* first = stack->TryAllocate(100);
    ASSERT_NE(first, nullptr);
    // 16 + 100 rounds to 128; the rest of the stack holds 3968 bytes.
    EXPECT_EQ(stack->TryAllocate(3968 - 16 + 1), nullptr);
    // 3937 bytes and the 16-byte header make 3953, which rounds up to the 3968 that are left. The
    // request before it was 3953 bytes, 3969 with its header, one too many.
    void* last = stack->TryAllocate(3968 - 16 - 15);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(stack->GetBlockSize(last), 3968u - 16 - 15);
    EXPECT_TRUE(stack->TryDeallocateTop(last));
    // 3952 + 16 is exactly 3968, so the full path must also use the stack to its last byte before
    // it turns to the job allocator.
    void* full = stack->Allocate(3968 - 16, 16);
    EXPECT_FALSE(m_Jobs->Owns(full));
    stack->Deallocate(full);
    stack->Deallocate(first);
    EXPECT_EQ(stack->GetAllocationCount(), 0u);
}

TEST_F(StackAllocatorTest, OverflowGoesToJobsAndGrowsTheBlockAtMaintenance)
{
    void* small = m_Stack->Allocate(64, 16);
    // 102400 bytes cannot fit the 65536-byte stack, so the block comes from the job allocator, yet
    // the stack still reports it as its own.
    void* big = m_Stack->Allocate(100 * 1024, 16);
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(m_Jobs->Owns(big));
    EXPECT_TRUE(m_Stack->Owns(big));
    EXPECT_EQ(m_Stack->GetOverflowUsedBytes(), 100u * 1024);
    m_Stack->FrameMaintenance(false);
    EXPECT_EQ(m_Stack->GetStackBlockSize(), 65536u); // blocks still live
    EXPECT_TRUE(m_Stack->DeallocateIfOwned(big));
    m_Stack->Deallocate(small);
    EXPECT_EQ(m_Stack->GetOverflowUsedBytes(), 0u);
    // The overflow peak outlives the free, so maintenance can still learn from it how much room
    // was missing.
    EXPECT_EQ(m_Stack->GetOverflowPeakBytes(), 100u * 1024);
    m_Stack->FrameMaintenance(false);
    // The block can be replaced now that nothing lives in it. The new size covers the old block
    // and the overflow together: 65536 + 102400 = 167936.
    EXPECT_EQ(m_Stack->GetStackBlockSize(), 262144u);
    EXPECT_EQ(m_Stack->GetReservedBytes(), 262144u);
    EXPECT_EQ(m_Stack->GetOverflowPeakBytes(), 0u);
    void* fits = m_Stack->Allocate(100 * 1024, 16);
    EXPECT_FALSE(m_Jobs->Owns(fits));
    m_Stack->Deallocate(fits);
}

TEST_F(StackAllocatorTest, ReallocateResizesTheTopInPlace)
{
    char* a = static_cast<char*>(m_Stack->Allocate(32, 16));
    Fill(a, 32, 5);
    char* top = static_cast<char*>(m_Stack->Allocate(32, 16));
    Fill(top, 32, 6);
    // The top block has free space after it, so it grows without moving.
    EXPECT_EQ(m_Stack->Reallocate(top, 4000, 16), top);
    EXPECT_EQ(m_Stack->GetBlockSize(top), 4000u);
    EXPECT_EQ(m_Stack->Reallocate(a, 16, 16), a); // shrinking below the top
    // This block has another one above it and cannot grow where it is. It was cut to 16 bytes
    // before, so 16 is all that is checked of its contents from here on.
    char* moved = static_cast<char*>(m_Stack->Reallocate(a, 64, 16));
    EXPECT_NE(moved, a);
    EXPECT_TRUE(Holds(moved, 16, 5));
    EXPECT_TRUE(Holds(top, 32, 6));
    // 200000 bytes exceed the whole stack, so the contents must be carried over into the job
    // allocator.
    char* outside = static_cast<char*>(m_Stack->Reallocate(moved, 200000, 16));
    EXPECT_TRUE(m_Jobs->Owns(outside));
    EXPECT_TRUE(Holds(outside, 16, 5));
    m_Stack->Deallocate(outside);
    m_Stack->Deallocate(top);
    EXPECT_EQ(m_Stack->GetAllocationCount(), 0u);
    EXPECT_EQ(m_Stack->GetOverflowUsedBytes(), 0u);
}

TEST_F(StackAllocatorTest, OwnsTheTopOrAnythingInsideWhileBlocksLive)
{
    char* p = static_cast<char*>(m_Stack->Allocate(64, 16));
    EXPECT_TRUE(m_Stack->Owns(p));
    // Ownership here is by address range, so a pointer into the middle of a block counts, unlike
    // in the default heap, where p + 16 is refused.
    EXPECT_TRUE(m_Stack->Owns(p + 8));
    alignas(16) char foreign[16];
    EXPECT_FALSE(m_Stack->Owns(foreign));
    m_Stack->Deallocate(p);
    EXPECT_FALSE(m_Stack->Owns(p));
}

TEST_F(StackAllocatorTest, OverflowBlocksItDidNotMakeAreNeitherCountedNorFreed)
{
    // Taken straight from the allocator that the stack spills into, so belonging to m_Jobs must
    // not be enough for the stack to claim it.
    void* foreign = m_Jobs->Allocate(100, 16);
    EXPECT_FALSE(m_Stack->Owns(foreign));
    EXPECT_FALSE(m_Stack->DeallocateIfOwned(foreign));
    EXPECT_EQ(m_Stack->GetOverflowUsedBytes(), 0u);
    EXPECT_EQ(m_Jobs->GetAllocationCount(), 1u);
    m_Jobs->Deallocate(foreign);

    // The total stayed true, so an overflow still grows the block.
    void* big = m_Stack->Allocate(100 * 1024, 16);
    EXPECT_EQ(m_Stack->GetOverflowUsedBytes(), 100u * 1024);
    m_Stack->Deallocate(big);
    EXPECT_EQ(m_Stack->GetOverflowUsedBytes(), 0u);
    m_Stack->FrameMaintenance(false);
    EXPECT_EQ(m_Stack->GetStackBlockSize(), 262144u);
}

TEST(ThreadsafeLinearAllocator, LargeRequestsOverflowAndFreedBlocksAreMarked)
{
    auto jobs = std::make_unique<ThreadsafeLinearAllocator>(262144, 64, "JOBS");
    // The smallest request that overflows: 262144 less 16 and 15 is 262113. One byte less still
    // fits in a block.
    const size_t limit = 262144 - 16 - 15;
    void* fits = jobs->Allocate(limit - 1, 16);
    EXPECT_EQ(jobs->GetOverflowCount(), 0);
    void* over = jobs->Allocate(limit, 16);
    EXPECT_EQ(jobs->GetOverflowCount(), 1);
    EXPECT_TRUE(jobs->Owns(over));
    EXPECT_EQ(jobs->GetBlockSize(over), limit);
    EXPECT_EQ(MarkerOf(fits), ThreadsafeLinearAllocator::kLiveMarker);
    jobs->Deallocate(fits);
    // The marker below the user memory changes on the free, which tells a freed block from a live
    // one. The overflow block's marker is not read after its free.
    EXPECT_EQ(MarkerOf(fits), ThreadsafeLinearAllocator::kFreedMarker);
    EXPECT_TRUE(jobs->DeallocateIfOwned(over));
    EXPECT_EQ(jobs->GetOverflowCount(), 0);
    EXPECT_FALSE(jobs->Owns(over));
}

TEST(ThreadsafeLinearAllocator, FullBlocksOverflowUntilOneDrains)
{
    auto jobs = std::make_unique<ThreadsafeLinearAllocator>(262144, 64, "JOBS");
    std::vector<void*> blocks;
    for (int i = 0; i < 64; ++i)
        blocks.push_back(jobs->Allocate(200000, 16));
    EXPECT_EQ(jobs->GetBlockCount(), 64);
    EXPECT_EQ(jobs->GetOverflowCount(), 0);
    EXPECT_EQ(jobs->GetReservedBytes(), 64u * 262144);
    void* over = jobs->Allocate(200000, 16);
    EXPECT_EQ(jobs->GetOverflowCount(), 1);
    jobs->Deallocate(blocks[10]);
    void* reused = jobs->Allocate(200000, 16);
    // Freeing its one allocation empties block 10, and the next request must find it there instead
    // of overflowing again.
    EXPECT_EQ(reused, blocks[10]);
    EXPECT_EQ(jobs->GetOverflowCount(), 1);
    // 64 allocations, one more in overflow, one freed and one made again come to 65.
    EXPECT_EQ(jobs->GetAllocationCount(), 65u);
    jobs->Deallocate(over);
    jobs->Deallocate(reused);
    for (int i = 0; i < 64; ++i)
        if (i != 10)
            jobs->Deallocate(blocks[i]);
    EXPECT_EQ(jobs->GetAllocationCount(), 0u);
    EXPECT_EQ(jobs->GetUsedBytes(), 0u);
}

TEST(ThreadsafeLinearAllocator, ReallocateKeepsLargeEnoughBlocks)
{
    auto jobs = std::make_unique<ThreadsafeLinearAllocator>(262144, 64, "JOBS");
    void* p = jobs->Allocate(100, 16);
    Fill(p, 100, 4);
    EXPECT_EQ(jobs->Reallocate(p, 50, 16), p);
    void* q = jobs->Reallocate(p, 400, 16);
    EXPECT_NE(q, p);
    EXPECT_TRUE(Holds(q, 100, 4));
    // The size is unchanged and just the alignment is stricter. The address is not compared, so
    // the test holds even if q already happened to be aligned to 512.
    void* aligned = jobs->Reallocate(q, 400, 512);
    EXPECT_TRUE(Aligned(aligned, 512));
    EXPECT_TRUE(Holds(aligned, 100, 4));
    jobs->Deallocate(aligned);
    EXPECT_EQ(jobs->GetAllocationCount(), 0u);
}

// A thread's block starts again as soon as all it holds is freed, whichever
// thread freed it: bumping on through freed memory would back every page of
// the block before any is reused, and the process would grow frame by frame.
TEST(AllocatorsThreaded, ADrainedJobBlockIsReusedFromItsStart)
{
    auto jobs = std::make_unique<ThreadsafeLinearAllocator>(65536, 4, "JOBS");
    void* first = jobs->Allocate(100, 16);
    jobs->Deallocate(first);
    for (bool freedElsewhere : {false, true})
    {
        for (int i = 0; i < 100; ++i)
        {
            void* p = jobs->Allocate(100, 16);
            // The address is what proves the restart: 200 requests of 100 bytes would fit in one
            // 65536-byte block even without reuse, so the block count would not show it.
            ASSERT_EQ(p, first) << freedElsewhere << " request " << i;
            // Joined at once, so the free is finished before the next request is made.
            if (freedElsewhere)
                std::thread([&] { jobs->Deallocate(p); }).join();
            else
                jobs->Deallocate(p);
        }
    }
    void* held = jobs->Allocate(100, 16);
    void* next = jobs->Allocate(100, 16);
    EXPECT_GT(next, held) << "a live block keeps what follows it after it";
    jobs->Deallocate(held);
    jobs->Deallocate(next);
    EXPECT_EQ(jobs->GetBlockCount(), 1);
    EXPECT_EQ(jobs->GetAllocationCount(), 0u);
}

TEST(ThreadsafeLinearAllocator, OneMadeOverALiveOneStopsTheProcess)
{
    // Linked twice, the list of live allocators would be a loop that the
    // next ending thread walks for ever.
    alignas(ThreadsafeLinearAllocator) unsigned char storage[sizeof(ThreadsafeLinearAllocator)];
    auto* live = new (storage) ThreadsafeLinearAllocator(65536, 4, "JOBS");
    // The statement runs in a child process, so the allocator in this process stays intact and can
    // be destroyed normally below.
    EXPECT_DEATH(new (storage) ThreadsafeLinearAllocator(65536, 4, "JOBS"), "made over a live one");
    // Placement new needs an explicit destructor call. After it the same storage must be accepted
    // again.
    live->~ThreadsafeLinearAllocator();
    auto* again = new (storage) ThreadsafeLinearAllocator(65536, 4, "JOBS");
    EXPECT_EQ(again->GetBlockCount(), 0);
    again->~ThreadsafeLinearAllocator();
}

TEST(LowLevelAllocator, CallocCheckedRefusesOverflowingSizes)
{
    ConsoleCapture console;
    // Multiplied without a check, the product wraps round to SIZE_MAX - 3 instead of showing that
    // it overflowed.
    EXPECT_EQ(LowLevelAllocator::CallocChecked(SIZE_MAX / 2, 4), nullptr);
    EXPECT_NE(console.Text().find("Size overflow in allocator."), std::string::npos);
    int* zeroed = static_cast<int*>(LowLevelAllocator::CallocChecked(4, sizeof(int)));
    ASSERT_NE(zeroed, nullptr);
    // The OR of the four values is 0 only if each of them is 0.
    EXPECT_EQ(zeroed[0] | zeroed[1] | zeroed[2] | zeroed[3], 0);
    LowLevelAllocator::Free(zeroed);
}

TEST(AllocatorsThreaded, BlocksMayBeFreedOnAnotherThread)
{
    auto heap = std::make_unique<DefaultAllocator>("TEST");
    auto jobs = std::make_unique<ThreadsafeLinearAllocator>(262144, 64, "JOBS");
    std::vector<void*> made;
    for (int i = 0; i < 200; ++i)
    {
        // Heap blocks take the even places and job blocks the odd ones, which the thread's loop
        // relies on. Sizes run from 64 to 263, so heap blocks on both sides of the 256-byte limit
        // are freed by a thread that did not make them.
        made.push_back(heap->Allocate(64 + i, 16));
        made.push_back(jobs->Allocate(64 + i, 16));
    }
    std::thread other(
        [&]
        {
            for (size_t i = 0; i < made.size(); i += 2)
            {
                heap->Deallocate(made[i]);
                jobs->Deallocate(made[i + 1]);
            }
        });
    other.join();
    EXPECT_EQ(heap->GetAllocationCount(), 0u);
    EXPECT_EQ(jobs->GetAllocationCount(), 0u);
}
