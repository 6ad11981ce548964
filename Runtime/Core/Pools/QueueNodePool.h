#pragma once

#include "Runtime/Core/Threads/AtomicQueue.h"

#include <cstdint>

// A lock-free supply of 32-byte queue nodes for the atomic queues. Any thread
// may take and give back nodes; an empty pool allocates a new node with its label.
class QueueNodePool
{
public:
    // Starts with count nodes allocated in advance.
    QueueNodePool(int32_t count, int32_t label);
    // Frees every node given back; nodes still out are their holders'.
    ~QueueNodePool();
    QueueNodePool(const QueueNodePool&) = delete;
    QueueNodePool& operator=(const QueueNodePool&) = delete;

    // A node, or null when out of memory.
    AtomicNode* Get();
    void Release(AtomicNode* node) { m_Free->Push(node); }

    int32_t GetLabel() const { return m_Label; }

private:
    AtomicNode* AllocateNode();

    AtomicStack* m_Free;
    int32_t m_Label;
};
