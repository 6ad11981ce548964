/*
 * Keeps free nodes on an atomic stack: Get pops one and allocates only when the stack yields none,
 * so the pool grows with demand and shrinks only in the destructor.
 */
#include "Runtime/Core/Pools/QueueNodePool.h"

#include "Runtime/Core/Memory/MemoryManager.h"

#include <new>

QueueNodePool::QueueNodePool(int32_t count, int32_t label) : m_Free(CreateAtomicStack()), m_Label(label)
{
    // A failed allocation is skipped, so the pool may start with fewer than count nodes.
    for (int32_t i = 0; i < count && m_Free != nullptr; ++i)
        if (AtomicNode* node = AllocateNode())
            m_Free->Push(node);
}

QueueNodePool::~QueueNodePool()
{
    if (m_Free == nullptr)
        return;
    while (AtomicNode* node = m_Free->Pop())
        FreeWithLabel(node, m_Label);
    DestroyAtomicStack(m_Free);
}

AtomicNode* QueueNodePool::AllocateNode()
{
    void* memory = AllocateWithLabel(sizeof(AtomicNode), m_Label, alignof(AtomicNode), "", __LINE__);
    return memory != nullptr ? new (memory) AtomicNode() : nullptr;
}

AtomicNode* QueueNodePool::Get()
{
    AtomicNode* node = m_Free != nullptr ? m_Free->Pop() : nullptr;
    return node != nullptr ? node : AllocateNode();
}
