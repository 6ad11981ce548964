// Job system and ring stream buffer throughput.
//
// ForEach scaling runs on queues of 0..N workers (N = processors - 1); the
// thread that waits for the fence helps, so "workers + 1" threads run jobs.
// Speed-ups are against the queue without workers (the caller alone).
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Streams/RingStreamBuffer.h"

#include "Platform/ProcessorCount.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <time.h>

namespace
{
// Measures what a JobQueue costs with jobs that do nothing, how two loop kernels speed up as
// workers are added, and how fast bytes cross a RingStreamBuffer between two threads. Each job
// benchmark builds its own queue or pool from the worker count in its first argument, schedules
// work in the timed loop and waits for it before the next iteration. The ring benchmarks start a
// writer thread per iteration, read on the calling thread and join the writer, so both ends have
// handled the same bytes before the ring is used again. CondVarPool and the plain memcpy loop give
// figures to compare with.
void EmptyJob(void*)
{
}
void EmptyForEachJob(void*, uint32_t)
{
}

uint32_t AllWorkers()
{
    return CalculateEngineWorkerCount(GetProcessorCount());
}

void EmptySingleJobGroups(benchmark::State& state)
{
    JobQueue queue(static_cast<uint32_t>(state.range(0)), -1, "Bench Jobs", "Worker Thread");
    const int kBatch = 1000;
    std::vector<JobFence> fences(kBatch);
    for (auto _ : state)
    {
        // All 1000 jobs are scheduled before the first wait, each with its own fence, so this
        // measures throughput over many pending groups and not a single round trip.
        for (JobFence& fence : fences)
            queue.ScheduleJob(fence, &EmptyJob, nullptr);
        for (JobFence& fence : fences)
            queue.SyncFence(fence);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// The peer of EmptySingleJobGroups: a plain pool of threads taking jobs from
// one list under a mutex, woken by a condition variable.
class CondVarPool
{
public:
    explicit CondVarPool(int workers)
    {
        for (int i = 0; i < workers; ++i)
            m_Threads.emplace_back([this] { Run(); });
    }
    ~CondVarPool()
    {
        {
            // The flag is set under the mutex so that a worker cannot test its wait condition,
            // miss the change and then sleep through the notification. Workers leave as soon as
            // they see the flag, even with jobs still queued, so callers must wait for their jobs
            // before destroying the pool.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Quit = true;
        }
        m_Wake.notify_all();
        for (std::thread& t : m_Threads)
            t.join();
    }
    void Schedule(std::atomic<bool>* done)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Jobs.push_back(done);
        }
        // Notifying after the lock is released keeps the woken worker from blocking at once on a
        // mutex this thread still holds.
        m_Wake.notify_one();
    }
    // The waiting thread runs queued jobs too, as the job queue's waits do.
    void Wait(std::atomic<bool>* done)
    {
        // Jobs are taken from the front, so the one run here may belong to another flag; the loop
        // goes on until the caller's own flag is set. With an empty list it spins, since a worker
        // may still be about to store the flag. In a pool without workers these waits run every
        // job.
        while (!done->load(std::memory_order_acquire))
        {
            std::atomic<bool>* job = nullptr;
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                if (!m_Jobs.empty())
                {
                    job = m_Jobs.front();
                    m_Jobs.pop_front();
                }
            }
            if (job != nullptr)
                job->store(true, std::memory_order_release);
        }
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            m_Wake.wait(lock, [this] { return m_Quit || !m_Jobs.empty(); });
            if (m_Quit)
                return;
            // The wait returns with the mutex held and the list not empty, so front() is valid.
            // The lock is dropped while the job runs, letting other threads schedule and take
            // jobs, and is taken again because the next wait needs it held.
            std::atomic<bool>* job = m_Jobs.front();
            m_Jobs.pop_front();
            lock.unlock();
            job->store(true, std::memory_order_release);
            lock.lock();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    // A job is just the flag to set. The pool does not own the flags, so they must outlive the
    // jobs that point to them.
    std::deque<std::atomic<bool>*> m_Jobs;
    std::vector<std::thread> m_Threads;
    bool m_Quit = false;
};

void CondVarPoolSingleJobs(benchmark::State& state)
{
    CondVarPool pool(int(state.range(0)));
    const int kBatch = 1000;
    std::vector<std::atomic<bool>> done(kBatch);
    for (auto _ : state)
    {
        for (std::atomic<bool>& d : done)
        {
            // The flags are still true from the previous iteration; without this reset Wait would
            // return at once and leave jobs queued. Relaxed order is enough because Schedule then
            // takes the mutex, which makes the store visible to the thread that takes the job.
            d.store(false, std::memory_order_relaxed);
            pool.Schedule(&d);
        }
        for (std::atomic<bool>& d : done)
            pool.Wait(&d);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void EmptyForEachJobs(benchmark::State& state)
{
    JobQueue queue(static_cast<uint32_t>(state.range(0)), -1, "Bench Jobs", "Worker Thread");
    const uint32_t kJobs = 10000;
    for (auto _ : state)
    {
        JobFence fence;
        queue.ScheduleJobForEach(fence, &EmptyForEachJob, nullptr, kJobs, nullptr);
        queue.SyncFence(fence);
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}

// One empty job scheduled and waited for: the round trip a caller pays.
void FenceLatency(benchmark::State& state)
{
    JobQueue queue(static_cast<uint32_t>(state.range(0)), -1, "Bench Jobs", "Worker Thread");
    uint32_t type = static_cast<uint32_t>(state.range(1));
    for (auto _ : state)
    {
        JobFence fence;
        queue.ScheduleJob(fence, &EmptyJob, nullptr, type);
        queue.SyncFence(fence);
    }
}

// Latency until a worker has run a job the caller does not help with.
void WorkerWakeLatency(benchmark::State& state)
{
    JobQueue queue(static_cast<uint32_t>(state.range(0)), -1, "Bench Jobs", "Worker Thread");
    for (auto _ : state)
    {
        JobFence fence;
        queue.ScheduleJob(fence, &EmptyJob, nullptr, kJobScheduleStartNow);
        // Polling and yielding instead of calling SyncFence leaves the job to a worker, so the
        // loop depends on the queue having one.
        while (!JobQueue::IsFenceDone(fence))
            std::this_thread::yield();
    }
}

double ProcessCpuSeconds()
{
    timespec now{};
    // This clock adds up the processor time of all threads in the process, so two threads busy for
    // a full second add 2.0.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Processor time that N workers use in the second of wall time after a burst
// of jobs (the main thread sleeps meanwhile): "cpu_s" per iteration.
void IdleWorkersCpuTime(benchmark::State& state)
{
    JobQueue queue(static_cast<uint32_t>(state.range(0)), -1, "Bench Jobs", "Worker Thread");
    double cpu = 0.0;
    for (auto _ : state)
    {
        JobFence fence;
        queue.ScheduleJobForEach(fence, &EmptyForEachJob, nullptr, 1000, nullptr);
        // The burst must be finished before the first clock reading, so that the difference holds
        // what the workers use once they have run out of jobs. A result of 1.0 would mean one
        // processor kept busy for the whole second.
        queue.SyncFence(fence);
        const double before = ProcessCpuSeconds();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        cpu += ProcessCpuSeconds() - before;
    }
    state.counters["cpu_s"] = cpu / double(state.iterations());
}

// The data shared by all jobs of one ForEach. Job number index handles itemsPerJob items from
// index * itemsPerJob on: with 25600 items per job, job 2 covers 51200 up to but not including
// 76800. The ranges do not overlap, so the jobs write to output without locks.
struct Kernel
{
    float* input;
    float* output;
    uint32_t itemsPerJob;
    uint32_t rounds;
    static void MemoryBound(void* data, uint32_t index)
    {
        Kernel* k = static_cast<Kernel*>(data);
        uint64_t begin = uint64_t(index) * k->itemsPerJob;
        for (uint64_t i = begin; i < begin + k->itemsPerJob; ++i)
            k->output[i] = k->input[i] * 1.5f + k->output[i];
    }
    static void ComputeBound(void* data, uint32_t index)
    {
        Kernel* k = static_cast<Kernel*>(data);
        uint64_t begin = uint64_t(index) * k->itemsPerJob;
        for (uint64_t i = begin; i < begin + k->itemsPerJob; ++i)
        {
            float x = k->input[i];
            // Each round needs the result of the one before, so the work per item grows with
            // rounds while the memory touched stays the same. Starting from input again gives each
            // pass the same work.
            for (uint32_t r = 0; r < k->rounds; ++r)
                x = std::sqrt(x * x + 1.0f) * 0.5f + 0.25f;
            k->output[i] = x;
        }
    }
};

void ForEachScaling(benchmark::State& state, bool computeBound)
{
    uint32_t workers = static_cast<uint32_t>(state.range(0));
    JobQueue queue(workers, -1, "Bench Jobs", "Worker Thread");
    const uint32_t kJobs = 480;
    // 96 MB per pass streams through memory; the compute kernel stays in cache.
    const uint32_t items = computeBound ? kJobs * 256 : kJobs * 25600;
    std::vector<float> input(items, 1.0f), output(items, 0.0f);
    // The jobs get a pointer to this local and to the vectors' storage, which is valid because
    // each pass waits for its fence before the function can return.
    Kernel kernel{input.data(), output.data(), items / kJobs, computeBound ? 400u : 0u};
    JobForEachFunc function = computeBound ? &Kernel::ComputeBound : &Kernel::MemoryBound;
    for (auto _ : state)
    {
        JobFence fence;
        queue.ScheduleJobForEach(fence, function, &kernel, kJobs, nullptr);
        queue.SyncFence(fence);
    }
    benchmark::DoNotOptimize(output[items - 1]);
    state.counters["threads"] = workers + 1;
    // Three floats are counted per item: input read, output read and output written. With
    // 12,288,000 items that is 147,456,000 bytes per pass.
    if (!computeBound)
        state.SetBytesProcessed(state.iterations() * int64_t(items) * 3 * sizeof(float));
}

void ForEachMemoryBound(benchmark::State& state)
{
    ForEachScaling(state, false);
}

void ForEachComputeBound(benchmark::State& state)
{
    ForEachScaling(state, true);
}

void ScalingArgs(benchmark::internal::Benchmark* b)
{
    uint32_t n = AllWorkers();
    // Only counts below the full one are added here, so the full count is not registered twice:
    // with 7 workers in all, the arguments are 0, 1, 3 and 7.
    for (uint32_t w : {0u, 1u, 3u, 7u})
        if (w < n)
            b->Arg(w);
    b->Arg(n);
    // By default the library goes by the processor time of the calling thread, which leaves out
    // work done on the workers; wall time includes it.
    b->UseRealTime();
}

void AllWorkerArgs(benchmark::internal::Benchmark* b)
{
    b->Arg(0)->Arg(3)->Arg(AllWorkers())->UseRealTime();
}

constexpr uint32_t kRingBytes = 1u << 20;
constexpr uint32_t kStreamBytes = 64u << 20;
constexpr uint32_t kChunk = 4096;

// 64 MB in 4 KB chunks from a writer thread to the reader, copied in and out.
void RingBufferTwoThreads(benchmark::State& state)
{
    std::vector<uint8_t> source(kStreamBytes, 0x5A), destination(kStreamBytes);
    RingStreamBuffer ring;
    ring.Create(RingStreamBuffer::kModeThreaded, kRingBytes);
    for (auto _ : state)
    {
        std::thread writer(
            [&]
            {
                for (uint32_t offset = 0; offset < kStreamBytes; offset += kChunk)
                {
                    // The ring holds 256 chunks and a pass sends 16384, so the writer depends on
                    // the reader releasing space. The chunk is copied in before it is submitted,
                    // since submitting hands it to the reader.
                    std::memcpy(ring.WriteArrayType<uint8_t>(kChunk, 64), source.data() + offset, kChunk);
                    ring.WriteSubmitData();
                }
            });
        for (uint32_t offset = 0; offset < kStreamBytes; offset += kChunk)
        {
            // Size and alignment must match the writer's call for both ends to stay at the same
            // position. The copy comes before the release, after which the writer may overwrite
            // the space.
            std::memcpy(destination.data() + offset, ring.ReadArrayType<uint8_t>(kChunk, 64), kChunk);
            ring.ReadReleaseData();
        }
        writer.join();
    }
    benchmark::DoNotOptimize(destination[kStreamBytes - 1]);
    state.SetBytesProcessed(state.iterations() * int64_t(kStreamBytes));
}

// The same bytes through the streaming calls (size, chunks, markers).
void RingBufferStreaming(benchmark::State& state)
{
    std::vector<uint8_t> source(kStreamBytes, 0x5A), destination(kStreamBytes);
    RingStreamBuffer ring;
    ring.Create(RingStreamBuffer::kModeThreaded, kRingBytes);
    const uint32_t kBlock = 256u << 10;
    for (auto _ : state)
    {
        std::thread writer(
            [&]
            {
                // Both sides move 256 blocks of 256 KB per pass, and each block is a quarter of
                // the ring.
                for (uint32_t offset = 0; offset < kStreamBytes; offset += kBlock)
                    ring.WriteStreamingData(source.data() + offset, kBlock);
            });
        for (uint32_t offset = 0; offset < kStreamBytes; offset += kBlock)
            ring.ReadStreamingData(destination.data() + offset, kBlock);
        writer.join();
    }
    benchmark::DoNotOptimize(destination[kStreamBytes - 1]);
    state.SetBytesProcessed(state.iterations() * int64_t(kStreamBytes));
}

// 8-byte values, submitted and released every 64 values.
void RingBufferSmallValues(benchmark::State& state)
{
    const uint32_t kValues = 4u << 20;
    RingStreamBuffer ring;
    ring.Create(RingStreamBuffer::kModeThreaded, kRingBytes);
    uint64_t sum = 0;
    for (auto _ : state)
    {
        std::thread writer(
            [&]
            {
                for (uint32_t i = 0; i < kValues; ++i)
                {
                    ring.WriteValueType<uint64_t>(i);
                    // The test is true at i = 63, 127 and so on, so 512 bytes are handed over at a
                    // time and the cost of a submit is spread over 64 values. The reader releases
                    // at the same indexes.
                    if ((i & 63) == 63)
                        ring.WriteSubmitData();
                }
                // Submits a last group of fewer than 64 values. The present 4,194,304 values
                // divide evenly by 64, so it matters only if kValues changes.
                ring.WriteSubmitData();
            });
        for (uint32_t i = 0; i < kValues; ++i)
        {
            sum += *ring.ReadValueType<uint64_t>();
            if ((i & 63) == 63)
                ring.ReadReleaseData();
        }
        ring.ReadReleaseData();
        writer.join();
    }
    benchmark::DoNotOptimize(sum);
    state.SetBytesProcessed(state.iterations() * int64_t(kValues) * 8);
    state.SetItemsProcessed(state.iterations() * int64_t(kValues));
}

// The baseline: one thread copying the same bytes in the same chunks.
void MemcpySameBytes(benchmark::State& state)
{
    std::vector<uint8_t> source(kStreamBytes, 0x5A), destination(kStreamBytes);
    for (auto _ : state)
    {
        for (uint32_t offset = 0; offset < kStreamBytes; offset += kChunk)
            std::memcpy(destination.data() + offset, source.data() + offset, kChunk);
        // Makes the compiler treat the copied bytes as used, so it cannot drop copies that nothing
        // reads.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kStreamBytes));
}
} // namespace

BENCHMARK(EmptySingleJobGroups)->Apply(AllWorkerArgs);
BENCHMARK(CondVarPoolSingleJobs)->Apply(AllWorkerArgs);
BENCHMARK(EmptyForEachJobs)->Apply(AllWorkerArgs);
BENCHMARK(IdleWorkersCpuTime)->Arg(1)->Arg(3)->Arg(AllWorkers())->Arg(32)->Iterations(3)->UseRealTime();
// Three worker counts times two schedule types give six runs; the second argument reaches
// ScheduleJob as its type.
BENCHMARK(FenceLatency)
    ->ArgsProduct({{0, 3, static_cast<int64_t>(AllWorkers())}, {kJobScheduleNormal, kJobScheduleStartNow}})
    ->UseRealTime();
BENCHMARK(WorkerWakeLatency)->Arg(1)->Arg(3)->Arg(AllWorkers())->UseRealTime();
BENCHMARK(ForEachMemoryBound)->Apply(ScalingArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(ForEachComputeBound)->Apply(ScalingArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(RingBufferTwoThreads)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(RingBufferStreaming)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(RingBufferSmallValues)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MemcpySameBytes)->Unit(benchmark::kMillisecond);
