#pragma once

#include "Platform/PhysicsKitLinux/Foundation.h"
#include "Platform/PhysicsKitLinux/Tasks.h"

#include <atomic>

namespace pkit
{
class Scene;
}

// The engine's side of the physics kit's callbacks: its memory comes from the
// engine allocator under the label Physics, its errors go to the log, its
// tasks run as jobs on the engine job queue, and a completion task tells the
// waiting main thread that a scene step is over.

class PhysicsAllocator : public pkit::AllocatorCallback
{
public:
    void* allocate(size_t size, const char* typeName, const char* file, int line) override;
    void deallocate(void* pointer) override;
};

// Debug and performance warnings are dropped; debug information is a plain
// log line; everything else an error with the kit's file and line.
class PhysicsErrorStream : public pkit::ErrorCallback
{
public:
    void reportError(pkit::ErrorCode code, const char* message, const char* file, int line) override;
};

// One job per task (run, then release); nobody waits on its fence. Tasks
// submitted while StepPhysicsScene steps on this thread run here at once.
class PhysicsJobDispatcher : public pkit::CpuDispatcher
{
public:
    void submitTask(pkit::BaseTask& task) override;
    uint32_t getWorkerCount() const override;
};

class PhysicsCompletionTask : public pkit::LightCpuTask
{
public:
    void run() override {}
    // Done is told last: once the stepping thread sees it, the task is its own
    // again (the next step prepares it while the worker would still release it).
    void release() override
    {
        LightCpuTask::release();
        m_Done.store(true, std::memory_order_release);
    }
    const char* getName() const override { return "Completion Task"; }
    // One reference, done flag clear.
    void Prepare(pkit::TaskManager& manager)
    {
        m_Done.store(false);
        setContinuation(manager, nullptr);
    }
    bool IsDone() const { return m_Done.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_Done{false};
};

// Steps the scene by dt with the completion task on this thread (no worker
// wakes for it), then fetches the results.
void StepPhysicsScene(pkit::Scene& scene, PhysicsCompletionTask& completion, float dt);
