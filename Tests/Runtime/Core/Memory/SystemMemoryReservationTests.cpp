#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/SystemMemoryReservation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
constexpr size_t kRegion = SystemMemoryReservation::kRegionBytes;

struct Block
{
    void* p;
    size_t size;
};

// Blocks of the game-object label, every one filled with its own byte.
Block MakeBlock(size_t size, int fill)
{
    void* p = AllocateWithLabel(size, kMemBaseObject, 16, "", __LINE__);
    if (p != nullptr)
        memset(p, fill, size);
    return Block{p, size};
}

bool Holds(const Block& block, int fill)
{
    const auto* bytes = static_cast<const unsigned char*>(block.p);
    return std::all_of(bytes, bytes + block.size, [&](unsigned char b) { return b == (fill & 0xFF); });
}
} // namespace

TEST(SystemMemoryReservation, HeapBlocksComeFromItWhileInUseAndStayTheHeapsOwn)
{
    BaseAllocator* heap = GetMemoryManager().GetAllocator(kMemBaseObject);
    ASSERT_NE(heap, nullptr);
    const uint64_t usedBefore = heap->GetUsedBytes();
    const uint32_t countBefore = heap->GetAllocationCount();

    // Containers get their room first: any small block the thread asks for meanwhile is cut from it.
    std::vector<Block> blocks;
    blocks.reserve(8);
    {
        SystemMemoryReservation reservation(4 * kRegion);
        ASSERT_EQ(reservation.GetReservedBytes(), 4 * kRegion);
        SystemMemoryReservation::Use use(&reservation);
        // Every remainder of 16, the largest block the reservation cuts and the smallest it does not.
        for (size_t size : {size_t(1), size_t(15), size_t(16), size_t(17), size_t(200), size_t(4096 - 31),
                            size_t(4096 - 30), size_t(9000)})
            blocks.push_back(MakeBlock(size, int(blocks.size() + 1)));
    }
    const Block outside = MakeBlock(64, 99);

    uint64_t total = 0;
    for (size_t k = 0; k < blocks.size(); ++k)
    {
        const Block& block = blocks[k];
        ASSERT_NE(block.p, nullptr) << k;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block.p) % 16, 0u) << k;
        // The heap adds 31 bytes to each request: only requests up to 4096 bytes in all are cut.
        EXPECT_EQ(SystemMemoryReservation::Owns(block.p),
                  block.size + 31 <= SystemMemoryReservation::kLargestBlock)
            << block.size;
        EXPECT_TRUE(heap->Owns(block.p)) << k;
        EXPECT_EQ(GetMemoryManager().FindOwner(block.p), heap) << k;
        EXPECT_EQ(heap->GetBlockSize(block.p), block.size) << k;
        EXPECT_TRUE(Holds(block, int(k + 1))) << "overlapping blocks: " << k;
        total += block.size;
    }
    EXPECT_FALSE(SystemMemoryReservation::Owns(outside.p)) << "no reservation in use";
    EXPECT_EQ(heap->GetUsedBytes(), usedBefore + total + 64);
    EXPECT_EQ(heap->GetAllocationCount(), countBefore + blocks.size() + 1);

    for (const Block& block : blocks)
        FreeWithLabel(block.p, kMemBaseObject);
    FreeWithLabel(outside.p, kMemBaseObject);
    EXPECT_EQ(heap->GetUsedBytes(), usedBefore);
    EXPECT_EQ(heap->GetAllocationCount(), countBefore);
}

TEST(SystemMemoryReservation, RegionsGoBackWhenUnreachedOrTheirLastBlockIsFreed)
{
    const size_t before = SystemMemoryReservation::GetClaimedBytes();
    std::vector<Block> first;
    first.reserve(100);
    Block second{};
    {
        SystemMemoryReservation reservation(3 * kRegion);
        ASSERT_EQ(SystemMemoryReservation::GetClaimedBytes(), before + 3 * kRegion);
        SystemMemoryReservation::Use use(&reservation);
        for (int k = 0; k < 10; ++k)
            first.push_back(MakeBlock(100, k));
        // Freed while the reservation may still cut from the region: the region stays.
        FreeWithLabel(first.back().p, kMemBaseObject);
        first.pop_back();
        EXPECT_EQ(SystemMemoryReservation::GetClaimedBytes(), before + 3 * kRegion);
        // Fill the first region so that the next block opens the second.
        while (reservation.GetCutBytes() + 1024 <= kRegion)
            first.push_back(MakeBlock(1024 - 16 - 31, int(first.size())));
        second = MakeBlock(1024 - 16 - 31, 7);
        ASSERT_TRUE(SystemMemoryReservation::Owns(second.p));
    }
    // The third region was never reached.
    EXPECT_EQ(SystemMemoryReservation::GetClaimedBytes(), before + 2 * kRegion);
    FreeWithLabel(second.p, kMemBaseObject);
    EXPECT_EQ(SystemMemoryReservation::GetClaimedBytes(), before + kRegion);
    for (size_t k = 0; k + 1 < first.size(); ++k)
        FreeWithLabel(first[k].p, kMemBaseObject);
    EXPECT_EQ(SystemMemoryReservation::GetClaimedBytes(), before + kRegion);
    // A block moved out by a reallocation counts as freed.
    void* moved = ReallocateWithLabel(first.back().p, 5000, 16, kMemBaseObject, kAllocateOptionNone, "", 0);
    ASSERT_NE(moved, nullptr);
    EXPECT_FALSE(SystemMemoryReservation::Owns(moved));
    EXPECT_TRUE(Holds(Block{moved, first.back().size}, int(first.size() - 1)));
    EXPECT_EQ(SystemMemoryReservation::GetClaimedBytes(), before);
    FreeWithLabel(moved, kMemBaseObject);
}

// Free regions stay backed as far as the largest reservation made since memory was last returned (between a
// floor and a cap); returning gives back everything beyond the floor and never a region still in use.
TEST(SystemMemoryReservation, FreeRegionsStayBackedUpToTheLargestReservationUntilReturned)
{
    constexpr size_t kFloor = size_t(64) << 20;
    constexpr size_t kCap = size_t(1) << 30;
    SystemMemoryReservation::ReturnKeptMemory();
    const size_t claimedBefore = SystemMemoryReservation::GetClaimedBytes();
    ASSERT_LE(SystemMemoryReservation::GetKeptBytes(), kFloor);
    Block live{};
    {
        SystemMemoryReservation holder(kRegion);
        SystemMemoryReservation::Use use(&holder);
        live = MakeBlock(1000, 0x5A);
        ASSERT_TRUE(SystemMemoryReservation::Owns(live.p));
    }
    // A reservation as large as the floor ends with exactly the floor kept, whatever was kept before.
    {
        SystemMemoryReservation floor(kFloor);
    }
    ASSERT_EQ(SystemMemoryReservation::GetKeptBytes(), kFloor);
    struct Case
    {
        const char* name;
        size_t reserved;
        size_t kept;
    };
    const Case cases[] = {
        {"below the floor", kFloor / 2, kFloor},
        {"above the floor", kFloor + 100 * kRegion, kFloor + 100 * kRegion},
        {"above the cap", 2 * kCap, kCap},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Never cut from: every region of it is free again when it ends.
        {
            SystemMemoryReservation reservation(c.reserved);
            ASSERT_EQ(reservation.GetReservedBytes(), c.reserved);
        }
        EXPECT_EQ(SystemMemoryReservation::GetKeptBytes(), c.kept);
        SystemMemoryReservation::ReturnKeptMemory();
        EXPECT_EQ(SystemMemoryReservation::GetKeptBytes(), std::min(c.kept, kFloor));
        EXPECT_EQ(SystemMemoryReservation::GetClaimedBytes(), claimedBefore + kRegion);
        EXPECT_TRUE(Holds(live, 0x5A));
    }
    // The memory manager gives it back with the rest of the memory it keeps.
    {
        SystemMemoryReservation reservation(2 * kFloor);
    }
    EXPECT_EQ(SystemMemoryReservation::GetKeptBytes(), 2 * kFloor);
    GetMemoryManager().ReturnFreedMemory();
    EXPECT_EQ(SystemMemoryReservation::GetKeptBytes(), kFloor);
    FreeWithLabel(live.p, kMemBaseObject);
    EXPECT_EQ(SystemMemoryReservation::GetClaimedBytes(), claimedBefore);
}

TEST(SystemMemoryReservation, RequestsBeyondItFallThroughToTheSystemHeap)
{
    const size_t before = SystemMemoryReservation::GetClaimedBytes();
    std::vector<void*> blocks;
    blocks.reserve(1000);
    size_t fromReservation = 0;
    {
        SystemMemoryReservation reservation(kRegion);
        SystemMemoryReservation::Use use(&reservation);
        for (int k = 0; k < 1000; ++k)
        {
            blocks.push_back(AllocateWithLabel(200, kMemBaseObject, 16, "", __LINE__));
            ASSERT_NE(blocks.back(), nullptr);
            fromReservation += SystemMemoryReservation::Owns(blocks.back()) ? 1 : 0;
        }
        EXPECT_EQ(fromReservation, kRegion / 256) << "every block 200 + 31 bytes, rounded up, and the prefix";
    }
    for (void* p : blocks)
        FreeWithLabel(p, kMemBaseObject);
    EXPECT_EQ(SystemMemoryReservation::GetClaimedBytes(), before);
    SystemMemoryReservation none(0);
    EXPECT_EQ(none.GetReservedBytes(), 0u);
    SystemMemoryReservation::Use use(&none);
    void* p = AllocateWithLabel(32, kMemBaseObject, 16, "", __LINE__);
    EXPECT_FALSE(SystemMemoryReservation::Owns(p));
    FreeWithLabel(p, kMemBaseObject);
}

TEST(SystemMemoryReservationThreaded, BlocksCutOnOneThreadAreFreedOnAnotherWhileItCuts)
{
    const size_t before = SystemMemoryReservation::GetClaimedBytes();
    constexpr int kBlocks = 20000;
    std::mutex lock;
    std::vector<Block> handed;
    std::atomic<bool> done{false};
    std::thread cutter(
        [&]
        {
            GetMemoryManager().AttachThread(0);
            {
                SystemMemoryReservation reservation(kBlocks * 160);
                SystemMemoryReservation::Use use(&reservation);
                for (int k = 0; k < kBlocks; ++k)
                {
                    Block block = MakeBlock(size_t(16 + k % 97), k);
                    std::lock_guard<std::mutex> guard(lock);
                    handed.push_back(block);
                }
            }
            done = true;
            GetMemoryManager().DetachThread();
        });
    int freed = 0;
    int corrupted = 0;
    for (;;)
    {
        const bool finished = done.load();
        std::vector<Block> taken;
        {
            std::lock_guard<std::mutex> guard(lock);
            taken.swap(handed);
        }
        for (const Block& block : taken)
        {
            corrupted += Holds(block, freed) ? 0 : 1;
            FreeWithLabel(block.p, kMemBaseObject);
            ++freed;
        }
        if (finished && taken.empty())
            break;
    }
    cutter.join();
    EXPECT_EQ(freed, kBlocks);
    EXPECT_EQ(corrupted, 0);
    EXPECT_EQ(SystemMemoryReservation::GetClaimedBytes(), before);
}
