#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Jobs/JobSemaphore.h"
#include "Runtime/Core/Jobs/JobSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

TEST(JobRanges, JobCountFollowsWorkersItemsAndCap)
{
    struct Case
    {
        uint32_t workers;
        uint64_t items;
        uint64_t minimum;
        uint32_t expected;
    };
    const Case cases[] = {
        {3, 1000, 256, 4}, {3, 10, 256, 1}, {0, 1000, 256, 1},    {0, 0, 0, 1},      {3, 0, 256, 0},
        {3, 1000, 0, 0},   {1, 1000, 1, 4}, {14, 1000000, 1, 16}, {3, 1024, 256, 4}, {3, 1025, 256, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalculateJobCountForWorkers(c.workers, c.items, c.minimum), c.expected)
            << c.workers << " workers, " << c.items << " items, minimum " << c.minimum;
}

TEST(JobRanges, EngineWorkersAreOneFewerThanProcessorsUpTo128)
{
    EXPECT_EQ(CalculateEngineWorkerCount(4), 3u);
    EXPECT_EQ(CalculateEngineWorkerCount(1), 0u);
    EXPECT_EQ(CalculateEngineWorkerCount(0), 0u);
    EXPECT_EQ(CalculateEngineWorkerCount(500), 128u);
}

TEST(JobRanges, SplitGivesEqualRangesAndTheRestLast)
{
    BlockRange ranges[kMaxJobsPerSplit];
    ASSERT_EQ(SplitIntoBlockRangesForJobCount(ranges, 10, 4), 4u);
    const uint64_t expected[4][2] = {{0, 3}, {3, 3}, {6, 3}, {9, 1}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(ranges[i].startIndex, expected[i][0]);
        EXPECT_EQ(ranges[i].itemCount, expected[i][1]);
        EXPECT_EQ(ranges[i].rangeCount, 4u);
    }
    EXPECT_EQ(SplitIntoBlockRangesForJobCount(ranges, 0, 4), 0u);
    // Fewer ranges than jobs when the per-job size leaves nothing for the last.
    EXPECT_EQ(SplitIntoBlockRangesForJobCount(ranges, 9, 4), 3u);
    // A job count of 0 (a minimum of 0) still covers every item.
    ASSERT_EQ(SplitIntoBlockRangesForJobCount(ranges, 7, 0), 1u);
    EXPECT_EQ(ranges[0].itemCount, 7u);
}

TEST(JobRanges, PackerSplitsRequestsAtBatchCapacity)
{
    ItemRangePacker packer(10);
    dynamic_array<ItemRange> ranges;
    dynamic_array<uint32_t> owners;

    PackedRanges first = PackItemRanges(packer, 7, ranges, owners);
    EXPECT_EQ(first.firstRange, 0u);
    EXPECT_EQ(first.rangeCount, 1u);
    PackedRanges second = PackItemRanges(packer, 25, ranges, owners);
    EXPECT_EQ(second.firstRange, 1u);
    EXPECT_EQ(second.rangeCount, 4u);
    PackedRanges empty = PackItemRanges(packer, 0, ranges, owners);
    EXPECT_EQ(empty.rangeCount, 0u);

    const uint32_t expected[5][2] = {{0, 7}, {0, 3}, {3, 10}, {13, 10}, {23, 2}};
    ASSERT_EQ(ranges.size(), 5u);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(ranges[i].startIndex, expected[i][0]) << i;
        EXPECT_EQ(ranges[i].itemCount, expected[i][1]) << i;
    }
    const uint32_t expectedOwners[5] = {0, 1, 1, 1, 1};
    ASSERT_EQ(owners.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(owners[i], expectedOwners[i]) << i;
    ASSERT_EQ(packer.batches.size(), 4u);
    EXPECT_EQ(packer.batches[0].firstRange, 0u);
    EXPECT_EQ(packer.batches[0].rangeCount, 2u);
    EXPECT_EQ(packer.batches[3].firstRange, 4u);
    EXPECT_EQ(packer.itemsInBatch, 2u);
    EXPECT_EQ(packer.requestCount, 3u);
}

TEST(JobSemaphore, NeverStoresMoreWakeUpsThanWorkers)
{
    JobSemaphore semaphore(2);
    semaphore.Signal(5);
    EXPECT_EQ(semaphore.GetCount(), 2);
    semaphore.Wait();
    semaphore.Wait();
    EXPECT_EQ(semaphore.GetCount(), 0);

    JobSemaphore none(0);
    none.Signal(3);
    EXPECT_EQ(none.GetCount(), 0);
}

// A burst wakes two sleepers itself; the others must be woken by those.
TEST(JobSemaphore, WakesEverySleeperOfABurstThroughTheWokenOnes)
{
    constexpr int32_t kSleepers = 6;
    JobSemaphore semaphore(kSleepers);
    std::atomic<int32_t> woken{0};
    std::vector<std::thread> threads;
    for (int32_t i = 0; i < kSleepers; ++i)
        threads.emplace_back(
            [&]
            {
                semaphore.Wait();
                woken.fetch_add(1);
            });
    while (semaphore.GetCount() != -kSleepers)
        std::this_thread::yield();
    semaphore.Signal(kSleepers);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (woken.load() < kSleepers && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(woken.load(), kSleepers);
    // Whoever was left asleep, one by one, so the threads can be joined.
    while (woken.load() < kSleepers)
    {
        semaphore.Signal();
        std::this_thread::yield();
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(semaphore.GetCount(), 0);
    EXPECT_EQ(semaphore.GetRelayedCount(), 0);
}
