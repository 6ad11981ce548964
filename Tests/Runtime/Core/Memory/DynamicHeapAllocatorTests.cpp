/*
 * Drives two memory allocators through their public calls and checks the counters and block
 * contents they leave behind. The heap tests allocate, move and free blocks while following used
 * bytes, reserved bytes, pool count and allocation count, and several end by expecting those to be
 * back at zero. The Tlsf tests build a pool inside a vector's memory, so the vector must outlive
 * the pool. The last test frees blocks on a second thread after the first has finished allocating.
 */
#include "Runtime/Core/Memory/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/Tlsf.h"
#include "Tests/Runtime/Core/Memory/BlockPatterns.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace
{
using Heap = DynamicHeapAllocator<LowLevelAllocator>;

class DynamicHeapTest : public testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so the counters start at zero and tests can
    // expect absolute values. One pool reserves 1048576 bytes, the first argument.
    std::unique_ptr<Heap> m_Heap = std::make_unique<Heap>(1048576, 0, true, "TEST");
};

using BlockPatterns::Aligned;
} // namespace

TEST_F(DynamicHeapTest, RequestsAreRoundedToTheirClassAndServedFromAPool)
{
    // 100 is not a multiple of 16 and is rounded up to 7 * 16 = 112. Used bytes count the rounded
    // size, not the request.
    void* a = m_Heap->Allocate(100, 16);
    EXPECT_EQ(m_Heap->GetUsedBytes(), 112u);
    EXPECT_EQ(m_Heap->GetBlockSize(a), 112u);
    // 1000 / 16 = 62.5, so the block becomes 63 * 16 = 1008 bytes.
    void* b = m_Heap->Allocate(1000, 16);
    EXPECT_EQ(m_Heap->GetBlockSize(b), 1008u);
    EXPECT_EQ(m_Heap->GetUsedBytes(), 112u + 1008u);
    EXPECT_EQ(m_Heap->GetPoolCount(), 1);
    EXPECT_EQ(m_Heap->GetReservedBytes(), 1048576u);
    EXPECT_EQ(m_Heap->GetAllocationCount(), 2u);
    // The pool has to survive this free because b still lives in it.
    m_Heap->Deallocate(a);
    EXPECT_EQ(m_Heap->GetPoolCount(), 1);
    m_Heap->Deallocate(b);
    EXPECT_EQ(m_Heap->GetPoolCount(), 0); // the last free returns the pool
    EXPECT_EQ(m_Heap->GetReservedBytes(), 0u);
    EXPECT_EQ(m_Heap->GetUsedBytes(), 0u);
}

TEST_F(DynamicHeapTest, LargeRequestsBecomeDirectBlocks)
{
    // 300000 bytes would fit into a 1048576-byte pool, yet the request must bypass the pools: the
    // pool count stays 0 and reserved bytes grow by the block alone.
    void* big = m_Heap->Allocate(300000, 16);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(m_Heap->GetPoolCount(), 0);
    EXPECT_EQ(m_Heap->GetReservedBytes(), 300000u);
    EXPECT_EQ(m_Heap->GetBlockSize(big), 300000u);
    EXPECT_TRUE(m_Heap->Owns(big));
    // A direct block is recognised by its start address; a pointer into its middle does not count
    // as owned.
    EXPECT_FALSE(m_Heap->Owns(static_cast<char*>(big) + 16));
    memset(big, 3, 300000);
    m_Heap->Deallocate(big);
    EXPECT_EQ(m_Heap->GetReservedBytes(), 0u);
    EXPECT_EQ(m_Heap->GetAllocationCount(), 0u);
    EXPECT_FALSE(m_Heap->Owns(big));
}

TEST_F(DynamicHeapTest, AlignmentAndOwnership)
{
    for (size_t alignment : {size_t(16), size_t(64), size_t(4096)})
    {
        void* p = m_Heap->Allocate(24, alignment);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(Aligned(p, alignment)) << alignment;
        EXPECT_TRUE(m_Heap->Owns(p));
        m_Heap->Deallocate(p);
    }
    // The buffer is 16-aligned like a real block, so its refusal has to come from ownership and
    // not from a crooked address.
    alignas(16) char foreign[32];
    EXPECT_FALSE(m_Heap->Owns(foreign));
    EXPECT_FALSE(m_Heap->DeallocateIfOwned(foreign));
    // Null counts as handled, although no allocation stands behind it.
    EXPECT_TRUE(m_Heap->DeallocateIfOwned(nullptr));
}

TEST_F(DynamicHeapTest, ReallocateMovesBetweenPoolAndDirectBlocks)
{
    // Reallocating null acts as a plain allocation.
    unsigned char* p = static_cast<unsigned char*>(m_Heap->Reallocate(nullptr, 64, 16));
    for (int i = 0; i < 64; ++i)
        p[i] = static_cast<unsigned char>(i);
    // The sizes grow, shrink, jump past the 300000 bytes that are served directly elsewhere, and
    // come back. The last two steps keep the size at 100 and change just the alignment, from 256
    // to 16.
    struct Step
    {
        size_t size;
        size_t alignment;
    } steps[] = {{2000, 16}, {40, 16}, {500000, 16}, {600000, 64}, {100, 256}, {100, 16}};
    // Length of the prefix that survived all sizes so far. It falls from 64 to 40 at the second
    // step and stays 40 when the block grows again, since the bytes beyond were given up.
    size_t kept = 64;
    for (const Step& s : steps)
    {
        p = static_cast<unsigned char*>(m_Heap->Reallocate(p, s.size, s.alignment));
        ASSERT_NE(p, nullptr);
        kept = std::min(kept, s.size);
        EXPECT_TRUE(Aligned(p, s.alignment));
        for (size_t i = 0; i < kept; ++i)
            ASSERT_EQ(p[i], i) << s.size;
        EXPECT_GE(m_Heap->GetBlockSize(p), s.size);
        EXPECT_EQ(m_Heap->GetAllocationCount(), 1u);
        EXPECT_TRUE(m_Heap->Verify());
    }
    // Size 0 frees the block and answers null, so p is dead from here on.
    EXPECT_EQ(m_Heap->Reallocate(p, 0, 16), nullptr);
    EXPECT_EQ(m_Heap->GetAllocationCount(), 0u);
    EXPECT_EQ(m_Heap->GetReservedBytes(), 0u);
}

// Random traffic over several pools: every block keeps its contents and the
// pools stay consistent after every change.
TEST_F(DynamicHeapTest, RandomTrafficKeepsPoolsConsistent)
{
    // The fixed seed repeats the same sequence in each run, so the step printed by a failure can
    // be reached again.
    std::mt19937 random(1234);
    // What the test knows of a block: byte i must hold seed + i, wrapped to a byte. With seed 250,
    // byte 10 holds 260 - 256 = 4.
    struct Live
    {
        unsigned char* p;
        size_t size;
        unsigned char seed;
    };
    std::vector<Live> live;
    auto check = [](const Live& l)
    {
        for (size_t i = 0; i < l.size; ++i)
            if (l.p[i] != static_cast<unsigned char>(l.seed + i))
                return false;
        return true;
    };
    for (int step = 0; step < 4000; ++step)
    {
        // 0 allocates, 1 frees and 2 reallocates. An empty list forces an allocation, because the
        // index below is taken modulo the list size.
        int action = int(random() % 3);
        if (action == 0 || live.empty())
        {
            size_t size = 1 + random() % 20000;
            size_t alignment = size_t(16) << (random() % 4);
            auto* p = static_cast<unsigned char*>(m_Heap->Allocate(size, alignment));
            ASSERT_NE(p, nullptr);
            ASSERT_TRUE(Aligned(p, alignment));
            unsigned char seed = static_cast<unsigned char>(random());
            for (size_t i = 0; i < size; ++i)
                p[i] = static_cast<unsigned char>(seed + i);
            live.push_back({p, size, seed});
        }
        else
        {
            size_t index = random() % live.size();
            // Checked before the block is freed or moved, so damage done by traffic on other
            // blocks shows here.
            ASSERT_TRUE(check(live[index])) << step;
            if (action == 1)
            {
                m_Heap->Deallocate(live[index].p);
                live.erase(live.begin() + ptrdiff_t(index));
            }
            else
            {
                size_t size = 1 + random() % 30000;
                auto* p = static_cast<unsigned char*>(m_Heap->Reallocate(live[index].p, size, 16));
                ASSERT_NE(p, nullptr);
                live[index].p = p;
                // Only the bytes common to both sizes are defined after the move. Growing from 500
                // to 800 checks 500 bytes, then writes the pattern to bytes 500 to 799 and records
                // 800.
                live[index].size = std::min(live[index].size, size);
                ASSERT_TRUE(check(live[index])) << step;
                for (size_t i = live[index].size; i < size; ++i)
                    p[i] = static_cast<unsigned char>(live[index].seed + i);
                live[index].size = size;
            }
        }
        if (step % 100 == 0)
        {
            ASSERT_TRUE(m_Heap->Verify()) << step;
        }
    }
    // Shows that the traffic really spread over more than one pool; with a single pool the test
    // would prove much less.
    EXPECT_GT(m_Heap->GetPoolCount(), 1);
    for (const Live& l : live)
    {
        EXPECT_TRUE(check(l));
        m_Heap->Deallocate(l.p);
    }
    EXPECT_EQ(m_Heap->GetPoolCount(), 0);
    EXPECT_EQ(m_Heap->GetUsedBytes(), 0u);
}

TEST(Tlsf, PoolSizeHasAMinimum)
{
    // The buffer is larger than both sizes passed below, so the size argument alone decides the
    // outcome.
    std::vector<unsigned char> memory(8192);
    {
        ConsoleCapture console;
        EXPECT_EQ(Tlsf::Create(memory.data(), 6575), nullptr);
        EXPECT_EQ(console.Text(), "tlsf_create: Pool size must be at least 6576 bytes.\n");
    }
    Tlsf* pool = Tlsf::Create(memory.data(), 6576);
    ASSERT_NE(pool, nullptr);
    void* only = pool->Allocate(24);
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(Tlsf::BlockSize(only), 24u);
    // At the minimum size one 24-byte block takes all there is, and even 8 more bytes are refused.
    EXPECT_EQ(pool->Allocate(8), nullptr);
    pool->Free(only);
    EXPECT_TRUE(pool->Check());
}

TEST(Tlsf, FreeMergesNeighboursAndReallocateWorksInPlace)
{
    std::vector<unsigned char> memory(65536);
    Tlsf* pool = Tlsf::Create(memory.data(), memory.size());
    ASSERT_NE(pool, nullptr);
    // Shows that 50000 bytes fit while the pool is one free block. The same request at the end
    // succeeds only if the pieces have merged again.
    void* whole = pool->Allocate(50000);
    ASSERT_NE(whole, nullptr);
    pool->Free(whole);

    // The test counts on the three blocks lying side by side: c keeps b apart from the free space
    // behind it, so a can grow only into b.
    void* a = pool->Allocate(1000);
    void* b = pool->Allocate(1000);
    void* c = pool->Allocate(1000);
    EXPECT_EQ(Tlsf::BlockSize(a), 1000u);
    EXPECT_EQ(pool->Allocate(0), nullptr);
    pool->Free(b);
    // The 1800 bytes fit because a and the freed b offer at least 1000 + 1000.
    EXPECT_EQ(pool->Reallocate(a, 1800, 8), a); // grows into the freed neighbour
    EXPECT_GE(Tlsf::BlockSize(a), 1800u);
    EXPECT_EQ(pool->Reallocate(a, 100, 8), a);
    EXPECT_TRUE(pool->Check());
    pool->Free(a);
    pool->Free(c);
    EXPECT_TRUE(pool->Check());
    size_t blocks = 0;
    // Adds 100 for a used block and 1 for a free one, so a single number tells both: 101 would
    // mean one of each, 1 means a lone free block.
    pool->WalkPool([](void*, size_t, bool used, void* count)
                   { *static_cast<size_t*>(count) += used ? 100 : 1; },
                   &blocks);
    EXPECT_EQ(blocks, 1u); // one free block again
    EXPECT_NE(pool->Allocate(50000), nullptr);
}

TEST(DynamicHeapThreaded, BlocksFreedOnAnotherThread)
{
    auto heap = std::make_unique<Heap>(1048576, 0, true, "TEST");
    std::vector<void*> blocks;
    // Sizes run from 16 to 16 + 299 * 7 = 2109 bytes; the 400000-byte block after them adds a
    // large request to the mix.
    for (int i = 0; i < 300; ++i)
        blocks.push_back(heap->Allocate(size_t(16 + i * 7), 16));
    blocks.push_back(heap->Allocate(400000, 16));
    std::thread other(
        [&]
        {
            for (void* p : blocks)
                heap->Deallocate(p);
        });
    // The heap is used by one thread at a time: allocations end before the thread starts, and the
    // counters are read after the join.
    other.join();
    EXPECT_EQ(heap->GetAllocationCount(), 0u);
    EXPECT_EQ(heap->GetPoolCount(), 0);
}
