/*
 * Plays a controller inside a playable graph: a layer mixer on input 0 with one motion mixer per
 * layer, driven by the controller's state machines. PrepareFrame rebinds when the controller's
 * constant has a new address, then updates the state machines and from them the layer weights;
 * Process copies curve values into the parameters they drive; SendStateMessages passes what the
 * machines recorded to the script behaviours. Constant, input, memory and workspace are made and
 * dropped together, so a non-null m_Memory means a controller is bound. Script calls can end that
 * binding, so the loops around them check it again.
 */
#include "Runtime/Animation/AnimatorControllerPlayable.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/AnimationMixerPlayable.h"
#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/ManagedAnimationRecords.h"
#include "Runtime/Animation/PlayableEvaluation.h"
#include "Runtime/Animation/Runtime/StateMachineConstant.h"
#include "Runtime/Animation/Runtime/ValueArrayConstant.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingMethods.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/CloneObject.h"
#include "Runtime/Scene/DestroyObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

using namespace trovant;

namespace
{
constexpr uint32_t kBehaviourCloneHideFlags = 61;

// Decides who owns a behaviour: a shared one is used as the controller's own object and is not
// destroyed here, any other is cloned for this playable and the clone destroyed later. Creation
// and destruction both ask this, so they must get the same answer. A behaviour without a script
// cache counts as not shared.
bool IsShared(const MonoBehaviour& behaviour)
{
    const MonoScriptCache* cache = behaviour.GetScriptCache();
    return cache != nullptr && cache->sharedBetweenAnimators;
}

void LogWarning(const char* message, int32_t instanceID)
{
    LogString(message, 0, "", __LINE__, kLogModeWarning, instanceID, 0, nullptr);
}

// The script message slot of a behaviour message (one bit of seven), -1 for any other value.
int32_t MessageSlot(uint32_t message)
{
    constexpr int32_t kFirstSlot = 21;
    // Only an exact single bit matches: message 4 is bit 2 and gives slot 23, while 0, a
    // combination such as 6, or 128 gives -1.
    for (int32_t bit = 0; bit < 7; ++bit)
        if (message == (1u << bit))
            return kFirstSlot + bit;
    return -1;
}
} // namespace

AnimatorControllerPlayable::~AnimatorControllerPlayable()
{
    TearDown();
}

void AnimatorControllerPlayable::ReleaseScriptHandle()
{
    // BindController runs with the controller already null, so it releases the records and the
    // graph below and builds nothing new. This is done before the base class lets go of the script
    // handle.
    if (m_MemoryAllocated && m_Controller != nullptr)
    {
        m_Controller = nullptr;
        BindController();
    }
    AnimationPlayable::ReleaseScriptHandle();
}

Object* AnimatorControllerPlayable::GetAsset() const
{
    return m_Controller;
}

void AnimatorControllerPlayable::CollectAnimationClips(dynamic_array<AnimationClip*>& clips)
{
    if (m_Controller == nullptr || !IsBound())
        return;
    // The clips are appended in the controller's order, and one that resolves to null is appended
    // as null, so callers have to expect null entries.
    for (const PPtr<AnimationClip>& clip : m_Controller->GetAnimationClips())
        clips.push_back(clip.Dereference());
}

void AnimatorControllerPlayable::CollectControllerPlayables(
    dynamic_array<AnimatorControllerPlayable*>& playables)
{
    playables.push_back(this);
    AnimationPlayable::CollectControllerPlayables(playables);
}

void AnimatorControllerPlayable::AddAssetUsers(UserList& users)
{
    if (m_Controller != nullptr)
        m_Controller->GetUserList().AddUser(users);
    AnimationPlayable::AddAssetUsers(users);
}

bool AnimatorControllerPlayable::CreateStateMachineBehaviours(Object* animator)
{
    // A filled list is left alone, so calling this again makes no second set of clones. A
    // controller without a constant gets no behaviours, since its behaviour ranges may be what was
    // refused.
    if (m_Controller != nullptr && m_Behaviours.empty() && m_Controller->GetAsset() != nullptr)
    {
        const dynamic_array<PPtr<MonoBehaviour>>& listed = m_Controller->GetStateMachineBehaviours();
        m_Behaviours.reserve(listed.size());
        m_MessageAnimator = animator;
        for (const PPtr<MonoBehaviour>& entry : listed)
        {
            auto* behaviour = static_cast<MonoBehaviour*>(
                DereferenceInstanceIDOfClass(entry.GetInstanceID(), MonoBehaviour::kClassID));
            if (behaviour == nullptr)
                continue;
            if (IsShared(*behaviour))
            {
                m_Behaviours.push_back(behaviour->GetInstanceID());
                continue;
            }
            Object* clone = CloneObject(*behaviour);
            const bool isBehaviour = clone != nullptr && clone->IsDerivedFrom(MonoBehaviour::kClassID);
            if (isBehaviour)
                clone->SetHideFlags(kBehaviourCloneHideFlags);
            // A failed clone is listed as 0 and so still takes up an index; SendBehaviourMessage
            // addresses this list by position.
            m_Behaviours.push_back(isBehaviour ? clone->GetInstanceID() : 0);
        }
    }
    const bool made = !m_Behaviours.empty();
    // The base call stands on the left because || would skip it once made is true. The result is
    // also true when the behaviours were made by an earlier call.
    return AnimationPlayable::CreateStateMachineBehaviours(animator) || made;
}

void AnimatorControllerPlayable::DestroyStateMachineBehaviours()
{
    for (int32_t id : m_Behaviours)
    {
        // The list holds instance IDs, not pointers, so each one is resolved again here and one
        // that no longer leads to a behaviour is passed over.
        auto* behaviour =
            static_cast<MonoBehaviour*>(DereferenceInstanceIDOfClass(id, MonoBehaviour::kClassID));
        if (behaviour != nullptr && !IsShared(*behaviour))
            DestroyObjectImmediate(behaviour, true);
    }
    m_Behaviours.clear();
    m_MessageAnimator = nullptr;
    AnimationPlayable::DestroyStateMachineBehaviours();
}

void AnimatorControllerPlayable::PreProcess(const PlayableEvalConstant& constant, PlayableEvalOutput*)
{
    if (m_Controller == nullptr || GetInputCount() == 0 || GetInput(0) == nullptr)
        return;
    m_InputsChanged = 0;
    auto* layerMixer = static_cast<AnimationLayerMixerPlayable*>(GetInput(0));
    layerMixer->PreProcessLayers(constant);
    // Each layer input gets a pointer to the body mask inside the constant block, not a copy, so
    // it is valid only as long as that block and is set again on every pass. The loop ends at the
    // smaller of the layer count and the input count.
    for (uint32_t l = 0;
         m_Constant != nullptr && l < m_Constant->m_LayerCount && int32_t(l) < layerMixer->GetInputCount();
         ++l)
        layerMixer->GetLayer(int32_t(l)).humanMask = &m_Constant->Layer(l).m_BodyMask;
}

void AnimatorControllerPlayable::Process(const PlayableEvalConstant& constant, const PlayableEvalInput& input,
                                         PlayableEvalOutput& output)
{
    // The inputs are evaluated first because the copy below takes the animated values from
    // output.values.
    ProcessInputs(*this, constant, input, output);
    const ClipTable* table = m_Controller != nullptr ? m_Controller->GetClipTable() : nullptr;
    if (table == nullptr || m_Memory == nullptr || output.values == nullptr ||
        constant.valueConstant == nullptr)
        return;
    const ValueArrayConstant& parameters = *m_Constant->m_Values;
    const ValueArrayConstant& animated = *constant.valueConstant;
    const ValueArray& from = *output.values;
    ValueArray& to = *m_Memory->m_Values;
    for (uint32_t i = 0; i < table->parameterIndexCount && i < parameters.m_Count; ++i)
    {
        // The table gives the animated value that feeds parameter i, or -1 for none. With source
        // 3, the fourth animated value constant tells type and slot of the value to read, and the
        // parameter's own m_Index tells the slot to write.
        const int32_t source = table->parameterIndices[i];
        if (source < 0 || uint32_t(source) >= animated.m_Count)
            continue;
        const ValueConstant& parameter = parameters.m_ValueArray[i];
        const ValueConstant& value = animated.m_ValueArray[uint32_t(source)];
        // Nothing is converted: a float curve value leaves an int or bool parameter as it is.
        if (parameter.m_Type != value.m_Type)
            continue;
        // m_Index counts within the array of one type, so it is checked against that array's
        // length on the reading and on the writing side.
        if (parameter.m_Type == kFloatType && value.m_Index < from.m_FloatCount &&
            parameter.m_Index < to.m_FloatCount)
            to.m_FloatValues[parameter.m_Index] = from.m_FloatValues[value.m_Index];
        else if (parameter.m_Type == kIntType && value.m_Index < from.m_IntCount &&
                 parameter.m_Index < to.m_IntCount)
            to.m_IntValues[parameter.m_Index] = from.m_IntValues[value.m_Index];
        else if ((parameter.m_Type == kBoolType || parameter.m_Type == kTriggerType) &&
                 value.m_Index < from.m_BoolCount && parameter.m_Index < to.m_BoolCount)
            to.m_BoolValues[parameter.m_Index] = from.m_BoolValues[value.m_Index];
    }
}

void AnimatorControllerPlayable::SetController(RuntimeAnimatorController* controller)
{
    // Setting the same controller again keeps its running states and parameter values. A change
    // inside that controller is noticed in PrepareFrame instead.
    if (controller == m_Controller)
        return;
    m_Controller = controller;
    BindController();
}

void AnimatorControllerPlayable::TearDown()
{
    // Once the graph below has ended (its nodes clear their ports here), its state playables went with it.
    const bool graphAlive = GetInputCount() > 0 && GetInput(0) != nullptr;
    // Releasing the state playables needs both the workspace and the memory, so it has to come
    // before they are destroyed below.
    for (size_t i = 0; graphAlive && i < m_LayerStatePlayables.size() && m_Memory != nullptr; ++i)
    {
        StateMachineOutput& output = *m_Workspace->m_StateMachineOutputs[i];
        output.m_MotionSetMixers = m_LayerStatePlayables[i].data();
        ReleaseStatePlayables(output, m_Memory->StateMachine(uint32_t(i)));
    }
    // These three were allocated from m_Records, so they are given back before m_Records itself is
    // released.
    DestroyControllerInput(m_Input, m_Records);
    DestroyControllerMemory(m_Memory, m_Records);
    DestroyControllerWorkspace(m_Workspace, m_Records);
    m_Records.Release();
    // The constant is only borrowed: the controller owns the block and frees it, so the pointer is
    // just dropped.
    m_Constant = nullptr;
    m_Input = nullptr;
    m_Memory = nullptr;
    m_Workspace = nullptr;
    m_LayerStatePlayables.clear();
}

void AnimatorControllerPlayable::BindController()
{
    // The old state playables are released while the old graph still stands; BuildGraph destroys
    // that graph afterwards.
    TearDown();
    const ControllerConstant* constant = m_Controller != nullptr ? m_Controller->GetAsset() : nullptr;
    if (constant != nullptr)
    {
        m_Constant = constant;
        m_Input = CreateControllerInput(*constant, m_Records);
        m_Memory = CreateControllerMemory(*constant, m_Records);
        m_Workspace = CreateControllerWorkspace(*constant, m_Records);
    }
    // Called without a constant as well, because it also removes the inputs left from the previous
    // controller.
    BuildGraph();
}

void AnimatorControllerPlayable::BuildGraph()
{
    for (int32_t i = GetInputCount() - 1; i >= 0; --i)
    {
        // The pointer is taken before the port is disconnected. The subtree then gives up its
        // memory before its nodes are destroyed, as they could not be visited afterwards.
        auto* input = static_cast<AnimationPlayable*>(GetInput(i));
        DisconnectInternal(this, i);
        if (input != nullptr)
        {
            DeallocateMemoryRecursive(*input);
            input->DestroyTree();
        }
    }
    if (m_Constant == nullptr)
        return;
    auto* layerMixer = new AnimationLayerMixerPlayable();
    // The first build passes -1 because there is no port yet; a rebuild passes port 0, so the
    // layer mixer is again the input that the other methods fetch with GetInput(0).
    ConnectInternal(layerMixer, this, 0, GetInputCount() == 0 ? -1 : 0);
    // One list per state machine with one slot per motion set: a machine with three motion sets
    // gets slots 0 to 2. The lists get their full size here because their data pointers are later
    // handed to the state machine outputs. A slot that no layer claims stays null.
    m_LayerStatePlayables.assign(m_Constant->m_StateMachineCount, {});
    for (uint32_t i = 0; i < m_Constant->m_StateMachineCount; ++i)
        m_LayerStatePlayables[i].assign(m_Constant->StateMachine(i).m_MotionSetCount, nullptr);
    for (uint32_t l = 0; l < m_Constant->m_LayerCount; ++l)
    {
        const LayerConstant& layer = m_Constant->Layer(l);
        auto* mixer = new AnimationMixerPlayable();
        // Layers are connected in order, so input l of the layer mixer is layer l; masks, weights
        // and blend modes are all set by that index.
        ConnectInternal(mixer, layerMixer, 0, -1);
        ConnectInternal(nullptr, mixer, -1, -1);
        ConnectInternal(nullptr, mixer, -1, -1);
        // A layer without a valid state machine still gets a mixer, which keeps the input
        // numbering intact, but no state machine is given that mixer.
        if (layer.m_StateMachineIndex < m_Constant->m_StateMachineCount)
            m_LayerStatePlayables[layer.m_StateMachineIndex][layer.m_StateMachineMotionSetIndex] = mixer;
    }
}

void AnimatorControllerPlayable::PrepareFrame(const DirectorFrameData& frame)
{
    if (m_Controller == nullptr || GetInputCount() == 0 || GetInput(0) == nullptr || m_Memory == nullptr)
        return;
    // The controller makes its new block while the old one lives, so comparing addresses is enough
    // to see a change. Rebinding creates new memory, so states and parameter values start over. If
    // the new constant was refused, there is no memory afterwards and the frame ends here.
    if (m_Controller->GetAsset() != m_Constant)
    {
        BindController();
        if (m_Memory == nullptr)
            return;
    }
    const float delta = float(frame.time - frame.previousTime);
    // Updates of zero length do not count as the first evaluation. While the flag is 0,
    // SendStateMessages sends nothing.
    if (m_Memory->m_FirstEval == 0 && delta != 0.0f)
        m_Memory->m_FirstEval = 1;
    UpdateStateMachines(delta);
}

bool AnimatorControllerPlayable::UpdatesWithoutScripts() const
{
    // Answers whether PrepareFrame can run without calling behaviours, rebuilding the graph or
    // applying clip overrides. An unbound playable qualifies because its PrepareFrame returns at
    // once.
    if (m_Controller == nullptr || m_Memory == nullptr)
        return true;
    return !HasBehaviours() && m_Controller->GetAsset() == m_Constant &&
           m_Controller->GetClipOverrides().empty();
}

void AnimatorControllerPlayable::UpdateStateMachines(float delta)
{
    ControllerWorkspace& workspace = *m_Workspace;
    // The marks are shared by all state machines of this update. This method resets the marked
    // triggers only after the last machine, so one consumed by machine 0 is not yet cleared here
    // when machine 1 runs.
    for (uint32_t i = 0; i < workspace.m_ConsumedTriggerCount; ++i)
        workspace.m_ConsumedTriggers[i] = 0;
    workspace.m_FeetPass = 0;
    const std::span<const ClipOverridePair> overrides = m_Controller->GetClipOverrides();
    for (uint32_t m = 0; m < m_Constant->m_StateMachineCount; ++m)
    {
        StateMachineInput input;
        input.m_DeltaTime = delta;
        input.m_ClipOverrides = overrides.empty() ? nullptr : overrides.data();
        input.m_ClipOverrideCount = uint32_t(overrides.size());
        input.m_Clips = m_Controller->GetClipTable();
        input.m_ControllerSpeed = m_Input->m_Speed;
        input.m_Values = m_Memory->m_Values.Get();
        input.m_FirstEvaluation = m_Memory->m_FirstEval;
        input.m_Sender = this;
        // Gathers what the layers of machine m contribute. The layer with motion set 0 supplies
        // the goto request, the layer index and weight 1; a synced layer supplies its own weight
        // only if it affects timing. With a synced layer at 0.5 the weights are 1 and 0.5, or 1
        // and 0 when it does not affect timing.
        for (uint32_t l = 0; l < m_Constant->m_LayerCount; ++l)
        {
            const LayerConstant& layer = m_Constant->Layer(l);
            if (layer.m_StateMachineIndex != m)
                continue;
            const uint32_t set = layer.m_StateMachineMotionSetIndex;
            if (set == 0)
            {
                input.m_GotoRequest = &m_Input->m_GotoStateRequests[l];
                input.m_LayerIndex = l;
                workspace.m_MotionSetWeights[0] = 1.0f;
            }
            else
                workspace.m_MotionSetWeights[set] =
                    layer.m_SyncedLayerAffectsTiming ? m_Memory->m_LayerWeights[l] : 0.0f;
        }
        // One weight buffer serves all machines in turn, so it is valid only for the update that
        // follows.
        input.m_MotionSetWeights = workspace.m_MotionSetWeights;
        StateMachineOutput& output = *workspace.m_StateMachineOutputs[m];
        output.m_MotionSetMixers = m_LayerStatePlayables[m].data();
        StateMachineWorkspace& machineWorkspace = *workspace.m_StateMachineWorkspaces[m];
        machineWorkspace.m_ValueConstant = m_Constant->m_Values.Get();
        machineWorkspace.m_ConsumedTriggers = workspace.m_ConsumedTriggers;
        UpdateLayerStateMachine(m_Constant->StateMachine(m), input, output, m_Memory->StateMachine(m),
                                machineWorkspace);
        // The update was given this playable as sender, and a behaviour it reaches may take the
        // controller away. Memory, workspace and graph are then gone, so the triggers and layer
        // weights below are left alone too.
        if (!IsControllerAlive())
            return;
        workspace.m_FeetPass |= output.m_FeetPass;
    }
    ValueArray& values = *m_Memory->m_Values.Get();
    // The marks are numbered like the bool values, where triggers are stored, so the shorter of
    // the two lengths ends the loop.
    for (uint32_t i = 0; i < workspace.m_ConsumedTriggerCount && i < values.m_BoolCount; ++i)
        if (workspace.m_ConsumedTriggers[i] != 0)
            values.m_BoolValues[i] = false;
    auto* layerMixer = static_cast<AnimationLayerMixerPlayable*>(GetInput(0));
    for (uint32_t l = 0; l < m_Constant->m_LayerCount && int32_t(l) < layerMixer->GetInputCount(); ++l)
    {
        const LayerConstant& layer = m_Constant->Layer(l);
        // Layer 0 plays at full weight whatever m_LayerWeights holds for it. A higher layer
        // multiplies its set weight by the automatic weight of its motion set: 0.5 and 0.8 give
        // 0.4. A higher layer without a valid state machine gets 0.
        float weight = 1.0f;
        if (l > 0)
        {
            const float autoWeight = layer.m_StateMachineIndex < m_Constant->m_StateMachineCount
                                         ? m_Memory->StateMachine(layer.m_StateMachineIndex)
                                               .m_MotionSetAutoWeightArray[layer.m_StateMachineMotionSetIndex]
                                         : 0.0f;
            weight = m_Memory->m_LayerWeights[l] * autoWeight;
        }
        Playable::SetInputWeight(layerMixer, int32_t(l), weight);
        layerMixer->GetLayer(int32_t(l)).additive = layer.m_LayerBlendingMode == kLayerAdditive ? 1 : 0;
    }
}

// Sets failure only when it returns null. The result points into the controller's constant, and
// its m_Index is the slot in the value array of its type, so callers must check m_Type before
// using it.
const ValueConstant* AnimatorControllerPlayable::FindParameter(uint32_t id, int32_t& failure) const
{
    if (m_Memory == nullptr)
    {
        failure = kParameterUnbound;
        return nullptr;
    }
    const int32_t index = FindValueIndex(m_Constant->m_Values.Get(), id);
    if (index < 0)
    {
        failure = kParameterMissing;
        return nullptr;
    }
    return &m_Constant->m_Values->m_ValueArray[index];
}

// Tells whether a curve feeds the parameter; Process would overwrite a value set by hand, so the
// setters refuse such parameters. It reads m_Constant without a check and may be called only on a
// bound playable, which the setters ensure by calling FindParameter first.
bool AnimatorControllerPlayable::IsAnimatedParameter(uint32_t id) const
{
    const ClipTable* table = m_Controller != nullptr ? m_Controller->GetClipTable() : nullptr;
    const int32_t index = FindValueIndex(m_Constant->m_Values.Get(), id);
    return table != nullptr && index >= 0 && uint32_t(index) < table->parameterIndexCount &&
           table->parameterIndices[index] != -1;
}

int32_t AnimatorControllerPlayable::GetFloat(uint32_t id, float& value) const
{
    // Cleared first, so the caller gets 0 with every failure code.
    value = 0.0f;
    int32_t failure = 0;
    const ValueConstant* parameter = FindParameter(id, failure);
    if (parameter == nullptr)
        return failure;
    if (parameter->m_Type != kFloatType)
        return kParameterWrongType;
    value = m_Memory->m_Values->m_FloatValues[parameter->m_Index];
    return kParameterDone;
}

int32_t AnimatorControllerPlayable::SetFloat(uint32_t id, float value)
{
    int32_t failure = 0;
    const ValueConstant* parameter = FindParameter(id, failure);
    if (parameter == nullptr)
        return failure;
    // The type is checked before the animation, so a parameter that fails on both counts is
    // reported as the wrong type.
    if (parameter->m_Type != kFloatType)
        return kParameterWrongType;
    if (IsAnimatedParameter(id))
        return kParameterAnimated;
    m_Memory->m_Values->m_FloatValues[parameter->m_Index] = value;
    return kParameterDone;
}

int32_t AnimatorControllerPlayable::GetInteger(uint32_t id, int32_t& value) const
{
    value = 0;
    int32_t failure = 0;
    const ValueConstant* parameter = FindParameter(id, failure);
    if (parameter == nullptr)
        return failure;
    // Nothing is converted: reading a float parameter as an integer fails and leaves value at 0.
    if (parameter->m_Type != kIntType)
        return kParameterWrongType;
    value = m_Memory->m_Values->m_IntValues[parameter->m_Index];
    return kParameterDone;
}

int32_t AnimatorControllerPlayable::SetInteger(uint32_t id, int32_t value)
{
    int32_t failure = 0;
    const ValueConstant* parameter = FindParameter(id, failure);
    if (parameter == nullptr)
        return failure;
    if (parameter->m_Type != kIntType)
        return kParameterWrongType;
    if (IsAnimatedParameter(id))
        return kParameterAnimated;
    m_Memory->m_Values->m_IntValues[parameter->m_Index] = value;
    return kParameterDone;
}

int32_t AnimatorControllerPlayable::GetBool(uint32_t id, bool& value) const
{
    value = false;
    int32_t failure = 0;
    const ValueConstant* parameter = FindParameter(id, failure);
    if (parameter == nullptr)
        return failure;
    // Triggers are stored among the bools, so this reads both. A set trigger reads true until an
    // update consumes it or something sets it to false.
    if (parameter->m_Type != kBoolType && parameter->m_Type != kTriggerType)
        return kParameterWrongType;
    value = m_Memory->m_Values->m_BoolValues[parameter->m_Index];
    return kParameterDone;
}

int32_t AnimatorControllerPlayable::SetBool(uint32_t id, bool value)
{
    int32_t failure = 0;
    const ValueConstant* parameter = FindParameter(id, failure);
    if (parameter == nullptr)
        return failure;
    if (parameter->m_Type != kBoolType && parameter->m_Type != kTriggerType)
        return kParameterWrongType;
    if (IsAnimatedParameter(id))
        return kParameterAnimated;
    // A trigger set to true stays set across frames until a state machine marks it consumed;
    // setting false takes it back before that.
    m_Memory->m_Values->m_BoolValues[parameter->m_Index] = value;
    return kParameterDone;
}

int32_t AnimatorControllerPlayable::GetLayerCount() const
{
    return m_Memory != nullptr ? int32_t(m_Constant->m_LayerCount) : 0;
}

// An unbound playable is refused silently; only a wrong index on a bound one is logged.
bool AnimatorControllerPlayable::ValidateLayerIndex(int32_t layer) const
{
    if (m_Memory == nullptr)
        return false;
    if (layer >= 0 && uint32_t(layer) < m_Constant->m_LayerCount)
        return true;
    char message[64];
    std::snprintf(message, sizeof message, "Invalid Layer Index '%d'", layer);
    LogWarning(message, m_Controller != nullptr ? m_Controller->GetInstanceID() : 0);
    return false;
}

// Expects a layer index that was already validated. A synced layer gets the same memory as its
// base layer, since both name the same state machine, and a layer without a valid machine gets
// null.
const StateMachineMemory* AnimatorControllerPlayable::LayerMemory(int32_t layer) const
{
    const uint32_t machine = m_Constant->Layer(uint32_t(layer)).m_StateMachineIndex;
    return machine < m_Constant->m_StateMachineCount ? &m_Memory->StateMachine(machine) : nullptr;
}

bool AnimatorControllerPlayable::GetStateInfo(int32_t layer, int32_t which, AnimatorStateInfo& info) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    const StateMachineMemory* memory = LayerMemory(layer);
    if (memory == nullptr)
        return false;
    // which selects the current state with 0, the next state with 1 and the exit state with 2.
    // Asking for the next state outside a transition falls through to the final else and fails.
    uint32_t index = 0;
    if (which == 0)
        index = memory->m_CurrentStateIndex;
    else if (which == 1 && memory->m_InTransition)
        index = memory->m_NextStateIndex;
    else if (which == 2)
        index = memory->m_ExitStateIndex;
    else
        return false;
    return BuildStateInfo(layer, index, info);
}

bool AnimatorControllerPlayable::BuildStateInfo(int32_t layer, uint32_t stateIndex,
                                                AnimatorStateInfo& info) const
{
    if (m_Memory == nullptr || layer < 0 || uint32_t(layer) >= m_Constant->m_LayerCount)
        return false;
    const uint32_t machineIndex = m_Constant->Layer(uint32_t(layer)).m_StateMachineIndex;
    if (machineIndex >= m_Constant->m_StateMachineCount)
        return false;
    const StateMachineConstant& machine = m_Constant->StateMachine(machineIndex);
    if (stateIndex >= machine.m_StateCount)
        return false;
    const StateConstant& state = machine.State(stateIndex);
    const StateMachineMemory& memory = m_Memory->StateMachine(machineIndex);
    // The three identifiers are alternatives for naming one state: GotoState accepts a match with
    // any of them, while behaviour ranges are looked up by the path in ids[2].
    info.ids[0] = int32_t(state.m_NameID);
    info.ids[1] = int32_t(state.m_LayerPathID);
    info.ids[2] = int32_t(state.m_PathID);
    info.speed = state.m_Speed;
    info.reportedID = int32_t(state.m_ReportedID);
    info.reportedFlag = int32_t(state.m_ReportedFlag);
    // The timing is chosen by comparing indices, the current slot first. In a transition from a
    // state to itself both slots hold the same index, and the values of the current slot are
    // reported.
    if (stateIndex == memory.m_CurrentStateIndex)
    {
        info.normalizedTime = memory.m_CurrentStatePreviousTime;
        info.length = memory.m_CurrentStateDuration;
        info.speedMultiplier = memory.m_CurrentStateSpeedModifier;
    }
    else if (stateIndex == memory.m_NextStateIndex)
    {
        info.normalizedTime = memory.m_NextStatePreviousTime;
        info.length = memory.m_NextStateDuration;
        info.speedMultiplier = memory.m_NextStateSpeedModifier;
    }
    else
    {
        // A state in neither slot is reported as played once through, with the length and speed of
        // the exit slot.
        info.normalizedTime = 1.0f;
        info.length = memory.m_ExitStateDuration;
        info.speedMultiplier = memory.m_ExitStateSpeedModifier;
    }
    return true;
}

bool AnimatorControllerPlayable::GotoState(int32_t layer, uint32_t stateID, float normalizedTime,
                                           float transitionDuration, float transitionTime)
{
    if (m_Memory == nullptr)
        return false;
    const int32_t instanceID = m_Controller != nullptr ? m_Controller->GetInstanceID() : 0;
    // With layer -1 the first layer whose state machine knows the state is taken; synced layers
    // are passed over. State ID 0 settles on layer 0 at once. If none is found, layer stays -1 and
    // the validation below turns the call down.
    if (layer == -1)
    {
        for (uint32_t l = 0; l < m_Constant->m_LayerCount && layer == -1; ++l)
        {
            const LayerConstant& candidate = m_Constant->Layer(l);
            if (stateID == 0)
                layer = 0;
            else if (candidate.m_StateMachineMotionSetIndex == 0 &&
                     candidate.m_StateMachineIndex < m_Constant->m_StateMachineCount &&
                     FindStateIndexByID(m_Constant->StateMachine(candidate.m_StateMachineIndex), stateID) >=
                         0)
                layer = int32_t(l);
        }
        if (layer == -1)
            LogWarning("Animator.GotoState: State could not be found", instanceID);
    }
    if (!ValidateLayerIndex(layer))
        return false;
    const LayerConstant& target = m_Constant->Layer(uint32_t(layer));
    if (target.m_StateMachineIndex == kNoStateMachine)
        return false;
    if (target.m_StateMachineIndex >= m_Constant->m_StateMachineCount)
    {
        LogWarning("Animator.GotoState: Cannot find statemachine", instanceID);
        return false;
    }
    // UpdateStateMachines picks up goto requests only from layers with motion set 0, so one stored
    // for a synced layer would never be read.
    if (target.m_StateMachineMotionSetIndex != 0)
    {
        LogWarning("Calling Animator.GotoState on Synchronize layer", instanceID);
        return false;
    }
    StateMachineMemory& memory = m_Memory->StateMachine(target.m_StateMachineIndex);
    // Negative infinity stands for no start time given. If the state is already the current one,
    // the call succeeds without restarting it; otherwise the state starts at 0.
    if (std::isinf(normalizedTime) && normalizedTime < 0.0f)
    {
        AnimatorStateInfo current;
        if (BuildStateInfo(layer, memory.m_CurrentStateIndex, current) &&
            (uint32_t(current.ids[0]) == stateID || uint32_t(current.ids[1]) == stateID ||
             uint32_t(current.ids[2]) == stateID))
            return true;
        normalizedTime = 0.0f;
    }
    memory.m_ActiveGotoState = 1;
    // The request is only stored here and reaches the state machine in the next
    // UpdateStateMachines. A second call for the same layer before that replaces the first.
    GotoStateRequest& request = m_Input->m_GotoStateRequests[layer];
    request.m_StateID = stateID;
    request.m_NormalizedTime = normalizedTime;
    request.m_TransitionDuration = transitionDuration;
    request.m_TransitionTime = transitionTime;
    return true;
}

bool AnimatorControllerPlayable::SendBehaviourMessage(uint32_t key, int32_t layer, uint32_t message,
                                                      const AnimatorStateInfo* state)
{
    if (m_Controller == nullptr)
        return false;
    const std::span<const StateMachineBehaviourRange> ranges = m_Controller->GetStateMachineBehaviourRanges();
    // Searches by state and layer in the order that CheckBehaviourRanges enforces. The search
    // yields the first range not below the key, which may belong to another state or layer, so
    // both are compared afterwards.
    const auto found = std::lower_bound(ranges.begin(), ranges.end(), key,
                                        [layer](const StateMachineBehaviourRange& range, uint32_t id)
                                        { return BehaviourRangeLess(range, id, layer); });
    if (found == ranges.end() || found->m_StateID != key || found->m_LayerIndex != layer)
        return false;
    // Widened so that a damaged range cannot overflow the end index.
    const int64_t first = found->m_FirstIndex;
    const int64_t end = first + found->m_Count;
    bool received = false;
    // A behaviour called in one round may remove the controller or empty m_Behaviours, so both the
    // controller and the list size are checked again before each access.
    for (int64_t i = std::max<int64_t>(first, 0); i < end && IsControllerAlive(); ++i)
    {
        if (i >= int64_t(m_Behaviours.size()))
            break;
        auto* behaviour = static_cast<MonoBehaviour*>(
            DereferenceInstanceIDOfClass(m_Behaviours[size_t(i)], MonoBehaviour::kClassID));
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr || !behaviour->GetEnabled())
            continue;
        const int32_t slot = MessageSlot(message);
        if (slot < 0)
        {
            char text[48];
            std::snprintf(text, sizeof text, "Unknow Message ID: %x", message);
            LogWarning(text, m_MessageAnimator != nullptr ? m_MessageAnimator->GetInstanceID() : 0);
            continue;
        }
        // The call stands left of || so that later behaviours are still called after one has
        // received the message.
        received = InvokeBehaviour(*behaviour, slot, layer, key, state) || received;
    }
    return received;
}

bool AnimatorControllerPlayable::InvokeBehaviour(MonoBehaviour& behaviour, int32_t slot, int32_t layer,
                                                 uint32_t key, const AnimatorStateInfo* state)
{
    const ScriptingMethodPtr method = behaviour.GetMethod(slot);
    // A behaviour without a method for this message counts as not having received it.
    if (method.IsNull())
        return false;
    ScriptingInvocation invocation(method);
    invocation.target = behaviour.GetInstance();
    invocation.objectInstanceIDContextForException = behaviour.GetInstanceID();
    invocation.resultUnused = true;
    invocation.arguments.AddObject(
        m_MessageAnimator != nullptr ? GetOrCreateScriptingObject(m_MessageAnimator) : nullptr);
    // Declared outside the branch because the argument is passed by address and the record must
    // still exist at Invoke.
    OrvelEngine::ManagedAnimatorStateInfo record;
    // A state message passes animator, state record, layer and this playable; without a state the
    // arguments are animator, key and this playable.
    if (state != nullptr)
    {
        record = ToManagedStateInfo(*state);
        invocation.arguments.AddStruct(&record);
        invocation.arguments.AddInt(layer);
    }
    else
        invocation.arguments.AddInt(int32_t(key));
    invocation.arguments.AddObject(GetScriptingObject());
    invocation.AdjustArgumentCount();
    ScriptingExceptionPtr raised = nullptr;
    invocation.Invoke(&raised);
    // A call that raised an exception counts as not received.
    return raised == nullptr;
}

bool AnimatorControllerPlayable::SendStateMessages(uint32_t mask)
{
    constexpr uint32_t kExitMessage = 2;
    if (m_Memory == nullptr || !HasBehaviours() || m_Memory->m_FirstEval == 0)
        return false;
    bool received = false;
    // A behaviour may take the controller away: nothing of it is read after that.
    for (uint32_t m = 0; m_Memory != nullptr && m < m_Constant->m_StateMachineCount; ++m)
        for (uint32_t l = 0; m_Memory != nullptr && l < m_Constant->m_LayerCount; ++l)
        {
            if (m_Constant->Layer(l).m_StateMachineIndex != m)
                continue;
            const StateMachineOutput& output = *m_Workspace->m_StateMachineOutputs[m];
            const StateMachineMemory& memory = m_Memory->StateMachine(m);
            // The exit bit means the transition has ended and the slots have moved on: after going
            // from state 3 to state 5, the exit slot holds 3 and the current slot 5. The first
            // record then belongs to 3 and the second to 5. The bit is tested before masking, so
            // the right states are picked even when the mask leaves exit messages out.
            const bool exited = (output.m_CurrentStateMessages & kExitMessage) != 0;
            const uint32_t current = exited ? memory.m_ExitStateIndex : memory.m_CurrentStateIndex;
            const uint32_t next = exited ? memory.m_CurrentStateIndex : memory.m_NextStateIndex;
            // Copied before the first send, because a behaviour called there may cause output and
            // memory to be released.
            const uint32_t nextMessages = output.m_NextStateMessages & mask;
            received = SendStateRecord(l, current, output.m_CurrentStateMessages & mask) || received;
            if (m_Memory != nullptr)
                received = SendStateRecord(l, next, nextMessages) || received;
        }
    return received;
}

bool AnimatorControllerPlayable::SendStateRecord(uint32_t layer, uint32_t stateIndex, uint32_t messages)
{
    AnimatorStateInfo info;
    // Stops early when the mask left no message or the index names no state of this layer.
    if (messages == 0 || !BuildStateInfo(int32_t(layer), stateIndex, info))
        return false;
    return SendBehaviourMessage(uint32_t(info.ids[2]), int32_t(layer), messages, &info);
}
