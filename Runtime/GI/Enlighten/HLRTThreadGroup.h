#pragma once

#include "Platform/LightingKitLinux/UpdateManager.h"
#include "Runtime/Core/Threads/DispatchSemaphore.h"

#include <cstdint>
#include <memory>
#include <vector>

class Thread;

// The lighting kit's worker threads as engine threads named "EnlightenWorker"
// at below-normal priority. RunOnAllThreads is a fork-join: task i goes to
// thread i and the caller blocks until every thread has finished its task.
// Threads idle on their start semaphore between runs. One caller at a time
// (the kit's update manager); start and stop from that caller too.
class HLRTThreadGroup final : public lkit::IThreadGroup
{
public:
    using TaskStep = bool (*)(lkit::TaskContext* context, void* parameter);

    // A count below 1 is taken as 1. The step is the kit's unless a test
    // hands in its own.
    explicit HLRTThreadGroup(int32_t threadCount, TaskStep step = &lkit::RunTaskStep);
    ~HLRTThreadGroup() override;
    HLRTThreadGroup(const HLRTThreadGroup&) = delete;
    HLRTThreadGroup& operator=(const HLRTThreadGroup&) = delete;

    // Destroys the group; it must have been made with new.
    void Release() override;
    // Stops whatever runs, then makes and starts the threads.
    void StartThreads() override;
    // Joins every thread and frees their records; a group never started is left as it is.
    void StopThreads() override;
    int32_t GetThreadCount() const override { return m_ThreadCount; }
    // tasks holds GetThreadCount() entries. A slot whose thread did not start
    // (or a group not started) runs its task on the caller, so the caller
    // never waits for a thread that is not there.
    void RunOnAllThreads(lkit::WorkerTask* tasks) override;

    // What a worker owns; public for the worker loop only.
    struct WorkerThreadRecord
    {
        TaskStep step = nullptr;
        int32_t index = 0;
        Thread* thread = nullptr;
        lkit::WorkerTask* task = nullptr;
        DispatchSemaphoreRef start = nullptr;
        DispatchSemaphoreRef done = nullptr;
    };

    // The entries stay GetThreadCount() long after a stop, each then null.
    size_t GetThreadSlotCount() const { return m_Threads.size(); }
    bool HasThreadAt(size_t index) const { return m_Threads[index] != nullptr; }

private:
    int32_t m_ThreadCount = 1;
    TaskStep m_Step = nullptr;
    std::vector<std::unique_ptr<Thread>> m_Threads;
    std::vector<std::unique_ptr<WorkerThreadRecord>> m_Records;
    // Which slots the current run handed to their thread; sized once, so a
    // run allocates nothing.
    std::vector<uint8_t> m_Dispatched;
};

// Runs one kit task to its end on the calling thread: steps while the step
// answers true and the task's worker (when present) does not ask to stop.
void RunWorkerTask(const lkit::WorkerTask& task, HLRTThreadGroup::TaskStep step);
