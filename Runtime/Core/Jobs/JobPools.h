#pragma once

#include "Runtime/Core/Jobs/JobGroup.h"

// The process-wide pools of free groups (each with its record) and free job
// nodes, shared by every JobQueue. The first queue creates them, the last one
// to shut down frees every group and node ever allocated. Allocation takes
// from the pool and asks the memory manager (label Thread) only when it is
// empty; nothing is freed while any queue runs.
bool AcquireJobPools();
void ReleaseJobPools();

// Null when out of memory. A new group's head is {null, 0}.
JobGroup* AllocateJobGroup();
void FreeJobGroup(JobGroup* group);
JobNode* AllocateJobNode();
void FreeJobNode(JobNode* node);
// Frees go to short lists of the calling thread first; this hands them to
// the shared pools (a worker does so before it sleeps).
void FlushThreadJobPools();

// Attaches a record to its group: the record's first payload word names it.
inline void AttachGroupRecord(JobGroup* group, AtomicNode* record)
{
    record->SetData(0, group);
    group->record = record;
}

inline JobGroup* GroupOfRecord(AtomicNode* record)
{
    return static_cast<JobGroup*>(record->GetData(0));
}
