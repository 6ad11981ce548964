/*
 * Runs tasks through the dispatcher or on the spot, and chains counted tasks through their
 * continuations.
 */
#include "Platform/PhysicsKitLinux/Tasks.h"

namespace pkit
{
void TaskManager::submit(BaseTask& task)
{
    if (m_Dispatcher != nullptr)
    {
        m_Dispatcher->submitTask(task);
        return;
    }
    task.run();
    task.release();
}

void LightCpuTask::setContinuation(TaskManager& manager, LightCpuTask* continuation)
{
    m_Manager = &manager;
    m_Continuation = continuation;
    if (continuation != nullptr)
        continuation->addReference();
    m_References.store(1);
}

void LightCpuTask::removeReference()
{
    // fetch_sub answers the count before the drop, so 1 means this was the last reference.
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1 && m_Manager != nullptr)
        m_Manager->submit(*this);
}

void LightCpuTask::release()
{
    // Cleared before the drop, so releasing again cannot drop it twice.
    LightCpuTask* continuation = m_Continuation;
    m_Continuation = nullptr;
    if (continuation != nullptr)
        continuation->removeReference();
}
} // namespace pkit
