#pragma once

#include "Runtime/Core/Jobs/JobFence.h"

#include <atomic>
#include <cstdint>

// A for-each over [0, count) run by a few jobs, one per worker and one for
// the waiting thread, each taking the next unclaimed index until none is
// left, instead of a job per index: scheduling costs the calling thread a
// handful of jobs whatever the count, and a thread woken late or preempted
// holds up at most the index it runs. Each index runs once, on any thread; on
// one thread (no queue, no workers) in index order. The record must stay in
// place, untouched, until the fence is synced.
struct ClaimedForEach
{
    JobForEachFunc function = nullptr;
    void* userData = nullptr;
    uint32_t count = 0;
    // On a line of its own: every claim writes it.
    alignas(64) std::atomic<uint32_t> next{0};
};

// Waits for the fence first when it is set, like the other Schedule calls; a
// count of 0 leaves it empty. The jobs go straight onto the ready stack (after
// dependsOn, when given), so a woken worker finds one at once and the waiting
// thread wakes none a second time.
void ScheduleClaimedForEach(JobFence& fence, ClaimedForEach& work, JobForEachFunc function, void* userData,
                            uint32_t count, const JobFence& dependsOn = JobFence());
