#pragma once

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Threads/AtomicQueue.h"

#include <atomic>
#include <cstdint>

// One job: a function, its user data and its group. Job nodes live on the
// queue's ready stack, in a group's job chain or in the node pool.
struct alignas(16) JobNode : AtomicNode
{
    static constexpr uint32_t kForEachBit = 0x80000000u;

    JobNode* NextJob() const { return static_cast<JobNode*>(Next()); }

    JobFunc function;
    JobForEachFunc forEachFunction;
    void* userData;
    uint32_t index; // kForEachBit set: forEachFunction(userData, index bits 0-30)
    JobGroup* group;
};

// A set of jobs scheduled together. The tagged head holds, before the group
// starts, {its job chain, even tag T}; while it runs {continuation jobs of
// groups that depend on it, T + 1}; once complete {null, T + 2}. Groups are
// pooled and never freed while a queue runs, so a stale fence can always read
// the tag.
struct alignas(16) JobGroup
{
    // Set while the group's record sits in a queue or a batch, so the record
    // is not recycled under it.
    static constexpr uint32_t kHeldBit = 0x80000000u;
    static constexpr uint32_t kJobCountMask = 0x7FFFFFFFu;

    AtomicTaggedHead head;
    std::atomic<uint32_t> counter; // jobs not yet finished, plus kHeldBit
    JobNode* lastJob;
    JobFunc combine;
    void* combineData;
    // Carries the group through queues and pools; its first payload word
    // points back here. Queues hand back a different node than the one put
    // in, which is then attached to the group.
    AtomicNode* record;
    JobGroup* dependency;
    uint32_t dependencyTag;
    std::atomic<uint32_t> scheduleType;
};
