/*
 * Calls attached behaviours in ascending execution order, over circular lists linked through the
 * behaviours' own nodes. Each order has a pending list, where added nodes wait, and a live one. A
 * pass merges pending into live, moves one live list at a time to a temporary list, and puts each
 * node back into live just before its call, so that a call may unlink nodes without breaking the
 * walk. The managers share this pass and the installed handler, and each keeps its own lists.
 */
#include "Runtime/BaseClasses/BehaviourManager.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
BehaviourManager* s_BehaviourManager = nullptr;
FixedBehaviourManager* s_FixedBehaviourManager = nullptr;
LateBehaviourManager* s_LateBehaviourManager = nullptr;
UpdateManager* s_UpdateManager = nullptr;
const BehaviourPassHandler* s_PassHandler = nullptr;

BehaviourListNode* NewListHead()
{
    BehaviourListNode* head = OrvelNew<BehaviourListNode>(kMemBaseObject);
    // An empty list is a head linked to itself, so linking and unlinking never meet a null
    // neighbour.
    head->previous = head->next = head;
    return head;
}

void LinkAtEnd(BehaviourListNode& head, BehaviourListNode& node)
{
    node.previous = head.previous;
    node.next = &head;
    // With A in the list and B added, this sets A's next to B. It has to come before head.previous
    // is overwritten, which is how A is reached.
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
    // The first and last node of an empty source would be its own head, which would then be linked
    // into the destination.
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

// Enters the handler for one pass.
class PassScope
{
public:
    explicit PassScope(const BehaviourPassHandler* handler) : m_Handler(handler)
    {
        if (m_Handler != nullptr)
            m_Handler->enter();
    }
    ~PassScope()
    {
        if (m_Handler != nullptr)
            m_Handler->leave();
    }
    // A copy would call leave a second time.
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;

private:
    const BehaviourPassHandler* m_Handler;
};

// What is left to visit goes back to the live list, also when a raise leaves the pass.
struct VisitingList
{
    explicit VisitingList(BehaviourListNode& live) : live(live)
    {
        // The head must be a valid empty list first, because the splice reads its previous
        // pointer.
        head.previous = head.next = &head;
        SpliceAtEnd(head, live);
    }
    // If B raises out of A, B, C, live already holds A and B, and C is appended behind them, so
    // the order is kept.
    ~VisitingList() { SpliceAtEnd(live, head); }
    // The nodes point at the address of head, so the list cannot be copied.
    VisitingList(const VisitingList&) = delete;
    VisitingList& operator=(const VisitingList&) = delete;

    BehaviourListNode head;
    BehaviourListNode& live;
};

// A pass first touches each behaviour where it calls it, in list order, and waits on memory for most
// of its time: the next behaviour and the node after it are asked for while this one runs (a
// destroyed one's address is harmless to ask for).
void PrefetchNext(const BehaviourListNode& head)
{
    const BehaviourListNode* next = head.next;
    if (next == &head)
        return;
    __builtin_prefetch(next->behaviour);
    __builtin_prefetch(next->next);
}

template <typename T> void DeleteManager(T*& manager)
{
    // The pointer is taken by reference, so the singleton itself becomes null and
    // HasBehaviourManagers turns false.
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
    // Unlinking first makes a repeated add a move. A node added again during a pass before its
    // turn goes to pending and is not called in that pass.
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
    // Read once, so that enter, raised and leave belong to the same handler even if a call
    // installs another.
    const BehaviourPassHandler* handler = s_PassHandler;
    PassScope pass(handler);
    // A call may add a new execution order: inserting into the map keeps this iterator valid, and
    // the new live list is empty, so nothing in it runs yet.
    for (auto& entry : m_Lists)
    {
        BehaviourListNode& live = *entry.second.live;
        VisitingList visiting(live);
        while (!IsEmpty(visiting.head))
        {
            BehaviourListNode& node = *visiting.head.next;
            // Moved before the call, as the behaviour may detach or destroy itself in it; the loop
            // then takes its next node from the head and never from this one.
            node.Unlink();
            LinkAtEnd(live, node);
            PrefetchNext(visiting.head);
            Behaviour* behaviour = node.behaviour;
            const int32_t instanceID = behaviour->GetInstanceID();
            try
            {
                (behaviour->*kCall)();
            }
            catch (...)
            {
                // On a rethrow the two scope objects restore the list and leave the handler.
                if (handler == nullptr || !handler->raised(instanceID))
                    throw;
            }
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
    // The same method as BehaviourManager calls, over this manager's own lists.
    CommonUpdate<&Behaviour::Update>();
}

const BehaviourPassHandler* SetBehaviourPassHandler(const BehaviourPassHandler* handler)
{
    const BehaviourPassHandler* previous = s_PassHandler;
    s_PassHandler = handler;
    return previous;
}

BehaviourManager& GetBehaviourManager()
{
    // The getters dereference without a test, so they may be used only between creation and
    // destruction of the managers.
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
    // This one pointer stands for all four, since they are created and destroyed together.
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
