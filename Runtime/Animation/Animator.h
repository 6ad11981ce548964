#pragma once

#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Director/DirectorPlayer.h"
#include "Runtime/Animation/ManagedAnimationRecords.h"
#include "Runtime/Animation/PlayableEvaluation.h"
#include "Runtime/Animation/Runtime/Allocator.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/SceneManager/UserList.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Runtime/Transfer/TolerantBinaryReader.h"

#include <cstdint>
#include <type_traits>

class AnimationClip;
class AnimatorControllerPlayable;
class Playable;
class Transform;
struct AnimationSetBindings;
struct AnimatorGenericBindings;
struct AvatarBindings;
struct MessageData;
namespace trovant
{
struct AvatarConstant;
struct AvatarInput;
struct AvatarMemory;
struct AvatarOutput;
struct AvatarWorkspace;
struct ControllerConstant;
struct SkeletonMatrixPose;
} // namespace trovant

ORVEL_PPTR_TYPE_NAME(Avatar, "Avatar")
ORVEL_PPTR_TYPE_NAME(RuntimeAnimatorController, "RuntimeAnimatorController")

// The component that animates its game object from a controller, or from a graph a script binds, through an
// avatar (class 95). The director manager drives it through the player loop's phases: its batch callbacks
// run in phases 3 and 4, or 0 and 1 when it animates physics. It watches the renderers under its object so
// culling can skip what nobody sees, and it answers the animator script calls. Bindings to the transforms
// below it are made on demand; until they exist the animator is not ready and the update leaves it out.
// Main thread.
class Animator : public DirectorPlayer
{
public:
    static constexpr int32_t kClassID = kAnimatorClassID;

    enum CullingMode : int32_t
    {
        kAlwaysAnimate = 0,
        kCullUpdateTransforms = 1,
        kCullCompletely = 2,
    };
    enum UpdateMode : int32_t
    {
        kUpdateNormal = 0,
        kUpdateAnimatePhysics = 1,
        kUpdateUnscaledTime = 2,
    };
    // What a parameter write of a controller answers; 1 alone is success.
    enum ParameterStatus : int32_t
    {
        kParameterDone = 1,
        kParameterTypeMismatch = 2,
        kParameterMissing = 4,
        kParameterNoController = 8,
        kParameterControlledByCurve = 16,
        kNoControllerPlayable = 64,
    };

    Animator(int32_t label, CreationMode mode);
    ~Animator() override;

    int32_t GetClassID() const override { return kClassID; }
    void PrepareForDestroy() override;
    void AfterLoad(int32_t mode) override;
    void Reset() override;
    void Deactivate(int32_t mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void GetBatchCallbacks(dynamic_array<DirectorBatchCallbackRequest>& callbacks) override;
    int32_t GetTimeUpdateMode() const override { return m_UpdateMode == kUpdateUnscaledTime ? 2 : 1; }
    void SetPreparePhase() override;
    // Culled completely and unseen after its first evaluation: the controller's state machines stay put.
    bool SkipsPrepare() const override;
    // A ready animator playing its own controller playable whose state machines call no script.
    bool CanPrepareGraphOnWorker(const Playable* root) const override;

    // The script calls, answered by the first controller playable of the graph. Without a root playable,
    // or with no controller playable in it, the trigger calls answer 64 and the state information is
    // absent; otherwise the controller playable's statuses (1 done, 2 not a trigger, 4 no such parameter,
    // 8 not bound, 16 driven by a curve).
    int32_t SetTrigger(int32_t nameHash);
    int32_t ResetTrigger(int32_t nameHash);
    bool GetCurrentAnimatorStateInfo(int32_t layer, OrvelEngine::ManagedAnimatorStateInfo& info);
    void Play(int32_t layer, int32_t stateNameHash, float normalizedTime);
    RuntimeAnimatorController* GetRuntimeAnimatorController() const;
    // Logs the text for statuses 2, 4 and 16 with the parameter's name, against the animator.
    void ReportParameterError(int32_t status, const char* name) const;
    // Brings the animator up to date by deltaTime at once, outside the player loop.
    void Update(float deltaTime);

    // Bound when the avatar set exists; ready when the clips of a controller or a script's graph are bound
    // too. Only ready animators are evaluated.
    bool IsBound() const { return m_Bound; }
    bool IsReady() const { return m_Bound && m_ControllerBindings != nullptr; }
    // Ready after rebinding what was cleared.
    bool PrepareForUpdate();
    // Binds afresh: the avatar's constant (a default one without an avatar, or when it has none), the
    // records made for it and its skeleton's transforms below the avatar root, then the clips of the
    // controller (or of the script's graph) to the transforms and properties below it. Nothing for an
    // object that is not active.
    void Rebind();
    // The clips' bindings, the evaluated values' records and the evaluation constant, made again; nothing
    // without a controller or a root playable.
    void CreateControllerBindings();
    // The evaluation constant from the bindings; zeroed without them.
    void FillEvalConstant();
    const PlayableEvalConstant& GetEvalConstant() const { return m_EvalConstant; }
    // Null until the clips are bound.
    const AnimatorGenericBindings* GetControllerBindings() const { return m_ControllerBindings; }
    // Puts back what the bound properties and transforms held before the animator wrote them.
    void WriteDefaultValues();
    // The director's report that the graph's connections changed: inputs a script replaced bind again,
    // the engine's own changes only make the graph's memories again.
    void OnGraphTopologyChanged(const DirectorFrameData& frame, Playable* root, int32_t outputPort) override;
    // Drops the bindings, first telling the renderers that read the pose; the next update binds again.
    void ClearBindings();
    // The transform the avatar's skeleton binds under.
    Transform& FindAvatarRoot() const;
    // Copies the moved channels of the object's transform (1 position, 2 rotation, 8 scale) into the
    // avatar memory, so root motion starts from where the object is; only while bound.
    void OnTransformChanged(int32_t mask);

    // The avatar set while bound, else null.
    const trovant::AvatarConstant* GetAvatarConstant() const { return m_AvatarConstant; }
    trovant::AvatarMemory* GetAvatarMemory() const { return m_AvatarMemory; }
    trovant::AvatarOutput* GetAvatarOutput() const { return m_AvatarOutput; }
    trovant::AvatarWorkspace* GetAvatarWorkspace() const { return m_AvatarWorkspace; }
    // Skin-pose jobs reading the pose chain on this fence; the avatar set waits for it before it goes.
    JobFence& GetSkinPoseFence() { return m_SkinPoseFence; }
    const AvatarBindings* GetAvatarBindings() const { return m_AvatarBindings; }
    // The graph being evaluated: the own controller playable, or one a script bound. A script's playable
    // replacing the own controller playable clears m_Controller and destroys that playable; the next
    // update binds the new one.
    void SetRootPlayable(Playable* playable);
    Playable* GetRootPlayable() const { return m_RootPlayable; }
    // The playable the animator makes for m_Controller, or null.
    AnimatorControllerPlayable* GetControllerPlayable() const { return m_ControllerPlayable; }
    // The instance IDs of the own controller playable's state-machine behaviours, or null.
    const dynamic_array<int32_t>* GetStateMachineBehaviourIDs() const;

    // Culling: watches the first renderer of the object and of each descendant (culling modes 1 and 2).
    void CollectRenderers();
    // Stores the visibility. Becoming visible during a frame of time, a ready animator catches up at once:
    // one culled completely (or not yet evaluated) is evaluated by the frame's step, and its pose written.
    void SetVisible(bool visible);
    bool IsVisible() const { return m_Visible; }
    const dynamic_array<int32_t>& GetRendererIDs() const { return m_Renderers; }
    // The renderers whose shader properties the bound clips animate, each once; their own property values
    // are released on deactivation.
    const dynamic_array<int32_t>& GetMaterialPropertyTargets() const { return m_MaterialPropertyTargets; }

    // The steps of the batched update (AnimatorUpdate.h), for this animator. The jobs run on workers and
    // touch only this animator's records; the rest runs on the main thread.
    void BeginEvaluation(float deltaTime, bool force);
    void EvaluateJob();
    void FireAnimatorEvents();
    bool SendStateMachineBehaviourMessages(uint32_t mask);
    void ApplyAnimatorMove();
    // Humanoid only: the human pose onto the skeleton, then inverse kinematics.
    void RetargetJob();
    void IKJob();
    void WritePoseJob();
    // After every pose write of a pass, on a worker: the bound transforms' recorded changes taken at once
    // when sending them would send no message, so the write-back need not walk them on the main thread.
    void TakeSilentTransformChangesJob();
    // Without bone objects: the skeleton's matrices from the evaluated values, node 0 at the avatar's place.
    void WriteMatrixPose();
    // The transforms kept below an animator without bone objects, placed from the pose relative to its root.
    void WriteExposedTransforms(const trovant::SkeletonMatrixPose& pose);
    // A clip of the controller drives that skeleton node's scale.
    bool ScalesNode(int32_t node) const;
    void WriteBackProperties();
    bool SendAnimatorIK(int32_t layer);
    // The controller playables' layers whose IK pass is on include this one.
    bool HasIKPass(int32_t layer) const;
    int32_t GetMaxLayerCount() const;
    float GetPassDeltaTime() const { return m_PassDeltaTime; }
    bool IsHumanoid() const;
    const dynamic_array<AnimatorControllerPlayable*>& GetControllerPlayables() const
    {
        return m_ControllerPlayables;
    }
    // The root motion of the last evaluation, in world space.
    Vector3f GetDeltaPosition() const { return m_DeltaPosition; }
    Vector3f GetVelocity() const { return m_Velocity; }
    Vector3f GetAngularVelocity() const { return m_AngularVelocity; }
    bool IsInAnimatorMove() const { return m_InMove; }
    bool IsInAnimatorIK() const { return m_InIK; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    int32_t m_CullingMode = kAlwaysAnimate;
    int32_t m_UpdateMode = kUpdateNormal;
    bool m_ApplyRootMotion = false;
    bool m_LinearVelocityBlending = false;
    bool m_HasTransformHierarchy = true;
    bool m_AllowConstantClipSamplingOptimization = true;

private:
    static void OnRendererEvent(void* userData, Object* sender, int32_t eventCode);
    static void OnAssetChanged(Object* receiver, int32_t, const MessageData&);
    static void OnTransformChangedMessage(Object* receiver, int32_t, const MessageData& data);
    static void OnDidAddComponent(Object* receiver, int32_t, const MessageData& data);
    friend void InitializeAnimatorClass();

    // Any collected renderer is seen.
    bool AnyRendererVisible() const;
    void RemoveRendererListeners();
    bool IsOwnerActive() const;
    void DestroyAvatarSet();
    // Makes the own controller playable for m_Controller and plays it, hands the layers their masks and
    // makes the graph's memories; for a script's graph only its behaviours and memories.
    void CreateControllerPlayable();
    void DestroyControllerBindings();
    // Per controller layer with a transform mask, the values it may write (null: all); handed to the
    // controller playable's layer mixer with each layer's root-motion flag.
    void CreateLayerMasks();
    void ApplyLayerMasks();
    // The controller-playable part of the tear-down.
    void ReleaseControllerPlayables();
    void ApplyBuiltinRootMotion();
    // Appends the renderers of the bound shader-property values; releases their values and empties the list.
    void CollectMaterialPropertyTargets();
    void ReleaseMaterialPropertyTargets();
    // The recorded changes of the transforms below the object, sent.
    void SendBoundTransformChanges();
    // The controller playables of the root's graph, collected when the list is empty; null when none.
    AnimatorControllerPlayable* FirstControllerPlayable();

    bool m_Visible = false;
    bool m_Bound = false;
    Playable* m_RootPlayable = nullptr;
    dynamic_array<int32_t> m_Renderers = dynamic_array<int32_t>(kMemAnimation);
    dynamic_array<int32_t> m_MaterialPropertyTargets = dynamic_array<int32_t>(kMemAnimation);

    trovant::memory::TrovantAllocator m_AvatarAllocator{kMemAnimation};
    const trovant::AvatarConstant* m_AvatarConstant = nullptr;
    trovant::AvatarConstant* m_OwnedAvatarConstant = nullptr; // the default one, when it had to be made
    trovant::AvatarInput* m_AvatarInput = nullptr;
    trovant::AvatarWorkspace* m_AvatarWorkspace = nullptr;
    trovant::AvatarMemory* m_AvatarMemory = nullptr;
    trovant::AvatarOutput* m_AvatarOutput = nullptr;
    AvatarBindings* m_AvatarBindings = nullptr;
    JobFence m_SkinPoseFence;
    // The avatar's list of users, which tells the animator when the avatar changes.
    UserListNode m_AvatarNode{this};
    // Linked with the controller's list, which tells the animator when the controller changes.
    UserList m_Users{this};
    AnimatorControllerPlayable* m_ControllerPlayable = nullptr;
    dynamic_array<AnimatorControllerPlayable*> m_ControllerPlayables =
        dynamic_array<AnimatorControllerPlayable*>(kMemAnimation);

    // The controller set: the clips played, their table (the controller's, or made for a script's graph),
    // their bindings below the avatar root, and what one evaluation reads.
    trovant::memory::TrovantAllocator m_ControllerAllocator{kMemAnimation};
    dynamic_array<AnimationClip*> m_Clips = dynamic_array<AnimationClip*>(kMemAnimation);
    ClipTable* m_ClipTable = nullptr;
    ClipTable* m_OwnedClipTable = nullptr;
    const trovant::ControllerConstant* m_ControllerConstant = nullptr;
    AnimationSetBindings* m_SetBindings = nullptr;
    AnimatorGenericBindings* m_ControllerBindings = nullptr;
    PlayableEvalConstant m_EvalConstant;
    // Per skeleton node its position, rotation and scale value, or -1: how an animator without bone
    // objects composes its skeleton's matrices.
    dynamic_array<int32_t> m_NodeValueIndices = dynamic_array<int32_t>(kMemAnimation);
    dynamic_array<trovant::ValueArrayMask*> m_LayerMasks =
        dynamic_array<trovant::ValueArrayMask*>(kMemAnimation);
    dynamic_array<uint8_t> m_LayerRootMotion = dynamic_array<uint8_t>(kMemAnimation);

    // One pass's per-animator state.
    float m_PassDeltaTime = 0.0f;
    Vector3f m_DeltaPosition{0, 0, 0};
    Vector3f m_Velocity{0, 0, 0};
    Vector3f m_AngularVelocity{0, 0, 0};
    dynamic_array<ClipEventInfo> m_PendingEvents = dynamic_array<ClipEventInfo>(kMemAnimation);
    bool m_InMove = false;
    bool m_InIK = false;
    bool m_TransformChangesTaken = false;
};

// Class 95 under DirectorPlayer (registered first when missing), in place of the placeholder row.
void RegisterClass_Animator();
// The asset-change, transform and component messages, the human name lists, the humanoid attribute table
// and the animator script calls; the clean-up takes the calls and the name lists back.
void InitializeAnimatorClass();
void CleanupAnimatorClass();

template <typename TransferFunction> void Animator::Transfer(TransferFunction& transfer)
{
    // Marks the bool toggles for editors that show them as check boxes.
    constexpr uint32_t kToggleFlag = 0x800000;
    DirectorPlayer::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapper>)
        return;
    else
    {
        transfer.Transfer(m_CullingMode, "m_CullingMode");
        // Version 2 and older stored only whether the animator followed the physics step.
        if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
            if (transfer.IsStoredVersionAtMost(2))
            {
                bool animatePhysics = false;
                transfer.Transfer(animatePhysics, "m_AnimatePhysics");
                m_UpdateMode = animatePhysics ? kUpdateAnimatePhysics : kUpdateNormal;
            }
        transfer.Transfer(m_UpdateMode, "m_UpdateMode");
        transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kToggleFlag);
        transfer.Transfer(m_LinearVelocityBlending, "m_LinearVelocityBlending", kToggleFlag);
        transfer.Align();
        transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kToggleFlag);
        transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization",
                          kToggleFlag);
        transfer.Align();
    }
}
