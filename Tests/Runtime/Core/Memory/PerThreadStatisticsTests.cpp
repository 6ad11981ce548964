/*
 * Checks the byte and block counters of heaps whose use is counted per thread, and which addresses
 * come back after a free. Running totals have to be exact across ended threads and destroyed
 * heaps, whereas the peak is only sampled. The tests therefore control when a reading happens:
 * reading a heap takes a sample, and a peak read after the frees can show only what was sampled
 * earlier. Two further tests send temporary and unusual requests through the memory manager's
 * labels.
 */
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/OrvelDefaultAllocator.h"
#include "Runtime/Core/Memory/PerThreadStatistics.h"
#include "Runtime/Core/Memory/StackAllocator.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{
using StatisticsHeap = OrvelDefaultAllocator<LowLevelAllocator>;
constexpr uint64_t kStep = PerThreadStatistics::kPeakSampleStep;
} // namespace

TEST(PerThreadStatistics, PeakLagsTheTruePeakByLessThanOneSampleStep)
{
    auto heap = std::make_unique<StatisticsHeap>("TEST");
    std::vector<void*> blocks;
    for (int i = 0; i < 1000; ++i)
        blocks.push_back(heap->Allocate(1000, 16)); // never read while growing
    // The frees come before the first read, because a read at full use would record the exact peak
    // and hide the lag. The true peak is 1000 * 1000 = 1,000,000 bytes, so the result must lie
    // above 1,000,000 - kStep and not exceed 1,000,000.
    for (void* p : blocks)
        heap->Deallocate(p);
    EXPECT_LE(heap->GetPeakUsedBytes(), 1000u * 1000);
    EXPECT_GT(heap->GetPeakUsedBytes(), 1000u * 1000 - kStep);

    // After a fall the next sample is due one step above the low point, so a
    // second, higher rise is seen as well.
    blocks.clear();
    for (int i = 0; i < 1500; ++i)
        blocks.push_back(heap->Allocate(1000, 16));
    for (void* p : blocks)
        heap->Deallocate(p);
    EXPECT_GT(heap->GetPeakUsedBytes(), 1500u * 1000 - kStep);
    EXPECT_EQ(heap->GetUsedBytes(), 0u);
}

TEST(PerThreadStatistics, EveryReadAndFrameMaintenanceSampleThePeak)
{
    auto heap = std::make_unique<StatisticsHeap>("TEST");
    void* first = heap->Allocate(100, 16);
    void* second = heap->Allocate(200, 16); // below the next sample point
    // Use is 100 + 200 = 300 here; the call has to record that before second is freed, as the
    // later read finds only 100 in use.
    heap->FrameMaintenance(false);
    heap->Deallocate(second);
    EXPECT_EQ(heap->GetPeakUsedBytes(), 300u);
    void* third = heap->Allocate(250, 16);
    // This read is what records 100 + 250 = 350 as the peak. Each of the two live blocks reserves
    // 31 bytes beyond its request, giving 350 + 62 = 412.
    EXPECT_EQ(heap->GetReservedBytes(), 350u + 2 * 31);
    heap->Deallocate(third);
    heap->Deallocate(first);
    EXPECT_EQ(heap->GetPeakUsedBytes(), 350u);
}

TEST(PerThreadStatistics, HeapsBeyondTheCounterSlotsShareExactCounters)
{
    std::vector<std::unique_ptr<StatisticsHeap>> heaps;
    std::vector<void*> blocks;
    // Eight heaps more than there are slots. Each holds one block of a different size, 64 bytes
    // for heap 0 and 69 for heap 5, so bytes counted for another heap would show.
    for (int i = 0; i < PerThreadStatistics::kMaxInstances + 8; ++i)
    {
        heaps.push_back(std::make_unique<StatisticsHeap>("TEST"));
        blocks.push_back(heaps.back()->Allocate(64 + size_t(i), 16));
    }
    for (size_t i = 0; i < heaps.size(); ++i)
    {
        EXPECT_EQ(heaps[i]->GetUsedBytes(), 64 + i) << i;
        EXPECT_EQ(heaps[i]->GetAllocationCount(), 1u) << i;
        EXPECT_EQ(heaps[i]->GetPeakUsedBytes(), 64 + i) << i;
        heaps[i]->Deallocate(blocks[i]);
        EXPECT_EQ(heaps[i]->GetAllocationCount(), 0u) << i;
    }
    // A slot freed by a destroyed heap starts from zero for the next one.
    heaps.clear();
    auto fresh = std::make_unique<StatisticsHeap>("TEST");
    EXPECT_EQ(fresh->GetUsedBytes(), 0u);
    EXPECT_EQ(fresh->GetPeakUsedBytes(), 0u);
}

TEST(PerThreadStatisticsThreaded, CountsOfEndedThreadsStayInTheTotals)
{
    auto heap = std::make_unique<StatisticsHeap>("TEST");
    std::vector<void*> kept[4];
    for (int round = 0; round < 2; ++round)
    {
        // Each thread keeps some blocks and frees blocks kept by the last
        // round's threads, which have ended: their counters are reused.
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back(
                [&, t]
                {
                    // Empty in round 0; in round 1 it holds the 25 blocks kept by the ended thread
                    // with the same t. kept[t] needs no lock: one thread per round uses it, and
                    // the join separates the rounds.
                    std::vector<void*> previous = std::move(kept[t]);
                    for (void* p : previous)
                        heap->Deallocate(p);
                    kept[t].clear();
                    for (int i = 0; i < 100; ++i)
                    {
                        void* p = heap->Allocate(32, 16);
                        if (i % 4 == 0)
                            kept[t].push_back(p);
                        else
                            heap->Deallocate(p);
                    }
                });
        for (std::thread& t : threads)
            t.join();
        // i = 0, 4, ... 96 keeps 25 blocks per thread. Round 1 frees 25 and keeps 25 more, so both
        // rounds end at 100 blocks and 3200 bytes.
        EXPECT_EQ(heap->GetAllocationCount(), 4u * 25) << round;
        EXPECT_EQ(heap->GetUsedBytes(), 4u * 25 * 32) << round;
    }
    for (auto& blocks : kept)
        for (void* p : blocks)
            heap->Deallocate(p);
    EXPECT_EQ(heap->GetAllocationCount(), 0u);
    EXPECT_EQ(heap->GetUsedBytes(), 0u);
}

TEST(MemoryManagerFastPaths, TemporaryBlocksFreedOutOfOrderAreReclaimedByTheFullPath)
{
    StackAllocator* stack = GetMemoryManager().GetThreadTempAllocator()->GetThreadAllocator();
    ASSERT_NE(stack, nullptr);
    // The thread may already hold temporary blocks, so the checks are relative to these starting
    // values.
    uint32_t count = stack->GetAllocationCount();
    uint64_t used = stack->GetUsedBytes();
    void* a = ORVEL_MALLOC(kMemTempAlloc, 100);
    void* b = ORVEL_MALLOC(kMemTempAlloc, 50);
    ASSERT_TRUE(stack->Owns(a) && stack->Owns(b));
    EXPECT_EQ(stack->GetAllocationCount(), count + 2);
    EXPECT_EQ(stack->GetUsedBytes(), used + 150);
    EXPECT_GE(stack->GetPeakUsedBytes(), used + 150);
    ORVEL_FREE(kMemTempAlloc, a); // not the top: only marked
    EXPECT_EQ(stack->GetUsedBytes(), used + 50);
    ORVEL_FREE(kMemTempAlloc, b); // the top over a freed block: both reclaimed
    EXPECT_EQ(stack->GetAllocationCount(), count);
    // Getting a's address back shows that the top of the stack fell below both blocks, not just
    // below b.
    void* again = ORVEL_MALLOC(kMemTempAlloc, 100);
    EXPECT_EQ(again, a);
    ORVEL_FREE(kMemTempAlloc, again);
}

TEST(MemoryManagerFastPaths, UnusualRequestsTakeTheFullPath)
{
    // Zero sizes, alignments above 16 and two further labels; even a zero-size request must return
    // an aligned, non-null block that the label's allocator owns.
    struct Case
    {
        int32_t label;
        size_t size;
        size_t alignment;
    } cases[] = {{kMemTempAlloc, 0, 16}, {kMemTempAlloc, 40, 64},    {kMemDefault, 0, 16},
                 {kMemDefault, 40, 128}, {kMemTempOverflow, 40, 16}, {kMemNewDelete, 40, 16}};
    for (const Case& c : cases)
    {
        BaseAllocator* allocator = GetMemoryManager().GetAllocator(c.label);
        char* p = static_cast<char*>(ORVEL_MALLOC_ALIGNED(c.label, c.size, c.alignment));
        ASSERT_NE(p, nullptr) << c.label << " " << c.size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.alignment, 0u);
        EXPECT_TRUE(allocator->Owns(p)) << c.label;
        ORVEL_FREE(c.label, p);
    }
}

TEST(PerThreadStatistics, AHeapGoingClearsOnlyItsOwnCountersAndCache)
{
    // Heaps made one after the other hold neighbouring counters of the thread.
    auto before = std::make_unique<StatisticsHeap>("TEST");
    auto going = std::make_unique<StatisticsHeap>("TEST");
    auto after = std::make_unique<StatisticsHeap>("TEST");
    StatisticsHeap* kept[] = {before.get(), after.get()};
    void* live[2];
    void* cached[2];
    for (int i = 0; i < 2; ++i)
    {
        live[i] = kept[i]->Allocate(100 + size_t(i), 16);
        // Freeing this block leaves it cached for its heap; the same address must come back after
        // going is destroyed.
        cached[i] = kept[i]->Allocate(48, 16);
        kept[i]->Deallocate(cached[i]);
    }
    void* left = going->Allocate(500, 16);
    going->Deallocate(going->Allocate(48, 16));
    going->Deallocate(left);
    // going has no live blocks left, but it has used its counters and freed blocks, so its
    // destruction has something to clear right between its neighbours' counters.
    going.reset();

    auto fresh = std::make_unique<StatisticsHeap>("TEST"); // takes the freed slot
    EXPECT_EQ(fresh->GetUsedBytes(), 0u);
    EXPECT_EQ(fresh->GetAllocationCount(), 0u);
    EXPECT_EQ(fresh->GetPeakUsedBytes(), 0u);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(kept[i]->GetUsedBytes(), 100u + i) << i;
        EXPECT_EQ(kept[i]->GetAllocationCount(), 1u) << i;
        void* again = kept[i]->Allocate(48, 16);
        EXPECT_EQ(again, cached[i]) << i;
        kept[i]->Deallocate(again);
        kept[i]->Deallocate(live[i]);
        EXPECT_EQ(kept[i]->GetUsedBytes(), 0u) << i;
    }
}

TEST(PerThreadStatisticsThreaded, OnePassSamplesEachPeakAsSamplingThemOneByOne)
{
    // Heaps in slots, and one past them with shared counters.
    std::vector<std::unique_ptr<StatisticsHeap>> heaps;
    while (heaps.size() < PerThreadStatistics::kMaxInstances + 1)
        heaps.push_back(std::make_unique<StatisticsHeap>("TEST"));
    StatisticsHeap* chosen[] = {heaps[0].get(), heaps[1].get(), heaps[2].get(), heaps.back().get()};
    std::vector<void*> blocks[4];
    // Each thread's first block samples; the rest stay below its next sample point.
    const auto allocate = [&](size_t size)
    {
        // For heap h the other thread adds 3 * 300 * (h + 1) bytes and this one 3 * 100 * (h + 1),
        // so the last heap reaches 3 * 400 * 4 = 4800.
        for (int h = 0; h < 4; ++h)
            for (int i = 0; i < 3; ++i)
                blocks[h].push_back(chosen[h]->Allocate(size * size_t(h + 1), 16));
    };
    std::thread other([&] { allocate(300); });
    other.join();
    allocate(100);
    const PerThreadStatistics* statistics[4];
    for (int h = 0; h < 4; ++h)
        statistics[h] = &chosen[h]->GetStatistics();
    // The pass must run while the blocks are live: the peak is read only after the frees, when use
    // is back to 0.
    PerThreadStatistics::SamplePeaks(statistics, 4);
    for (int h = 0; h < 4; ++h)
    {
        for (void* p : blocks[h])
            chosen[h]->Deallocate(p);
        EXPECT_EQ(chosen[h]->GetPeakUsedBytes(), 3u * 400 * (h + 1)) << h;
        EXPECT_EQ(chosen[h]->GetUsedBytes(), 0u) << h;
    }
}
