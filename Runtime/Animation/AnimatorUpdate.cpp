/*
 * Takes a batch of animators through one update in two halves. The pre half evaluates their graphs
 * in jobs, then runs clip events, state messages and root motion on the main thread; the post half
 * turns the results into poses, transforms and properties. The Animator methods further down are
 * the steps, and they hand results on through the animator's avatar input, memory, workspace and
 * output records, so their order matters. Scripts can run between steps and make an animator not
 * ready, so readiness is tested again before later work, while flags in the output record tell the
 * pose jobs whether they have anything to do.
 */
#include "Runtime/Animation/AnimatorUpdate.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEventFiring.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Director/DirectorGraph.h"
#include "Runtime/Animation/Runtime/AvatarEvaluation.h"
#include "Runtime/Animation/Runtime/ControllerConstant.h"
#include "Runtime/Animation/Runtime/ControllerMemory.h"
#include "Runtime/Animation/Runtime/Human.h"
#include "Runtime/Animation/Runtime/HumanPose.h"
#include "Runtime/Animation/Runtime/MotionOutput.h"
#include "Runtime/Animation/Runtime/Skeleton.h"
#include "Runtime/Animation/Runtime/SkeletonPose.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Jobs/ClaimedForEach.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Scene/AnimatorMoveRecord.h"
#include "Runtime/Scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr uint32_t kInterestAnimatorMove = 0x40;
constexpr uint32_t kInterestAnimatorIK = 0x80;
// These three masks go to SendStateMachineBehaviourMessages, while the two above are tested
// against the game object's interest flags. They share no bit, so state, move and IK messages can
// be sent at separate points of the update.
constexpr uint32_t kMoveMessage = 8;
constexpr uint32_t kIKMessage = 16;
constexpr uint32_t kStateMessages = 1 | 2 | 4;

using AnimatorJob = void (*)(Animator&);

// One group of jobs over the animators, with one fence; the main thread waits for all of them. The jobs claim
// the animators in turn: a job node per animator would cost the main thread a node's allocation and queueing
// for each, and every worker a contended pop. A second job, when given, runs over the same animators as a
// group that starts once the first has ended, without the main thread between them.
void RunJobGroup(const std::vector<Animator*>& animators, AnimatorJob job, AnimatorJob then = nullptr)
{
    if (animators.empty())
        return;
    struct Work
    {
        AnimatorJob job;
        Animator* const* animators;
        static void Run(void* data, uint32_t index)
        {
            const auto& w = *static_cast<const Work*>(data);
            w.job(*w.animators[index]);
        }
    };
    const uint32_t count = uint32_t(animators.size());
    Work first{job, animators.data()};
    Work second{then, animators.data()};
    ClaimedForEach firstClaims, secondClaims;
    JobFence firstFence, secondFence;
    ScheduleClaimedForEach(firstFence, firstClaims, &Work::Run, &first, count);
    if (then != nullptr)
        ScheduleClaimedForEach(secondFence, secondClaims, &Work::Run, &second, count, firstFence);
    // The work and claim records live in this stack frame and the jobs point into them, so the
    // function must not return before both groups have ended.
    SyncFence(secondFence);
    SyncFence(firstFence);
}

// Filters again before a job group, because scripts run since the list was built may have unbound
// an animator. List order is kept.
std::vector<Animator*> StillReady(const std::vector<Animator*>& animators)
{
    std::vector<Animator*> ready;
    for (Animator* animator : animators)
        if (animator->IsReady())
            ready.push_back(animator);
    return ready;
}

// The graph's step; an animator on unscaled time takes the frame's unscaled delta instead.
float PassDeltaTime(const DirectorBatchEntry& entry, const Animator& animator)
{
    // Without a time manager, an animator on unscaled time falls through to the graph's step.
    if (animator.m_UpdateMode == Animator::kUpdateUnscaledTime)
        if (const TimeManager* time = GetTimeManagerPtr())
            return float(time->GetUnscaledDeltaTime());
    if (entry.graph == nullptr)
        return 0.0f;
    // Subtracts before narrowing to float, so a small step late in a long run is not lost to
    // rounding: 1000.02 - 1000.00 still gives about 0.02.
    return float(entry.graph->frame.time - entry.graph->frame.previousTime);
}

// Immediate destruction is refused while scripts run inside the pass's loops.
class DestroyImmediateGuard
{
public:
    // Saves the earlier setting instead of assuming false: a handler may start another update
    // inside a guarded loop, and the inner guard must not lift the outer one's refusal.
    DestroyImmediateGuard() : m_Was(IsDestroyImmediateDisallowed()) { SetDestroyImmediateDisallowed(true); }
    ~DestroyImmediateGuard() { SetDestroyImmediateDisallowed(m_Was); }
    DestroyImmediateGuard(const DestroyImmediateGuard&) = delete;
    DestroyImmediateGuard& operator=(const DestroyImmediateGuard&) = delete;

private:
    bool m_Was;
};

// Works in separate loops, so the events and state messages of the whole batch have run before the
// first root motion is applied, and no script runs while the evaluation jobs do.
void PrePass(const DirectorBatchEntry* entries, size_t count, bool force)
{
    std::vector<Animator*> taken;
    for (size_t i = 0; i < count; ++i)
    {
        auto* animator = static_cast<Animator*>(entries[i].player);
        if (entries[i].root == nullptr)
            continue;
        animator->SetRootPlayable(entries[i].root);
        // PrepareForUpdate is reached only for an enabled or forced animator, and its success is
        // what allows the avatar memory to be dereferenced below.
        if (!(animator->GetEnabled() || force) || !animator->PrepareForUpdate())
            continue;
        const trovant::AvatarMemory& memory = *animator->GetAvatarMemory();
        // An unseen animator that is culled completely is left out only once its first evaluation
        // is over, so it gets a pose before it goes idle.
        if (animator->m_CullingMode == Animator::kCullCompletely && memory.m_FirstEval == 0 &&
            !animator->IsVisible())
            continue;
        taken.push_back(animator);
        animator->BeginEvaluation(PassDeltaTime(entries[i], *animator), force);
    }
    RunJobGroup(StillReady(taken), [](Animator& animator) { animator.EvaluateJob(); });
    {
        DestroyImmediateGuard guard;
        for (Animator* animator : taken)
        {
            if (!animator->IsReady())
                continue;
            // Handlers may make this animator, or a later one in the list, not ready. That is why
            // the test stands both at the top of the loop and between the two calls.
            animator->FireAnimatorEvents();
            if (animator->IsReady())
                animator->SendStateMachineBehaviourMessages(kStateMessages);
        }
    }
    for (Animator* animator : taken)
    {
        if (!animator->IsReady())
            continue;
        animator->ApplyAnimatorMove();
        // The list is fetched after the move callbacks; if one of them rebound the animator and
        // emptied it, the loop does nothing.
        for (AnimatorControllerPlayable* playable : animator->GetControllerPlayables())
            if (playable->GetController() != nullptr)
                playable->EndFirstEvaluation();
    }
}

// Humanoids pass through retarget, IK and pose writing, then one more IK round per layer; the
// other animators join at the shared pose group near the end. Properties are written last, on the
// main thread.
void PostPass(const DirectorBatchEntry* entries, size_t count, bool force)
{
    std::vector<Animator*> written;
    std::vector<Animator*> humanoids;
    int32_t maxLayers = 0;
    for (size_t i = 0; i < count; ++i)
    {
        auto* animator = static_cast<Animator*>(entries[i].player);
        // The first evaluation is written even unseen, so a culled animator starts from its evaluated pose;
        // waiting for visibility would also keep a culled-completely one evaluating for ever.
        if (!(animator->GetEnabled() || force) || !animator->PrepareForUpdate() ||
            !(animator->IsVisible() || animator->GetAvatarMemory()->m_FirstEval != 0))
            continue;
        written.push_back(animator);
        maxLayers = std::max(maxLayers, animator->GetMaxLayerCount());
        trovant::AvatarOutput& output = *animator->GetAvatarOutput();
        if (animator->IsHumanoid())
        {
            humanoids.push_back(animator);
            // These flags arm the first round: IKJob solves with hints and WritePoseJob writes
            // once. The layer loop sets them anew for its own rounds.
            output.m_ComputeHints = 1;
            output.m_SolveIK = 1;
        }
        output.m_WriteSkeletonPose = 1;
    }
    if (!humanoids.empty())
    {
        // Three groups with a fence each, since each job reads what the one before it produced.
        // The transforms hold the retargeted pose before the first IK callback runs.
        RunJobGroup(StillReady(humanoids), [](Animator& animator) { animator.RetargetJob(); });
        RunJobGroup(StillReady(humanoids), [](Animator& animator) { animator.IKJob(); });
        RunJobGroup(StillReady(humanoids), [](Animator& animator) { animator.WritePoseJob(); });
        // maxLayers is the largest count among the written animators, so one with fewer layers
        // simply has no IK pass in the later rounds.
        for (int32_t layer = 0; layer < maxLayers; ++layer)
        {
            for (Animator* animator : humanoids)
            {
                if (!animator->IsReady())
                    continue;
                // SendAnimatorIK returns true, so marked really means that this layer has an IK
                // pass. With a pass on layer 1 of three, the jobs of rounds 0 and 2 return at once
                // for this animator.
                const bool marked = animator->HasIKPass(layer) && animator->SendAnimatorIK(layer);
                if (!animator->IsReady())
                    continue;
                trovant::AvatarOutput& output = *animator->GetAvatarOutput();
                output.m_ComputeHints = 0;
                output.m_SolveIK = marked ? 1 : 0;
                output.m_WriteSkeletonPose = marked ? 1 : 0;
            }
            RunJobGroup(StillReady(humanoids), [](Animator& animator) { animator.IKJob(); });
            RunJobGroup(StillReady(humanoids), [](Animator& animator) { animator.WritePoseJob(); });
        }
    }
    // The recorded changes taken off the main thread where there are workers to take them, in a group of its
    // own: an animator may write transforms below another's root, which that one's walk reads.
    const AnimatorJob takeChanges = [](Animator& animator) { animator.TakeSilentTransformChangesJob(); };
    // WritePoseJob clears its flag, so a humanoid already written above costs only a test here,
    // and this group does the writing for the others. With no worker threads the second job is
    // left out and WriteBackProperties sends the transform changes itself.
    RunJobGroup(
        StillReady(written), [](Animator& animator) { animator.WritePoseJob(); },
        GetJobQueueThreadCount() > 0 ? takeChanges : nullptr);
    DestroyImmediateGuard guard;
    for (Animator* animator : written)
        if (animator->IsReady() && animator->GetGameObject()->IsActiveInHierarchy())
            animator->WriteBackProperties();
}
} // namespace

// Given both halves, the post pass begins after the pre pass has finished for the whole batch,
// callbacks included.
void UpdateAnimators(const DirectorBatchEntry* entries, size_t count, bool pre, bool post, bool force)
{
    if (pre)
        PrePass(entries, count, force);
    if (post)
        PostPass(entries, count, force);
}

void AnimatorPrePassCallback(const DirectorBatchEntry* entries, size_t count)
{
    UpdateAnimators(entries, count, true, false, false);
}

void AnimatorPostPassCallback(const DirectorBatchEntry* entries, size_t count)
{
    UpdateAnimators(entries, count, false, true, false);
}

// The animator's steps.

namespace
{
trovant::AvatarRecords RecordsOf(const trovant::AvatarConstant& constant, trovant::AvatarInput& input,
                                 trovant::AvatarMemory& memory, trovant::AvatarWorkspace& workspace,
                                 trovant::AvatarOutput& output)
{
    return trovant::AvatarRecords{constant, input, memory, workspace, output};
}

Vector3f ToVector(const trovant::math::float4& v)
{
    return Vector3f(v.x, v.y, v.z);
}

Quaternionf ToQuaternion(const trovant::math::float4& q)
{
    // Normalises because blended or integrated components need not have unit length, while
    // rotating a vector or setting a transform expects a unit quaternion.
    return NormalizeSafe(Quaternionf(q.x, q.y, q.z, q.w));
}
} // namespace

bool Animator::IsHumanoid() const
{
    return m_AvatarConstant != nullptr && trovant::AvatarIsHuman(*m_AvatarConstant);
}

// Gives 0 without controllers, and then PostPass runs no IK rounds for the animator.
int32_t Animator::GetMaxLayerCount() const
{
    int32_t layers = 0;
    for (const AnimatorControllerPlayable* playable : m_ControllerPlayables)
        layers = std::max(layers, playable->GetLayerCount());
    return layers;
}

// Main-thread preparation for EvaluateJob. The delta is stored twice: in the input record for the
// evaluation, and in m_PassDeltaTime for WriteBackProperties, which uses it to decide whether the
// first evaluation is over.
void Animator::BeginEvaluation(float deltaTime, bool force)
{
    m_PassDeltaTime = deltaTime;
    m_AvatarInput->m_DeltaTime = deltaTime;
    m_AvatarInput->m_LinearVelocityBlending = m_LinearVelocityBlending ? 1 : 0;
    // Skin-pose jobs of the last frame may still read the pose.
    SyncFence(m_SkinPoseFence);
    m_AvatarMemory->m_SkeletonPoseOutputReady = 0;
    if (!force || m_ControllerPlayable == nullptr)
        return;
    // No director phase stepped the controller for a script's Update.
    DirectorFrameData frame;
    frame.time = double(deltaTime);
    m_ControllerPlayable->PrepareFrame(frame);
    // Stepping the controller may leave the animator not ready, hence the test. Playable memory is
    // allocated here so that it is in place before the job processes the graph.
    if (IsReady())
        AnimationPlayable::AllocateMemoryRecursive(*m_ControllerPlayable, m_EvalConstant);
}

// Runs inside a job, so it calls no script: clip events are only collected into m_PendingEvents,
// and FireAnimatorEvents hands them out later on the main thread. Root motion is likewise computed
// here and applied by ApplyAnimatorMove.
void Animator::EvaluateJob()
{
    // Cleared before the early return below, so an animator without a graph doesn't repeat the
    // motion of its last pass.
    m_DeltaPosition = m_Velocity = m_AngularVelocity = Vector3f(0, 0, 0);
    m_AvatarInput->m_FeetPass =
        !m_Controller.IsNull() && m_ControllerPlayable != nullptr && m_ControllerPlayable->WantsFeetPass()
            ? 1
            : 0;
    // The controller's playable is preferred; without one, the root playable serves if it is an
    // animation playable. The cast gives null for a null root or another type.
    AnimationPlayable* graph = m_ControllerPlayable != nullptr
                                   ? m_ControllerPlayable
                                   : dynamic_cast<AnimationPlayable*>(m_RootPlayable);
    if (graph == nullptr)
        return;
    // A function-local static is initialised once even when several workers get here together, and
    // is only read afterwards.
    static const trovant::HumanPoseMask kFullMask = trovant::FullHumanPoseMask();
    PlayableEvalInput input;
    input.avatarInput = *m_AvatarInput;
    input.humanMask = &kFullMask;
    trovant::AvatarWorkspace& workspace = *m_AvatarWorkspace;
    PlayableEvalOutput output;
    // The output points straight into the workspace, so what the graph writes is what the later
    // jobs read, with no copy back.
    output.values = workspace.m_ValueArray;
    output.mask = workspace.m_ValueMask;
    output.motion = workspace.m_MotionOutput;
    output.humanPose = workspace.m_HumanPose;
    output.secondHumanPose = m_AvatarInput->m_NoSecondPose != 0 ? nullptr : workspace.m_SecondHumanPose;
    const PlayableEvalConstant& constant = m_EvalConstant;
    const bool motion = constant.rootMotion || constant.humanoid;

    graph->PreProcess(constant, nullptr);
    // Cleared so that the mask ends up marking what the graph wrote. If only the second of three
    // values is written, 0 1 0 becomes 1 0 1 after the inversion, and the first and third take
    // their defaults.
    trovant::ClearValueArrayMask(*output.mask);
    if (motion && output.motion != nullptr)
        trovant::MotionOutputReset(*output.motion);
    if (constant.humanoid)
    {
        if (output.humanPose != nullptr)
            trovant::HumanPoseClear(*output.humanPose);
        if (output.secondHumanPose != nullptr)
            trovant::HumanPoseClear(*output.secondHumanPose);
    }
    graph->Process(constant, input, output);
    // What no node wrote takes its default.
    trovant::InvertValueArrayMask(*output.mask);
    trovant::CopyValueArrayMasked(*constant.defaults, *output.values, *output.mask);
    if (motion && output.motion != nullptr)
    {
        trovant::MotionOutput& m = *output.motion;
        m.m_DeltaTime = input.avatarInput.m_DeltaTime;
        // Without linear velocity blending the two fields hold the change over the step and are
        // turned into rates here: 0.1 units in 0.02 s becomes 5 units per second. A zero step
        // gives zero rates instead of a division by zero.
        if (input.avatarInput.m_LinearVelocityBlending == 0)
        {
            const float inverse = m.m_DeltaTime != 0.0f ? 1.0f / m.m_DeltaTime : 0.0f;
            m.m_Velocity = m.m_Velocity * inverse;
            m.m_AngularVelocity = m.m_AngularVelocity * inverse;
        }
    }

    const trovant::AvatarRecords records =
        RecordsOf(*m_AvatarConstant, *m_AvatarInput, *m_AvatarMemory, workspace, *m_AvatarOutput);
    trovant::AvatarComputeRoot(records);
    // A humanoid, a root motion bone in the avatar or a root motion entry in the clip table is
    // enough; a bone index of -1 or a negative table index means there is none.
    const bool hasMotion = constant.humanoid || m_AvatarConstant->m_RootMotionBoneIndex != -1 ||
                           (m_ClipTable != nullptr && m_ClipTable->rootMotionIndex >= 0);
    if (hasMotion && workspace.m_MotionOutput != nullptr)
    {
        const trovant::math::xform& x = m_AvatarMemory->m_AvatarX;
        // Rotation and scale are copied before AvatarIntegrateRootMotion runs, so the motion is
        // turned by the rotation held before the step is integrated.
        const Quaternionf q = ToQuaternion(x.q);
        const Vector3f s = ToVector(x.s);
        trovant::MotionOutput& m = *workspace.m_MotionOutput;
        const float humanScale = constant.humanoid ? m_AvatarConstant->m_Human->m_Scale : 1.0f;
        if (constant.humanoid)
            m.m_BodyX.t = m.m_BodyX.t * humanScale;
        // For a velocity of (0, 0, 2), unit avatar scale and a human scale of 0.9, this gives (0,
        // 0, 1.8), and over 0.02 s a delta of 0.036 along z before rotation. Angular velocity
        // takes neither scale.
        const Vector3f velocity = Scale(ToVector(m.m_Velocity), s) * humanScale;
        m_DeltaPosition = RotateVectorByQuat(q, velocity * m.m_DeltaTime);
        m_Velocity = RotateVectorByQuat(q, velocity);
        m_AngularVelocity = RotateVectorByQuat(q, ToVector(m.m_AngularVelocity));
        trovant::AvatarIntegrateRootMotion(records);
    }
    // Events are collected from the root playable, even where the controller's playable was the
    // graph evaluated above.
    if (auto* root = dynamic_cast<AnimationPlayable*>(m_RootPlayable))
        root->CollectClipEventInfos(m_PendingEvents, 1.0f);
}

void Animator::FireAnimatorEvents()
{
    const auto hasEvents = [](const ClipEventInfo& info)
    { return info.clip != nullptr && !info.clip->m_Events.empty(); };
    // The common case with no events skips the copy, but the list must still be emptied, or its
    // entries would be left for the next pass.
    if (std::none_of(m_PendingEvents.begin(), m_PendingEvents.end(), hasEvents))
    {
        m_PendingEvents.clear();
        return;
    }
    // Handlers may run another update of this animator; the events of this one are taken first.
    dynamic_array<ClipEventInfo> pending(m_PendingEvents);
    m_PendingEvents.clear();
    for (const ClipEventInfo& info : pending)
    {
        if (!IsReady())
            break;
        // An earlier handler may have destroyed the clip. Looking its ID up again and comparing
        // pointers finds that out before the clip is dereferenced.
        if (info.clip == nullptr || DereferenceInstanceID(info.clipInstanceID) != info.clip)
            continue;
        const bool backwards = info.effectiveSpeed < 0.0f;
        FireAnimationEventsBetween(info.clip->m_Events, info.previousTime, info.time, backwards,
                                   [this, &info](const AnimationEvent& event)
                                   {
                                       // Tested for each event, not just each clip, because one
                                       // handler can unbind the animator while later events of the
                                       // same interval are still to come.
                                       if (IsReady())
                                           FireAnimationEvent(event, *this, nullptr, &info);
                                   });
    }
}

bool Animator::SendStateMachineBehaviourMessages(uint32_t mask)
{
    // Tested before the list is copied, so an animator without behaviours pays for neither the
    // copy nor the calls.
    if (std::none_of(m_ControllerPlayables.begin(), m_ControllerPlayables.end(),
                     [](const AnimatorControllerPlayable* playable) { return playable->HasBehaviours(); }))
        return false;
    // A behaviour may rebind the animator, which empties the list.
    const dynamic_array<AnimatorControllerPlayable*> playables(m_ControllerPlayables);
    bool received = false;
    for (AnimatorControllerPlayable* playable : playables)
    {
        if (!IsReady())
            break;
        // The call stands to the left of || so that it is made for later playables too. The other
        // way round, the first one to receive the message would silence the rest.
        received = playable->SendStateMessages(mask) || received;
    }
    return received;
}

// Gives the move to the game object's handler and the behaviours first, and applies the built-in
// motion only when neither took it. m_InMove is set for the whole span, so code called from here
// can tell that a move is in progress.
void Animator::ApplyAnimatorMove()
{
    m_InMove = true;
    Orvel::GameObject& owner = *GetGameObject();
    bool moved = false;
    if ((owner.GetMessageInterestFlags() & kInterestAnimatorMove) != 0)
    {
        owner.SendNativeMessage(kAnimatorMove, MessageData());
        // Interest in the message alone counts as taking the move; what the handler does with it
        // is not asked.
        moved = true;
    }
    {
        DestroyImmediateGuard guard;
        // Behaviours get the message even when the game object already took the move, since the
        // call is evaluated before the old value of moved.
        moved = (IsReady() && SendStateMachineBehaviourMessages(kMoveMessage)) || moved;
    }
    if (!moved && IsReady())
    {
        if (m_ApplyRootMotion)
            ApplyBuiltinRootMotion();
        if (m_ControllerBindings != nullptr &&
            HasRootTransformBindings(*m_ControllerBindings, m_ApplyRootMotion))
            WriteRootTransformValues(*m_ControllerBindings, *m_AvatarWorkspace->m_ValueArray,
                                     m_ApplyRootMotion);
    }
    // Reads the transform back, whoever moved it, so the next pass integrates from where the
    // object really is. Without this, motion that a handler ignored or a body blocked would pile
    // up in m_AvatarX. The scale is left alone.
    if (IsReady())
        if (Transform* transform = owner.GetTransform())
        {
            Vector3f p;
            Quaternionf q;
            transform->GetPositionAndRotation(p, q);
            m_AvatarMemory->m_AvatarX.t = trovant::math::float4(p.x, p.y, p.z, 0.0f);
            m_AvatarMemory->m_AvatarX.q = trovant::math::float4(q.x, q.y, q.z, q.w);
        }
    m_InMove = false;
}

// Offers the motion to a native receiver first, through a record on the stack; the receiver
// answers by setting handled, and the transform is then left to it. The record is gone after this
// call, so its pointer must not be kept.
void Animator::ApplyBuiltinRootMotion()
{
    AnimatorMoveRecord record;
    record.deltaPosition = m_DeltaPosition;
    record.targetRotation = m_Bound ? ToQuaternion(m_AvatarMemory->m_AvatarX.q) : Quaternionf();
    const trovant::MotionOutput* motion =
        m_AvatarWorkspace != nullptr ? m_AvatarWorkspace->m_MotionOutput : nullptr;
    record.gravityWeight = motion != nullptr ? motion->m_GravityWeight : 0.0f;
    record.handled = false;
    MessageData data;
    data.SetPointer(&record, kMessageParameterAnimatorMove);
    GetGameObject()->SendNativeMessage(kAnimatorMoveBuiltin, data);
    if (record.handled || !m_Bound)
        return;
    const bool still = m_Velocity == Vector3f(0, 0, 0) && m_AngularVelocity == Vector3f(0, 0, 0);
    const bool rect = GetGameObject()->GetTransform()->GetClassID() == 224 ||
                      (m_ControllerBindings != nullptr && m_ControllerBindings->hasRectTransforms);
    // When rect holds and both velocities are zero, the transform is not written at all; others
    // are written even when still.
    if (rect && still)
        return;
    // Sets the integrated root position outright; m_DeltaPosition only goes into the record.
    GetGameObject()->GetTransform()->SetPositionAndRotation(ToVector(m_AvatarMemory->m_AvatarX.t),
                                                            record.targetRotation);
}

bool Animator::HasIKPass(int32_t layer) const
{
    for (const AnimatorControllerPlayable* playable : m_ControllerPlayables)
    {
        RuntimeAnimatorController* controller = playable->GetController();
        const trovant::ControllerConstant* constant =
            controller != nullptr ? controller->GetAsset() : nullptr;
        // The unsigned cast turns a negative layer into a huge number, so the one comparison
        // rejects it as well as a layer past the end.
        if (playable->GetMemory() != nullptr && constant != nullptr &&
            uint32_t(layer) < constant->m_LayerCount && constant->Layer(uint32_t(layer)).m_IKPass != 0)
            return true;
    }
    return false;
}

// Returns true whether or not anyone listened, so PostPass solves and writes again for each layer
// with an IK pass. m_InIK marks the span in which the callbacks run.
bool Animator::SendAnimatorIK(int32_t layer)
{
    m_InIK = true;
    Orvel::GameObject& owner = *GetGameObject();
    if ((owner.GetMessageInterestFlags() & kInterestAnimatorIK) != 0)
    {
        MessageData data;
        data.SetInt(layer);
        owner.SendNativeMessage(kAnimatorIK, data);
    }
    {
        DestroyImmediateGuard guard;
        if (IsReady())
            SendStateMachineBehaviourMessages(kIKMessage);
    }
    m_InIK = false;
    return true;
}

void Animator::RetargetJob()
{
    // Any one of these conditions is enough. The null test has to precede the layer count, which
    // is read through the same pointer.
    const bool samePose = m_AvatarInput->m_NoSecondPose != 0 || m_Controller.GetInstanceID() == 0 ||
                          m_ControllerPlayable == nullptr || m_ControllerConstant == nullptr ||
                          m_ControllerConstant->m_LayerCount == 1;
    trovant::AvatarRetargetHumanPose(
        RecordsOf(*m_AvatarConstant, *m_AvatarInput, *m_AvatarMemory, *m_AvatarWorkspace, *m_AvatarOutput),
        samePose);
}

void Animator::IKJob()
{
    // Unlike WritePoseJob, this job leaves its flag set, so whoever schedules it again must set
    // m_SolveIK first, as the layer loop does.
    if (m_AvatarOutput->m_SolveIK == 0)
        return;
    const trovant::AvatarRecords records =
        RecordsOf(*m_AvatarConstant, *m_AvatarInput, *m_AvatarMemory, *m_AvatarWorkspace, *m_AvatarOutput);
    trovant::AvatarSolveIK(records, m_AvatarOutput->m_ComputeHints != 0);
    // The skeleton pose is written after the solve, so the WritePoseJob that follows sees the
    // solved limbs.
    trovant::AvatarWriteSkeletonPose(records);
}

void Animator::WritePoseJob()
{
    if (m_AvatarOutput->m_WriteSkeletonPose == 0)
        return;
    // Clearing the flag makes one request give one write, so the job can be scheduled in several
    // groups of the same pass without repeating the work.
    m_AvatarOutput->m_WriteSkeletonPose = 0;
    if (!m_HasTransformHierarchy)
    {
        WriteMatrixPose();
        return;
    }
    if (IsHumanoid() && m_AvatarBindings != nullptr && m_AvatarWorkspace->m_SkeletonPose != nullptr)
        WriteSkeletonPose(*m_AvatarBindings, *m_AvatarWorkspace->m_SkeletonPose, 1);
    // Follows the skeleton pose, so where both reach the same transform the animated value is the
    // one that stays.
    WriteTransformValues(*m_ControllerBindings, *m_AvatarWorkspace->m_ValueArray);
}

void Animator::TakeSilentTransformChangesJob()
{
    // Reset first: a detached animator, or one without a transform, then reports false and
    // WriteBackProperties sends the changes instead.
    m_TransformChangesTaken = false;
    if (IsAttached())
        if (Transform* transform = GetGameObject()->GetTransform())
            m_TransformChangesTaken = transform->TakeSilentPendingChanges();
}

void Animator::WriteBackProperties()
{
    const bool changesTaken = m_TransformChangesTaken;
    // Used up here, so a result from this pass can't suppress the sending of changes in a later
    // one.
    m_TransformChangesTaken = false;
    WriteGenericFloatValues(*m_ControllerBindings, *m_AvatarWorkspace->m_ValueArray);
    // Writing the float properties may have unbound the animator, and the bindings and workspace
    // read below would then no longer hold.
    if (!IsReady())
        return;
    WriteGenericReferenceValues(*m_ControllerBindings, *m_AvatarWorkspace->m_ValueArray);
    if (!changesTaken)
        SendBoundTransformChanges();
    // The first evaluation ends only with a pass of nonzero delta. An update by 0 leaves the flag
    // set, so the animator is still evaluated and written while unseen; one by 0.02 clears it.
    m_AvatarMemory->m_FirstEval = m_AvatarMemory->m_FirstEval && m_PassDeltaTime == 0.0f;
}

// Poses an animator whose bones have no transforms of their own: builds local matrices from the
// animated values, makes them global, then hands the exposed nodes to WriteExposedTransforms.
void Animator::WriteMatrixPose()
{
    const trovant::Skeleton* skeleton = m_AvatarConstant->m_AvatarSkeleton.Get();
    trovant::SkeletonMatrixPose* pose = m_AvatarWorkspace->m_SkeletonMatrixPose;
    // Each node has three entries, for position, rotation and scale, so 20 nodes need exactly 60.
    // Another size means the table doesn't fit this skeleton, and nothing is written.
    if (skeleton == nullptr || skeleton->m_NodeCount == 0 || pose == nullptr ||
        m_NodeValueIndices.size() != size_t(skeleton->m_NodeCount) * 3)
        return;
    const trovant::SkeletonPose* defaults = m_AvatarConstant->m_AvatarSkeletonPose.Get();
    const trovant::ValueArray& values = *m_AvatarWorkspace->m_ValueArray;
    const int32_t* humanOfNode =
        IsHumanoid() ? m_AvatarConstant->m_HumanSkeletonReverseIndexArray.Get() : nullptr;
    trovant::math::affine* matrices = pose->m_Matrices.Get();
    const uint32_t count = std::min(skeleton->m_NodeCount, pose->m_Count);
    for (uint32_t i = 1; i < count; ++i)
    {
        // Nodes that belong to a human bone keep the matrix already in the pose; generic values
        // must not overwrite it.
        if (humanOfNode != nullptr && humanOfNode[i] != -1)
            continue;
        trovant::math::xform x;
        if (defaults != nullptr && i < defaults->m_Count)
            x = defaults->m_Transforms.Get()[i];
        // Node 4 uses entries 12, 13 and 14. If they hold -1, 5, -1, the rotation comes from
        // quaternion value 5, while position and scale keep the defaults loaded above.
        const int32_t* index = &m_NodeValueIndices[size_t(i) * 3];
        if (index[0] >= 0)
            x.t = values.m_PositionValues.Get()[index[0]];
        if (index[1] >= 0)
            x.q = values.m_QuaternionValues.Get()[index[1]];
        if (index[2] >= 0)
            x.s = values.m_ScaleValues.Get()[index[2]];
        matrices[i] = trovant::math::XformToAffine(x);
    }
    // Node 0 is skipped by the loop and takes the avatar's root here; on a humanoid it keeps the
    // matrix already in the pose.
    if (humanOfNode == nullptr)
        matrices[0] = trovant::math::XformToAffine(m_AvatarMemory->m_AvatarX);
    // Works in place: the matrices are local up to this line and global after it, which is what
    // WriteExposedTransforms needs.
    trovant::SkeletonMatrixPoseComputeGlobal(*skeleton, *pose, *pose);
    WriteExposedTransforms(*pose);
    m_AvatarMemory->m_SkeletonPoseOutputReady = 1;
}

namespace
{
// Three axes made orthonormal (x kept, y made orthogonal to it, z their cross product); false when either
// is degenerate.
bool OrthonormalAxes(const Vector3f& xAxis, const Vector3f& yAxis, Vector3f (&axes)[3])
{
    constexpr float kEpsilon = 1e-6f;
    const float xLength = Magnitude(xAxis);
    // Written as a negated comparison so that a NaN length is refused too. On failure, entries not
    // yet computed keep the caller's values, so the array must be initialised beforehand.
    if (!(xLength > kEpsilon))
        return false;
    axes[0] = xAxis / xLength;
    // For x (2, 0, 0) and y (1, 3, 0), the part of y along x is removed, leaving (0, 3, 0); the
    // axes become (1, 0, 0), (0, 1, 0) and (0, 0, 1).
    const Vector3f yOrthogonal = yAxis - axes[0] * Dot(yAxis, axes[0]);
    const float yLength = Magnitude(yOrthogonal);
    if (!(yLength > kEpsilon))
        return false;
    axes[1] = yOrthogonal / yLength;
    axes[2] = Cross(axes[0], axes[1]);
    return true;
}

// The rotation of orthonormal axes, or the identity.
Quaternionf AxesRotation(bool valid, const Vector3f (&axes)[3])
{
    if (!valid)
        return Quaternionf();
    const auto f4 = [](const Vector3f& v) { return trovant::math::float4(v.x, v.y, v.z, 0.0f); };
    const trovant::math::float4 q = trovant::math::QuatFromAxes(f4(axes[0]), f4(axes[1]), f4(axes[2]));
    return NormalizeSafe(NormalizeSafe(Quaternionf(q.x, q.y, q.z, q.w)));
}
} // namespace

// Expresses each exposed node relative to node 0 and writes the result as local position, rotation
// and, where animated, scale. The matrices must already be global.
void Animator::WriteExposedTransforms(const trovant::SkeletonMatrixPose& pose)
{
    if (m_AvatarBindings == nullptr || pose.m_Count == 0)
        return;
    const trovant::math::affine* matrices = pose.m_Matrices.Get();
    const trovant::math::affine& root = matrices[0];
    const Vector3f rx = ToVector(root.x), ry = ToVector(root.y), rz = ToVector(root.z);
    // The inverse of the root's 3 x 3 part as rows (the identity when it is singular).
    const float determinant = Dot(rx, Cross(ry, rz));
    Vector3f rows[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    if (std::fabs(determinant) >= 1e-6f)
    {
        // The rows of the inverse are cross products of the columns over the determinant. For a
        // root scaled by 2 the determinant is 8 and the first row is (4, 0, 0) / 8 = (0.5, 0, 0).
        rows[0] = Cross(ry, rz) / determinant;
        rows[1] = Cross(rz, rx) / determinant;
        rows[2] = Cross(rx, ry) / determinant;
    }
    const auto relative = [&rows](const Vector3f& v)
    { return Vector3f(Dot(rows[0], v), Dot(rows[1], v), Dot(rows[2], v)); };
    for (uint32_t i = 0; i < m_AvatarBindings->exposedCount; ++i)
    {
        const ExposedTransform& exposed = m_AvatarBindings->exposed[i];
        if (exposed.transform == nullptr || exposed.skeletonIndex < 0 ||
            uint32_t(exposed.skeletonIndex) >= pose.m_Count)
            continue;
        const trovant::math::affine& node = matrices[exposed.skeletonIndex];
        const Vector3f columns[3] = {relative(ToVector(node.x)), relative(ToVector(node.y)),
                                     relative(ToVector(node.z))};
        Vector3f axes[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
        const bool valid = OrthonormalAxes(columns[0], columns[1], axes);
        // With that root standing at (1, 0, 0), a node at (5, 0, 0) is 4 away and gets the local
        // position (2, 0, 0).
        exposed.transform->SetLocalPositionIfChanged(relative(ToVector(node.t) - ToVector(root.t)));
        exposed.transform->SetLocalRotationIfChanged(AxesRotation(valid, axes));
        // The scale is the animator's only where a clip drives it; elsewhere it stays the transform's own.
        if (ScalesNode(exposed.skeletonIndex))
            exposed.transform->SetLocalScaleIfChanged(
                Vector3f(Dot(columns[0], axes[0]), Dot(columns[1], axes[1]), Dot(columns[2], axes[2])));
    }
}

bool Animator::ScalesNode(int32_t node) const
{
    // The scale entry is the third of a node's three, so node 4 reads entry 14. A negative node
    // wraps to a meaningless index here, but the test of node below comes before its use.
    const size_t index = size_t(node) * 3 + 2;
    return node >= 0 && index < m_NodeValueIndices.size() && m_NodeValueIndices[index] >= 0;
}
