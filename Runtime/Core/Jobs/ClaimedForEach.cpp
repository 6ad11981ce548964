/*
 * Spreads a for-each over a few jobs that claim indices from one shared atomic counter.
 */
#include "Runtime/Core/Jobs/ClaimedForEach.h"

#include "Runtime/Core/Jobs/JobSystem.h"

#include <algorithm>

namespace
{
void RunClaimedIndices(void* userData, uint32_t)
{
    ClaimedForEach& work = *static_cast<ClaimedForEach*>(userData);
    // Each job stops at its first claim past the end: with count 10 and 5 jobs, next finishes at
    // 15.
    for (uint32_t i = work.next.fetch_add(1, std::memory_order_relaxed); i < work.count;
         i = work.next.fetch_add(1, std::memory_order_relaxed))
        work.function(work.userData, i);
}
} // namespace

void ScheduleClaimedForEach(JobFence& fence, ClaimedForEach& work, JobForEachFunc function, void* userData,
                            uint32_t count, const JobFence& dependsOn)
{
    // A previous run under this fence may still be reading work, so it must end before the fields
    // change.
    SyncFence(fence);
    if (count == 0)
        return;
    work.function = function;
    work.userData = userData;
    work.count = count;
    work.next.store(0, std::memory_order_relaxed);
    // With 4 workers, 10 indices get 5 jobs and 3 indices get 3.
    const uint32_t jobs = std::min(count, GetJobQueueThreadCount() + 1);
    ScheduleJobForEachDepends(fence, &RunClaimedIndices, &work, jobs, dependsOn, nullptr,
                              kJobScheduleStartNow);
}
