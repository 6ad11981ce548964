#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Threads/Mutex.h"

class JobQueue;

// The queue for slow work ("Background Workers": one lowest-priority
// "BackgroundWorker" thread per processor), and the callbacks such work
// leaves for the main thread, which the player loop runs once per frame.
class BackgroundJobQueue
{
public:
    BackgroundJobQueue();
    ~BackgroundJobQueue();
    BackgroundJobQueue(const BackgroundJobQueue&) = delete;
    BackgroundJobQueue& operator=(const BackgroundJobQueue&) = delete;

    void Initialize();
    // Shuts the workers down (queued work not yet started is dropped).
    void Destroy();
    bool IsInitialized() const { return m_Initialized; }
    JobQueue* GetQueue() const { return m_Queue; }

    // False when the queue is not running: the job was not scheduled.
    bool ScheduleJob(JobFunc function, void* userData);
    // Any thread; the callback runs on the main thread in RunQueuedMainThreadCallbacks.
    void QueueMainThreadCallback(JobFunc callback, void* userData);
    void RunQueuedMainThreadCallbacks();

private:
    struct Callback
    {
        JobFunc function;
        void* userData;
    };

    JobQueue* m_Queue;
    dynamic_array<Callback> m_Callbacks;
    Mutex m_Mutex;
    bool m_Initialized;
};

// Created on first use (on the main thread), destroyed at engine shutdown.
BackgroundJobQueue& GetBackgroundWorkerQueue();
bool ScheduleBackgroundJob(JobFunc function, void* userData);
void RunQueuedMainThreadCallbacks();
void DestroyBackgroundWorkerQueue();
