#pragma once

#include "Runtime/BaseClasses/LabelledAllocator.h"

#include <cstdint>
#include <functional>
#include <map>

class Behaviour;

// A behaviour's link into one manager list; previous and next are null while
// unlinked. The nodes live inside the behaviours (one per manager they can join).
struct BehaviourListNode
{
    BehaviourListNode* previous = nullptr;
    BehaviourListNode* next = nullptr;
    Behaviour* behaviour = nullptr;

    bool IsLinked() const { return next != nullptr; }
    // Safe at any time, also during an update.
    void Unlink()
    {
        if (next == nullptr)
            return;
        previous->next = next;
        next->previous = previous;
        previous = next = nullptr;
    }
};

// Update calls may raise: script components run script code, whose
// exceptions are C++ throws. The scripting layer installs a handler: each pass
// enters it once, catches what a call raises, hands it over inside the catch
// with the instance ID the behaviour had before the call (the call may have
// destroyed it) and goes on with the next behaviour. `raised` answers false
// for what it does not handle, which then leaves the pass. Without a handler
// every raise leaves the pass. Either way the lists stay whole.
struct BehaviourPassHandler
{
    void (*enter)();
    void (*leave)();
    bool (*raised)(int32_t instanceID);
};
// Null removes it; answers the one it replaces. Main thread, outside passes.
const BehaviourPassHandler* SetBehaviourPassHandler(const BehaviourPassHandler* handler);

// Behaviours attached for one player-loop phase, in lists keyed by execution
// order. Within one order, behaviours run in the order they were attached; a
// behaviour attached during an update waits in the pending list until the
// next run; one detached during an update is not called afterwards in it.
// Main thread only.
class BaseBehaviourManager
{
public:
    BaseBehaviourManager() = default;
    // Frees the list heads; the nodes still linked are left alone.
    virtual ~BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    virtual void Update() = 0;

    // Unlinks the node from any list and appends it to the pending list of the order.
    void AddBehaviour(BehaviourListNode& node, int32_t executionOrder);
    // Moves every pending list, in order, to the end of its live list.
    void MergePendingLists();
    // How many execution orders have lists (they are never dropped).
    size_t GetOrderCount() const { return m_Lists.size(); }

protected:
    template <void (Behaviour::*kCall)()> void CommonUpdate();

private:
    struct Lists
    {
        BehaviourListNode* live;
        BehaviourListNode* pending;
    };
    using ListMap = std::map<int32_t, Lists, std::less<int32_t>,
                             LabelledAllocator<std::pair<const int32_t, Lists>, kMemBaseObject>>;
    ListMap m_Lists;
};

class BehaviourManager final : public BaseBehaviourManager
{
public:
    void Update() override;
};

class FixedBehaviourManager final : public BaseBehaviourManager
{
public:
    void Update() override;
};

class LateBehaviourManager final : public BaseBehaviourManager
{
public:
    void Update() override;
};

class UpdateManager final : public BaseBehaviourManager
{
public:
    void Update() override;
};

// The singletons; created by the Behaviour class initialiser, destroyed by its clean-up.
BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
UpdateManager& GetUpdateManager();
void CreateBehaviourManagers();
// False before CreateBehaviourManagers and after DestroyBehaviourManagers.
bool HasBehaviourManagers();
void DestroyBehaviourManagers();
