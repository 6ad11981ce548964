#pragma once

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Threads/AtomicQueue.h"

#include <atomic>
#include <cstdint>

// One job: a function, its user data and its group. Job nodes live on the
// queue's ready stack, in a group's job chain or in the node pool. A node
// fills one cache line of its own, so that a job moves between threads as one
// line.
struct alignas(64) JobNode : AtomicNode
{
    static constexpr uint32_t kForEachBit = 0x80000000u;

    JobNode* NextJob() const { return static_cast<JobNode*>(Next()); }

    union
    {
        JobFunc function;
        JobForEachFunc forEachFunction; // index has kForEachBit set
    };
    void* userData;
    uint32_t index; // kForEachBit set: forEachFunction(userData, index bits 0-30)
    JobGroup* group;
};
static_assert(sizeof(JobNode) == 64, "a job node is one cache line");

// A set of jobs scheduled together. The tagged head holds, before the group
// starts, {its job chain, even tag T}; while it runs {continuation jobs of
// groups that depend on it, T + 1}; once complete {null, T + 2}. Groups are
// pooled and never freed while a queue runs, so a stale fence can always read
// the tag. A group fills one cache line of its own.
struct alignas(64) JobGroup
{
    // Set while the group's record sits in a queue or a batch, so the record
    // is not recycled under it.
    static constexpr uint32_t kHeldBit = 0x80000000u;
    static constexpr uint32_t kJobCountMask = 0x7FFFFFFFu;

    AtomicTaggedHead head;
    std::atomic<uint32_t> counter; // jobs not yet finished, plus kHeldBit
    std::atomic<uint32_t> scheduleType;
    JobNode* lastJob;
    JobFunc combine; // called with the jobs' user data once the last job ends
    // Carries the group through queues and pools; its first payload word
    // points back here. Queues hand back a different node than the one put
    // in, which is then attached to the group.
    AtomicNode* record;
    JobGroup* dependency;
    uint32_t dependencyTag;
};
static_assert(sizeof(JobGroup) == 64, "a job group is one cache line");
