#pragma once

#include <atomic>
#include <cstdint>

// The kit's tasks and the dispatcher that runs them. A scene's step is one
// task handed to the dispatcher; the caller's completion task runs once the
// step has finished, on whatever thread finished it.
namespace pkit
{
class BaseTask
{
public:
    virtual ~BaseTask() = default;
    virtual void run() = 0;
    virtual const char* getName() const = 0;
    // Called by whoever ran the task, once, after run.
    virtual void release() = 0;
};

// Where the kit's tasks run: the caller's job system.
class CpuDispatcher
{
public:
    virtual ~CpuDispatcher() = default;
    // Runs task.run() and then task.release(), on any thread.
    virtual void submitTask(BaseTask& task) = 0;
    virtual uint32_t getWorkerCount() const = 0;
};

// A scene's hand-off of tasks to its dispatcher; without one a task runs at once.
class TaskManager
{
public:
    explicit TaskManager(CpuDispatcher* dispatcher) : m_Dispatcher(dispatcher) {}
    void submit(BaseTask& task);
    CpuDispatcher* getCpuDispatcher() const { return m_Dispatcher; }

private:
    CpuDispatcher* m_Dispatcher;
};

// A counted task: submitted when its last reference goes; on release it drops
// one reference of its continuation.
class LightCpuTask : public BaseTask
{
public:
    // One reference, to be dropped by the caller.
    void setContinuation(TaskManager& manager, LightCpuTask* continuation);
    void addReference() { m_References.fetch_add(1, std::memory_order_relaxed); }
    void removeReference();
    int32_t getReference() const { return m_References.load(); }
    void release() override;

private:
    TaskManager* m_Manager = nullptr;
    LightCpuTask* m_Continuation = nullptr;
    std::atomic<int32_t> m_References{0};
};
} // namespace pkit
