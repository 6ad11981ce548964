/*
 * Evaluates a tree of animation nodes. The base node mostly passes a request on to its connected
 * inputs, while the clip node samples its clip into the shared output of values, mask, motion and
 * human pose. AllocateMemory has to find the clip's binding and create its memory before Process
 * can sample; until then Process writes fallback output. PrepareFrame moves the clip's time and
 * keeps the previous one, and both root motion and event collection work on that pair.
 * `m_MemoryAllocated` guards the memory, and `m_InputsChanged` tells whether a node's inputs were
 * set since the last PreProcess or internal connection change.
 */
#include "Runtime/Animation/AnimationPlayable.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Runtime/ClipMuscleConstantValidation.h"
#include "Runtime/Animation/Runtime/ClipRootMotion.h"
#include "Runtime/Animation/Runtime/HumanoidClipEvaluation.h"
#include "Runtime/Animation/Runtime/SkeletonPose.h"
#include "Runtime/Animation/Runtime/StateMachineMemory.h"
#include "Runtime/Animation/Runtime/ValueArrayBlend.h"
#include "Runtime/Core/Memory/MemoryLabel.h"

#include <algorithm>

using namespace trovant;

AnimationPlayable::AnimationPlayable()
    : Playable(static_cast<ScriptingObjectPtr>(nullptr)), m_Allocator(kMemAnimation)
{
}

bool AnimationPlayable::SetInput(Playable* node, int32_t index)
{
    const bool result = Playable::SetInput(node, index);
    // Set whatever the base call answers, so a refused input also counts as a change.
    m_InputsChanged = 1;
    return result;
}

// True when this node or any node below it is marked. It only reads the marks; PreProcess is what
// clears them down the tree.
bool AnimationPlayable::HasInputsChanged() const
{
    bool changed = m_InputsChanged != 0;
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        if (const auto* input = static_cast<const AnimationPlayable*>(GetInput(i)))
            changed = input->HasInputsChanged() || changed;
    }
    return changed;
}

// The base node has no clip of its own, so it adds nothing and only walks on. Empty ports give
// null and are skipped, as in the other walks here.
void AnimationPlayable::CollectAnimationClips(dynamic_array<AnimationClip*>& clips)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        if (auto* input = static_cast<AnimationPlayable*>(GetInput(i)))
            input->CollectAnimationClips(clips);
    }
}

void AnimationPlayable::CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (auto* input = static_cast<AnimationPlayable*>(GetInput(i)))
            input->CollectControllerPlayables(playables);
}

void AnimationPlayable::AddAssetUsers(UserList& users)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (auto* input = static_cast<AnimationPlayable*>(GetInput(i)))
            input->AddAssetUsers(users);
}

// True when at least one input made a behaviour.
bool AnimationPlayable::CreateStateMachineBehaviours(Object* animator)
{
    bool made = false;
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (auto* input = static_cast<AnimationPlayable*>(GetInput(i)))
            made = input->CreateStateMachineBehaviours(animator) || made;
    // The call stands to the left of `||` on purpose: the other way round, the first true would
    // short-circuit and the remaining inputs would never create their behaviours.
    return made;
}

void AnimationPlayable::DestroyStateMachineBehaviours()
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (auto* input = static_cast<AnimationPlayable*>(GetInput(i)))
            input->DestroyStateMachineBehaviours();
}

// Destroys the inputs first and then this node, which must have been made with `new` and must not
// be touched after the call. The tree has to reach each node by one path only, because a node
// listed twice would be deleted twice.
void AnimationPlayable::DestroyTree()
{
    // A node that ends clears its ports on this one: take the inputs first.
    dynamic_array<AnimationPlayable*> inputs(kMemTempAlloc);
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        if (auto* input = static_cast<AnimationPlayable*>(GetInput(i)))
            inputs.push_back(input);
    }
    for (AnimationPlayable* input : inputs)
        input->DestroyTree();
    delete this;
}

// Connects two nodes and then clears the mark on both ends, so a link made this way does not show
// up as a change at those nodes. The clearing has to follow Connect, or a mark set while
// connecting would remain.
bool AnimationPlayable::ConnectInternal(Playable* source, Playable* target, int32_t sourcePort,
                                        int32_t targetPort)
{
    const bool result = Playable::Connect(source, target, sourcePort, targetPort);
    if (Playable::IsNode(source))
        static_cast<AnimationPlayable*>(source)->m_InputsChanged = 0;
    if (Playable::IsNode(target))
        static_cast<AnimationPlayable*>(target)->m_InputsChanged = 0;
    return result;
}

void AnimationPlayable::DisconnectInternal(Playable* node, int32_t port)
{
    Playable::Disconnect(node, port);
    if (Playable::IsNode(node))
        static_cast<AnimationPlayable*>(node)->m_InputsChanged = 0;
}

// Advances the clip at most once per frame: a repeated frame ID returns early, so a second call
// cannot add the step twice or lose the previous time. With time 1, scale 2 and a frame step of
// 0.5, the previous time becomes 1 and the time 2.
void AnimationClipPlayable::PrepareFrame(const DirectorFrameData& frame)
{
    if (GetPlayState() == 0 || int64_t(frame.frameID) == m_LastFrameID)
        return;
    m_PreviousTime = m_Time;
    m_Time += m_TimeScale * float(frame.time - frame.previousTime);
    m_LastFrameID = int64_t(frame.frameID);
}

// The old time becomes the previous one, so the jump counts as the interval just played until a
// PrepareFrame that advances replaces it. The value is narrowed to float.
void AnimationClipPlayable::SetTime(double time)
{
    m_PreviousTime = m_Time;
    m_Time = float(time);
}

// Adds this node's clip ahead of those of its inputs. Nothing filters duplicates, so a clip used
// by two nodes appears twice.
void AnimationClipPlayable::CollectAnimationClips(dynamic_array<AnimationClip*>& clips)
{
    if (m_Clip != nullptr)
        clips.push_back(m_Clip);
    AnimationPlayable::CollectAnimationClips(clips);
}

Object* AnimationClipPlayable::GetAsset() const
{
    return m_Clip;
}

void AnimationPlayable::AllocateMemory(const PlayableEvalConstant&)
{
    m_MemoryAllocated = 1;
}

void AnimationPlayable::Process(const PlayableEvalConstant&, const PlayableEvalInput&, PlayableEvalOutput&)
{
}

// Clears the change marks from this node downwards, after which HasInputsChanged reports only
// inputs set later.
void AnimationPlayable::PreProcess(const PlayableEvalConstant& constant, PlayableEvalOutput* output)
{
    m_InputsChanged = 0;
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        if (auto* input = static_cast<AnimationPlayable*>(GetInput(i)))
            input->PreProcess(constant, output);
    }
}

void AnimationPlayable::CollectClipEventInfos(dynamic_array<ClipEventInfo>& infos, float weight)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        // Weights multiply on the way down: a node reached with 0.5 through an input weighted 0.4
        // hands on 0.2.
        if (auto* input = static_cast<AnimationPlayable*>(GetInput(i)))
            input->CollectClipEventInfos(infos, weight * GetInputWeightAt(i));
    }
}

void AnimationPlayable::DeallocateClipMemory()
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        if (auto* input = static_cast<AnimationPlayable*>(GetInput(i)))
            input->DeallocateClipMemory();
    }
}

// Clearing the flag is what lets a later AllocateMemory bind the node again.
void AnimationPlayable::ReleaseScriptHandle()
{
    m_MemoryAllocated = 0;
    Playable::ReleaseScriptHandle();
}

// Runs the inputs in port order on one and the same output. Nothing is blended here, so what an
// input writes lands on top of the results of the inputs before it.
void AnimationPlayable::ProcessInputs(AnimationPlayable& node, const PlayableEvalConstant& constant,
                                      const PlayableEvalInput& input, PlayableEvalOutput& output)
{
    for (int32_t i = 0; i < node.GetInputCount(); ++i)
    {
        if (auto* child = static_cast<AnimationPlayable*>(node.GetInput(i)))
            child->Process(constant, input, output);
    }
}

// Allocates a node before its inputs; DeallocateMemoryRecursive goes the other way and releases
// the inputs first.
void AnimationPlayable::AllocateMemoryRecursive(AnimationPlayable& node, const PlayableEvalConstant& constant)
{
    node.AllocateMemory(constant);
    for (int32_t i = 0; i < node.GetInputCount(); ++i)
    {
        if (auto* child = static_cast<AnimationPlayable*>(node.GetInput(i)))
            AllocateMemoryRecursive(*child, constant);
    }
}

void AnimationPlayable::DeallocateMemoryRecursive(AnimationPlayable& node)
{
    for (int32_t i = 0; i < node.GetInputCount(); ++i)
    {
        if (auto* child = static_cast<AnimationPlayable*>(node.GetInput(i)))
            DeallocateMemoryRecursive(*child);
    }
    node.ReleaseScriptHandle();
}

// The allocator belongs to the base class and is therefore still alive while this destructor
// returns the clip memory to it.
AnimationClipPlayable::~AnimationClipPlayable()
{
    FreeClipMemory();
}

// May be called repeatedly, as the pointer is null afterwards. The memory goes back to the
// allocator that CreateClipMemory took it from.
void AnimationClipPlayable::FreeClipMemory()
{
    if (m_ClipMemory != nullptr)
        DestroyClipMemory(m_ClipMemory, m_Allocator);
    m_ClipMemory = nullptr;
}

// Looks the clip up in the binding entries and creates its sampling memory. Once the flag is set,
// further calls do nothing, so a change of clip or bindings takes effect only after
// DeallocateClipMemory or ReleaseScriptHandle. `m_Binding` points into the caller's entries, which
// must stay in place for as long as the node is processed.
void AnimationClipPlayable::AllocateMemory(const PlayableEvalConstant& constant)
{
    if (m_MemoryAllocated)
        return;
    m_MuscleConstant = nullptr;
    m_Binding = nullptr;
    m_CurveCount = 0;
    FreeClipMemory();
    for (uint32_t i = 0; m_Clip != nullptr && i < constant.bindingEntryCount; ++i)
    {
        const ClipBindingEntry& entry = constant.bindingEntries[i];
        const ClipMuscleConstant* muscle = entry.clip == m_Clip ? m_Clip->GetMuscleClip() : nullptr;
        // Entries of other clips and entries without usable clip data are passed over; the first
        // match wins.
        if (muscle == nullptr || muscle->m_Clip.IsNull())
            continue;
        m_Binding = &entry.binding;
        // A negative count is raised to 0 before the cast, since -1 as unsigned would become
        // 4294967295.
        m_CurveCount = constant.entriesCarryCurveCounts ? uint32_t(std::max(entry.curveCount, 0))
                                                        : GetClipCurveCount(*muscle);
        m_MuscleConstant = muscle;
        m_ClipMemory = CreateClipMemory(*muscle->m_Clip, m_CurveCount, m_Allocator);
        break;
    }
    // Set even when no entry matched, so the search is not repeated. Process then sees a null
    // muscle constant and takes its fallback.
    m_MemoryAllocated = 1;
}

// Ends at this node without visiting its inputs. The muscle constant and binding pointers stay as
// they are; Process also tests the clip memory, so it falls back until AllocateMemory has run
// again.
void AnimationClipPlayable::DeallocateClipMemory()
{
    if (m_MemoryAllocated)
        FreeClipMemory();
    m_MemoryAllocated = 0;
}

void AnimationClipPlayable::ReleaseScriptHandle()
{
    // The flag has to be read before the base call, which clears it.
    if (m_MemoryAllocated)
        FreeClipMemory();
    AnimationPlayable::ReleaseScriptHandle();
}

namespace
{
// Start, stop and reference values of every bound entry the mask marks, from
// the clip's delta table (and its reference pose when it has one).
void FillClipDeltaValues(const ClipMuscleConstant& clip, const ClipValueBinding& binding,
                         const ValueArrayMask& mask, ValueArray& start, ValueArray& stop,
                         ValueArray& reference)
{
    const ValueDelta* delta = clip.m_ValueArrayDelta.Get();
    const uint32_t deltaCount = clip.m_ValueArrayDeltaCount;
    const float* pose = clip.m_ValueArrayReferencePose.Get();
    const uint32_t poseCount = clip.m_ValueArrayReferencePoseCount;
    // The cast to unsigned makes one comparison reject both negative indices and those past the
    // end; either reads as 0.
    auto startAt = [&](int32_t k) { return uint32_t(k) < deltaCount ? delta[k].m_Start : 0.0f; };
    auto stopAt = [&](int32_t k) { return uint32_t(k) < deltaCount ? delta[k].m_Stop : 0.0f; };
    auto referenceAt = [&](int32_t k)
    {
        // Without a reference pose the clip's start values serve as the reference.
        if (pose == nullptr)
            return startAt(k);
        return uint32_t(k) < poseCount ? pose[k] : 0.0f;
    };
    // Reads n consecutive entries from k on: k = 6 and n = 3 give entries 6, 7 and 8, with w left
    // in the fourth component. With n = 4 the fourth read replaces w.
    auto vector = [&](auto read, int32_t k, int32_t n, float w)
    {
        float c[4] = {0.0f, 0.0f, 0.0f, w};
        for (int32_t i = 0; i < n; ++i)
            c[i] = read(k + i);
        return math::float4{c[0], c[1], c[2], c[3]};
    };
    auto fill = [&](uint32_t count, const int16_t* curves, const bool* marks, math::float4* s,
                    math::float4* e, math::float4* r, int32_t n, float w)
    {
        for (uint32_t j = 0; curves != nullptr && j < count; ++j)
        {
            const int32_t k = curves[j];
            // Unbound or unmasked entries keep what the arrays were created with.
            if (k < 0 || !marks[j])
                continue;
            s[j] = vector(startAt, k, n, w);
            e[j] = vector(stopAt, k, n, w);
            r[j] = vector(referenceAt, k, n, w);
        }
    };
    fill(start.m_PositionCount, binding.positions, mask.m_PositionValues.Get(), start.m_PositionValues.Get(),
         stop.m_PositionValues.Get(), reference.m_PositionValues.Get(), 3, 0.0f);
    fill(start.m_QuaternionCount, binding.quaternions, mask.m_QuaternionValues.Get(),
         start.m_QuaternionValues.Get(), stop.m_QuaternionValues.Get(), reference.m_QuaternionValues.Get(), 4,
         0.0f);
    // Eulers go into the same slots as quaternions and run second, so they win where an entry is
    // bound to both.
    fill(start.m_QuaternionCount, binding.eulers, mask.m_QuaternionValues.Get(),
         start.m_QuaternionValues.Get(), stop.m_QuaternionValues.Get(), reference.m_QuaternionValues.Get(), 4,
         0.0f);
    // Scales pad their fourth component with 1, where positions use 0.
    fill(start.m_ScaleCount, binding.scales, mask.m_ScaleValues.Get(), start.m_ScaleValues.Get(),
         stop.m_ScaleValues.Get(), reference.m_ScaleValues.Get(), 3, 1.0f);
    for (uint32_t j = 0; binding.floats != nullptr && j < start.m_FloatCount; ++j)
    {
        const int32_t k = binding.floats[j];
        if (k < 0 || !mask.m_FloatValues[j])
            continue;
        start.m_FloatValues[j] = startAt(k);
        stop.m_FloatValues[j] = stopAt(k);
        reference.m_FloatValues[j] = referenceAt(k);
    }
}

// Re-roots the root-motion bone's chain under transform x: the bone keeps
// its global transform while node 0 moves to x, and the chain's values are
// written back where the animator binds them.
void ApplyGenericRootMotion(const AvatarConstant& avatar, const int32_t* nodeValues, const math::xform& x,
                            ValueArray& values, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton& skeleton = *avatar.m_RootMotionSkeleton;
    const int32_t n = int32_t(skeleton.m_NodeCount);
    if (n < 1 || avatar.m_AvatarSkeletonPose.IsNull())
        return;
    // The last node of the root-motion skeleton is taken as the root-motion bone.
    const int32_t r = n - 1;
    const SkeletonPose& rest = *avatar.m_AvatarSkeletonPose;
    // Walks from the bone up through its parents and stops short of node 0, whose transform is set
    // separately. `a` indexes the root-motion skeleton and `d` is the matching node of the full
    // avatar skeleton, which may be negative for no match.
    auto each = [&](auto&& visit)
    {
        for (int32_t a = r; a > 0; a = skeleton.m_Nodes[a].m_ParentIndex)
        {
            if (uint32_t(a) >= avatar.m_RootMotionSkeletonIndexCount)
                break;
            const int32_t d = avatar.m_RootMotionSkeletonIndexArray[a];
            visit(a, d);
        }
    };
    each(
        [&](int32_t a, int32_t d)
        {
            // Starts from the rest pose, so a part that no value drives still has a sensible
            // transform.
            math::xform t = d >= 0 && uint32_t(d) < rest.m_Count ? rest.m_Transforms[d] : math::xform();
            if (nodeValues != nullptr && d >= 0)
            {
                // Each avatar node owns three consecutive value indices, for position, rotation
                // and scale: node 4 uses 12, 13 and 14. A negative index means that part is not
                // bound.
                const int32_t p = nodeValues[3 * d], q = nodeValues[3 * d + 1], s = nodeValues[3 * d + 2];
                if (p >= 0)
                    t.t = values.m_PositionValues[p];
                if (q >= 0)
                    t.q = values.m_QuaternionValues[q];
                if (s >= 0)
                    t.s = values.m_ScaleValues[s];
            }
            local.m_Transforms[a] = t;
        });
    // This first pass fixes the bone's global transform before node 0 moves; the steps below
    // depend on it.
    SkeletonPoseComputeGlobal(skeleton, local, global);
    local.m_Transforms[0] = x;
    // Recomputes the globals of the nodes above the bone only. The bone's own global stays old, so
    // its new local makes up for the move: with two nodes, no rotation and unit scale, a bone at 5
    // whose node 0 moves to 2 gets a local offset of 3.
    if (avatar.m_RootMotionBoneIndex > 0 && n >= 2)
        SkeletonPoseComputeGlobalChain(skeleton, local, global, n - 2, 0);
    SkeletonPoseComputeLocalChain(skeleton, global, local, r, r);
    // Process reuses these poses for several calls, and the first global pass of the next one
    // needs node 0 at identity.
    local.m_Transforms[0] = math::xform();
    each(
        [&](int32_t a, int32_t d)
        {
            if (nodeValues == nullptr || d < 0)
                return;
            const int32_t p = nodeValues[3 * d], q = nodeValues[3 * d + 1], s = nodeValues[3 * d + 2];
            if (p >= 0)
                values.m_PositionValues[p] = local.m_Transforms[a].t;
            if (q >= 0)
                values.m_QuaternionValues[q] = local.m_Transforms[a].q;
            if (s >= 0)
                values.m_ScaleValues[s] = local.m_Transforms[a].s;
        });
}
} // namespace

// Evaluates the clip at the node's current time. Motion is computed first, then the curves are
// sampled and bound to values and mask, and the human pose or the generic root bone is derived
// from them. Subtracting the additive reference and loop blending come last, because they must
// work on values that are already re-rooted.
void AnimationClipPlayable::Process(const PlayableEvalConstant& constant, const PlayableEvalInput& input,
                                    PlayableEvalOutput& output)
{
    memory::TrovantAllocator temp(kMemTempAlloc);
    const bool rootMotion = constant.rootMotion;
    const bool humanoid = constant.humanoid;
    const ValueArray* inputDefaults = input.defaults != nullptr ? input.defaults : constant.defaults;
    // No clip is bound. Either the mask is cleared and the values stay untouched, or all values
    // are marked and filled with defaults. Motion and human poses are reset too, so nothing from
    // an earlier evaluation remains in them.
    if (m_MuscleConstant == nullptr || m_ClipMemory == nullptr)
    {
        if (m_KeepUnanimatedValues)
            SetValueArrayMask(*output.mask, false);
        else
        {
            SetValueArrayMask(*output.mask, true);
            CopyValueArrayMasked(*inputDefaults, *output.values, *output.mask);
        }
        if (!rootMotion && !humanoid)
            return;
        MotionOutputReset(*output.motion);
        if (humanoid)
        {
            HumanPoseClear(*output.humanPose);
            if (output.secondHumanPose != nullptr)
                HumanPoseClear(*output.secondHumanPose);
        }
        return;
    }
    const ClipMuscleConstant& clip = *m_MuscleConstant;
    const float length = clip.m_StopTime - clip.m_StartTime;
    ClipInput clipInput;
    // A clip without length is held at time 0 instead of dividing by zero. With start 1 and stop
    // 3, a time of 1 becomes 0.5.
    clipInput.m_NormalizedTime = length != 0.0f ? m_Time / length : 0.0f;
    clipInput.m_PreviousTime = length != 0.0f ? m_PreviousTime / length : 0.0f;
    const int32_t target = input.avatarInput.m_TargetIndex;
    // Limits the target to 0 to 5: -1 becomes 0 and 7 becomes 5.
    clipInput.m_TargetIndex = target < 1 ? 0 : std::min(target, 5);
    clipInput.m_TargetTime = input.avatarInput.m_FeetPivotActive;
    clipInput.m_PlaybackSpeed = m_PlaybackSpeed;
    clipInput.m_Mirror = m_Mirrored != 0;
    clipInput.m_CycleOffset = m_ExtraCycleOffset;
    const ClipTime clipTime = NormalizeClipTime(clip.m_LoopTime, clipInput.m_NormalizedTime < 0.0f,
                                                clipInput.m_NormalizedTime, clip.m_StartTime, clip.m_StopTime,
                                                clip.m_CycleOffset + m_ExtraCycleOffset, m_PlaybackSpeed);

    // For a humanoid only the previous transforms are sampled here; the pose has to wait for the
    // curves and follows in EvaluateHumanoidClip.
    if (humanoid)
        SampleHumanoidPreviousTransforms(clip, clipInput, *output.motion, *m_ClipMemory);
    else if (rootMotion)
        ComputeGenericRootMotion(clip, clipInput, *output.motion, *m_ClipMemory);

    // The bound count may be smaller than the clip's own, so the buffer takes the larger: 10 and
    // 12 give 12. Zero filling gives any curve that sampling leaves out a defined value.
    const uint32_t curveCount = std::max(m_CurveCount, GetClipCurveCount(clip));
    float* curves = memory::AllocateArray<float>(temp, curveCount, 16);
    std::fill_n(curves, curveCount, 0.0f);
    SampleAllClipCurves(*clip.m_Clip, clipTime.time, *m_ClipMemory, curves);
    // When unanimated values are kept, the input's defaults are ignored in favour of the constant
    // ones.
    const ValueArray& bindDefaults =
        m_KeepUnanimatedValues || input.defaults == nullptr ? *constant.defaults : *input.defaults;
    BindClipValues(bindDefaults, curves, *m_Binding, constant.objectReferenceStride, *output.values,
                   *output.mask, m_KeepUnanimatedValues == 0);

    const bool loopBlend = clip.m_LoopTime && clip.m_LoopBlend;
    ValueArray* start = nullptr;
    ValueArray* stop = nullptr;
    ValueArray* reference = nullptr;
    // These three arrays are made together or not at all, which is why the cleanup tests only
    // `start`. They are filled after BindClipValues because the fill reads the mask it wrote.
    if (input.m_Additive || loopBlend)
    {
        start = CreateValueArray(*constant.valueConstant, temp);
        stop = CreateValueArray(*constant.valueConstant, temp);
        reference = CreateValueArray(*constant.valueConstant, temp);
        FillClipDeltaValues(clip, *m_Binding, *output.mask, *start, *stop, *reference);
    }

    if (rootMotion || humanoid)
    {
        MotionOutput& motion = *output.motion;
        const AvatarConstant* avatar = constant.avatar;
        if (humanoid)
        {
            HumanPose& pose = *output.humanPose;
            EvaluateHumanoidClip(clip, clipInput, curves, motion, pose, *m_ClipMemory);
            if (input.m_Additive)
            {
                // An additive pose is the difference from a reference, taken from the clip's
                // reference pose or, failing that, its start values. The reference is mirrored if
                // the clip's own flag asks for it.
                auto* referencePose = memory::NewRecord<HumanPose>(temp, 16);
                if (!clip.m_ValueArrayReferencePose.IsNull())
                    HumanPoseFromClipValues(clip, clip.m_ValueArrayReferencePose.Get(), *referencePose);
                else
                    HumanPoseFromClipStartValues(clip, *referencePose);
                if (clip.m_Mirror)
                    HumanPoseMirror(*referencePose);
                // Puts the reference root under the same motion transform as the pose, so that
                // motion does not end up in the difference. It must be read before the motion is
                // reset below.
                referencePose->m_RootX = math::XformMul(motion.m_MotionX, referencePose->m_RootX);
                HumanPoseSub(pose, pose, *referencePose);
                // Goals are not kept as differences; they return to identity.
                for (HumanGoal& goal : pose.m_GoalArray)
                    goal.m_X = math::xform();
                MotionOutputReset(motion);
                memory::DeleteRecord(temp, referencePose);
            }
            // Copied after the subtraction, so in the additive case the second pose holds the
            // difference as well.
            if (output.secondHumanPose != nullptr)
                HumanPoseCopy(*output.secondHumanPose, pose, false);
        }
        else if (avatar != nullptr && avatar->m_RootMotionBoneIndex != -1)
        {
            // An additive clip contributes no root motion, and its root bone values are left as
            // sampled.
            if (input.m_Additive)
                MotionOutputReset(motion);
            else if (!avatar->m_RootMotionSkeleton.IsNull())
            {
                const Skeleton& skeleton = *avatar->m_RootMotionSkeleton;
                SkeletonPose* local = CreateSkeletonPose(skeleton, temp);
                SkeletonPose* global = CreateSkeletonPose(skeleton, temp);
                // Start and stop values are re-rooted by their own motion transforms, so the loop
                // blend at the end compares them in the same space as the current values.
                if (loopBlend)
                {
                    ApplyGenericRootMotion(*avatar, constant.nodeValueIndices, motion.m_MotionStartX, *start,
                                           *local, *global);
                    ApplyGenericRootMotion(*avatar, constant.nodeValueIndices, motion.m_MotionStopX, *stop,
                                           *local, *global);
                }
                ApplyGenericRootMotion(*avatar, constant.nodeValueIndices, motion.m_MotionX, *output.values,
                                       *local, *global);
                DestroySkeletonPose(global, temp);
                DestroySkeletonPose(local, temp);
            }
        }
        // An animated gravity curve takes precedence. Otherwise a humanoid or root-motion avatar
        // gets 1 or 0 from the clip's setting, and anything else gets 1. This runs after the
        // additive resets, which would otherwise wipe the weight.
        const int32_t gravity = constant.gravityWeightIndex;
        if (gravity >= 0 && uint32_t(gravity) < output.values->m_FloatCount &&
            output.mask->m_FloatValues[gravity])
            motion.m_GravityWeight = output.values->m_FloatValues[gravity];
        else if (humanoid || (avatar != nullptr && avatar->m_RootMotionBoneIndex != -1))
            motion.m_GravityWeight = clip.m_LoopBlendPositionY ? 1.0f : 0.0f;
        else
            motion.m_GravityWeight = 1.0f;
        // Without linear blending the velocities are turned into steps for this evaluation: 3 with
        // a delta time of 0.5 becomes 1.5.
        if (!input.avatarInput.m_LinearVelocityBlending)
        {
            motion.m_Velocity = motion.m_Velocity * motion.m_DeltaTime;
            motion.m_AngularVelocity = motion.m_AngularVelocity * motion.m_DeltaTime;
        }
    }

    if (input.m_Additive)
        SubtractValueArrayReference(*reference, *output.values, *output.mask);
    if (loopBlend)
        ApplyValueArrayLoopBlend(*start, *stop, *output.values, *output.mask, clipTime.position);
    if (start != nullptr)
    {
        DestroyValueArray(reference, temp);
        DestroyValueArray(stop, temp);
        DestroyValueArray(start, temp);
    }
    temp.Deallocate(curves);
}

// Describes the interval this clip has just played so its events can be found, then asks the
// inputs. Times come from the same normalisation as in Process, but are divided by the clip's full
// length.
void AnimationClipPlayable::CollectClipEventInfos(dynamic_array<ClipEventInfo>& infos, float weight)
{
    // Either of these two mode bits lets a clip report even at weight 0.
    const bool stateEvents = (m_EventMode & 3) != 0;
    // Before AllocateMemory has bound the node, the clip's own muscle data is used.
    const ClipMuscleConstant* muscle = m_MuscleConstant != nullptr ? m_MuscleConstant
                                       : m_Clip != nullptr         ? m_Clip->GetMuscleClip()
                                                                   : nullptr;
    if (m_Clip != nullptr && !m_Clip->m_Events.empty() && (weight > 0.0f || stateEvents))
    {
        // Without a muscle clip the clip plays once from 0 to its length.
        const bool looping = muscle != nullptr && muscle->m_LoopTime;
        const float startTime = muscle != nullptr ? muscle->m_StartTime : 0.0f;
        const float stopTime = muscle != nullptr ? muscle->m_StopTime : m_Clip->GetLength();
        const float cycleOffset = (muscle != nullptr ? muscle->m_CycleOffset : 0.0f) + m_ExtraCycleOffset;
        float length = m_Clip->GetLength();
        // Avoids a division by zero for a clip without length.
        if (length == 0.0f)
            length = 1.0f;
        ClipEventInfo info;
        info.clip = m_Clip;
        info.stateInfo = m_StateInfo;
        info.clipInstanceID = m_Clip->GetInstanceID();
        info.weight = weight;
        info.effectiveSpeed = m_PlaybackSpeed * m_StateInfo.speedMultiplier;
        // The sign of the current time is used for both ends of the interval.
        const bool negative = m_Time < 0.0f;
        info.previousTime = NormalizeClipTime(looping, negative, m_PreviousTime / length, startTime, stopTime,
                                              cycleOffset, m_PlaybackSpeed)
                                .time;
        info.time = NormalizeClipTime(looping, negative, m_Time / length, startTime, stopTime, cycleOffset,
                                      m_PlaybackSpeed)
                        .time;
        // Moves the previous time just outside the clip when either end sits exactly on 0 or 1, so
        // the interval reaches across that edge: 0 and 0 become -0.000001 and 0. This bit takes
        // precedence over the next one.
        if (m_EventMode & 1)
        {
            if (info.time == 0.0f || info.previousTime == 0.0f)
                info.previousTime = -1e-6f;
            else if (info.time == 1.0f || info.previousTime == 1.0f)
                info.previousTime = 1.00000095f;
        }
        else if ((m_EventMode & 2) && looping && m_StateMemory != nullptr)
        {
            // Ends the interval where the transition ends. If the start maps to 0.6 and the
            // duration is 0.3, t is 0.9: with a stop time of 1 the interval ends at 0.9, while
            // with 0.8 nothing changes.
            const float from = m_StateMemory->m_TransitionStartTime;
            const float t =
                NormalizeClipTime(true, from < 0.0f, from, startTime, stopTime, cycleOffset, m_PlaybackSpeed)
                    .time +
                m_StateMemory->m_TransitionDuration;
            if (t <= stopTime)
            {
                info.time = t;
                // Keeps the previous time from lying beyond the new end.
                if (info.previousTime > t)
                    info.previousTime = t;
            }
        }
        infos.push_back(info);
    }
    // Passes on the weight this node received; the base applies each input's own weight.
    AnimationPlayable::CollectClipEventInfos(infos, weight);
}
