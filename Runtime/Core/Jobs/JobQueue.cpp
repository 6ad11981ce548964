/*
 * Runs groups of jobs on worker threads and on threads that wait for a fence. A group's head tag
 * carries its state: even T while its own jobs wait at the head, T + 1 while it runs and the head
 * collects jobs of dependent groups, T + 2 (the fence value) once completed. Whoever starts a
 * group takes its jobs off the head, and those it does not run go to the ready stack or to an
 * unfinished dependency. The last job to finish advances the tag and releases the collected jobs.
 * The counter holds unfinished jobs plus a held bit for a queued record; the thread that brings it
 * to zero frees the group.
 */
#include "Runtime/Core/Jobs/JobQueue.h"

#include "Runtime/Core/Jobs/CpuYield.h"
#include "Runtime/Core/Jobs/JobPools.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"

#include <algorithm>
#include <new>

namespace
{
constexpr uint32_t kDecrementJob = 1;
// Gives up one job and the queue record's hold in a single atomic step, for a thread that dequeued
// the record and runs a job itself.
constexpr uint32_t kDecrementJobAndHeld = JobGroup::kHeldBit | 1;

// Fence tags are the low 32 bits of the group's head tag.
uint32_t FenceTagOf(uint64_t headTag)
{
    // Unsigned arithmetic keeps fence - 2 and fence - 1 right across a wrap: a tag ending in
    // 0xFFFFFFFE gives fence 0, and 0 - 2 is 0xFFFFFFFE again.
    return static_cast<uint32_t>(headTag);
}

// A use is pending while its group waits with its jobs (tag fence - 2) or
// runs (fence - 1). A queue's root group never gets jobs, so its fence, which
// stands for "no dependency", counts as done.
bool IsGroupUseDone(const JobGroup* group, uint32_t fenceTag)
{
    // Example with fence 6: tag 4 with jobs at the head and tag 5 are pending, while tag 6 and the
    // later tags of a reused group are done.
    AtomicTaggedHead::Value head = group->head.Load();
    uint32_t tag = FenceTagOf(head.tag);
    return (tag != fenceTag - 2 || head.pointer == nullptr) && tag != fenceTag - 1;
}

// An odd tag means running; it turns even when ExecuteJob publishes completion.
void WaitUntilTagIsEven(const JobGroup* group)
{
    while ((group->head.GetTag() & 1) != 0)
        CpuYield();
}

// The bit in index tells which function signature the node holds: kForEachBit | 3 calls
// forEachFunction with index 3.
void CallJob(const JobNode* job)
{
    if (job->index & JobNode::kForEachBit)
        job->forEachFunction(job->userData, job->index & ~JobNode::kForEachBit);
    else
        job->function(job->userData);
}
} // namespace

JobQueue::JobQueue(uint32_t workerCount, int32_t processor, const char* queueName, const char* threadName)
    : m_ReadyStack(nullptr), m_GroupQueue(nullptr), m_MainThreadQueue(nullptr), m_RootGroup(nullptr),
      m_RootFenceTag(0), m_WorkerCount(0), m_Threads(nullptr), m_Semaphore(static_cast<int32_t>(workerCount)),
      m_QuitMode(kRunning), m_QueueName(queueName), m_ThreadName(threadName), m_Valid(false),
      m_ShutDown(false)
{
    if (!AcquireJobPools())
    {
        ORVEL_LOG_ERROR("Job queue could not be created: out of memory");
        // Nothing was acquired, so the destructor's Shutdown must return early and not release the
        // pools.
        m_ShutDown = true;
        return;
    }
    m_ReadyStack = CreateAtomicStack();
    m_GroupQueue = CreateAtomicQueue();
    m_MainThreadQueue = CreateAtomicQueue();
    m_RootGroup = AllocateJobGroup();
    m_Valid = m_ReadyStack && m_GroupQueue && m_MainThreadQueue && m_RootGroup;
    if (!m_Valid)
    {
        ORVEL_LOG_ERROR("Job queue could not be created: out of memory");
        // m_ShutDown stays false here, so the destructor still destroys what was created and gives
        // up the pools.
        return;
    }
    // The root group never runs: depending on it means depending on nothing.
    m_RootGroup->counter.store(0, std::memory_order_relaxed);
    m_RootGroup->dependency = nullptr;
    m_RootGroup->lastJob = nullptr;
    // The head stays empty and its tag never moves, so IsGroupUseDone reports this fence as done
    // at once.
    m_RootFenceTag = FenceTagOf(m_RootGroup->head.GetTag()) + 2;

    if (workerCount == 0)
        return;
    m_Threads =
        static_cast<Thread*>(ORVEL_MALLOC_ALIGNED(kMemThread, sizeof(Thread) * workerCount, alignof(Thread)));
    // The queue stays valid without workers: threads that wait on fences then run the jobs.
    if (m_Threads == nullptr)
        return;
    for (uint32_t i = 0; i < workerCount; ++i)
        new (&m_Threads[i]) Thread();
    for (uint32_t i = 0; i < workerCount; ++i)
    {
        m_Threads[i].SetName(threadName);
        // The shift wraps at 32: with processor 30, worker 0 gets bit 30 and worker 3 gets bit 33
        // % 32 = 1, mask 2.
        int32_t mask = processor < 0 ? -1 : static_cast<int32_t>(1u << ((processor + i) % 32));
        if (!m_Threads[i].Run(&JobQueue::WorkerEntry, this, 0, mask))
            break;
        // Counts only threads that really started, since Shutdown joins and destroys exactly this
        // many.
        ++m_WorkerCount;
    }
    // A refused thread ends the pool where it stands.
    for (uint32_t i = m_WorkerCount; i < workerCount; ++i)
        m_Threads[i].~Thread();
}

JobQueue::~JobQueue()
{
    Shutdown(kQuitNow);
}

void JobQueue::Shutdown(int32_t quitMode)
{
    if (m_ShutDown)
        return;
    m_ShutDown = true;
    // Stored before the signal, so that a worker woken by it finds the new mode and does not go
    // back to sleep.
    m_QuitMode.store(quitMode, std::memory_order_seq_cst);
    m_Semaphore.Signal(m_WorkerCount);
    if (m_Threads != nullptr)
    {
        // Workers use the queues and the ready stack until they exit, so all are joined before
        // anything below is taken apart.
        for (uint32_t i = 0; i < m_WorkerCount; ++i)
            m_Threads[i].WaitForExit(true);
        for (uint32_t i = 0; i < m_WorkerCount; ++i)
            m_Threads[i].~Thread();
        ORVEL_FREE(kMemThread, m_Threads);
        m_Threads = nullptr;
    }
    if (m_Valid)
    {
        while (RunMainThreadGroup())
        {
        }
        // Waiting for the queue to run dry is what quit-when-idle asks; without
        // workers the calling thread does that work.
        if (quitMode == kQuitWhenIdle)
        {
            while (ExecuteOneJob())
            {
            }
        }
        DrainQueue(m_GroupQueue);
        DrainQueue(m_MainThreadQueue);
        FreeJobGroup(m_RootGroup);
    }
    DestroyAtomicQueue(m_GroupQueue);
    DestroyAtomicQueue(m_MainThreadQueue);
    DestroyAtomicStack(m_ReadyStack);
    m_GroupQueue = m_MainThreadQueue = nullptr;
    m_ReadyStack = nullptr;
    m_Valid = false;
    // Comes last because the groups and nodes handled above belong to the pools.
    ReleaseJobPools();
}

void JobQueue::DrainQueue(AtomicQueue* queue)
{
    // Records left in a queue still hold their groups; groups whose jobs
    // never ran are freed with the pools.
    while (AtomicNode* record = queue->Dequeue())
    {
        JobGroup* group = GroupOfRecord(record);
        group->record = record;
        // Frees only a group whose jobs have all finished; otherwise the job count keeps the
        // counter above zero.
        DropHeldBit(group);
    }
}

void JobQueue::SetThreadPriority(int32_t priority)
{
    for (uint32_t i = 0; i < m_WorkerCount; ++i)
        m_Threads[i].SetPriority(priority);
}

bool JobQueue::HasRealDependency(const JobGroup* group) const
{
    // Null comes from kJobFlagNoDependency and the root group from an empty fence; both mean the
    // jobs may run at once.
    return group->dependency != nullptr && group->dependency != m_RootGroup;
}

void JobQueue::WakeWorkers(uint32_t jobCount)
{
    // More signals than workers would only cause empty wakeups: 100 jobs with 4 workers signal 4.
    m_Semaphore.Signal(std::min(jobCount, m_WorkerCount));
}

// Builds a group whose nodes are linked in job order, with the head still at an even tag. The
// nodes carry no function yet: the caller must fill them in before the group is published. Null
// means the caller has to run the work itself.
JobGroup* JobQueue::CreateGroup(uint32_t jobCount, const JobFence& dependsOn, uint32_t flags, JobFunc combine)
{
    // A count above the mask would spill into the counter bits outside the job count, such as the
    // held bit.
    if (!m_Valid || jobCount == 0 || jobCount > JobGroup::kJobCountMask)
        return nullptr;
    JobGroup* group = AllocateJobGroup();
    if (group == nullptr)
        return nullptr;
    JobNode* first = nullptr;
    JobNode* last = nullptr;
    for (uint32_t i = 0; i < jobCount; ++i)
    {
        JobNode* node = AllocateJobNode();
        if (node == nullptr)
        {
            for (JobNode* n = first; n != nullptr;)
            {
                // The link is read first because the node belongs to the pool once freed.
                JobNode* next = n->NextJob();
                FreeJobNode(n);
                n = next;
            }
            FreeJobGroup(group);
            return nullptr;
        }
        node->group = group;
        node->SetNext(nullptr);
        if (last != nullptr)
            last->SetNext(node);
        else
            first = node;
        last = node;
    }
    group->lastJob = last;
    group->counter.store(jobCount, std::memory_order_relaxed);
    group->combine = combine;
    if (!dependsOn.IsEmpty())
    {
        group->dependency = dependsOn.group;
        group->dependencyTag = dependsOn.tag;
    }
    else if (flags & kJobFlagNoDependency)
    {
        group->dependency = nullptr;
        group->dependencyTag = 0;
    }
    else
    {
        group->dependency = m_RootGroup;
        group->dependencyTag = m_RootFenceTag;
    }
    // The tag is kept, not reset: fences from earlier uses of this group stay done only because
    // the tag keeps growing.
    group->head.Set(first, group->head.GetTag());
    return group;
}

JobFence JobQueue::ScheduleGroup(JobGroup* group, uint32_t type)
{
    AtomicTaggedHead::Value head = group->head.Load();
    // Taken before the group is published; afterwards another thread may finish and recycle it,
    // and the head would describe a later use.
    JobFence fence{group, FenceTagOf(head.tag) + 2};
    uint32_t jobCount = group->counter.load(std::memory_order_relaxed);
    group->scheduleType.store(type, std::memory_order_relaxed);
    switch (type)
    {
    case kJobScheduleStartNow:
    {
        JobNode* first = static_cast<JobNode*>(head.pointer);
        // No record is queued, so there is no held bit. The tag must say running before a job can
        // execute, because completion adds one to it.
        group->head.Set(nullptr, head.tag + 1);
        if (HasRealDependency(group))
            AttachToDependency(group, first, group->lastJob);
        else
            m_ReadyStack->PushAll(first, group->lastJob);
        WakeWorkers(jobCount);
        break;
    }
    case kJobScheduleMainThread:
        // The hold is added before the record is visible, so that whoever dequeues it has a bit to
        // drop. No worker is woken, since workers do not read this queue.
        group->counter.fetch_add(JobGroup::kHeldBit, std::memory_order_acq_rel);
        m_MainThreadQueue->Enqueue(group->record);
        break;
    default:
        group->counter.fetch_add(JobGroup::kHeldBit, std::memory_order_acq_rel);
        m_GroupQueue->Enqueue(group->record);
        WakeWorkers(jobCount);
        break;
    }
    return fence;
}

// The fence is valid before the group is queued: a waiter can already start the job through the
// head, and the held bit keeps the group from being freed until its record has been queued and
// dequeued.
JobGroup* JobQueue::CreateHeldSingleJobGroup(JobFunc function, void* userData, const JobFence& dependsOn,
                                             uint32_t flags, JobFence& fence)
{
    JobGroup* group = CreateGroup(1, dependsOn, flags, nullptr);
    if (group == nullptr)
        return nullptr;
    fence = JobFence{group, FenceTagOf(group->head.GetTag()) + 2};
    JobNode* job = group->lastJob;
    job->function = function;
    job->index = 0;
    job->userData = userData;
    group->scheduleType.store(kJobScheduleNormal, std::memory_order_relaxed);
    group->counter.fetch_add(JobGroup::kHeldBit, std::memory_order_acq_rel);
    return group;
}

void JobQueue::EnqueueHeldGroups(AtomicNode* firstRecord, AtomicNode* lastRecord, uint32_t jobCount)
{
    m_GroupQueue->EnqueueAll(firstRecord, lastRecord);
    WakeWorkers(jobCount);
}

// Tries to win the start of a group. Returns 1 when its only job ran here, -1 when the first job
// ran here and the others went to the ready stack, and 0 when no job ran here, because another
// thread won or the jobs went to AttachToDependency. The caller's decrement says whether it also
// owns the record's hold.
int JobQueue::TryStartGroup(JobGroup* group, JobNode* first, uint64_t tag, uint32_t decrement)
{
    if (group->head.TakeIfUnchanged(first, tag) == first)
    {
        if (!HasRealDependency(group))
        {
            // Read before ExecuteJob returns the node to the pool. The first job is still
            // uncounted as done, which keeps the group alive through the push and the wakeup.
            JobNode* rest = first->NextJob();
            if (rest != nullptr)
            {
                m_ReadyStack->PushAll(rest, group->lastJob);
                // Workers woken for this group may have found nothing yet
                // and gone back to sleep.
                WakeWorkers(group->counter.load(std::memory_order_relaxed) & JobGroup::kJobCountMask);
            }
            ExecuteJob(first, decrement);
            return rest != nullptr ? -1 : 1;
        }
        AttachToDependency(group, first, group->lastJob);
    }
    // No job ran here to subtract the hold along with its count, so it is dropped separately.
    if (decrement & JobGroup::kHeldBit)
        DropHeldBit(group);
    return 0;
}

// The record's side of the release. With one job, counter held + 1: if the job ends first, this
// call reaches zero and frees the group; if this call is first, 1 remains and ExecuteJob frees it.
void JobQueue::DropHeldBit(JobGroup* group)
{
    // Adding the bit again carries out of the 32-bit counter and so clears it; this relies on it
    // being the top bit.
    uint32_t left =
        group->counter.fetch_add(JobGroup::kHeldBit, std::memory_order_acq_rel) + JobGroup::kHeldBit;
    if (left != 0)
        return;
    // The thread that ran the last job may still be publishing completion.
    WaitUntilTagIsEven(group);
    FreeJobGroup(group);
}

// Parks the jobs first..last on an unfinished dependency, starting it if nobody has. Example: C
// depends on B and B on A, none started. C's jobs go to B's head, the walk goes on with B's jobs,
// these go to A's head, and A's jobs reach the ready stack. Completing A then releases B, and
// completing B releases C.
void JobQueue::AttachToDependency(JobGroup* group, JobNode* first, JobNode* last)
{
    JobGroup* dependency = group->dependency;
    uint32_t fenceTag = group->dependencyTag;
    while (dependency != nullptr && dependency != m_RootGroup)
    {
        AtomicTaggedHead::Value head = dependency->head.Load();
        uint32_t tag = FenceTagOf(head.tag);
        uint64_t runningTag = head.tag;
        if (tag == fenceTag - 2)
        {
            // A main-thread group is never started here; the jobs wait for
            // it when they run.
            if (dependency->scheduleType.load(std::memory_order_relaxed) == kJobScheduleMainThread)
                break;
            AtomicNode* taken = dependency->head.TakeIfUnchanged(head.pointer, head.tag);
            // If another thread won the start, the dependency now runs under this tag, and the
            // prepend below is tried against it.
            runningTag = head.tag + 1;
            if (taken != nullptr)
            {
                // This thread started the dependency: its jobs now carry ours,
                // and the walk continues with its own dependency.
                dependency->head.PrependIfTag(first, last, runningTag);
                first = static_cast<JobNode*>(taken);
                last = dependency->lastJob;
                fenceTag = dependency->dependencyTag;
                dependency = dependency->dependency;
                continue;
            }
        }
        else if (tag != fenceTag - 1)
        {
            break; // completed
        }
        // Fails when the dependency completed in the meantime; the jobs are then free to run and
        // go to the ready stack.
        if (dependency->head.PrependIfTag(first, last, runningTag))
            return; // pushed by the thread that completes the dependency
        break;
    }
    if (first != nullptr)
        m_ReadyStack->PushAll(first, last);
}

// Usually finds the dependency done, because attached jobs are released only by its completion. It
// matters for jobs that were not attached, such as those behind a main-thread group.
void JobQueue::CompleteDependency(JobGroup* group)
{
    if (!HasRealDependency(group))
        return;
    JobGroup* dependency = group->dependency;
    uint32_t fenceTag = group->dependencyTag;
    if (IsGroupUseDone(dependency, fenceTag))
        return;
    // On the main thread the dependency may be a main-thread group that only
    // this thread can run.
    WaitForFence(dependency, fenceTag, true);
}

// Runs one job and, if it was the group's last, completes the group. Returns true in that case,
// which WaitWhileRunning uses to stop early.
bool JobQueue::ExecuteJob(JobNode* job, uint32_t decrement)
{
    JobGroup* group = job->group;
    CompleteDependency(group);
    CallJob(job);

    // Read before the count drops: the group may be recycled after that.
    JobFunc combine = group->combine;
    void* combineData = job->userData;
    // Acquire and release ordering lets the thread that finishes last see the writes of all other
    // jobs before it calls combine.
    uint32_t left = group->counter.fetch_sub(decrement, std::memory_order_acq_rel) - decrement;
    bool completed = (left & JobGroup::kJobCountMask) == 0;
    if (completed)
    {
        // Runs before the tag advances, so a fence is not done until combine has returned.
        if (combine != nullptr)
            combine(combineData);
        // Every way of starting a group marks it running (T + 1) before its
        // jobs run, so completion is always the running tag + 1.
        AtomicNode* continuations = group->head.ExchangeForTag(group->head.GetTag() + 1);
        if (continuations != nullptr)
        {
            // PushAll needs both ends of the chain, and the walk to the tail also gives the number
            // of jobs to wake workers for.
            AtomicNode* last = continuations;
            uint32_t count = 1;
            for (AtomicNode* next = last->Next(); next != nullptr; next = next->Next())
            {
                last = next;
                ++count;
            }
            m_ReadyStack->PushAll(continuations, last);
            WakeWorkers(count);
        }
        // With the held bit still set, left is not zero and DropHeldBit frees the group later.
        if (left == 0)
            FreeJobGroup(group);
    }
    FreeJobNode(job);
    return completed;
}

bool JobQueue::RunOneReadyJob()
{
    JobNode* job = static_cast<JobNode*>(m_ReadyStack->Pop());
    if (job == nullptr)
        return false;
    // Only the job is subtracted: a hold, if still set, belongs to whoever dequeues the group's
    // record.
    ExecuteJob(job, kDecrementJob);
    return true;
}

bool JobQueue::TryDequeueGroup()
{
    AtomicNode* record = m_GroupQueue->Dequeue();
    if (record == nullptr)
        return false;
    StartDequeuedGroup(record);
    // True even if the group had already been started elsewhere; taking its record off the queue
    // is progress too.
    return true;
}

void JobQueue::StartDequeuedGroup(AtomicNode* record)
{
    JobGroup* group = GroupOfRecord(record);
    group->record = record;
    // Idle workers sleep at once rather than poll while a group starts: the
    // thread starting it wakes workers itself when it hands jobs out, and
    // polling workers on a busy machine take the processor from the threads
    // that hold the work.
    AtomicTaggedHead::Value head = group->head.Load();
    // The odd-tag test matters: the head of a running group holds jobs of its dependents, which
    // must not be taken for its own.
    if (head.pointer != nullptr && (head.tag & 1) == 0)
        TryStartGroup(group, static_cast<JobNode*>(head.pointer), head.tag, kDecrementJobAndHeld);
    else
        DropHeldBit(group);
}

void JobQueue::StartDequeuedGroupDeferred()
{
    // Without workers nobody else takes records off the group queue: take one
    // per wait, start its group and leave its jobs for later waits.
    AtomicNode* record = m_GroupQueue->Dequeue();
    if (record == nullptr)
        return;
    JobGroup* group = GroupOfRecord(record);
    group->record = record;
    AtomicTaggedHead::Value head = group->head.Load();
    if (head.pointer != nullptr && (head.tag & 1) == 0 &&
        group->head.TakeIfUnchanged(head.pointer, head.tag) == head.pointer)
    {
        if (HasRealDependency(group))
            AttachToDependency(group, static_cast<JobNode*>(head.pointer), group->lastJob);
        else
            m_ReadyStack->PushAll(head.pointer, group->lastJob);
    }
    DropHeldBit(group);
}

bool JobQueue::ExecuteOneJob()
{
    if (!m_Valid)
        return false;
    // Jobs of started groups come first, so that these finish before new groups are opened.
    return RunOneReadyJob() || TryDequeueGroup();
}

bool JobQueue::RunMainThreadGroup()
{
    if (!m_Valid)
        return false;
    AtomicNode* record = m_MainThreadQueue->Dequeue();
    if (record == nullptr)
        return false;
    JobGroup* group = GroupOfRecord(record);
    group->record = record;
    // WaitForFence and AttachToDependency check scheduleType and leave main-thread groups
    // unstarted, so they are started from here. The thread is not checked; WaitWhileRunning does
    // that before it calls.
    AtomicTaggedHead::Value head = group->head.Load();
    // Marked running like any group, so that dependents can attach to it.
    if (head.pointer != nullptr && group->head.TakeIfUnchanged(head.pointer, head.tag) == head.pointer)
        ExecuteJob(static_cast<JobNode*>(head.pointer), kDecrementJobAndHeld);
    else
        DropHeldBit(group);
    return true;
}

// Helps with ready jobs until the group is done, and yields when there are none. It does not take
// from the group queue, so waiting does not open unrelated groups.
void JobQueue::WaitWhileRunning(JobGroup* group, uint32_t fenceTag, bool helpMainThreadQueue)
{
    bool onMainThread = Thread::CurrentThreadIsMainThread();
    while (!IsGroupUseDone(group, fenceTag))
    {
        if (onMainThread && helpMainThreadQueue && RunMainThreadGroup())
            continue;
        if (JobNode* job = static_cast<JobNode*>(m_ReadyStack->Pop()))
        {
            // Read now because ExecuteJob frees the node. If that job completed the awaited group,
            // the wait is over without another look at a group that may already be reused.
            JobGroup* jobGroup = job->group;
            if (ExecuteJob(job, kDecrementJob) && jobGroup == group)
                break;
            continue;
        }
        CpuYield();
    }
}

void JobQueue::WaitForFence(JobGroup* group, uint32_t fenceTag, bool helpMainThreadQueue)
{
    AtomicTaggedHead::Value head = group->head.Load();
    bool done = false;
    // The waiter starts the group itself rather than wait for its record to be dequeued. It
    // subtracts only the job, since the record may still be in the queue and its hold is dropped
    // there.
    if (FenceTagOf(head.tag) == fenceTag - 2 && head.pointer != nullptr &&
        group->scheduleType.load(std::memory_order_relaxed) != kJobScheduleMainThread)
        done = TryStartGroup(group, static_cast<JobNode*>(head.pointer), head.tag, kDecrementJob) == 1;
    if (!done)
        WaitWhileRunning(group, fenceTag, helpMainThreadQueue);
    // Example for one job without workers: the wait runs it and leaves only the held bit; the
    // record then comes off the queue here and the group returns to the pool.
    if (m_WorkerCount == 0)
        StartDequeuedGroupDeferred();
}

void JobQueue::SyncFence(JobFence& fence)
{
    if (fence.IsEmpty())
        return;
    if (!IsGroupUseDone(fence.group, fence.tag))
        WaitForFence(fence.group, fence.tag, true);
    fence.Clear();
}

// Looks only and runs nothing, so polling it on a queue without workers makes no progress by
// itself.
bool JobQueue::IsFenceDone(const JobFence& fence)
{
    return fence.IsEmpty() || IsGroupUseDone(fence.group, fence.tag);
}

void JobQueue::RunInline(JobFunc function, JobForEachFunc forEach, void* userData, uint32_t count,
                         JobFunc combine, const JobFence& dependsOn)
{
    // Out of memory for a group: the work is done here rather than dropped.
    JobFence dependency = dependsOn;
    SyncFence(dependency);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (forEach != nullptr)
            forEach(userData, i);
        else
            function(userData);
    }
    if (combine != nullptr)
        combine(userData);
}

void JobQueue::ScheduleJob(JobFence& fence, JobFunc function, void* userData, uint32_t flags)
{
    ScheduleJobDepends(fence, function, userData, JobFence(), flags);
}

void JobQueue::ScheduleJobDepends(JobFence& fence, JobFunc function, void* userData,
                                  const JobFence& dependsOn, uint32_t flags)
{
    // The old fence is finished before it is overwritten. If dependsOn is the same object, it is
    // emptied too, which is right because that work has completed by now.
    SyncFence(fence);
    JobGroup* group = CreateGroup(1, dependsOn, flags, nullptr);
    if (group == nullptr)
    {
        // The fence was emptied above and stays so, which reads as done once the inline work
        // returns.
        RunInline(function, nullptr, userData, 1, nullptr, dependsOn);
        return;
    }
    JobNode* job = group->lastJob;
    job->function = function;
    job->userData = userData;
    job->index = 0;
    // The flag is stripped because ScheduleGroup compares the value with plain schedule types;
    // left in, it would select the default case.
    fence = ScheduleGroup(group, flags & ~kJobFlagNoDependency);
}

void JobQueue::ScheduleJobsConcurrent(JobFence& fence, const JobInfo* jobs, uint32_t count, uint32_t flags)
{
    if (count == 0)
        return;
    SyncFence(fence);
    JobGroup* group = CreateGroup(count, JobFence(), flags, nullptr);
    if (group == nullptr)
    {
        for (uint32_t i = 0; i < count; ++i)
            jobs[i].function(jobs[i].userData);
        return;
    }
    const JobInfo* info = jobs;
    // The nodes are in array order, so both advance together. The pairs are copied, and the array
    // may go away after the call.
    for (JobNode* job = static_cast<JobNode*>(group->head.GetPointer()); job != nullptr;
         job = job->NextJob(), ++info)
    {
        job->function = info->function;
        job->userData = info->userData;
        job->index = 0;
    }
    fence = ScheduleGroup(group, flags & ~kJobFlagNoDependency);
}

void JobQueue::ScheduleJobForEach(JobFence& fence, JobForEachFunc function, void* userData, uint32_t count,
                                  JobFunc combine, uint32_t flags)
{
    ScheduleJobForEachDepends(fence, function, userData, count, JobFence(), combine, flags);
}

void JobQueue::ScheduleJobForEachDepends(JobFence& fence, JobForEachFunc function, void* userData,
                                         uint32_t count, const JobFence& dependsOn, JobFunc combine,
                                         uint32_t flags)
{
    SyncFence(fence);
    // Unlike ScheduleJobsConcurrent, the fence has already been waited for and emptied here;
    // combine is not called.
    if (count == 0)
        return;
    JobGroup* group = CreateGroup(count, dependsOn, flags, combine);
    if (group == nullptr)
    {
        RunInline(nullptr, function, userData, count, combine, dependsOn);
        return;
    }
    uint32_t index = 0;
    for (JobNode* job = static_cast<JobNode*>(group->head.GetPointer()); job != nullptr; job = job->NextJob())
    {
        job->forEachFunction = function;
        job->userData = userData;
        // Three jobs get kForEachBit | 0, | 1 and | 2; CallJob removes the bit again.
        job->index = JobNode::kForEachBit | index++;
    }
    fence = ScheduleGroup(group, flags & ~kJobFlagNoDependency);
}

void* JobQueue::WorkerEntry(void* queue)
{
    static_cast<JobQueue*>(queue)->WorkerLoop();
    return nullptr;
}

// kQuitNow is tested before each piece of work, kQuitWhenIdle only when none was found. A signal
// may find no work left, in which case the worker makes one more pass and sleeps again.
void JobQueue::WorkerLoop()
{
    while (m_QuitMode.load(std::memory_order_acquire) != kQuitNow)
    {
        if (RunOneReadyJob() || TryDequeueGroup())
            continue;
        if (m_QuitMode.load(std::memory_order_acquire) == kQuitWhenIdle)
            break;
        // What a sleeping worker freed must not sit out of reach.
        FlushThreadJobPools();
        m_Semaphore.Wait();
    }
}
