#pragma once

// The legacy animation manager: two lists of components to advance, one each frame (after the scripts'
// update) and one each fixed step, walked from the player loop's animator hook. A member is a link the
// component owns; it is in at most one list and leaves it when destroyed. Main thread.
class AnimationManager;

class AnimationManagerMember
{
public:
    AnimationManagerMember() = default;
    AnimationManagerMember(const AnimationManagerMember&) = delete;
    AnimationManagerMember& operator=(const AnimationManagerMember&) = delete;
    virtual ~AnimationManagerMember() { Leave(); }

    // Advances the member to time (seconds of the active clock). It may leave or join lists, its own
    // included, while the manager walks them.
    virtual void UpdateAnimation(double time) = 0;

    bool IsInList() const { return m_Next != nullptr; }
    void Leave();

private:
    friend class AnimationManager;
    AnimationManagerMember* m_Previous = nullptr;
    AnimationManagerMember* m_Next = nullptr;
};

class AnimationManager
{
public:
    AnimationManager();
    ~AnimationManager();
    AnimationManager(const AnimationManager&) = delete;
    AnimationManager& operator=(const AnimationManager&) = delete;

    // Leaves any list first.
    void AddToFrameList(AnimationManagerMember& member) { Append(m_Frame, member); }
    void AddToFixedList(AnimationManagerMember& member) { Append(m_Fixed, member); }

    // Advances the fixed-step list inside a fixed step, the per-frame list otherwise, at the time manager's
    // current time. Each member is put back in the list before its call, so it may leave or change lists.
    void Update();

private:
    struct Head : AnimationManagerMember
    {
        void UpdateAnimation(double) override {}
    };
    static void Append(Head& list, AnimationManagerMember& member);

    Head m_Frame;
    Head m_Fixed;
};

// Made by the Animation class's initialisation, which fills the animator hook of the player loop with
// the manager's update; freed (and the hook emptied) by its clean-up. Null before and after.
void InitializeLegacyAnimation();
void CleanupLegacyAnimation();
AnimationManager* GetAnimationManagerPtr();

// What the module's start and stop also run for the state network provider, which the animation-bindings
// module installs; none until then.
struct AnimationModuleHooks
{
    void (*createNetworkProvider)() = nullptr;
    void (*destroyNetworkProvider)() = nullptr;
};
void SetAnimationModuleHooks(const AnimationModuleHooks& hooks);
