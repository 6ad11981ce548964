/*
 * Holds the one engine queue behind an atomic pointer and forwards scheduling, syncing and
 * stepping to it, or does the work on the calling thread when the pointer is null. Each call loads
 * the pointer afresh and holds no lock or reference on the queue, so destruction must not overlap
 * with calls that are still using it.
 */
#include "Runtime/Core/Jobs/JobSystem.h"

#include "Platform/ProcessorCount.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <algorithm>
#include <atomic>

namespace
{
// The release store on creation pairs with the acquire load in EngineQueue, so a thread that sees
// the pointer also sees a fully built queue.
std::atomic<JobQueue*> g_JobQueue{nullptr};

JobQueue* EngineQueue()
{
    return g_JobQueue.load(std::memory_order_acquire);
}
} // namespace

uint32_t CalculateEngineWorkerCount(int processorCount)
{
    // Clamping as int matters: 0 processors give -1 and then 0 workers, where unsigned arithmetic
    // would wrap to a huge number and end at the maximum.
    return static_cast<uint32_t>(std::clamp(processorCount - 1, 0, static_cast<int>(kMaxEngineJobWorkers)));
}

void CreateJobQueue(const char* queueName, const char* threadName)
{
    CreateJobQueueWithWorkers(CalculateEngineWorkerCount(GetProcessorCount()), queueName, threadName);
}

void CreateJobQueueWithWorkers(uint32_t workerCount, const char* queueName, const char* threadName)
{
    // A repeated call keeps the existing queue with its workers and names. The test and the store
    // are separate steps, so creation belongs to one thread at a time.
    if (EngineQueue() != nullptr)
        return;
    uint32_t workers = std::min(workerCount, kMaxEngineJobWorkers);
    g_JobQueue.store(OrvelNew<JobQueue>(kMemThread, workers, -1, queueName, threadName),
                     std::memory_order_release);
}

void DestroyJobQueue()
{
    // The pointer is cleared before the shutdown, so later calls take the path without a queue and
    // a second destroy returns at once.
    JobQueue* queue = g_JobQueue.exchange(nullptr, std::memory_order_acq_rel);
    if (queue == nullptr)
        return;
    queue->Shutdown(JobQueue::kQuitNow);
    OrvelDelete(queue, kMemThread);
}

JobQueue* GetJobQueue()
{
    return EngineQueue();
}

uint32_t GetJobQueueThreadCount()
{
    JobQueue* queue = EngineQueue();
    return queue ? queue->GetWorkerCount() : 0;
}

void ScheduleJob(JobFence& fence, JobFunc function, void* userData, uint32_t flags)
{
    ScheduleJobDepends(fence, function, userData, JobFence(), flags);
}

void ScheduleJobDepends(JobFence& fence, JobFunc function, void* userData, const JobFence& dependsOn,
                        uint32_t flags)
{
    if (JobQueue* queue = EngineQueue())
    {
        queue->ScheduleJobDepends(fence, function, userData, dependsOn, flags);
        return;
    }
    // dependsOn is not consulted here: without a queue, scheduled work has finished before its
    // scheduling call returns.
    fence.Clear();
    function(userData);
}

void ScheduleJobsConcurrent(JobFence& fence, const JobInfo* jobs, uint32_t count, uint32_t flags)
{
    if (JobQueue* queue = EngineQueue())
    {
        queue->ScheduleJobsConcurrent(fence, jobs, count, flags);
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        jobs[i].function(jobs[i].userData);
}

void ScheduleJobForEach(JobFence& fence, JobForEachFunc function, void* userData, uint32_t count,
                        JobFunc combine, uint32_t flags)
{
    ScheduleJobForEachDepends(fence, function, userData, count, JobFence(), combine, flags);
}

void ScheduleJobForEachDepends(JobFence& fence, JobForEachFunc function, void* userData, uint32_t count,
                               const JobFence& dependsOn, JobFunc combine, uint32_t flags)
{
    if (JobQueue* queue = EngineQueue())
    {
        queue->ScheduleJobForEachDepends(fence, function, userData, count, dependsOn, combine, flags);
        return;
    }
    RunJobForEachHere(fence, function, userData, count, combine);
}

void RunJobForEachHere(JobFence& fence, JobForEachFunc function, void* userData, uint32_t count,
                       JobFunc combine)
{
    // Work still pending under this fence finishes before the first index runs.
    SyncFence(fence);
    for (uint32_t i = 0; i < count; ++i)
        function(userData, i);
    if (count != 0 && combine != nullptr)
        combine(userData);
}

void SyncFence(JobFence& fence)
{
    if (JobQueue* queue = EngineQueue())
        queue->SyncFence(fence);
    else
        fence.Clear();
}

bool IsFenceDone(const JobFence& fence)
{
    // Asked of the class and not of an instance, so this works without a queue as well.
    return JobQueue::IsFenceDone(fence);
}

bool ExecuteOneJobQueueJob()
{
    JobQueue* queue = EngineQueue();
    return queue != nullptr && queue->ExecuteOneJob();
}

bool RunMainThreadJobs()
{
    JobQueue* queue = EngineQueue();
    return queue != nullptr && queue->RunMainThreadGroup();
}
