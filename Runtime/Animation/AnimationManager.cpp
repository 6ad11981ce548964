/*
 * Advances legacy animation components from the player loop's animator hook. Members sit in two
 * circular linked lists whose heads are dummy members, and each Update walks the one that matches
 * the current kind of step. InitializeLegacyAnimation creates the manager and installs the hook,
 * and CleanupLegacyAnimation undoes both, each also running the module hooks set beforehand.
 */
#include "Runtime/Animation/AnimationManager.h"

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace
{
AnimationManager* s_Manager = nullptr;

void UpdateLegacyAnimation()
{
    if (s_Manager != nullptr)
        s_Manager->Update();
}
} // namespace

void AnimationManagerMember::Leave()
{
    // A null link means the member is in no list. Clearing both links below makes a second Leave,
    // such as the destructor's, do nothing.
    if (m_Next == nullptr)
        return;
    m_Previous->m_Next = m_Next;
    m_Next->m_Previous = m_Previous;
    m_Previous = nullptr;
    m_Next = nullptr;
}

AnimationManager::AnimationManager()
{
    for (Head* list : {&m_Frame, &m_Fixed})
    {
        // An empty list is a head linked to itself, so Append and Leave need no special case for
        // the first or last member.
        list->m_Previous = list;
        list->m_Next = list;
    }
}

AnimationManager::~AnimationManager()
{
    for (Head* list : {&m_Frame, &m_Fixed})
    {
        // Members belong to their components, so they are only unlinked here, and a component that
        // outlives the manager is left with no link into it.
        while (list->m_Next != list)
            list->m_Next->Leave();
        list->m_Previous = nullptr;
        list->m_Next = nullptr;
    }
}

void AnimationManager::Append(Head& list, AnimationManagerMember& member)
{
    member.Leave();
    member.m_Previous = list.m_Previous;
    member.m_Next = &list;
    list.m_Previous->m_Next = &member;
    list.m_Previous = &member;
}

void AnimationManager::Update()
{
    TimeManager* clock = GetTimeManagerPtr();
    if (clock == nullptr)
        return;
    const double time = clock->GetCurTime();
    Head& list = clock->IsInsideFixedStep() ? m_Fixed : m_Frame;
    // The members move to a list of their own and go back one by one, so a member that leaves, or joins
    // the other list, during its call is walked no further, and one that joins is not walked this time.
    Head pending;
    pending.m_Previous = &pending;
    pending.m_Next = &pending;
    // An empty list must not be moved: its links name its own head, which the walk would then take
    // for a member.
    if (list.m_Next != &list)
    {
        pending.m_Next = list.m_Next;
        pending.m_Previous = list.m_Previous;
        pending.m_Next->m_Previous = &pending;
        pending.m_Previous->m_Next = &pending;
        list.m_Next = &list;
        list.m_Previous = &list;
    }
    while (pending.m_Next != &pending)
    {
        AnimationManagerMember& member = *pending.m_Next;
        // Appending also unlinks the member from the pending list, so the loop always moves on,
        // and members A, B, C return in that order.
        Append(list, member);
        member.UpdateAnimation(time);
    }
    pending.m_Previous = nullptr;
    pending.m_Next = nullptr;
}

namespace
{
AnimationModuleHooks s_ModuleHooks;
} // namespace

void SetAnimationModuleHooks(const AnimationModuleHooks& hooks)
{
    s_ModuleHooks = hooks;
}

void InitializeLegacyAnimation()
{
    if (s_Manager == nullptr)
        s_Manager = new AnimationManager();
    GetPlayerLoopCallbacks().hooks[kHookAnimatorUpdate] = &UpdateLegacyAnimation;
    // Read once, at this moment: hooks set after this call create no provider until the next
    // initialisation.
    if (s_ModuleHooks.createNetworkProvider != nullptr)
        s_ModuleHooks.createNetworkProvider();
}

void CleanupLegacyAnimation()
{
    // The slot is emptied only if it still holds this function, so a callback installed by others
    // survives.
    if (GetPlayerLoopCallbacks().hooks[kHookAnimatorUpdate] == &UpdateLegacyAnimation)
        GetPlayerLoopCallbacks().hooks[kHookAnimatorUpdate] = nullptr;
    delete s_Manager;
    s_Manager = nullptr;
    if (s_ModuleHooks.destroyNetworkProvider != nullptr)
        s_ModuleHooks.destroyNetworkProvider();
}

AnimationManager* GetAnimationManagerPtr()
{
    return s_Manager;
}
