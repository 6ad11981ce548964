/*
 * Carries each posted item through an atomic queue in a node taken from a pool; the draining
 * thread runs it, destroys it and returns the node.
 */
#include "Runtime/Core/Pools/MainThreadWorkQueue.h"

#include "Runtime/Core/Callbacks/RuntimeStatic.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
RuntimeStatic<MainThreadWorkQueue> s_MainThreadWorkQueue(kMemMessageLoop, 16);

void DestroyItem(MainThreadWorkItem* item)
{
    OrvelDelete(item, kMemMessageLoop);
}
} // namespace

MainThreadWorkQueue::MainThreadWorkQueue() : m_Queue(CreateAtomicQueue()), m_Nodes(8, kMemMessageLoop)
{
}

MainThreadWorkQueue::~MainThreadWorkQueue()
{
    // Must come before the queue is destroyed, since the items left are reachable only through it.
    Drain(false);
    DestroyAtomicQueue(m_Queue);
}

bool MainThreadWorkQueue::Post(MainThreadWorkItem* item)
{
    AtomicNode* node = m_Queue != nullptr ? m_Nodes.Get() : nullptr;
    if (node == nullptr)
    {
        // The item is consumed on failure too, so the caller must not use it after Post.
        DestroyItem(item);
        return false;
    }
    node->SetData(0, item);
    m_Queue->Enqueue(node);
    return true;
}

void MainThreadWorkQueue::ExecuteAll()
{
    Drain(true);
}

void MainThreadWorkQueue::Drain(bool execute)
{
    if (m_Queue == nullptr)
        return;
    // Runs until the queue is empty, so an item posted by a running item is handled in the same
    // call.
    while (AtomicNode* node = m_Queue->Dequeue())
    {
        MainThreadWorkItem* item = static_cast<MainThreadWorkItem*>(node->GetData(0));
        if (execute)
            item->Execute();
        DestroyItem(item);
        m_Nodes.Release(node);
    }
}

MainThreadWorkQueue* GetMainThreadWorkQueue()
{
    return s_MainThreadWorkQueue.Get();
}
