/*
 * Chains held single-job groups through their records and passes the whole chain to the engine
 * queue in one call. A held job cannot start until KickJobs, so kick before waiting on its fence.
 * The engine queue must outlive the pending jobs, because the destructor submits them too.
 */
#include "Runtime/Core/Jobs/JobBatchDispatcher.h"

#include "Runtime/Core/Jobs/JobSystem.h"

#include <algorithm>

JobBatchDispatcher::JobBatchDispatcher(uint32_t flags, int32_t batchLimit)
    : m_FirstGroup(nullptr), m_LastGroup(nullptr), m_BatchLimit(batchLimit), m_PendingJobs(0), m_Flags(flags)
{
    JobQueue* queue = GetJobQueue();
    // The root fence is read once, here, and serves every job scheduled without a dependency of
    // its own.
    if (queue != nullptr && (flags & kJobFlagNoDependency) == 0)
        m_DefaultDependency = queue->GetRootFence();
    if (batchLimit == kWorkerCountLimit)
        m_BatchLimit = static_cast<int32_t>(std::max<uint32_t>(GetJobQueueThreadCount(), 1));
}

JobBatchDispatcher::~JobBatchDispatcher()
{
    KickJobs();
}

void JobBatchDispatcher::ScheduleJobDepends(JobFence& fence, JobFunc function, void* userData,
                                            const JobFence& dependsOn)
{
    SyncFence(fence);
    JobQueue* queue = GetJobQueue();
    const JobFence& dependency = dependsOn.IsEmpty() ? m_DefaultDependency : dependsOn;
    JobGroup* group =
        queue ? queue->CreateHeldSingleJobGroup(function, userData, dependency, m_Flags, fence) : nullptr;
    if (group == nullptr)
    {
        // No queue or no memory: the job runs here, after what it depends on.
        JobFence wait = dependsOn;
        // SyncFence gets a copy because dependsOn is const.
        SyncFence(wait);
        function(userData);
        return;
    }
    if (m_LastGroup != nullptr)
        m_LastGroup->record->SetNext(group->record);
    else
        m_FirstGroup = group;
    m_LastGroup = group;
    ++m_PendingJobs;
    // With a limit of 8 the eighth pending job submits the chain; a limit of 1 submits each job at
    // once.
    if (m_BatchLimit != kUnlimited && m_PendingJobs >= m_BatchLimit)
        KickJobs();
}

void JobBatchDispatcher::KickJobs()
{
    // Past this check a group was created, so the queue existed and both chain ends are set.
    if (m_PendingJobs == 0)
        return;
    GetJobQueue()->EnqueueHeldGroups(m_FirstGroup->record, m_LastGroup->record,
                                     static_cast<uint32_t>(m_PendingJobs));
    m_FirstGroup = m_LastGroup = nullptr;
    m_PendingJobs = 0;
}
