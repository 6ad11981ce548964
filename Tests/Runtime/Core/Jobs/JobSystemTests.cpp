#include "JobTestSupport.h"

#include "Runtime/Core/Jobs/BackgroundJobQueue.h"
#include "Runtime/Core/Jobs/ClaimedForEach.h"
#include "Runtime/Core/Jobs/CombinedJobFence.h"
#include "Runtime/Core/Jobs/JobBatchDispatcher.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Jobs/JobSystem.h"

#include "Platform/ProcessorCount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
using namespace JobTestSupport;

// Sums a range of values per job, as callers of SplitIntoBlockRanges do.
struct RangeSum
{
    const uint32_t* values;
    BlockRange ranges[kMaxJobsPerSplit];
    uint64_t sums[kMaxJobsPerSplit];
    uint64_t total;
    static void Job(void* data, uint32_t index)
    {
        RangeSum* self = static_cast<RangeSum*>(data);
        uint64_t sum = 0;
        const BlockRange& range = self->ranges[index];
        for (uint64_t i = range.startIndex; i < range.startIndex + range.itemCount; ++i)
            sum += self->values[i];
        self->sums[index] = sum;
    }
    static void Combine(void* data)
    {
        RangeSum* self = static_cast<RangeSum*>(data);
        self->total = 0;
        for (uint32_t i = 0; i < self->ranges[0].rangeCount; ++i)
            self->total += self->sums[i];
    }
};
} // namespace

class JobSystemThreaded : public testing::Test
{
protected:
    void SetUp() override { CreateJobQueue(); }
    void TearDown() override { DestroyJobQueue(); }
};

TEST_F(JobSystemThreaded, EngineQueueHasOneWorkerFewerThanProcessors)
{
    EXPECT_EQ(GetJobQueueThreadCount(), CalculateEngineWorkerCount(GetProcessorCount()));
    EXPECT_STREQ(GetJobQueue()->GetName(), "Orvel Job System");
}

TEST_F(JobSystemThreaded, ForEachOverSplitRangesCoversEveryItem)
{
    std::vector<uint32_t> values(100003);
    uint64_t expected = 0;
    for (uint32_t i = 0; i < values.size(); ++i)
        expected += values[i] = i * 7 + 1;
    RangeSum data{};
    data.values = values.data();
    uint32_t count = SplitIntoBlockRanges(data.ranges, values.size(), 1000);
    ASSERT_EQ(count, CalculateJobCount(values.size(), 1000));
    JobFence fence;
    ScheduleJobForEach(fence, &RangeSum::Job, &data, count, &RangeSum::Combine);
    SyncFence(fence);
    EXPECT_EQ(data.total, expected);
}

TEST_F(JobSystemThreaded, BatchDispatcherKicksAtItsLimit)
{
    std::atomic<uint32_t> counter{0};
    std::vector<JobFence> fences(64);
    {
        JobBatchDispatcher dispatcher(kJobScheduleNormal, 64);
        for (int i = 0; i < 63; ++i)
            dispatcher.ScheduleJobDepends(fences[i], &Increment, &counter);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(counter.load(), 0u) << "nothing is queued before the limit";
        EXPECT_EQ(dispatcher.GetPendingJobCount(), 63);
        dispatcher.ScheduleJobDepends(fences[63], &Increment, &counter);
        EXPECT_EQ(dispatcher.GetPendingJobCount(), 0);
        EXPECT_TRUE(WaitFor([&] { return counter.load() == 64u; }));
    }
    for (JobFence& fence : fences)
        SyncFence(fence);
}

TEST_F(JobSystemThreaded, UnlimitedBatchWaitsForKickOrDestruction)
{
    std::atomic<uint32_t> counter{0};
    JobFence first, second, dependent;
    {
        JobBatchDispatcher dispatcher(kJobScheduleNormal, JobBatchDispatcher::kUnlimited);
        dispatcher.ScheduleJobDepends(first, &Increment, &counter);
        dispatcher.ScheduleJobDepends(second, &Increment, &counter);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(counter.load(), 0u);
        dispatcher.KickJobs();
        EXPECT_TRUE(WaitFor([&] { return counter.load() == 2u; }));
        dispatcher.ScheduleJobDepends(dependent, &Increment, &counter, second);
        EXPECT_EQ(dispatcher.GetPendingJobCount(), 1);
    }
    EXPECT_TRUE(WaitFor([&] { return counter.load() == 3u; })) << "the destructor kicks what is pending";
    SyncFence(first);
    SyncFence(second);
    SyncFence(dependent);
}

TEST_F(JobSystemThreaded, CombinedFenceIsDoneWhenEveryGroupIs)
{
    std::atomic<uint32_t> counter{0};
    auto item = [](void* c, uint32_t) { Increment(c); };
    CombinedJobFence combined;
    combined.Begin(2);
    JobFence before;
    ScheduleJob(before, &Increment, &counter);
    combined.AddJobForEachDepends(item, &counter, 10, before, nullptr);
    combined.AddJobForEachDepends(item, &counter, 20, JobFence(), nullptr);
    combined.AddJobForEachDepends(item, &counter, 5, JobFence(), nullptr); // beyond the capacity
    combined.Schedule();
    SyncFence(combined.GetFence());
    EXPECT_EQ(counter.load(), 36u);

    // Begin waits for the previous combined fence.
    combined.Begin(1);
    combined.AddJobForEachDepends(item, &counter, 3, JobFence(), nullptr);
    combined.Schedule();
    combined.Begin(1);
    EXPECT_EQ(counter.load(), 39u);
}

// Counts each index's runs; the order of first runs, for the one-thread case.
struct ClaimCounts
{
    std::vector<std::atomic<uint32_t>> runs;
    std::vector<uint32_t> order;
    explicit ClaimCounts(size_t count) : runs(count) {}
    static void Job(void* data, uint32_t index)
    {
        auto& self = *static_cast<ClaimCounts*>(data);
        self.runs[index].fetch_add(1);
    }
    static void OrderedJob(void* data, uint32_t index)
    {
        Job(data, index);
        static_cast<ClaimCounts*>(data)->order.push_back(index);
    }
};

TEST_F(JobSystemThreaded, ClaimedForEachRunsEveryIndexOnce)
{
    // Fewer, as many and more indices than threads; the record is reused as callers do frame after frame.
    ClaimedForEach work;
    for (uint32_t count : {1u, GetJobQueueThreadCount() + 1, 5000u})
    {
        SCOPED_TRACE(count);
        ClaimCounts counts(count);
        JobFence fence;
        ScheduleClaimedForEach(fence, work, &ClaimCounts::Job, &counts, count);
        SyncFence(fence);
        for (uint32_t i = 0; i < count; ++i)
            ASSERT_EQ(counts.runs[i].load(), 1u) << i;
    }
    JobFence fence;
    ScheduleClaimedForEach(fence, work, &ClaimCounts::Job, nullptr, 0);
    EXPECT_TRUE(fence.IsEmpty());
}

TEST(JobSystem, ClaimedForEachWithoutEngineQueueRunsInIndexOrder)
{
    ASSERT_EQ(GetJobQueue(), nullptr);
    ClaimedForEach work;
    ClaimCounts counts(100);
    JobFence fence;
    ScheduleClaimedForEach(fence, work, &ClaimCounts::OrderedJob, &counts, 100);
    EXPECT_TRUE(fence.IsEmpty());
    ASSERT_EQ(counts.order.size(), 100u);
    for (uint32_t i = 0; i < 100; ++i)
        EXPECT_EQ(counts.order[i], i);
}

TEST(JobSystem, WithoutEngineQueueWorkRunsAtOnce)
{
    ASSERT_EQ(GetJobQueue(), nullptr);
    std::atomic<uint32_t> counter{0};
    JobFence fence;
    ScheduleJob(fence, &Increment, &counter);
    EXPECT_EQ(counter.load(), 1u);
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_EQ(CalculateJobCount(1000, 1), 1u);
    EXPECT_FALSE(ExecuteOneJobQueueJob());
}

class BackgroundJobQueueThreaded : public testing::Test
{
protected:
    // The queue is created on first use; each test brings it back after an
    // earlier destruction (one of them destroys it) and shuts it down again.
    void SetUp() override { GetBackgroundWorkerQueue().Initialize(); }
    void TearDown() override { DestroyBackgroundWorkerQueue(); }
};

TEST_F(BackgroundJobQueueThreaded, RunsJobsOnLowestPriorityWorkers)
{
    BackgroundJobQueue& background = GetBackgroundWorkerQueue();
    ASSERT_TRUE(background.IsInitialized());
    EXPECT_EQ(background.GetQueue()->GetWorkerCount(), static_cast<uint32_t>(GetProcessorCount()));
    EXPECT_STREQ(background.GetQueue()->GetName(), "Background Workers");

    std::atomic<uint32_t> counter{0};
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(ScheduleBackgroundJob(&Increment, &counter));
    EXPECT_TRUE(WaitFor([&] { return counter.load() == 100u; }));
}

TEST_F(BackgroundJobQueueThreaded, CallbacksRunOnTheMainThreadInOrder)
{
    struct Log
    {
        std::vector<int> entries;
        int next = 0;
    };
    static Log log;
    log = Log();
    RunQueuedMainThreadCallbacks(); // empty: nothing happens

    struct Work
    {
        std::atomic<uint32_t> queued{0};
        static void Run(void* work)
        {
            for (int i = 0; i < 3; ++i)
                GetBackgroundWorkerQueue().QueueMainThreadCallback(
                    [](void*) { log.entries.push_back(log.next++); }, nullptr);
            static_cast<Work*>(work)->queued = 1;
        }
    };
    Work work;
    ASSERT_TRUE(ScheduleBackgroundJob(&Work::Run, &work));
    ASSERT_TRUE(WaitFor([&] { return work.queued.load() == 1u; }));
    EXPECT_TRUE(log.entries.empty()) << "callbacks wait for the main thread";
    RunQueuedMainThreadCallbacks();
    EXPECT_EQ(log.entries, (std::vector<int>{0, 1, 2}));
    RunQueuedMainThreadCallbacks();
    EXPECT_EQ(log.entries.size(), 3u);
}

TEST_F(BackgroundJobQueueThreaded, NothingIsScheduledAfterDestruction)
{
    GetBackgroundWorkerQueue();
    DestroyBackgroundWorkerQueue();
    std::atomic<uint32_t> counter{0};
    EXPECT_FALSE(ScheduleBackgroundJob(&Increment, &counter));
    EXPECT_EQ(counter.load(), 0u);
}
