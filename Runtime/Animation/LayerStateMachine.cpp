/*
 * Advances one controller layer by one time step: it moves the current state's time, applies a
 * requested state or tests the transition lists, then cross-fades to the next state and completes
 * the transition at progress 1. Each motion set's mixer holds the current state's playables at
 * port 0 and the next state's at port 1, while progress lives in StateMachineMemory between
 * updates. Transitions are tested against the time the current side has just reached. A completed
 * transition changes the state indices at once, but the playables change ports at the start of the
 * next update.
 */
#include "Runtime/Animation/LayerStateMachine.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationMixerPlayable.h"
#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/Animation/AnimationPosePlayable.h"
#include "Runtime/Animation/PlayableEvaluation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace trovant
{
namespace
{

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Everything one update works with, so the steps below stay short.
struct UpdateContext
{
    const StateMachineConstant& machine;
    const StateMachineInput& input;
    StateMachineOutput& output;
    StateMachineMemory& memory;
    StateMachineWorkspace& workspace;
    // The controller's parameters; empty ones when the controller set none.
    const ValueArrayConstant& parameters;
    const ValueArray& values;

    // Without a weight array only motion set 0 counts, at full weight.
    float MotionSetWeight(uint32_t m) const
    {
        return input.m_MotionSetWeights != nullptr ? input.m_MotionSetWeights[m] : m == 0 ? 1.0f : 0.0f;
    }
};

// The controller's clips for blend-tree durations: a table entry's muscle clip.
class ClipTableSource final : public BlendTreeClipSource
{
public:
    explicit ClipTableSource(const ClipTable* table) : m_Table(table) {}
    const ClipMuscleConstant* GetClip(uint32_t index) const override
    {
        const AnimationClip* clip = ClipAt(m_Table, index);
        return clip != nullptr ? clip->GetMuscleClip() : nullptr;
    }
    // Null for a missing table or an index past its entries. Callers may pass a negative clip
    // index cast to unsigned, which falls past the end as well.
    static AnimationClip* ClipAt(const ClipTable* table, uint32_t index)
    {
        return table != nullptr && index < table->entryCount ? table->entries[index].clip : nullptr;
    }

private:
    const ClipTable* m_Table;
};

float ClipLength(const AnimationClip* clip)
{
    const ClipMuscleConstant* muscle = clip != nullptr ? clip->GetMuscleClip() : nullptr;
    return muscle != nullptr ? muscle->m_StopTime - muscle->m_StartTime : 0.0f;
}

// A layer without a sender counts as having a live controller. Once this turns true, the update
// returns without going on.
bool IsControllerGone(const StateMachineInput& input)
{
    return input.m_Sender != nullptr && !input.m_Sender->IsControllerAlive();
}

AnimationMixerPlayable* Mixer(const StateMachineOutput& output, uint32_t motionSet)
{
    return output.m_MotionSetMixers != nullptr ? output.m_MotionSetMixers[motionSet] : nullptr;
}

// The literal ports 0 and 1 in the promotion, freezing and cross-fade steps rely on this same
// order.
int32_t Port(bool isCurrent)
{
    return isCurrent ? 0 : 1;
}

// Read straight from the ports: the update asks this for every clip of every layer each frame.
AnimationPlayable* InputOf(const Playable* node, int32_t port)
{
    if (node == nullptr || port < 0 || port >= node->GetInputCount())
        return nullptr;
    Playable* source = node->GetConnections().inputs[size_t(port)].source;
    return Playable::IsNode(source) ? static_cast<AnimationPlayable*>(source) : nullptr;
}

// Takes the input out of its port and ends it with everything below it.
void DestroyInput(Playable* node, int32_t port)
{
    AnimationPlayable* input = InputOf(node, port);
    if (input == nullptr)
        return;
    // The input leaves its port first, so the mixer holds no connection to a node that is being
    // destroyed. Its memory goes before the tree, since that walk still needs the nodes.
    AnimationPlayable::DisconnectInternal(node, port);
    AnimationPlayable::DeallocateMemoryRecursive(*input);
    input->DestroyTree();
}

// Connects source to port of node, adding empty ports up to it.
void ConnectAt(Playable* source, Playable* node, int32_t port)
{
    // Port -1 appends. Connecting to port 1 of a mixer without inputs first adds two empty ports,
    // then fills the second.
    while (node->GetInputCount() <= port)
        AnimationPlayable::ConnectInternal(nullptr, node, -1, -1);
    AnimationPlayable::ConnectInternal(source, node, 0, port);
}

AnimationPosePlayable* NewCapturingPose()
{
    auto* pose = new AnimationPosePlayable();
    pose->RequestCapture();
    return pose;
}

bool HasLeaves(const BlendTreeConstant& tree)
{
    for (uint32_t i = 0; i < tree.m_NodeCount; ++i)
        if (tree.Node(i).IsLeaf())
            return true;
    return false;
}

// Below a tree with leaves a state playable's inputs are the clip playables made for them, one per leaf;
// below a leafless one there is at most a capturing pose. So the inputs' kind is known from the tree
// without asking each input for its type, and the calls on them need not be virtual.
AnimationClipPlayable* LeafClip(AnimationPlayable* input, bool treeHasLeaves)
{
    return treeHasLeaves ? static_cast<AnimationClipPlayable*>(input) : nullptr;
}

// The value is written only on success. An unknown id, missing values or an index past the array
// leave it alone, so callers preset the default and may ignore the result.
bool ReadBool(const ValueArrayConstant* constant, const ValueArray* values, uint32_t id, bool& value)
{
    const int32_t found = FindValueIndex(constant, id);
    if (found < 0 || values == nullptr || constant->m_ValueArray[found].m_Index >= values->m_BoolCount)
        return false;
    value = values->m_BoolValues[constant->m_ValueArray[found].m_Index];
    return true;
}

bool ReadFloat(const ValueArrayConstant* constant, const ValueArray* values, uint32_t id, float& value)
{
    const int32_t found = FindValueIndex(constant, id);
    if (found < 0 || values == nullptr || constant->m_ValueArray[found].m_Index >= values->m_FloatCount)
        return false;
    value = values->m_FloatValues[constant->m_ValueArray[found].m_Index];
    return true;
}

void SetStateMessageMask(uint32_t mask, const StateMachineMemory& memory, const StateMachineOutput& output,
                         bool isCurrent)
{
    for (uint32_t m = 0; m < memory.m_MotionSetCount; ++m)
    {
        AnimationMixerPlayable* mixer = Mixer(output, m);
        if (mixer == nullptr || mixer->GetInputCount() <= Port(isCurrent))
            return;
        AnimationPlayable* state = InputOf(mixer, Port(isCurrent));
        if (state == nullptr)
            continue;
        // Only inputs that carry weight get the mask; those at zero weight are marked undecided.
        // An input may be a clip or a capturing pose here, so the call stays virtual.
        for (int32_t i = 0; i < state->GetInputCount(); ++i)
            if (AnimationPlayable* input = InputOf(state, i))
                input->SetEventMode(
                    int32_t(state->GetInputWeightAt(i) > 0.0f ? mask : kStateMessagesUndecided));
    }
}

uint32_t CountActiveStateInputs(const StateMachineOutput& output, const StateMachineMemory& memory,
                                uint32_t motionSet, bool isCurrent)
{
    // After an interruption port 0 holds a captured pose, not a state mixer whose inputs could be
    // counted. It counts as one active input, so the cross-fade still blends from it.
    if (isCurrent && memory.m_InInterruptedTransition != 0)
        return 1;
    const AnimationPlayable* state = InputOf(Mixer(output, motionSet), Port(isCurrent));
    if (state == nullptr)
        return 0;
    uint32_t active = 0;
    for (int32_t i = 0; i < state->GetInputCount(); ++i)
        active += state->GetInputWeightAt(i) != 0.0f ? 1 : 0;
    return active;
}

// The first pair naming the clip decides, and later pairs for it are not tried. A replacement that
// is gone or is not an animation clip leaves the original in place. The replacement is not looked
// up again, so overrides do not chain.
AnimationClip* ResolveOverride(AnimationClip* clip, const StateMachineInput& input)
{
    for (uint32_t i = 0; i < input.m_ClipOverrideCount; ++i)
    {
        const ClipOverridePair& pair = input.m_ClipOverrides[i];
        if (pair.m_OriginalInstanceID != clip->GetInstanceID())
            continue;
        Object* replacement = pair.m_Replacement.Dereference();
        auto* replacementClip = dynamic_cast<AnimationClip*>(replacement);
        return replacementClip != nullptr ? replacementClip : clip;
    }
    return clip;
}

// One clip playable per leaf of the state's tree, in leaf order. A leaf whose
// clip is missing still gets one, unbound, so that every later port matches
// the leaf the tree numbers it by.
AnimationMixerPlayable* CreateStatePlayable(const StateConstant& state, uint32_t motionSet,
                                            const StateMachineInput& input)
{
    auto* mixer = new AnimationMixerPlayable();
    const BlendTreeConstant* tree = GetStateBlendTree(state, motionSet);
    // A motion set without a tree still gets an empty mixer, so the side counts as built; the time
    // update may later put a capturing pose below it.
    if (tree == nullptr)
        return mixer;
    for (uint32_t i = 0; i < tree->m_NodeCount; ++i)
    {
        const BlendTreeNodeConstant& node = tree->Node(i);
        if (!node.IsLeaf())
            continue;
        AnimationClip* clip = ClipTableSource::ClipAt(input.m_Clips, uint32_t(node.m_ClipIndex));
        if (clip != nullptr && input.m_ClipOverrides != nullptr)
            clip = ResolveOverride(clip, input);
        auto* playable = new AnimationClipPlayable();
        playable->SetClip(clip);
        playable->SetPlayState(0);
        AnimationPlayable::ConnectInternal(playable, mixer, -1, -1);
    }
    return mixer;
}

// Reads the state index from memory, so for the next side the transition or request must have
// stored m_NextStateIndex before this runs. The old input is destroyed before the new one is
// connected, which leaves the port free for it.
void BuildStatePlayables(const UpdateContext& c, bool isCurrent)
{
    const StateConstant& state =
        c.machine.State(isCurrent ? c.memory.m_CurrentStateIndex : c.memory.m_NextStateIndex);
    for (uint32_t m = 0; m < c.memory.m_MotionSetCount; ++m)
    {
        AnimationMixerPlayable* mixer = Mixer(c.output, m);
        if (mixer == nullptr)
            continue;
        AnimationMixerPlayable* playable = CreateStatePlayable(state, m, c.input);
        DestroyInput(mixer, Port(isCurrent));
        ConnectAt(playable, mixer, Port(isCurrent));
    }
}

// Memory already names the new state as current when this runs, so the playables at port 1 only
// have to follow to port 0. They keep their clip setup instead of being built again.
void PromoteNextStatePlayables(const StateMachineOutput& output, StateMachineMemory& memory)
{
    for (uint32_t m = 0; m < memory.m_MotionSetCount; ++m)
    {
        AnimationMixerPlayable* mixer = Mixer(output, m);
        if (mixer == nullptr || mixer->GetInputCount() <= 1)
            continue;
        DestroyInput(mixer, 0);
        if (AnimationPlayable* next = InputOf(mixer, 1))
        {
            // Taking the node out of port 1 leaves that port empty, which is how the update later
            // knows that the next side must be built.
            AnimationPlayable::DisconnectInternal(mixer, 1);
            AnimationPlayable::ConnectInternal(next, mixer, 0, 0);
        }
    }
    memory.m_PlayablesSwapPending = 0;
}

// Sets the weights and clip parameters of one side's state playables from
// the state's trees; returns the duration the motion sets cover together.
float EvaluateStateBlendTrees(const UpdateContext& c, const StateConstant& state, bool isCurrent)
{
    const ValueArrayConstant* constant = &c.parameters;
    const ValueArray* values = &c.values;
    // Mirror and cycle offset start from the state's constants, and a parameter replaces them only
    // when it can be read. The offset is clamped to one cycle after that, so a parameter value of
    // 1.5 acts as 1.
    bool mirror = state.m_Mirror != 0;
    if (state.m_MirrorParameter != 0)
        ReadBool(constant, values, state.m_MirrorParameter, mirror);
    float cycleOffset = state.m_CycleOffset;
    if (state.m_CycleOffsetParameter != 0)
        ReadFloat(constant, values, state.m_CycleOffsetParameter, cycleOffset);
    cycleOffset = std::clamp(cycleOffset, 0.0f, 1.0f);
    // Mirroring shifts the clips by half a cycle. A mirrored state with offset 0.25 and a leaf
    // offset of 0.1 gives the clip an extra offset of 0.85.
    const float mirrorShift = mirror ? 0.5f : 0.0f;
    const ClipTableSource clips(c.input.m_Clips);
    const MotionSetWorkspaces& sets = *c.workspace.m_MotionSets;
    float sum = 0.0f;
    for (uint32_t m = 0; m < state.m_BlendTreeIndexCount && m < sets.m_Count; ++m)
    {
        const BlendTreeConstant* tree = GetStateBlendTree(state, m);
        if (tree == nullptr)
            continue;
        AnimationPlayable* playable = InputOf(Mixer(c.output, m), Port(isCurrent));
        // The tree's output lists leaves rather than ports, so a leaf that is not listed this time
        // would otherwise keep the weight of the last update.
        for (int32_t i = 0; playable != nullptr && i < playable->GetInputCount(); ++i)
            Playable::SetInputWeight(playable, i, 0.0f);
        BlendTreeInput& treeInput = *sets.m_Inputs[m];
        treeInput.m_ValueConstant = constant;
        treeInput.m_Values = values;
        BlendTreeOutput& treeOutput = *sets.m_Outputs[m];
        EvaluateBlendTree(*tree, treeInput, treeOutput, *sets.m_Memories[m], &clips);
        // The leaf list ends at the first clip index of -1 or at its capacity, whichever comes
        // first.
        for (uint32_t k = 0; k < treeOutput.m_LeafCapacity && treeOutput.m_Leaves[k].m_ClipIndex != -1; ++k)
        {
            const BlendTreeLeaf& leaf = treeOutput.m_Leaves[k];
            if (playable == nullptr || leaf.m_Port >= playable->GetInputCount())
                continue;
            Playable::SetInputWeight(playable, leaf.m_Port, leaf.m_Weight);
            auto* clip = static_cast<AnimationClipPlayable*>(InputOf(playable, leaf.m_Port));
            if (clip == nullptr)
                continue;
            clip->SetPlaybackSpeed(state.m_Speed * leaf.m_TimeScale);
            // Two mirrors cancel: a mirrored leaf in a mirrored state plays unmirrored.
            clip->SetMirrored(mirror != (leaf.m_Mirror != 0));
            clip->SetExtraCycleOffset(mirrorShift + cycleOffset + leaf.m_CycleOffset);
            AnimatorStateInfo& info = clip->GetStateInfo();
            info.ids[0] = int32_t(state.m_NameID);
            info.ids[1] = int32_t(state.m_LayerPathID);
            info.ids[2] = int32_t(state.m_PathID);
            info.reportedID = int32_t(state.m_ReportedID);
            info.reportedFlag = int32_t(state.m_ReportedFlag);
        }
        // The share of this motion set that the later ones leave visible. Each later set with a
        // tree takes its weight from what remains. With weights 1, 0.5 and 0.2, set 0 keeps 1 -
        // 0.2 = 0.8, then 0.8 - 0.4 = 0.4; sets 1 and 2 add 0.4 and 0.2, so the durations form a
        // weighted average. The loop start cannot wrap, since the count is above m here.
        float covered = 1.0f;
        for (uint32_t n = state.m_BlendTreeIndexCount - 1; n > m; --n)
            if (GetStateBlendTree(state, n) != nullptr)
                covered -= covered * c.MotionSetWeight(n);
        sum += covered * (treeOutput.m_Duration * c.MotionSetWeight(m));
    }
    return sum;
}

// Moves one side's normalized time by one step and hands the clips their times and info. The blend
// trees run first, because both the step and the message modes depend on the duration and weights
// they produce.
void UpdateStateTime(const UpdateContext& c, const StateConstant& state, bool isCurrent, bool continueGoto)
{
    StateMachineMemory& s = c.memory;
    float& time = isCurrent ? s.m_CurrentStatePreviousTime : s.m_NextStatePreviousTime;
    float& duration = isCurrent ? s.m_CurrentStateDuration : s.m_NextStateDuration;
    float& speedModifier = isCurrent ? s.m_CurrentStateSpeedModifier : s.m_NextStateSpeedModifier;
    float d = EvaluateStateBlendTrees(c, state, isCurrent);
    // A state without any clip length counts as one second long, so its time still advances and
    // the divisions below stay defined.
    if (d == 0.0f)
        d = 1.0f;
    float g = 1.0f;
    if (state.m_SpeedParameter != 0)
        ReadFloat(&c.parameters, &c.values, state.m_SpeedParameter, g);
    speedModifier = g;
    // The state's own speed enters as a magnitude; its sign reaches the clips through their
    // playback speed. The speed parameter and the controller's speed keep their signs, so a
    // negative one moves the normalized time backwards.
    const float h = g * std::fabs(state.m_Speed) * c.input.m_ControllerSpeed;
    // With two seconds of clips, state speed 0.5 and other speeds 1, h is 0.5, the duration is 4
    // seconds, and a step of 0.1 seconds advances 0.025. At zero speed the duration is infinite,
    // so dividing a time by it gives 0 and the state stands still.
    duration = h == 0.0f ? kInfinity : d / std::fabs(h);
    const float advance = h * c.input.m_DeltaTime / d;
    GotoStateRequest* request = c.input.m_GotoRequest;
    float start, now;
    // A fired transition leaves its offset and unused time in the request with state ID 0, and the
    // next side's first time update takes them here. Offset 0.2 with 0.1 seconds pending over a 2
    // second duration gives 0.25. The start is set one step back, so the clips see a normal step.
    // Clearing the flag and the pending time keeps this from being applied twice.
    if (s.m_ActiveGotoState != 0 && request != nullptr && request->m_StateID == 0)
    {
        now = request->m_NormalizedTime + request->m_PendingTime / duration;
        start = now - advance;
        s.m_ActiveGotoState = 0;
        request->m_PendingTime = 0.0f;
    }
    else if (continueGoto && request != nullptr)
    {
        // For a requested state, ApplyGotoState has already put the start position into the next
        // side's time, so only the pending seconds are added.
        now = s.m_NextStatePreviousTime + request->m_PendingTime / duration;
        start = now - advance;
        request->m_PendingTime = 0.0f;
    }
    else
    {
        start = time;
        now = start + advance;
    }
    const int32_t playing = c.input.m_FirstEvaluation == 1 ? kStateMessagesEntered : kStateMessagesPlaying;
    for (uint32_t m = 0; m < state.m_BlendTreeIndexCount && m < s.m_MotionSetCount; ++m)
    {
        AnimationPlayable* playable = InputOf(Mixer(c.output, m), Port(isCurrent));
        if (playable == nullptr)
            continue;
        const BlendTreeConstant* tree = GetStateBlendTree(state, m);
        const bool hasLeaves = tree != nullptr && HasLeaves(*tree);
        for (int32_t i = 0; tree != nullptr && i < playable->GetInputCount(); ++i)
        {
            // The side's message mask is decided here, in the one pass over its clips; an unbound clip
            // plays nothing and stays undecided.
            AnimationPlayable* input = InputOf(playable, i);
            AnimationClipPlayable* clip = LeafClip(input, hasLeaves);
            if (clip == nullptr || clip->GetClip() == nullptr)
            {
                if (clip != nullptr)
                    clip->AnimationClipPlayable::SetEventMode(int32_t(kStateMessagesUndecided));
                else if (input != nullptr)
                    input->SetEventMode(int32_t(kStateMessagesUndecided));
                continue;
            }
            clip->AnimationClipPlayable::SetEventMode(
                playable->GetInputWeightAt(i) > 0.0f ? playing : int32_t(kStateMessagesUndecided));
            const float length = ClipLength(clip->GetClip());
            // Normalized time becomes clip time without wrapping: 1.25 on a 2 second clip is
            // passed as 2.5.
            clip->SetTimes(now * length, start * length);
            clip->SetStateMemory(&s);
            clip->SetKeepUnanimatedValues(state.m_KeepValues != 0);
            AnimatorStateInfo& info = clip->GetStateInfo();
            info.normalizedTime = now;
            // This length is the state's duration with its speeds applied, not the length of the
            // clip.
            info.length = duration;
            info.speed = state.m_Speed;
            info.speedMultiplier = speedModifier;
        }
        // A state with nothing to play that does not keep values gets a capturing pose. The pose
        // then counts as an input, so later updates add no second one.
        if (playable->GetInputCount() == 0 && state.m_KeepValues == 0)
            AnimationPlayable::ConnectInternal(NewCapturingPose(), playable, -1, -1);
    }
    uint32_t& mask = isCurrent ? c.output.m_CurrentStateMessages : c.output.m_NextStateMessages;
    // Only a mask still undecided is filled in. A fired transition or an applied request has
    // already marked the next side as entered, and that must survive its first time update.
    if ((mask & kStateMessagesUndecided) != 0)
        mask = uint32_t(playing);
    // Stored last, because the plain case above reads the old time through the same reference. The
    // transition tests then take this value as the present time.
    time = now;
}

// Turns a destination into a state index. Values below kEntryExitNodeBase are states already;
// higher ones name an entry or exit node, whose first transition with fulfilled conditions gives
// the next destination. No destination, or a node where nothing fires, ends at state 0. So does a
// lost controller, which callers must check for separately.
uint32_t ResolveDestinationState(const UpdateContext& c, uint32_t destination)
{
    const ValueArrayConstant& constant = c.parameters;
    for (;;)
    {
        if (IsControllerGone(c.input) || destination == kNoDestination)
            return 0;
        if (destination < kEntryExitNodeBase)
            return destination;
        const EntryExitNodeConstant& node = c.machine.Node(destination - kEntryExitNodeBase);
        // The bits add up along the way: a transition that starts as 1 and passes an exit node and
        // then an entry node ends as 7.
        c.memory.m_TransitionType |= node.m_IsEntry != 0 ? 2u : 4u;
        StateMachineBehaviourSender* sender = c.input.m_Sender;
        if (sender != nullptr && sender->HasBehaviours())
        {
            sender->SendStateMachineMessage(node.m_IsEntry != 0 ? kStateMachineMessageEnter
                                                                : kStateMachineMessageExit,
                                            node.m_NodeID, c.input.m_LayerIndex);
            // Delivering the message may have ended the controller, so it is asked again before
            // the node's transitions are read.
            if (IsControllerGone(c.input))
                return 0;
        }
        const EntryExitTransition* taken = nullptr;
        for (uint32_t i = 0; i < node.m_TransitionCount && taken == nullptr; ++i)
        {
            const EntryExitTransition& t = *node.m_Transitions[i].Get();
            if (EvaluateConditions(t.m_Conditions, t.m_ConditionCount, constant, c.values))
                taken = &t;
        }
        if (taken == nullptr)
            return 0;
        // The triggers of each step taken are marked, not just those of the transition that led to
        // the first node.
        MarkConsumedTriggers(taken->m_Conditions, taken->m_ConditionCount, constant,
                             c.workspace.m_ConsumedTriggers);
        destination = taken->m_Destination;
    }
}

// Tests the first count transitions of a list and starts the first that fires.
bool EvaluateTransitionList(const UpdateContext& c, const OffsetPtr<ConstantRef<TransitionConstant>>& list,
                            uint32_t count, const TransitionTimes& times, TransitionResult& result,
                            int32_t sourceState)
{
    StateMachineMemory& s = c.memory;
    for (uint32_t i = 0; i < count; ++i)
    {
        const TransitionConstant& t = *list[i].Get();
        EvaluateTransition(t, times, result);
        if (result.m_Fire == 0)
            continue;
        // Outside a running transition, one that leads back to the current state needs its
        // self-transition flag. Clearing the result keeps the refused one from counting as fired,
        // and its triggers stay unconsumed.
        if (t.m_AllowSelfTransition == 0 && s.m_InTransition == 0 && t.m_Destination == s.m_CurrentStateIndex)
        {
            result.m_Fire = 0;
            continue;
        }
        MarkConsumedTriggers(t.m_Conditions, t.m_ConditionCount, c.parameters,
                             c.workspace.m_ConsumedTriggers);
        // The old in-transition flag has to be copied before it is set: starting during another
        // transition is what makes this one an interruption. Likewise the type is reset before the
        // destination is resolved, because the nodes on the way add bits to it.
        s.m_InInterruptedTransition = s.m_InTransition;
        s.m_InTransition = 1;
        s.m_TransitionType = 1;
        s.m_NextStateIndex = ResolveDestinationState(c, t.m_Destination);
        if (IsControllerGone(c.input))
            return false;
        s.m_TransitionIndex = int32_t(i);
        s.m_TransitionSourceStateIndex = sourceState;
        s.m_TransitionDuration = t.m_TransitionDuration;
        s.m_TransitionOffset = t.m_TransitionOffset;
        s.m_TransitionTime = 0.0f;
        s.m_TransitionStartTime = t.m_UseExitTime != 0 ? t.m_ExitAt : times.m_Now;
        s.m_ActiveGotoState = 1;
        s.m_FixedTransition = t.m_DurationInSeconds;
        // The request doubles as the carrier of the start position; state ID 0 tells the time
        // update that no state was named. The remainder is a fraction of the current state, so
        // 0.05 of a 2 second state becomes 0.1 seconds. An infinite duration is left out, since 0
        // times infinity is not a number.
        if (GotoStateRequest* request = c.input.m_GotoRequest)
        {
            request->m_StateID = 0;
            request->m_NormalizedTime = t.m_TransitionOffset;
            request->m_PendingTime =
                std::isinf(s.m_CurrentStateDuration) ? 0.0f : result.m_Remainder * s.m_CurrentStateDuration;
        }
        c.output.m_NextStateMessages = kStateMessagesEntered;
        return true;
    }
    return false;
}

// Starts a transition to the state named by a request. An ID the machine does not know leaves the
// request active, so it is looked up again on the next update.
bool ApplyGotoState(const UpdateContext& c, bool wasInTransition)
{
    StateMachineMemory& s = c.memory;
    const GotoStateRequest* request = c.input.m_GotoRequest;
    if (s.m_ActiveGotoState == 0 || request == nullptr || request->m_StateID == 0)
        return false;
    const int32_t found = FindStateIndexByID(c.machine, request->m_StateID);
    if (found < 0)
        return false;
    s.m_ActiveGotoState = 0;
    s.m_TransitionSourceStateIndex = -1;
    s.m_NextStateIndex = uint32_t(found);
    s.m_InTransition = 1;
    s.m_InDynamicTransition = 1;
    // No entry of a transition list stands behind this transition, so its duration, offset and
    // unit are all kept in memory.
    s.m_TransitionIndex = -1;
    s.m_TransitionDuration = request->m_TransitionDuration;
    s.m_TransitionOffset = request->m_NormalizedTime;
    s.m_TransitionStartTime = s.m_CurrentStatePreviousTime;
    s.m_TransitionTime = request->m_TransitionTime;
    s.m_FixedTransition = request->m_Fixed;
    s.m_NextStatePreviousTime = request->m_NormalizedTime + request->m_TransitionTime;
    // A request made during a transition interrupts it, which makes the update freeze the running
    // blend before the new side is built.
    s.m_InInterruptedTransition = wasInTransition ? 1 : 0;
    c.output.m_Interrupted = wasInTransition ? 1 : 0;
    c.output.m_NextStateMessages = kStateMessagesEntered;
    return true;
}

// With no transition running, the any-state and current-state lists are tested. During one, its
// interruption setting decides: 0 allows none, 1 and 2 add one state's list to the any-state list,
// 3 and 4 add both. A setting out of range allows none.
uint32_t ListsToTest(const TransitionConstant* running)
{
    if (running == nullptr)
        return 2;
    static constexpr uint32_t kListsBySource[] = {0, 2, 2, 3, 3};
    return running->m_InterruptLists < 5 ? kListsBySource[running->m_InterruptLists] : 0;
}

// Which list the k-th test reads: 0 the any-state list, 1 the current state's, 2 the next state's.
uint32_t ListKind(const TransitionConstant* running, uint32_t k)
{
    if (k == 0)
        return 0;
    if (running == nullptr)
        return 1;
    switch (running->m_InterruptLists)
    {
    case kInterruptCurrent:
        return 1;
    case kInterruptNext:
        return 2;
    case kInterruptCurrentThenNext:
        return k == 1 ? 1 : 2;
    default:
        return k == 1 ? 2 : 1;
    }
}

struct TestOutcome
{
    bool fired = false;
    // The controller ended while a message was being delivered; the update must then return at
    // once.
    bool gone = false;
    float remainder = 0.0f;
};

TestOutcome TestTransitions(const UpdateContext& c, float t0, float dt, bool wasInTransition)
{
    StateMachineMemory& s = c.memory;
    const TransitionConstant* running = GetCurrentTransitionConstant(c.machine, s);
    const uint32_t lists = ListsToTest(running);
    // The list the running transition came from, in the numbering of ListKind: a source of -1
    // means the any-state list, and any state other than the current one counts as the next
    // state's.
    const uint32_t kind = s.m_TransitionSourceStateIndex == -1                               ? 0
                          : s.m_TransitionSourceStateIndex == int32_t(s.m_CurrentStateIndex) ? 1
                                                                                             : 2;
    const uint32_t position =
        running != nullptr ? InterruptionListPosition(running->m_InterruptLists, kind) : 0;
    TestOutcome outcome;
    TransitionResult result;
    for (uint32_t k = 0; k < lists && !outcome.fired; ++k)
    {
        const uint32_t list = ListKind(running, k);
        uint32_t count = GetTransitionListCount(list, c.machine, s);
        // An ordered transition yields only to those ranked ahead of it. If it is at index 2 of
        // the current state's list, only indices 0 and 1 of that list can interrupt it, and lists
        // tested after that one are skipped. A transition from the next state's list does not
        // limit its own list.
        if (wasInTransition && running != nullptr && running->m_InterruptInOrder != 0)
        {
            if (position < k)
                count = 0;
            else if (position == k && kind != 2)
                count = uint32_t(s.m_TransitionIndex);
        }
        TransitionTimes times{&c.parameters, &c.values, s.m_CurrentStatePreviousTime, t0};
        int32_t source = list == 1 ? int32_t(s.m_CurrentStateIndex) : -1;
        if (list == 2)
        {
            // The next side has not been moved yet in this update, so its time is still that of
            // the last one. Its earlier time is not stored and is worked back from the step; an
            // infinite duration makes both equal.
            times.m_Now = s.m_NextStatePreviousTime;
            times.m_Before = times.m_Now - dt / s.m_NextStateDuration;
            source = int32_t(s.m_NextStateIndex);
        }
        const OffsetPtr<ConstantRef<TransitionConstant>>& transitions =
            list == 0 ? c.machine.m_AnyStateTransitions : c.machine.State(uint32_t(source)).m_Transitions;
        outcome.fired = EvaluateTransitionList(c, transitions, count, times, result, source);
        if (IsControllerGone(c.input))
        {
            outcome.gone = true;
            return outcome;
        }
        c.output.m_Interrupted = wasInTransition && outcome.fired ? 1 : 0;
    }
    outcome.remainder = result.m_Remainder;
    return outcome;
}

// The interrupted blend is frozen: each motion set's current side becomes a pose that captures it.
void FreezeInterruptedBlend(const UpdateContext& c)
{
    for (uint32_t m = 0; m < c.memory.m_MotionSetCount; ++m)
        if (AnimationMixerPlayable* mixer = Mixer(c.output, m))
        {
            // The pose takes the place of the whole current side, an earlier captured pose
            // included. From then on the update skips that side's time step until the transition
            // completes.
            DestroyInput(mixer, 0);
            ConnectAt(NewCapturingPose(), mixer, 0);
        }
}

void AdvanceTransition(const UpdateContext& c, float dt, const TestOutcome& tests)
{
    StateMachineMemory& s = c.memory;
    const TransitionConstant* running = GetCurrentTransitionConstant(c.machine, s);
    // A fixed flag in memory wins. If it is clear, the running transition's own setting decides,
    // and without one the duration counts in fractions of the current state.
    const bool fixed = s.m_FixedTransition != 0 || running == nullptr ? s.m_FixedTransition != 0
                                                                      : running->m_DurationInSeconds != 0;
    const float unit = fixed || s.m_CurrentStateDuration == 0.0f ? 1.0f : s.m_CurrentStateDuration;
    // A transition that fired in this update moves only by the time left after its firing point,
    // so the full step is dropped. An applied request still takes the full step.
    const float step = tests.fired ? 0.0f : dt / unit;
    // The remainder is a fraction of the current state and must become seconds for a fixed
    // duration. A remainder of 0.05 in a 2 second state with a 0.25 second transition gives a
    // first progress of 0.1 / 0.25 = 0.4.
    const float scale = fixed && !std::isinf(s.m_CurrentStateDuration) ? s.m_CurrentStateDuration : 1.0f;
    // A transition of zero length completes in the update that starts it.
    if (s.m_TransitionDuration == 0.0f)
        s.m_TransitionTime += 1.0f;
    else
        s.m_TransitionTime += (step + tests.remainder * scale) / s.m_TransitionDuration;
}

void CrossFade(const UpdateContext& c)
{
    StateMachineMemory& s = c.memory;
    const float progress = std::clamp(s.m_TransitionTime, 0.0f, 1.0f);
    for (uint32_t m = 0; m < c.machine.m_MotionSetCount && m < s.m_MotionSetCount; ++m)
    {
        const uint32_t a = CountActiveStateInputs(c.output, s, m, true);
        const uint32_t b = CountActiveStateInputs(c.output, s, m, false);
        float w = progress;
        // When only one side plays anything in this motion set, that side fills the mixer and the
        // fade goes to the set's auto weight instead. At progress 0.3 a set only the next state
        // uses gets auto weight 0.3, and one only the current state uses gets 0.7. In the other
        // cases the auto weight from the start of the update stands.
        if (a == 0 && b != 0)
        {
            s.m_MotionSetAutoWeightArray[m] = progress;
            w = 1.0f;
        }
        else if (b == 0 && a != 0)
        {
            s.m_MotionSetAutoWeightArray[m] = 1.0f - progress;
            w = 0.0f;
        }
        AnimationMixerPlayable* mixer = Mixer(c.output, m);
        if (mixer == nullptr)
            continue;
        if (mixer->GetInputCount() > 0)
            Playable::SetInputWeight(mixer, 0, 1.0f - w);
        if (mixer->GetInputCount() > 1)
            Playable::SetInputWeight(mixer, 1, w);
    }
}

void CompleteTransition(const UpdateContext& c)
{
    StateMachineMemory& s = c.memory;
    // The exit values are copied and the leaving message is set while memory and port 0 still
    // describe the old state; the assignments below overwrite the indices.
    s.m_ExitStateIndex = s.m_CurrentStateIndex;
    s.m_ExitStateDuration = s.m_CurrentStateDuration;
    c.output.m_CurrentStateMessages = kStateMessagesLeft;
    SetStateMessageMask(kStateMessagesLeft, s, c.output, true);
    s.m_InTransition = 0;
    s.m_InInterruptedTransition = 0;
    s.m_InDynamicTransition = 0;
    s.m_TransitionTime = 0.0f;
    s.m_TransitionOffset = 0.0f;
    s.m_TransitionIndex = -1;
    s.m_TransitionSourceStateIndex = -1;
    s.m_CurrentStateIndex = s.m_NextStateIndex;
    s.m_CurrentStatePreviousTime = s.m_NextStatePreviousTime;
    s.m_CurrentStateDuration = s.m_NextStateDuration;
    s.m_CurrentStateSpeedModifier = s.m_NextStateSpeedModifier;
    // The ports stay as they are for the rest of this update, so until the next one the new
    // current state's playables are still at port 1.
    s.m_PlayablesSwapPending = 1;
}

} // namespace

AnimationPlayable* GetStatePlayable(const StateMachineOutput& output, uint32_t motionSet, bool isCurrent)
{
    return InputOf(Mixer(output, motionSet), Port(isCurrent));
}

// Empties the ports but leaves the memory alone, so a later update builds the playables again for
// the states that memory names.
void ReleaseStatePlayables(const StateMachineOutput& output, const StateMachineMemory& memory)
{
    for (uint32_t m = 0; m < memory.m_MotionSetCount; ++m)
        if (AnimationMixerPlayable* mixer = Mixer(output, m))
            for (int32_t port = 0; port < mixer->GetInputCount(); ++port)
                DestroyInput(mixer, port);
}

void UpdateLayerStateMachine(const StateMachineConstant& machine, const StateMachineInput& input,
                             StateMachineOutput& output, StateMachineMemory& memory,
                             StateMachineWorkspace& workspace)
{
    // Static because the context keeps references to them when the layer has no parameters or
    // values.
    static const ValueArrayConstant kNoParameters;
    static const ValueArray kNoValues;
    const ValueArrayConstant& parameters =
        workspace.m_ValueConstant != nullptr ? *workspace.m_ValueConstant : kNoParameters;
    const UpdateContext c{machine,
                          input,
                          output,
                          memory,
                          workspace,
                          parameters,
                          input.m_Values != nullptr ? *input.m_Values : kNoValues};
    // This scaled step serves the transitions only; the time update applies the controller's speed
    // to the raw step by itself.
    const float dt = input.m_DeltaTime * input.m_ControllerSpeed;
    output.m_Interrupted = 0;
    if (machine.m_StateCount == 0)
    {
        std::fill_n(memory.m_MotionSetAutoWeightArray.Get(), memory.m_MotionSetCount, 0.0f);
        return;
    }
    output.m_CurrentStateMessages = kStateMessagesUndecided;
    output.m_NextStateMessages = kStateMessagesUndecided;
    // The current side's clips are reset by its time update below; an interrupted current side gets none.
    if (memory.m_InInterruptedTransition != 0)
        SetStateMessageMask(kStateMessagesUndecided, memory, output, true);
    // Only a transition, running or just completed, leaves a next side.
    if (memory.m_InTransition != 0 || memory.m_PlayablesSwapPending != 0)
        SetStateMessageMask(kStateMessagesUndecided, memory, output, false);
    // The promotion must come before the check below, which would otherwise find the old state's
    // playables at port 0 and keep them.
    if (memory.m_PlayablesSwapPending != 0)
        PromoteNextStatePlayables(output, memory);
    if (GetStatePlayable(output, 0, true) == nullptr)
        BuildStatePlayables(c, true);
    // The current side starts each update at full weight. Without a transition this stands; during
    // one, the cross-fade sets it again.
    for (uint32_t m = 0; m < memory.m_MotionSetCount; ++m)
        if (AnimationMixerPlayable* mixer = Mixer(output, m); mixer != nullptr && mixer->GetInputCount() > 0)
            Playable::SetInputWeight(mixer, 0, 1.0f);

    // Saved before the time update overwrites it: the transition tests need both ends of the step.
    const float t0 = memory.m_CurrentStatePreviousTime;
    const StateConstant& current = machine.State(memory.m_CurrentStateIndex);
    if (memory.m_InInterruptedTransition == 0)
        UpdateStateTime(c, current, true, false);
    output.m_FeetPass = current.m_FeetPass;
    const bool wasInTransition = memory.m_InTransition != 0;
    // Runs after the time update, whose blend trees set the input weights that are counted here.
    for (uint32_t m = 0; m < memory.m_MotionSetCount; ++m)
        memory.m_MotionSetAutoWeightArray[m] =
            CountActiveStateInputs(output, memory, m, true) != 0 ? 1.0f : 0.0f;

    // A request goes first, and an applied one suppresses the transition tests. A transition
    // started by a request is not tested for interruption either, so only another request can
    // replace it.
    const bool applied = ApplyGotoState(c, wasInTransition);
    TestOutcome tests;
    if (ListsToTest(GetCurrentTransitionConstant(machine, memory)) != 0 &&
        memory.m_InDynamicTransition == 0 && !applied)
    {
        tests = TestTransitions(c, t0, dt, wasInTransition);
        if (tests.gone)
            return;
    }
    const bool started = tests.fired || applied;
    if (output.m_Interrupted != 0)
        FreezeInterruptedBlend(c);
    if (memory.m_InTransition == 0)
        return;
    // A new transition replaces whatever an interrupted one left at port 1. The second condition
    // covers a running transition whose playables have been released.
    if (started || GetStatePlayable(output, 0, false) == nullptr)
        BuildStatePlayables(c, false);
    AdvanceTransition(c, dt, tests);
    const StateConstant& next = machine.State(memory.m_NextStateIndex);
    UpdateStateTime(c, next, false, started && memory.m_InDynamicTransition != 0);
    output.m_FeetPass |= next.m_FeetPass;
    // The time update has just marked these clips as playing, so the entered mark has to be set
    // after it.
    if (started)
        SetStateMessageMask(kStateMessagesEntered, memory, output, false);
    CrossFade(c);
    // Checked after the cross-fade, so the last update of a transition already shows the next
    // state at full weight.
    if (memory.m_TransitionTime >= 1.0f)
        CompleteTransition(c);
}

} // namespace trovant
