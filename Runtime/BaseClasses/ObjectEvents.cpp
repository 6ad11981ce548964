/*
 * Implements per-object event listeners as a singly linked list whose nodes come from one shared
 * pool. Adding pushes at the head, so the newest listener is called first, and sending walks the
 * list from there.
 */
#include "Runtime/BaseClasses/ObjectEvents.h"

#include "Runtime/Core/Callbacks/RuntimeStatic.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Pools/MemoryPool.h"

namespace
{
// The pool of listener nodes: one node per block, in 4096-byte bubbles.
struct EventListenerPool : MemoryPool
{
    EventListenerPool() : MemoryPool(false, "EventManager", sizeof(ObjectEventNode), 4096, kMemPoolAlloc) {}
};

// Created at initialization, so adding a listener earlier finds no pool.
RuntimeStatic<EventListenerPool> s_Pool(kMemManager, 16, "", "", kRuntimeStaticCreateOnInitialize);

ObjectEventNode* AllocateNode()
{
    EventListenerPool* pool = s_Pool.Get();
    if (pool == nullptr)
    {
        ORVEL_LOG_ERROR("Event listeners are used before the listener pool was created");
        return nullptr;
    }
    return static_cast<ObjectEventNode*>(pool->Allocate());
}

void FreeNode(ObjectEventNode* node)
{
    s_Pool.Get()->Deallocate(node);
}
} // namespace

void CallEventNodes(ObjectEventNode* head, Object* object, int32_t eventCode)
{
    for (ObjectEventNode* node = head; node != nullptr;)
    {
        // Read before the call because the callback may remove, and so free, its own node. A
        // listener added during the walk goes in at the head and is not reached by it.
        ObjectEventNode* next = node->next;
        node->callback(node->userData, object, eventCode);
        node = next;
    }
}

// Frees the nodes without calling them. The caller's head pointer is left dangling and must not be
// used again.
void ReleaseEventNodes(ObjectEventNode* head)
{
    for (ObjectEventNode* node = head; node != nullptr;)
    {
        ObjectEventNode* next = node->next;
        FreeNode(node);
        node = next;
    }
}

void Object::AddEventListener(Object* object, ObjectEventCallback callback, void* userData)
{
    // An object being destroyed tells no listener added from now on.
    if ((object->m_Bits & kNotifyingDestroyBit) != 0)
        return;
    ObjectEventNode* node = AllocateNode();
    // Without a node the listener is simply not added, and the caller is not told.
    if (node == nullptr)
        return;
    *node = ObjectEventNode{userData, object->m_EventListeners, callback};
    object->m_EventListeners = node;
}

void Object::RemoveEventListener(Object* object, ObjectEventCallback callback, void* userData)
{
    // Walking the links instead of the nodes lets the head be unlinked like any other node.
    for (ObjectEventNode** link = &object->m_EventListeners; *link != nullptr; link = &(*link)->next)
    {
        ObjectEventNode* node = *link;
        if (node->callback == callback && node->userData == userData)
        {
            *link = node->next;
            FreeNode(node);
            // Stops at the first match, so a pair added twice must be removed twice.
            return;
        }
    }
}

bool Object::HasEventListener(const Object* object, ObjectEventCallback callback, void* userData)
{
    for (const ObjectEventNode* node = object->m_EventListeners; node != nullptr; node = node->next)
    {
        if (node->callback == callback && node->userData == userData)
            return true;
    }
    return false;
}

void Object::SendEvent(Object* object, int32_t eventCode)
{
    CallEventNodes(object->m_EventListeners, object, eventCode);
}
