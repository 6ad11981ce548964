/*
 * Runs slow jobs on one shared job queue, created on demand by the free functions, and carries
 * callbacks back through a mutex-guarded list. A job that has something to hand back queues a
 * callback, which waits in the list for the next drain. m_Initialized gates both scheduling and
 * draining, so after Destroy jobs are refused and callbacks still listed do not run.
 */
#include "Runtime/Core/Jobs/BackgroundJobQueue.h"

#include "Platform/ProcessorCount.h"
#include "Runtime/Core/Callbacks/RuntimeStatic.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"

#include <utility>

namespace
{
RuntimeStatic<BackgroundJobQueue> s_BackgroundQueue(kMemJobScheduler, 16, "", "",
                                                    kRuntimeStaticCreateOnDemand);
} // namespace

BackgroundJobQueue::BackgroundJobQueue()
    : m_Queue(nullptr), m_Callbacks(kMemDynamicArray), m_Initialized(false)
{
    Initialize();
}

BackgroundJobQueue::~BackgroundJobQueue()
{
    Destroy();
}

void BackgroundJobQueue::Initialize()
{
    if (m_Initialized)
        return;
    uint32_t workers = static_cast<uint32_t>(GetProcessorCount());
    m_Queue = OrvelNew<JobQueue>(kMemJobScheduler, workers, -1, "Background Workers", "BackgroundWorker");
    // m_Initialized stays false here, so ScheduleJob answers false and a later Initialize tries
    // again.
    if (m_Queue == nullptr)
        return;
    m_Queue->SetThreadPriority(Thread::kLowestPriority);
    m_Initialized = true;
}

void BackgroundJobQueue::Destroy()
{
    if (!m_Initialized)
        return;
    m_Queue->Shutdown(JobQueue::kQuitNow);
    OrvelDelete(m_Queue, kMemJobScheduler);
    m_Queue = nullptr;
    m_Initialized = false;
}

bool BackgroundJobQueue::ScheduleJob(JobFunc function, void* userData)
{
    if (!m_Initialized)
        return false;
    // The fence is dropped on return, so callers get nothing to wait on.
    JobFence fence;
    m_Queue->ScheduleJob(fence, function, userData, kJobFlagNoDependency | kJobScheduleNormal);
    return true;
}

void BackgroundJobQueue::QueueMainThreadCallback(JobFunc callback, void* userData)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Callbacks.push_back(Callback{callback, userData});
}

void BackgroundJobQueue::RunQueuedMainThreadCallbacks()
{
    if (!m_Initialized)
        return;
    dynamic_array<Callback> callbacks(kMemDynamicArray);
    {
        Mutex::AutoLock lock(m_Mutex);
        // Swapping empties the list in constant time and lets the callbacks run without the mutex.
        // A callback may therefore queue another, which runs on the next call.
        std::swap(callbacks, m_Callbacks);
    }
    for (const Callback& callback : callbacks)
        callback.function(callback.userData);
}

BackgroundJobQueue& GetBackgroundWorkerQueue()
{
    return *s_BackgroundQueue.Get();
}

bool ScheduleBackgroundJob(JobFunc function, void* userData)
{
    return GetBackgroundWorkerQueue().ScheduleJob(function, userData);
}

void RunQueuedMainThreadCallbacks()
{
    // A queue nobody used has nothing queued; the frame must not start its workers.
    if (s_BackgroundQueue.IsCreated())
        GetBackgroundWorkerQueue().RunQueuedMainThreadCallbacks();
}

void DestroyBackgroundWorkerQueue()
{
    // Without this check, Get would create the queue just to stop it. The object itself remains,
    // and a repeated Destroy returns at once.
    if (s_BackgroundQueue.IsCreated())
        GetBackgroundWorkerQueue().Destroy();
}
