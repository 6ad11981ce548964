#pragma once

#include <cstdint>

struct JobGroup;

// A job is a plain function with user data; a for-each job also gets its index.
typedef void (*JobFunc)(void* userData);
typedef void (*JobForEachFunc)(void* userData, uint32_t index);

// How a group is scheduled; kJobFlagNoDependency may be added to any of them.
enum JobScheduleFlags : uint32_t
{
    kJobScheduleNormal = 0,     // queued; a worker (or a waiter) starts it
    kJobScheduleStartNow = 1,   // its jobs are made runnable at once
    kJobFlagNoDependency = 2,   // no implicit dependency on the queue's root group
    kJobScheduleMainThread = 4, // only the main thread runs it (single-job groups)
};

// Identifies one scheduled use of a group: {group, tag the group reaches when
// that use completes}. Groups are reused, but tags only grow, so a fence of an
// earlier use stays done. A default fence is empty and counts as done.
struct JobFence
{
    JobGroup* group = nullptr;
    uint32_t tag = 0;

    bool IsEmpty() const { return group == nullptr; }
    void Clear()
    {
        group = nullptr;
        tag = 0;
    }
};
