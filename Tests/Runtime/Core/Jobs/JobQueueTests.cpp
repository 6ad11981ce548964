/*
 * Takes JobQueue through scheduling, dependencies, waiting, main-thread jobs, shutdown and idling.
 * Most tests run three times on a fresh queue, with no workers, with three, and with as many as
 * the engine picks for this machine, so they must hold both when the waiting thread does the work
 * and when workers compete for it. Jobs report through atomics that live on the test's stack, so
 * the work has to be finished before the test returns. Two tests at the end build queues of their
 * own, to measure idle processor time and to go through several lives of the shared pools.
 */
#include "JobTestSupport.h"

#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"

#include "Platform/ProcessorCount.h"
#include "Runtime/Core/Threads/Thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <time.h>

namespace
{
using namespace JobTestSupport;

#if defined(ORVEL_TSAN)
// Divides the job count of the many-threads test: 2000 jobs per thread become 500 in this build.
constexpr uint32_t kStressScale = 4;
#else
constexpr uint32_t kStressScale = 1;
#endif

// A job that blocks its thread until the test opens the gate.
struct Gate
{
    std::atomic<bool> open{false};
    // Tells the test that the job now occupies a thread, which a successful schedule call alone
    // does not show.
    std::atomic<bool> entered{false};
    static void Pass(void* gate)
    {
        Gate* self = static_cast<Gate*>(gate);
        self->entered = true;
        while (!self->open)
            std::this_thread::yield();
    }
};

// Jobs of a chain check that they run in the order they were scheduled in.
struct Sequence
{
    std::atomic<uint32_t> next{0};
    std::atomic<uint32_t> outOfOrder{0};
};

// One link of a chain. It expects next to hold its own index and then moves it on, so step 5
// passes only after step 4 has finished. The separate load and store are enough, because a correct
// chain never has two steps running at once.
struct SequenceStep
{
    Sequence* sequence;
    uint32_t index;
    static void Run(void* step)
    {
        SequenceStep* self = static_cast<SequenceStep*>(step);
        if (self->sequence->next.load() != self->index)
            self->sequence->outOfOrder++;
        // Set from the index rather than incremented, so the check falls back into step after a
        // misplaced job instead of counting every later one as wrong.
        self->sequence->next = self->index + 1;
    }
};

struct ForEachData
{
    std::vector<std::atomic<uint32_t>> hits;
    std::atomic<uint32_t> combined{0};
    // The value of done at the moment Combine runs. It equals the item count only if no item was
    // still outstanding then.
    std::atomic<uint32_t> doneWhenCombined{0};
    std::atomic<uint32_t> done{0};
    explicit ForEachData(uint32_t count) : hits(count) {}
    static void Item(void* data, uint32_t index)
    {
        ForEachData* self = static_cast<ForEachData*>(data);
        self->hits[index]++;
        self->done++;
    }
    static void Combine(void* data)
    {
        ForEachData* self = static_cast<ForEachData*>(data);
        self->doneWhenCombined = self->done.load();
        self->combined++;
    }
};

uint32_t AllWorkers()
{
    return CalculateEngineWorkerCount(GetProcessorCount());
}
} // namespace

class JobQueueThreaded : public testing::TestWithParam<uint32_t>
{
protected:
    void SetUp() override { queue = new JobQueue(GetParam(), -1, "Test Jobs", "Worker Thread"); }
    // One test calls Shutdown() itself, so deletion must also work on a queue that has already
    // stopped.
    void TearDown() override { delete queue; }

    JobQueue* queue = nullptr;
};

TEST_P(JobQueueThreaded, StartsTheWorkersItWasAskedFor)
{
    EXPECT_EQ(queue->GetWorkerCount(), GetParam());
}

TEST_P(JobQueueThreaded, SingleJobRunsBeforeSyncReturns)
{
    std::atomic<uint32_t> counter{0};
    JobFence fence;
    queue->ScheduleJob(fence, &Increment, &counter);
    ASSERT_FALSE(fence.IsEmpty());
    // SyncFence() empties the fence it is given, so a copy is needed to ask about the finished
    // group afterwards.
    JobFence copy = fence;
    queue->SyncFence(fence);
    EXPECT_EQ(counter.load(), 1u);
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_TRUE(JobQueue::IsFenceDone(copy));
    queue->SyncFence(fence); // an empty fence returns at once
}

TEST_P(JobQueueThreaded, WithoutWorkersTheWaitingThreadRunsTheJobs)
{
    if (queue->GetWorkerCount() != 0)
        GTEST_SKIP() << "workers may take the jobs";
    struct Where
    {
        std::thread::id ranOn;
        static void Run(void* where) { static_cast<Where*>(where)->ranOn = std::this_thread::get_id(); }
    };
    Where where;
    JobFence fence;
    queue->ScheduleJob(fence, &Where::Run, &where);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(JobQueue::IsFenceDone(fence)) << "nothing runs until someone waits";
    std::thread waiter([&] { queue->SyncFence(fence); });
    // Read before join(): a joined thread no longer reports its id, and the comparison below would
    // fail.
    std::thread::id waiterId = waiter.get_id();
    waiter.join();
    EXPECT_EQ(where.ranOn, waiterId);
}

TEST_P(JobQueueThreaded, RootFenceStandsForNoDependency)
{
    JobFence root = queue->GetRootFence();
    EXPECT_TRUE(JobQueue::IsFenceDone(root));
    std::atomic<uint32_t> counter{0};
    JobFence fence;
    queue->ScheduleJobDepends(fence, &Increment, &counter, root);
    queue->SyncFence(fence);
    // Waiting on the root fence must return as well, although no job was scheduled under it.
    queue->SyncFence(root);
    EXPECT_EQ(counter.load(), 1u);
}

TEST_P(JobQueueThreaded, ForEachRunsEveryIndexOnceThenCombinesOnce)
{
    for (uint32_t count : {1u, 7u, 1000u})
    {
        ForEachData data(count);
        JobFence fence;
        queue->ScheduleJobForEach(fence, &ForEachData::Item, &data, count, &ForEachData::Combine);
        // The data ends with this loop pass, so the wait must cover the combine call and not just
        // the last item.
        queue->SyncFence(fence);
        for (uint32_t i = 0; i < count; ++i)
            ASSERT_EQ(data.hits[i].load(), 1u) << "index " << i << " of " << count;
        EXPECT_EQ(data.combined.load(), 1u);
        EXPECT_EQ(data.doneWhenCombined.load(), count) << "combine runs after the last item";
    }
    JobFence untouched;
    // The null data is never touched, because a count of zero means that no item runs.
    queue->ScheduleJobForEach(untouched, &ForEachData::Item, nullptr, 0, nullptr);
    EXPECT_TRUE(untouched.IsEmpty()) << "no jobs, no group";
}

TEST_P(JobQueueThreaded, DependencyChainRunsInOrder)
{
    for (uint32_t type : {kJobScheduleNormal, kJobScheduleStartNow})
    {
        const uint32_t kSteps = 200;
        Sequence sequence;
        // Sized in full before the loop: scheduled jobs hold pointers into the steps, and a vector
        // that grew would move them away under running jobs.
        std::vector<SequenceStep> steps(kSteps);
        std::vector<JobFence> fences(kSteps);
        for (uint32_t i = 0; i < kSteps; ++i)
        {
            steps[i] = SequenceStep{&sequence, i};
            // The first step gets an empty fence, which means it depends on nothing.
            queue->ScheduleJobDepends(fences[i], &SequenceStep::Run, &steps[i],
                                      i ? fences[i - 1] : JobFence(), type);
        }
        // Waiting for the last step is enough, since each one depends on the step before. The loop
        // below confirms that the earlier fences are done too.
        queue->SyncFence(fences[kSteps - 1]);
        EXPECT_EQ(sequence.next.load(), kSteps) << "schedule type " << type;
        EXPECT_EQ(sequence.outOfOrder.load(), 0u) << "schedule type " << type;
        for (JobFence& fence : fences)
            EXPECT_TRUE(JobQueue::IsFenceDone(fence));
    }
}

TEST_P(JobQueueThreaded, StartNowGroupWaitsForItsRunningDependency)
{
    if (queue->GetWorkerCount() == 0)
        GTEST_SKIP() << "the dependency must run on a worker while the test watches";
    Gate gate;
    JobFence dependency;
    queue->ScheduleJob(dependency, &Gate::Pass, &gate, kJobScheduleStartNow);
    ASSERT_TRUE(WaitFor([&] { return gate.entered.load(); }));

    std::atomic<uint32_t> counter{0};
    JobFence dependent;
    queue->ScheduleJobDepends(dependent, &Increment, &counter, dependency, kJobScheduleStartNow);
    // Gives a dependent that wrongly ignores its dependency time to run. A slow machine cannot
    // make this check fail, as the gate is still shut.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(counter.load(), 0u);
    EXPECT_FALSE(JobQueue::IsFenceDone(dependent));
    EXPECT_FALSE(JobQueue::IsFenceDone(dependency));

    // Must come before the wait: the dependency spins until the gate opens, so waiting first would
    // never end.
    gate.open = true;
    queue->SyncFence(dependent);
    EXPECT_EQ(counter.load(), 1u);
    EXPECT_TRUE(JobQueue::IsFenceDone(dependency));
}

TEST_P(JobQueueThreaded, ConcurrentJobsAllRunAndCountZeroKeepsTheFence)
{
    std::atomic<uint32_t> counters[8] = {};
    JobInfo jobs[8];
    for (int i = 0; i < 8; ++i)
        jobs[i] = JobInfo{&Increment, &counters[i]};
    JobFence fence;
    queue->ScheduleJobsConcurrent(fence, jobs, 8);
    JobFence kept = fence;
    // The fence must still stand for the eight jobs after this call. Were it emptied, the wait
    // below would return at once and the counters could be read too early.
    queue->ScheduleJobsConcurrent(fence, jobs, 0);
    EXPECT_EQ(fence.group, kept.group);
    EXPECT_EQ(fence.tag, kept.tag);
    queue->SyncFence(fence);
    for (auto& counter : counters)
        EXPECT_EQ(counter.load(), 1u);
}

TEST_P(JobQueueThreaded, FenceOfARecycledGroupStaysDone)
{
    std::atomic<uint32_t> counter{0};
    JobFence old;
    queue->ScheduleJob(old, &Increment, &counter);
    JobFence oldCopy = old;
    queue->SyncFence(old);
    // A worker may still hold the group's queue record for a moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));

    bool reused = false;
    std::vector<JobFence> fences(200);
    for (JobFence& fence : fences)
    {
        queue->ScheduleJob(fence, &Increment, &counter);
        // The new job may still be pending in the very group the old fence points to, so the group
        // pointer alone cannot decide whether the old fence is done. The group is read here
        // because a later SyncFence() empties the fence.
        reused = reused || fence.group == oldCopy.group;
        EXPECT_TRUE(JobQueue::IsFenceDone(oldCopy));
    }
    for (JobFence& fence : fences)
        queue->SyncFence(fence);
    // Under load a worker can hold the old group past the burst above, and a
    // worker keeps the groups it frees until it sleeps: one job at a time, with
    // a pause that lets the workers sleep, brings it back. The pause grows, as
    // a loaded or instrumented worker polls longer before it sleeps.
    uint32_t expected = 201;
    // The expected total starts at 201, for the first job and the burst of 200, and grows by one
    // with each further attempt.
    for (int attempt = 0; attempt < 2000 && !reused; ++attempt, ++expected)
    {
        // The first attempt does not pause, the second waits 0.5 ms, and from attempt 20 on the
        // pause stays at 10 ms.
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(500 * std::min(attempt, 20)));
        JobFence fence;
        queue->ScheduleJob(fence, &Increment, &counter);
        reused = fence.group == oldCopy.group;
        EXPECT_TRUE(JobQueue::IsFenceDone(oldCopy));
        queue->SyncFence(fence);
    }
    EXPECT_TRUE(reused) << "groups come back from the pool";
    EXPECT_TRUE(JobQueue::IsFenceDone(oldCopy));
    EXPECT_EQ(counter.load(), expected);
}

TEST_P(JobQueueThreaded, MainThreadGroupRunsOnlyOnTheMainThread)
{
    struct Probe
    {
        std::atomic<bool> onMainThread{false};
        std::atomic<uint32_t> runs{0};
        static void Run(void* probe)
        {
            Probe* self = static_cast<Probe*>(probe);
            // Only right if the test body itself runs on the main thread, since that is the thread
            // that calls RunMainThreadGroup() and SyncFence() below.
            self->onMainThread = Thread::CurrentThreadIsMainThread();
            self->runs++;
        }
    };
    Probe probe;
    JobFence fence;
    queue->ScheduleJob(fence, &Probe::Run, &probe, kJobScheduleMainThread);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(probe.runs.load(), 0u) << "workers leave it alone";
    // The result tells whether a group was run: true for the one waiting, then false because none
    // is left.
    EXPECT_TRUE(queue->RunMainThreadGroup());
    EXPECT_FALSE(queue->RunMainThreadGroup());
    EXPECT_EQ(probe.runs.load(), 1u);
    EXPECT_TRUE(probe.onMainThread.load());
    EXPECT_TRUE(JobQueue::IsFenceDone(fence));

    // Waiting on the main thread runs it too, and dependents wait for it.
    std::atomic<uint32_t> counter{0};
    JobFence dependent;
    queue->ScheduleJob(fence, &Probe::Run, &probe, kJobScheduleMainThread);
    queue->ScheduleJobDepends(dependent, &Increment, &counter, fence);
    // The dependent cannot start until the main-thread job has run, and this is the main thread.
    // The wait therefore has to run that job itself, or it would never return.
    queue->SyncFence(dependent);
    // The same probe served both parts of the test, so its count is now two.
    EXPECT_EQ(probe.runs.load(), 2u);
    EXPECT_EQ(counter.load(), 1u);
    EXPECT_TRUE(JobQueue::IsFenceDone(fence));
}

TEST_P(JobQueueThreaded, ManyThreadsScheduleAndWaitAtOnce)
{
    const uint32_t kThreads = 4;
    const uint32_t kJobsPerThread = 2000 / kStressScale;
    std::atomic<uint32_t> counter{0};
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < kThreads; ++t)
    {
        // The thread number is captured by value because the loop changes it while earlier threads
        // are running. The rest may be captured by reference, as the threads are joined before
        // those variables go.
        threads.emplace_back(
            [&, t]
            {
                JobFence previous;
                std::vector<JobFence> pending(16);
                for (uint32_t i = 0; i < kJobsPerThread; ++i)
                {
                    // Sixteen slots are used in turn, so job 16 meets the fence of job 0, which is
                    // still set.
                    JobFence& fence = pending[i % pending.size()];
                    // Mixes both schedule types within each chain. Thread 0 uses the start-now
                    // type for jobs 0, 3, 6 and thread 1 for jobs 2, 5, 8, so the threads do not
                    // all switch in step.
                    uint32_t type = (i + t) % 3 == 0 ? kJobScheduleStartNow : kJobScheduleNormal;
                    // SyncFence first: the slot's earlier job must be done.
                    queue->ScheduleJobDepends(fence, &Increment, &counter, previous, type);
                    previous = fence;
                }
                for (JobFence& fence : pending)
                    queue->SyncFence(fence);
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Four threads with 2000 jobs each make 8000, or 2000 in total at the reduced scale.
    EXPECT_EQ(counter.load(), kThreads * kJobsPerThread);
}

TEST_P(JobQueueThreaded, ShutdownWhenIdleFinishesQueuedWork)
{
    std::atomic<uint32_t> counter{0};
    for (int i = 0; i < 50; ++i)
    {
        JobFence fence;
        queue->ScheduleJob(fence, &Increment, &counter);
    }
    // SyncFence() is not called for any of these jobs, so this call alone has to see all 50
    // through, even on a queue without workers.
    queue->Shutdown(JobQueue::kQuitWhenIdle);
    EXPECT_EQ(counter.load(), 50u);
}

TEST_P(JobQueueThreaded, ExecuteOneJobRunsQueuedWorkOnTheCaller)
{
    std::atomic<uint32_t> counter{0};
    JobFence fence;
    queue->ScheduleJobForEach(
        fence, [](void* c, uint32_t) { Increment(c); }, &counter, 5, nullptr);
    // Workers may take some of the items, so the loop ends on the fence and not after five calls.
    // Without workers, this thread runs them all.
    while (!JobQueue::IsFenceDone(fence))
        queue->ExecuteOneJob();
    EXPECT_EQ(counter.load(), 5u);
    queue->SyncFence(fence);
}

// Nobody waits for these jobs, so only the workers can run them: whether the
// next job comes while workers still poll, as they give up polling, or once
// they all sleep, it must find a worker.
TEST_P(JobQueueThreaded, WorkersRunJobsNobodyWaitsForWhateverTheirState)
{
    if (queue->GetWorkerCount() == 0)
        GTEST_SKIP() << "without workers only a waiting thread runs jobs";
    const std::chrono::microseconds pauses[] = {std::chrono::microseconds(0), std::chrono::microseconds(5),
                                                std::chrono::microseconds(40), std::chrono::microseconds(200),
                                                std::chrono::microseconds(3000)};
    constexpr uint32_t kJobsPerPause = 40;
    std::atomic<uint32_t> counter{0};
    std::vector<JobFence> fences(kJobsPerPause);
    uint32_t scheduled = 0;
    for (std::chrono::microseconds pause : pauses)
    {
        for (JobFence& fence : fences)
        {
            queue->ScheduleJob(fence, &Increment, &counter);
            ++scheduled;
            std::this_thread::sleep_for(pause);
        }
        // The total carries over from pause to pause, from 40 after the first to 200 after the
        // last. The counter is polled instead of the fences because SyncFence() may run jobs on
        // this thread, which would hide a worker that failed to wake.
        ASSERT_TRUE(WaitFor([&] { return counter.load() == scheduled; }))
            << counter.load() << " of " << scheduled << " jobs ran with pauses of " << pause.count() << " us";
    }
    for (JobFence& fence : fences)
        queue->SyncFence(fence);
}

// A worker busy with a long job no longer counts as looking for work: a job
// scheduled meanwhile gets another worker rather than waiting behind it.
TEST_P(JobQueueThreaded, AJobScheduledWhileAnotherRunsGetsAWorkerOfItsOwn)
{
    if (queue->GetWorkerCount() < 2)
        GTEST_SKIP() << "needs two workers";
    struct Pair
    {
        std::atomic<bool> firstStarted{false};
        std::atomic<bool> secondRan{false};
        std::atomic<bool> firstSawSecond{false};
    } pair;
    JobFence first;
    JobFence second;
    queue->ScheduleJob(
        first,
        [](void* data)
        {
            auto* p = static_cast<Pair*>(data);
            p->firstStarted.store(true);
            // Keeps this worker occupied, so the second job can only run elsewhere. The stored
            // result tells whether the flag was seen while the first job was still running.
            p->firstSawSecond.store(WaitFor([p] { return p->secondRan.load(); }));
        },
        &pair);
    ASSERT_TRUE(WaitFor([&] { return pair.firstStarted.load(); }));
    queue->ScheduleJob(
        second, [](void* data) { static_cast<Pair*>(data)->secondRan.store(true); }, &pair);
    // Not waiting on the fences: the caller would run the second job itself.
    EXPECT_TRUE(WaitFor([&] { return pair.secondRan.load(); }));
    // Both jobs use the pair on this stack frame, so they must have finished before the test
    // returns.
    queue->SyncFence(first);
    queue->SyncFence(second);
    EXPECT_TRUE(pair.firstSawSecond.load());
}

INSTANTIATE_TEST_SUITE_P(Workers, JobQueueThreaded, testing::Values(0u, 3u, AllWorkers()),
                         // Named by role: the machine decides how many "all" is.
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             // Names must be unique within the suite. If the machine's count came
                             // to 3, names made from the number would clash.
                             return info.index == 0   ? "NoWorkers"
                                    : info.index == 1 ? "ThreeWorkers"
                                                      : "AllWorkers";
                         });

namespace
{
// Adds up the time of all threads in the process, so a worker that keeps polling shows up
// whichever one it is. Seconds and nanoseconds are joined into one number: 2 s and 500,000,000 ns
// give 2.5.
double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}
} // namespace

// Workers with nothing left to do go to sleep: an idle spell costs (almost) no
// processor time, however many workers there are.
TEST(JobQueueIdleThreaded, IdleWorkersSleep)
{
    JobQueue queue(32, -1, "Test Jobs", "Worker Thread");
    std::atomic<uint32_t> counter{0};
    JobFence fence;
    queue.ScheduleJobForEach(
        fence, [](void* c, uint32_t) { Increment(c); }, &counter, 64, nullptr);
    queue.SyncFence(fence);

    // Measured from the end of the work: workers must not keep each other
    // polling once the queue is empty.
    const double before = ProcessCpuSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const double idle = ProcessCpuSeconds() - before;
    // A single worker polling throughout would use about 0.3 s on a free core, so the limit
    // catches even one that stays awake.
    EXPECT_LT(idle, 0.1) << "32 idle workers used " << idle << " s of processor time in 0.3 s";
    EXPECT_EQ(counter.load(), 64u);
}

// The free groups and nodes a thread keeps for itself belong to one life of
// the shared pools: once the last queue freed them, a new queue must not hand
// them out again.
TEST(JobQueuePools, AQueueMadeAfterThePoolsWereFreedRunsOnFreshNodes)
{
    for (int life = 0; life < 3; ++life)
    {
        // With no workers, this thread schedules and runs everything, so whatever it kept from one
        // life is at hand in the next. The queue is destroyed at the end of each pass, which ends
        // that life.
        JobQueue queue(0, -1, "Test Jobs", "Worker Thread");
        std::atomic<uint32_t> counter{0};
        std::vector<JobFence> fences(100);
        for (JobFence& fence : fences)
            queue.ScheduleJob(fence, &Increment, &counter);
        for (JobFence& fence : fences)
            queue.SyncFence(fence);
        JobFence forEach;
        queue.ScheduleJobForEach(
            forEach, [](void* c, uint32_t) { Increment(c); }, &counter, 50, nullptr);
        queue.SyncFence(forEach);
        // The 100 single jobs and the 50 items make 150. A node handed out twice could lose or
        // repeat some of them.
        EXPECT_EQ(counter.load(), 150u) << "life " << life;
    }
}
