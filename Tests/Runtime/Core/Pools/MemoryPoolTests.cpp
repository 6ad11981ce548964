/*
 * Pins down MemoryPool's size arithmetic, bubble growth, free order and refusal of oversize
 * requests, using its getters and the addresses it hands out. Each test except the last builds its
 * own pool on the stack, so no pool state passes from one to the next. The last test goes through
 * the engine-wide registry, so it runs the initialise table before registering and again after
 * cleanup.
 */
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Pools/MemoryPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{
// Requested sizes beside the sizes the pool must report. For example, 4-byte blocks become 8 and a
// 5000-byte bubble becomes 8192, which gives 8192 / 8 = 1024 blocks.
struct PoolShapeCase
{
    uint32_t blockSize;
    uint32_t bubbleSize;
    uint32_t expectedBlockSize;
    uint32_t expectedBubbleSize;
    uint32_t expectedBlocksPerBubble;
};

class MemoryPoolShape : public testing::TestWithParam<PoolShapeCase>
{
};

TEST_P(MemoryPoolShape, RoundsBlockAndBubbleSizes)
{
    const PoolShapeCase& c = GetParam();
    MemoryPool pool(false, "Test", c.blockSize, c.bubbleSize, kMemPoolAlloc);
    EXPECT_EQ(pool.GetBlockSize(), c.expectedBlockSize);
    EXPECT_EQ(pool.GetBubbleSize(), c.expectedBubbleSize);
    EXPECT_EQ(pool.GetBlocksPerBubble(), c.expectedBlocksPerBubble);
}

// Blocks per bubble round down: 170 blocks of 24 bytes leave 16 of the 4096 bytes over, and 15
// blocks of 264 leave 136.
INSTANTIATE_TEST_SUITE_P(Sizes, MemoryPoolShape,
                         testing::Values(PoolShapeCase{4, 5000, 8, 8192, 1024},
                                         PoolShapeCase{24, 4096, 24, 4096, 170},
                                         PoolShapeCase{264, 4096, 264, 4096, 15},
                                         // a bubble smaller than a block still holds one block
                                         PoolShapeCase{6000, 4096, 6000, 8192, 1}),
                         [](const testing::TestParamInfo<PoolShapeCase>& info)
                         {
                             // Test names must be unique within the suite, so a new row may not
                             // repeat both sizes of an existing one.
                             return "Block" + std::to_string(info.param.blockSize) + "Bubble" +
                                    std::to_string(info.param.bubbleSize);
                         });

TEST(MemoryPool, AddsASecondBubbleOnlyWhenTheFirstIsUsedUp)
{
    MemoryPool pool(false, "EventManager", 24, 4096, kMemPoolAlloc);
    std::set<char*> blocks;
    // 170 is the number of 24-byte blocks in a 4096-byte bubble, so this loop uses up exactly one
    // bubble.
    for (int i = 0; i < 170; ++i)
    {
        char* block = static_cast<char*>(pool.Allocate());
        ASSERT_NE(block, nullptr);
        memset(block, i, 24); // blocks are writable in full and never overlap
        blocks.insert(block);
    }
    EXPECT_EQ(pool.GetBubbleCount(), 1u);
    EXPECT_EQ(blocks.size(), 170u);
    // The set is ordered by address, so these are the lowest and highest blocks. A span of 169 *
    // 24 = 4056 bytes means the 170 blocks lie back to back.
    char* first = *blocks.begin();
    char* last = *blocks.rbegin();
    EXPECT_EQ(last - first, 169 * 24);

    blocks.insert(static_cast<char*>(pool.Allocate()));
    EXPECT_EQ(pool.GetBubbleCount(), 2u);
    EXPECT_EQ(blocks.size(), 171u);
}

TEST(MemoryPool, ReusesTheMostRecentlyFreedBlockFirst)
{
    MemoryPool pool(false, "Test", 32, 4096, kMemPoolAlloc);
    std::vector<void*> blocks;
    for (int i = 0; i < 5; ++i)
        blocks.push_back(pool.Allocate());
    // Blocks go back in the order 3, 0, 4 and must come out as 4, 0, 3. Freeing null in between
    // must not put an entry on the free list.
    pool.Deallocate(blocks[3]);
    pool.Deallocate(blocks[0]);
    pool.Deallocate(blocks[4]);
    pool.Deallocate(nullptr);
    EXPECT_EQ(pool.Allocate(), blocks[4]);
    EXPECT_EQ(pool.Allocate(), blocks[0]);
    EXPECT_EQ(pool.Allocate(), blocks[3]);
    EXPECT_EQ(pool.GetBubbleCount(), 1u);
}

TEST(MemoryPool, OddBlockSizesKeepTheirBlocksApart)
{
    MemoryPool pool(false, "Test", 13, 4096, kMemPoolAlloc);
    std::vector<char*> blocks;
    // The count comes from the pool, because it depends on the size that 13 is rounded to.
    for (uint32_t i = 0; i < pool.GetBlocksPerBubble(); ++i)
    {
        blocks.push_back(static_cast<char*>(pool.Allocate()));
        memset(blocks.back(), 0x5A, 13);
    }
    // Blocks need not be handed out in address order, so sort them before comparing neighbours. A
    // distance above 13 is padding and is accepted.
    std::sort(blocks.begin(), blocks.end());
    for (size_t i = 1; i < blocks.size(); ++i)
        EXPECT_GE(blocks[i] - blocks[i - 1], 13);
}

TEST(MemoryPool, OversizeRequestIsRefusedWithAnError)
{
    MemoryPool pool(false, "Test", 24, 4096, kMemPoolAlloc);
    // The error is expected on standard output, so capturing has to start before the request.
    testing::internal::CaptureStdout();
    void* block = pool.Allocate(25);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(block, nullptr);
    EXPECT_NE(output.find("requested larger amount than block size! requested: 25, blocksize: 24"),
              std::string::npos);
    // The refused request must not have created a bubble, and a request of exactly the block size
    // still succeeds.
    EXPECT_EQ(pool.GetBubbleCount(), 0u);
    EXPECT_NE(pool.Allocate(24), nullptr);
}

TEST(MemoryPool, StaticPoolsAreDestroyedAtCleanup)
{
    // The registry is an engine global: it exists once the initialise table has run.
    ExecuteInitializations();
    MemoryPool* pool =
        OrvelNew<MemoryPool>(kMemPoolAlloc, false, "mempoolalloc", 64u, 32768u, kMemPoolAlloc, 16u);
    ASSERT_NE(pool, nullptr);
    EXPECT_NE(pool->Allocate(), nullptr);
    // Registration hands the pool over to cleanup, so the test neither deletes it nor touches it
    // afterwards. One block is still allocated at that point.
    MemoryPool::RegisterStaticPool(pool);
    // Under the address sanitizer a pool left alive here would be reported as a leak.
    ExecuteCleanup();
    // The table is the engine's own: later tests find it initialised again.
    ExecuteInitializations();
}
} // namespace
