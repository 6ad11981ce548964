#include "Runtime/Loading/AsyncOperation.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Memory/MemoryManager.h"

void* AsyncOperation::operator new(size_t size)
{
    return AllocateWithLabel(size, kMemSerialization, 16, "", __LINE__);
}

void AsyncOperation::operator delete(void* memory)
{
    FreeWithLabel(memory, kMemSerialization);
}

void AsyncOperation::Release()
{
    // The decrement publishes this thread's writes to the one that deletes.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void AsyncOperation::SetCoroutineCallback(CoroutineCallback callback, Object* behaviour, void* userData,
                                          UserCallback cleanup)
{
    if (callback == nullptr)
    {
        // The waiter went away: neither its callback nor its clean-up may reach its user data any more.
        m_Completion = Completion();
        m_Cleanup = Cleanup();
        return;
    }
    m_Completion.callback = callback;
    m_Completion.userData = userData;
    m_Completion.behaviour.SetInstanceID(behaviour != nullptr ? behaviour->GetInstanceID() : 0);
    m_Cleanup = Cleanup{cleanup != nullptr, cleanup, userData};
}

void AsyncOperation::InvokeCoroutine()
{
    const Completion completion = m_Completion;
    const Cleanup cleanup = m_Cleanup;
    m_Completion = Completion();
    m_Cleanup = Cleanup();
    if (completion.callback != nullptr)
    {
        // A resumed waiter takes over its user data; one destroyed meanwhile has it cleaned up instead.
        if (Object* behaviour = completion.behaviour.Dereference())
            completion.callback(behaviour, completion.userData);
        else if (cleanup.armed && completion.behaviour.GetInstanceID() != 0)
            cleanup.callback(cleanup.userData);
    }
    if (completion.second != nullptr)
        completion.second(completion.userData);
}

void AsyncOperation::CleanupCoroutine()
{
    if (!m_Cleanup.armed)
        return;
    const Cleanup cleanup = m_Cleanup;
    m_Cleanup = Cleanup();
    m_Completion.callback = nullptr;
    cleanup.callback(cleanup.userData);
}
