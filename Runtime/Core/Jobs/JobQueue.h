#pragma once

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Jobs/JobGroup.h"
#include "Runtime/Core/Jobs/JobSemaphore.h"

#include <atomic>
#include <cstdint>

class Thread;

// One (function, user data) pair of ScheduleJobsConcurrent.
struct JobInfo
{
    JobFunc function;
    void* userData;
};

// A pool of worker threads running groups of jobs. Scheduling and waiting
// may happen on any thread and take no locks; a group may depend on one other
// group and runs only after it completed. Waiting helps: the waiting thread
// runs queued jobs instead of sleeping, so a queue without workers still runs
// everything that is waited for. Idle workers sleep on a JobSemaphore.
//
// The Schedule calls first wait for the fence they are given when it is not
// empty, then store the new group's fence in it.
class JobQueue
{
public:
    enum QuitMode : int32_t
    {
        kRunning = 0,
        kQuitNow = 1,      // workers stop after their current job
        kQuitWhenIdle = 2, // workers stop once no work is left
    };

    // Worker i runs with processor mask 1 << ((processor + i) mod 32) when
    // processor is not negative, else on any processor. Names are the
    // caller's and must outlive the queue.
    JobQueue(uint32_t workerCount, int32_t processor, const char* queueName, const char* threadName);
    // Shuts down with kQuitNow unless Shutdown already ran.
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    // Stops and joins the workers, runs the remaining main-thread groups (and
    // with kQuitWhenIdle all remaining work) on the calling thread. Once.
    void Shutdown(int32_t quitMode);

    uint32_t GetWorkerCount() const { return m_WorkerCount; }
    const char* GetName() const { return m_QueueName; }
    void SetThreadPriority(int32_t priority);

    void ScheduleJob(JobFence& fence, JobFunc function, void* userData, uint32_t flags = kJobScheduleNormal);
    // An empty dependency means none beyond the root group.
    void ScheduleJobDepends(JobFence& fence, JobFunc function, void* userData, const JobFence& dependsOn,
                            uint32_t flags = kJobScheduleNormal);
    // One group with one job per pair; a count of 0 leaves the fence as it was.
    void ScheduleJobsConcurrent(JobFence& fence, const JobInfo* jobs, uint32_t count,
                                uint32_t flags = kJobScheduleNormal);
    // function(userData, i) for i in [0, count), then combine(userData) once after the last.
    void ScheduleJobForEach(JobFence& fence, JobForEachFunc function, void* userData, uint32_t count,
                            JobFunc combine, uint32_t flags = kJobScheduleNormal);
    void ScheduleJobForEachDepends(JobFence& fence, JobForEachFunc function, void* userData, uint32_t count,
                                   const JobFence& dependsOn, JobFunc combine,
                                   uint32_t flags = kJobScheduleNormal);

    // Waits until the fence is done, running jobs meanwhile, then empties it.
    void SyncFence(JobFence& fence);
    // True for an empty fence and for one whose group use has completed.
    static bool IsFenceDone(const JobFence& fence);

    // Runs one ready job or starts one queued group here; true when it did something.
    bool ExecuteOneJob();
    // Runs one group of the main-thread queue, if any; true when it did.
    bool RunMainThreadGroup();

    // For batch dispatching: the fence that stands for "no dependency", a
    // one-job group (held, as if queued) and the submission of a chain of
    // held group records in one queue operation.
    JobFence GetRootFence() const { return JobFence{m_RootGroup, m_RootFenceTag}; }
    // Null when out of memory. The group is not queued until EnqueueHeldGroups.
    JobGroup* CreateHeldSingleJobGroup(JobFunc function, void* userData, const JobFence& dependsOn,
                                       uint32_t flags, JobFence& fence);
    void EnqueueHeldGroups(AtomicNode* firstRecord, AtomicNode* lastRecord, uint32_t jobCount);

private:
    JobGroup* CreateGroup(uint32_t jobCount, const JobFence& dependsOn, uint32_t flags, JobFunc combine);
    JobFence ScheduleGroup(JobGroup* group, uint32_t type);
    int TryStartGroup(JobGroup* group, JobNode* first, uint64_t tag, uint32_t decrement);
    void AttachToDependency(JobGroup* group, JobNode* first, JobNode* last);
    bool ExecuteJob(JobNode* job, uint32_t decrement);
    void CompleteDependency(JobGroup* group);
    bool RunOneReadyJob();
    bool TryDequeueGroup();
    void StartDequeuedGroup(AtomicNode* record);
    void StartDequeuedGroupDeferred();
    void WaitForFence(JobGroup* group, uint32_t fenceTag, bool helpMainThreadQueue);
    void WaitWhileRunning(JobGroup* group, uint32_t fenceTag, bool helpMainThreadQueue);
    void DropHeldBit(JobGroup* group);
    void WakeWorkers(uint32_t jobCount);
    bool HasRealDependency(const JobGroup* group) const;
    void RunInline(JobFunc function, JobForEachFunc forEach, void* userData, uint32_t count, JobFunc combine,
                   const JobFence& dependsOn);
    void WorkerLoop();
    static void* WorkerEntry(void* queue);
    void DrainQueue(AtomicQueue* queue);

    AtomicStack* m_ReadyStack;
    AtomicQueue* m_GroupQueue;
    AtomicQueue* m_MainThreadQueue;
    JobGroup* m_RootGroup;
    uint32_t m_RootFenceTag;
    uint32_t m_WorkerCount;
    Thread* m_Threads;
    JobSemaphore m_Semaphore;
    std::atomic<int32_t> m_QuitMode;
    const char* m_QueueName;
    const char* m_ThreadName;
    bool m_Valid;
    bool m_ShutDown;
};
