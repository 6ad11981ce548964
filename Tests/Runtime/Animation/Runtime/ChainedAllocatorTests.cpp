/*
 * Checks how the chained allocator places requests: when one shares the last block, when a new
 * block is opened and how large that is. A table covers reservations followed by requests, and the
 * other tests cover adjacency, release and refused sizes. Block count and last capacity are the
 * main observations, with Owns confirming that returned memory lies inside the chain.
 */
#include "Runtime/Animation/Runtime/ChainedAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
using trovant::memory::ChainedAllocator;

bool Aligned(const void* p, size_t alignment)
{
    return reinterpret_cast<uintptr_t>(p) % alignment == 0;
}

// Requests after an optional reservation: the blocks the chain ends with and whether the last request
// opened a block of its own.
TEST(AnimationRuntimeChainedAllocator, RequestsOpenBlocksOfTheBlockSizeOrOfWhatTheyNeed)
{
    const struct
    {
        const char* name;
        size_t reserve;
        std::vector<std::pair<size_t, size_t>> requests; // size, alignment
        size_t blocks;
        size_t lastCapacity;
    } cases[] = {
        {"a large request on a fresh chain", 0, {{5000, 16}}, 2, 5015},
        {"small requests share the first block", 0, {{10, 1}, {4, 16}, {100, 8}}, 1, 4096},
        {"a request filling the first block exactly", 0, {{4096, 1}}, 1, 4096},
        {"one byte more", 0, {{4096, 1}, {1, 1}}, 2, 4096},
        {"a reservation sized to the build", 100, {{50, 4}, {40, 4}}, 1, 100},
        {"a build outgrowing its reservation", 100, {{50, 4}, {60, 4}}, 2, 4096},
        {"a reservation of nothing", 0, {}, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ChainedAllocator allocator;
        // Reserving 0 succeeds without opening a block, as the last case shows with a count of 0.
        EXPECT_TRUE(allocator.ReserveBlock(c.reserve));
        for (auto [size, alignment] : c.requests)
        {
            void* p = allocator.Allocate(size, alignment);
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(Aligned(p, alignment));
            EXPECT_TRUE(allocator.Owns(p));
            // Asks about the last byte, so sizes in the table have to be at least 1.
            EXPECT_TRUE(allocator.Owns(static_cast<uint8_t*>(p) + size - 1))
                << "the whole request is in a block";
            // Writes the whole request, so that memory shorter than promised would be overrun
            // here.
            std::memset(p, 0xAB, size);
        }
        EXPECT_EQ(allocator.GetBlockCount(), c.blocks);
        EXPECT_EQ(allocator.GetLastBlockCapacity(), c.lastCapacity);
    }
}

TEST(AnimationRuntimeChainedAllocator, RequestsFollowEachOtherAndLaterReservationsTakeAtLeastTheBlockSize)
{
    ChainedAllocator allocator;
    auto* a = static_cast<uint8_t*>(allocator.Allocate(3, 1));
    auto* b = static_cast<uint8_t*>(allocator.Allocate(8, 8));
    // A request of 0 bytes returns the current end of the used memory, directly behind b.
    EXPECT_EQ(allocator.Allocate(0, 1), b + 8);
    EXPECT_GE(b, a + 3);
    // Alignment to 8 adds at most 7 bytes of padding after the 3 of a.
    EXPECT_LT(b, a + 3 + 8);
    // Unlike the first reservation of a chain, which may be as small as 100, one that follows
    // another block is raised to 4096.
    ASSERT_TRUE(allocator.ReserveBlock(10));
    EXPECT_EQ(allocator.GetBlockCount(), 2u);
    EXPECT_EQ(allocator.GetLastBlockCapacity(), 4096u);
    // Deallocate keeps the memory; Release frees it all and the chain starts over.
    allocator.Deallocate(a);
    EXPECT_TRUE(allocator.Owns(a));
    allocator.Release();
    EXPECT_EQ(allocator.GetBlockCount(), 0u);
    // Only the address is looked up; the memory behind it is gone.
    EXPECT_FALSE(allocator.Owns(a));
    EXPECT_NE(allocator.Allocate(16, 16), nullptr);
    EXPECT_EQ(allocator.GetBlockCount(), 1u);
}

// Sizes whose block would overflow answer null and leave the chain usable; bad alignments are refused.
TEST(AnimationRuntimeChainedAllocator, ImpossibleRequestsAnswerNull)
{
    ChainedAllocator allocator;
    // Adding 15 bytes of padding to this size would wrap around to a small number. The next
    // request needs no padding and has to be refused as well.
    EXPECT_EQ(allocator.Allocate(SIZE_MAX - 8, 16), nullptr);
    EXPECT_EQ(allocator.Allocate(SIZE_MAX - 20, 1), nullptr);
    // 3 is not a power of two.
    EXPECT_EQ(allocator.Allocate(8, 3), nullptr);
    EXPECT_FALSE(allocator.ReserveBlock(SIZE_MAX - 16));
    // An ordinary request after the refusals shows that they left the chain intact.
    void* p = allocator.Allocate(32, 16);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(allocator.Owns(p));
}

} // namespace
