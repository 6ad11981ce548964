#pragma once

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/LegacyBlendPlan.h"
#include "Runtime/Animation/LegacyCurveBinding.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>
#include <memory>
#include <vector>

class Renderer;
class Transform;
struct MessageData;

// The legacy animation component (class 111, "Animation"): a list of legacy clips, one AnimationState each
// (built on first need, in the clips' order; two entries of one clip give two states of its name), advanced
// each frame, or each fixed step under "m_AnimatePhysics", through the animation manager's lists. With
// culling type 1 it is in a list only while a renderer of its hierarchy is seen. The curve binding and
// blending write the states' values into the hierarchy; play, cross-fade, queue, stop and added clips drive
// the states. Main thread.
class Animation : public Behaviour
{
public:
    static constexpr int32_t kClassID = 111;
    enum CullingType : int32_t
    {
        kCullAlwaysAnimate = 0,
        kCullBasedOnRenderers = 1,
    };
    enum DirtyFlags : uint32_t
    {
        kRebindCurves = 1 << 0,
        kResortStates = 1 << 1,
        // Children came or went: the next lookup walks the renderers again.
        kHierarchyChanged = 1 << 2,
    };

    Animation(int32_t label, CreationMode mode);
    ~Animation() override;

    int32_t GetClassID() const override { return kClassID; }
    void PrepareForDestroy() override;
    void AfterLoad(int32_t mode) override;
    void Deactivate(int32_t mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Makes the states when there are none and "m_Animations" lists clips; when it made some, or the
    // game object's children changed since, watches the renderers again (culling type 1) and asks for a
    // rebind; then updates the list membership. A lookup of existing states costs no rebind.
    void BuildStates();
    // The first state of that name, or with that clip (the states are built first); null when none.
    AnimationState* GetState(const char* name);
    AnimationState* FindStateWithClip(const AnimationClip* clip);
    // The clip when it is legacy; a clip that is not is warned about and gives null.
    AnimationClip* CheckLegacyClip(AnimationClip* clip);
    size_t GetStateCount();
    AnimationState* GetStateAt(size_t index);

    // One frame or fixed step at time: synchronised layers, the enabled states' time, states marked for
    // destruction deleted, then a sample when something plays (a state that stopped by itself in this step
    // is sampled once more at its last pose).
    void UpdateAnimation(double time);
    // Samples the states where they are, without advancing time.
    void Sample();
    // Gives the states of layer one common normalised time and speed, weighted by their weights; states
    // whose clip has no length are left out and keep their own.
    void SyncLayer(int32_t layer);
    void AddSyncedLayer(int32_t layer) { m_SyncedLayers.push_back(layer); }

    // Playback (LegacyPlayback.cpp). Modes: 0 stops the target's layer, 4 (the bit) every other state, 1
    // queues a clone of the state instead. A fade of 0.001 s or less is immediate. Play always answers true.
    enum PlayMode : int32_t
    {
        kPlayStopSameLayer = 0,
        kPlayQueued = 1,
        kPlayStopAll = 4,
    };
    bool Play(const char* name, int32_t mode);
    void PlayState(AnimationState& state, int32_t mode);
    void CrossFade(const char* name, int32_t mode, float fade);
    void CrossFadeState(AnimationState& target, int32_t mode, bool clearQueue, float fade);
    void QueueCrossFade(const char* name, bool playNow, int32_t mode, float fade);
    // The queued clone, or null (logged) when the state is not this component's.
    AnimationState* QueueCrossFadeState(AnimationState& state, bool playNow, int32_t mode, float fade);
    // "<name> - Queued Clone", disabled, sharing the source's curve table; null for a state not listed.
    AnimationState* CloneState(AnimationState& source);
    // Plays the default clip's state; false without a default clip (silent) or without its state (logged).
    bool PlayDefaultAnimation(int32_t mode);
    // Stops every state and empties the queue (waiting clones stay, disabled).
    void Stop();
    bool IsPlaying() const;
    bool IsPlayingByName(const char* name);
    // Starts queued entries whose layer's playing states end within the entry's fade; true when one started.
    bool ProcessQueue();
    size_t GetQueueLength() const { return m_Queue.size(); }
    // Adds clip under newName: the clip itself for its own name and the whole range (frames
    // -2147483648 to 2147483647, no loop frame), else a copy holding frames first to last (at the clip's
    // sample rate; a rate of 0 or less is refused, logged), replacing the listed clip of that name. With
    // states built, the state of that name is made anew.
    void AddClip(AnimationClip* clip, const char* newName, int32_t firstFrame, int32_t lastFrame,
                 bool addLoopFrame);
    bool HasBuiltStates() const { return !m_States.empty(); }

    void SetVisible(bool visible);
    bool IsVisible() const { return m_Visible; }
    void RebuildRenderers();
    void ClearRenderers();
    void RecomputeVisibility();
    size_t GetWatchedRendererCount() const { return m_Renderers.size(); }

    // The bound records of every curve identity of the states' clips, the topmost animated transforms and
    // their channel mask, as the last rebind left them.
    void RebindCurves();
    // Drops the bound records (a rebind follows at the next sample).
    void ReleaseBoundCurves();
    // Releases the records when one's target object is gone or replaced.
    void ValidateBoundCurves();
    const std::vector<LegacyBoundCurve>& GetBoundCurves() const { return m_BoundCurves; }
    const std::vector<Transform*>& GetAnimatedTransforms() const { return m_AnimatedTransforms; }
    int32_t GetChannelMask() const { return m_ChannelMask; }
    bool IsInUpdateList() const { return m_UpdateLink.IsInList(); }
    uint32_t GetDirtyFlags() const { return m_Dirty; }
    // The handler of "OnTransformChildrenChanged": a rebind at the next sample.
    static void OnChildrenChanged(Object* receiver, int32_t messageIndex, const MessageData& data);

    // The stored fields.
    PPtr<AnimationClip> m_Animation;
    dynamic_array<PPtr<AnimationClip>> m_Animations{kMemAnimation};
    int32_t m_WrapMode = 0;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    int32_t m_CullingType = kCullAlwaysAnimate;

    static const char* GetTypeString() { return "Animation"; }
    // Version 3; version 2's "m_AnimateOnlyIfVisible" gives culling type 1; stored culling types 2 and 3
    // read as 1.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    struct UpdateLink : AnimationManagerMember
    {
        explicit UpdateLink(Animation& owner) : component(owner) {}
        void UpdateAnimation(double time) override { component.UpdateAnimation(time); }
        Animation& component;
    };
    static void OnRendererEvent(void* userData, Object* sender, int32_t eventCode);
    void CollectDirtyFlags(AnimationState& state);
    // Binds when needed, re-sorts the states for blending, blends the active states (over every state when
    // more than 32 are active), adds the additive ones and tells the animated transforms
    // (LegacyStateBlending.cpp).
    void SampleInternal();
    // The blend plan for the states playing now, built again when they or their tables changed.
    void UpdateBlendPlan();
    void BlendPlannedStates();
    void BlendAdditiveStates();
    void SendTransformChanges();
    bool IsGameObjectActive() const;

    struct QueuedPlay
    {
        int32_t mode;
        float fade;
        AnimationState* state;
    };
    std::vector<std::unique_ptr<AnimationState>> m_States;
    std::vector<QueuedPlay> m_Queue;
    std::vector<Renderer*> m_Renderers;
    std::vector<int32_t> m_SyncedLayers;
    static constexpr size_t kMaxActiveStates = 32;
    // Cleared wherever the states, their order or their tables change.
    LegacyBlendPlan m_Plan;
    std::vector<AnimationState*> m_PlanStates;
    std::vector<uint8_t> m_PlanPlaying;
    std::vector<LegacyBoundCurve> m_BoundCurves;
    // Each object the records write to, once: what the liveness check before a sample looks up.
    struct BoundTarget
    {
        int32_t instanceID;
        Object* object;
    };
    std::vector<BoundTarget> m_BoundTargets;
    // The registry's unregistration count at the last check that found every target.
    static constexpr uint64_t kTargetsUnchecked = ~uint64_t(0);
    uint64_t m_TargetsCheckedAt = kTargetsUnchecked;
    std::vector<Transform*> m_AnimatedTransforms;
    int32_t m_ChannelMask = 0;
    UpdateLink m_UpdateLink{*this};
    uint32_t m_Dirty = 0;
    bool m_Visible = false;
};

template <typename TransferFunction> void Animation::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Animation, "m_Animation", 2048);
    transfer.Transfer(m_Animations, "m_Animations", 2048);
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapper>)
        return;
    else
    {
        transfer.Transfer(m_WrapMode, "m_WrapMode");
        transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", 2048);
        transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
        transfer.Align();
        if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
        {
            if (transfer.IsStoredVersion(2))
            {
                bool onlyIfVisible = false;
                transfer.Transfer(onlyIfVisible, "m_AnimateOnlyIfVisible");
                m_CullingType = onlyIfVisible ? kCullBasedOnRenderers : kCullAlwaysAnimate;
            }
        }
        transfer.Transfer(m_CullingType, "m_CullingType");
        // Culling types 2 and 3 of older data watched renderers too.
        if constexpr (kIsReadPass<TransferFunction>)
            if (m_CullingType == 2 || m_CullingType == 3)
                m_CullingType = kCullBasedOnRenderers;
    }
}

// Class 111 under Behaviour; the initializer installs the clip-changed callback, makes the animation
// manager and registers the old field names; the clean-up undoes both.
void RegisterClass_Animation();
void InitializeAnimationClass();
void CleanupAnimationClass();
