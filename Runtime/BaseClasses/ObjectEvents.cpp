#include "Runtime/BaseClasses/ObjectEvents.h"

#include "Runtime/Core/Callbacks/RuntimeStatic.h"
#include "Runtime/Core/Logging/LogString.h"

namespace
{
constexpr size_t kBubbleSize = 4096;
constexpr size_t kBubbleHeader = 16;

// A fixed-block pool: nodes are carved from 4096-byte bubbles and recycled
// through a free list; bubbles are freed only when the pool is destroyed.
class EventListenerPool
{
public:
    EventListenerPool() = default;
    EventListenerPool(const EventListenerPool&) = delete;
    EventListenerPool& operator=(const EventListenerPool&) = delete;
    ~EventListenerPool()
    {
        while (m_Bubbles != nullptr)
        {
            void* next = *static_cast<void**>(m_Bubbles);
            FreeWithLabel(m_Bubbles, kMemPoolAlloc);
            m_Bubbles = next;
        }
    }

    ObjectEventNode* Allocate()
    {
        if (m_FreeNodes == nullptr && !AddBubble())
            return nullptr;
        ObjectEventNode* node = m_FreeNodes;
        m_FreeNodes = node->next;
        return node;
    }

    void Deallocate(ObjectEventNode* node)
    {
        node->next = m_FreeNodes;
        m_FreeNodes = node;
    }

private:
    bool AddBubble()
    {
        void* memory = AllocateWithLabel(kBubbleSize, kMemPoolAlloc, 16, "", __LINE__);
        if (memory == nullptr)
            return false;
        *static_cast<void**>(memory) = m_Bubbles;
        m_Bubbles = memory;
        ObjectEventNode* nodes =
            reinterpret_cast<ObjectEventNode*>(static_cast<char*>(memory) + kBubbleHeader);
        for (size_t i = 0; i < (kBubbleSize - kBubbleHeader) / sizeof(ObjectEventNode); ++i)
            Deallocate(&nodes[i]);
        return true;
    }

    void* m_Bubbles = nullptr; // each bubble starts with the pointer to the next
    ObjectEventNode* m_FreeNodes = nullptr;
};

RuntimeStatic<EventListenerPool> s_Pool(kMemManager, 16, "", "", kRuntimeStaticCreateOnInitialize);

ObjectEventNode* AllocateNode()
{
    EventListenerPool* pool = s_Pool.Get();
    if (pool == nullptr)
    {
        ORVEL_LOG_ERROR("Event listeners are used before the listener pool was created");
        return nullptr;
    }
    return pool->Allocate();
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
        ObjectEventNode* next = node->next;
        node->callback(node->userData, object, eventCode);
        node = next;
    }
}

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
    ObjectEventNode* node = AllocateNode();
    if (node == nullptr)
        return;
    *node = ObjectEventNode{userData, object->m_EventListeners, callback};
    object->m_EventListeners = node;
}

void Object::RemoveEventListener(Object* object, ObjectEventCallback callback, void* userData)
{
    for (ObjectEventNode** link = &object->m_EventListeners; *link != nullptr; link = &(*link)->next)
    {
        ObjectEventNode* node = *link;
        if (node->callback == callback && node->userData == userData)
        {
            *link = node->next;
            FreeNode(node);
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
