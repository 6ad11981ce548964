/*
 * Merges several for-each groups into one fence by scheduling a job that waits for each of their
 * fences. Begin allocates the list, each added group stores its fence there, and Schedule hands
 * the list to that job. WaitForList frees the list it is given, so a list must reach it exactly
 * once.
 */
#include "Runtime/Core/Jobs/CombinedJobFence.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstddef>

struct CombinedJobFence::FenceList
{
    uint32_t capacity;
    uint32_t count;
    uint32_t scheduled;
    JobFence fences[1]; // capacity entries
};

CombinedJobFence::~CombinedJobFence()
{
    if (m_List != nullptr)
        WaitForList(m_List);
}

void CombinedJobFence::WaitForList(void* userData)
{
    FenceList* list = static_cast<FenceList*>(userData);
    for (uint32_t i = 0; i < list->count; ++i)
        SyncFence(list->fences[i]);
    ORVEL_FREE(kMemTempJobAlloc, list);
}

void CombinedJobFence::Begin(uint32_t capacity)
{
    SyncFence(m_Fence);
    if (m_List != nullptr)
        WaitForList(m_List);
    // FenceList already declares one entry, so the size counts from the array's offset; a capacity
    // of 0 still gets room for one.
    size_t size = offsetof(FenceList, fences) + sizeof(JobFence) * (capacity > 0 ? capacity : 1);
    m_List = static_cast<FenceList*>(ORVEL_MALLOC_ALIGNED(kMemTempJobAlloc, size, 16));
    if (m_List == nullptr)
        return;
    m_List->capacity = capacity;
    m_List->count = 0;
    m_List->scheduled = 0;
}

void CombinedJobFence::AddJobForEachDepends(JobForEachFunc function, void* userData, uint32_t count,
                                            const JobFence& dependsOn, JobFunc combine, uint32_t flags)
{
    JobFence fence;
    ScheduleJobForEachDepends(fence, function, userData, count, dependsOn, combine, flags);
    // Also covers a failed allocation in Begin: without a list, each group is waited for here.
    if (m_List != nullptr && m_List->count < m_List->capacity)
        m_List->fences[m_List->count++] = fence;
    else
        SyncFence(fence);
}

void CombinedJobFence::Schedule(uint32_t flags)
{
    FenceList* list = m_List;
    // The job owns the list from here on; clearing the member keeps the destructor and the next
    // Begin from freeing it again.
    m_List = nullptr;
    if (list == nullptr)
        return;
    list->scheduled = 1;
    ScheduleJob(m_Fence, &CombinedJobFence::WaitForList, list, flags);
}
