#pragma once

#include "Runtime/Core/Jobs/JobFence.h"

#include <cstdint>

// Collects many small single-job groups on one thread and submits them to the
// engine queue with one queue operation and few wake-ups. A batch limit of -1
// submits only on KickJobs (or destruction); -2 means the engine's worker
// count (at least 1); any other limit submits when that many jobs are pending.
class JobBatchDispatcher
{
public:
    static constexpr int32_t kUnlimited = -1;
    static constexpr int32_t kWorkerCountLimit = -2;

    explicit JobBatchDispatcher(uint32_t flags = kJobScheduleNormal, int32_t batchLimit = kWorkerCountLimit);
    ~JobBatchDispatcher();
    JobBatchDispatcher(const JobBatchDispatcher&) = delete;
    JobBatchDispatcher& operator=(const JobBatchDispatcher&) = delete;

    // Waits for the fence first when it is set; an empty dependency means the default.
    void ScheduleJobDepends(JobFence& fence, JobFunc function, void* userData,
                            const JobFence& dependsOn = JobFence());
    void KickJobs();

    int32_t GetPendingJobCount() const { return m_PendingJobs; }

private:
    JobGroup* m_FirstGroup;
    JobGroup* m_LastGroup;
    JobFence m_DefaultDependency;
    int32_t m_BatchLimit;
    int32_t m_PendingJobs;
    uint32_t m_Flags;
};
