#include "Runtime/BaseClasses/BehaviourManager.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
BehaviourManager* s_BehaviourManager = nullptr;
FixedBehaviourManager* s_FixedBehaviourManager = nullptr;
LateBehaviourManager* s_LateBehaviourManager = nullptr;
UpdateManager* s_UpdateManager = nullptr;

BehaviourListNode* NewListHead()
{
    BehaviourListNode* head = OrvelNew<BehaviourListNode>(kMemBaseObject);
    head->previous = head->next = head;
    return head;
}

void LinkAtEnd(BehaviourListNode& head, BehaviourListNode& node)
{
    node.previous = head.previous;
    node.next = &head;
    head.previous->next = &node;
    head.previous = &node;
}

bool IsEmpty(const BehaviourListNode& head)
{
    return head.next == &head;
}

// Moves every node of source, in order, to the end of destination.
void SpliceAtEnd(BehaviourListNode& destination, BehaviourListNode& source)
{
    if (IsEmpty(source))
        return;
    BehaviourListNode* first = source.next;
    BehaviourListNode* last = source.previous;
    first->previous = destination.previous;
    destination.previous->next = first;
    last->next = &destination;
    destination.previous = last;
    source.next = source.previous = &source;
}

template <typename T> void DeleteManager(T*& manager)
{
    OrvelDelete(manager, kMemNewDelete);
    manager = nullptr;
}
} // namespace

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (auto& entry : m_Lists)
    {
        OrvelDelete(entry.second.live, kMemBaseObject);
        OrvelDelete(entry.second.pending, kMemBaseObject);
    }
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int32_t executionOrder)
{
    auto found = m_Lists.find(executionOrder);
    if (found == m_Lists.end())
        found = m_Lists.emplace(executionOrder, Lists{NewListHead(), NewListHead()}).first;
    node.Unlink();
    LinkAtEnd(*found->second.pending, node);
}

void BaseBehaviourManager::MergePendingLists()
{
    for (auto& entry : m_Lists)
        SpliceAtEnd(*entry.second.live, *entry.second.pending);
}

template <void (Behaviour::*kCall)()> void BaseBehaviourManager::CommonUpdate()
{
    MergePendingLists();
    for (auto& entry : m_Lists)
    {
        BehaviourListNode& live = *entry.second.live;
        BehaviourListNode visiting;
        visiting.previous = visiting.next = &visiting;
        SpliceAtEnd(visiting, live);
        while (!IsEmpty(visiting))
        {
            BehaviourListNode& node = *visiting.next;
            node.Unlink();
            LinkAtEnd(live, node);
            (node.behaviour->*kCall)();
        }
    }
}

void BehaviourManager::Update()
{
    CommonUpdate<&Behaviour::Update>();
}

void FixedBehaviourManager::Update()
{
    CommonUpdate<&Behaviour::FixedUpdate>();
}

void LateBehaviourManager::Update()
{
    CommonUpdate<&Behaviour::LateUpdate>();
}

void UpdateManager::Update()
{
    CommonUpdate<&Behaviour::Update>();
}

BehaviourManager& GetBehaviourManager()
{
    return *s_BehaviourManager;
}

FixedBehaviourManager& GetFixedBehaviourManager()
{
    return *s_FixedBehaviourManager;
}

LateBehaviourManager& GetLateBehaviourManager()
{
    return *s_LateBehaviourManager;
}

UpdateManager& GetUpdateManager()
{
    return *s_UpdateManager;
}

bool HasBehaviourManagers()
{
    return s_BehaviourManager != nullptr;
}

void CreateBehaviourManagers()
{
    if (s_BehaviourManager != nullptr)
        return;
    s_BehaviourManager = OrvelNew<BehaviourManager>(kMemNewDelete);
    s_FixedBehaviourManager = OrvelNew<FixedBehaviourManager>(kMemNewDelete);
    s_LateBehaviourManager = OrvelNew<LateBehaviourManager>(kMemNewDelete);
    s_UpdateManager = OrvelNew<UpdateManager>(kMemNewDelete);
}

void DestroyBehaviourManagers()
{
    if (s_BehaviourManager == nullptr)
        return;
    DeleteManager(s_BehaviourManager);
    DeleteManager(s_FixedBehaviourManager);
    DeleteManager(s_LateBehaviourManager);
    DeleteManager(s_UpdateManager);
}
