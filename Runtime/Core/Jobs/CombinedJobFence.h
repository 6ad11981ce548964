#pragma once

#include "Runtime/Core/Jobs/JobFence.h"

#include <cstdint>

// One fence for several for-each groups: Begin, add the groups, Schedule; the
// fence is then done once every added group is. Until Schedule, the groups'
// fences sit in a list of fixed capacity; a group added to a full list is
// waited for at once, so it is still complete before the combined fence is.
class CombinedJobFence
{
public:
    CombinedJobFence() = default;
    // A list never scheduled is waited for and freed.
    ~CombinedJobFence();
    CombinedJobFence(const CombinedJobFence&) = delete;
    CombinedJobFence& operator=(const CombinedJobFence&) = delete;

    // Waits for the previous combined fence when it is set.
    void Begin(uint32_t capacity);
    void AddJobForEachDepends(JobForEachFunc function, void* userData, uint32_t count,
                              const JobFence& dependsOn, JobFunc combine,
                              uint32_t flags = kJobScheduleNormal);
    void Schedule(uint32_t flags = kJobScheduleNormal);

    // The fence of the job that waits for the list, once scheduled.
    JobFence& GetFence() { return m_Fence; }

private:
    struct FenceList;
    static void WaitForList(void* list);

    JobFence m_Fence;
    FenceList* m_List = nullptr;
};
