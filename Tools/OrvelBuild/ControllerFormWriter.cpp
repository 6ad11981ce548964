/*
 * Converts a checked animator controller description into its stored constant. WriteControllerForm
 * stores the parameters, then the state machines with their states, transitions and selector
 * nodes, and last the layers, which refer to the machines by index. References change form on the
 * way: a parameter index becomes that parameter's id, a clip name its place in the clip list, a
 * mask path or layer name its CRC32. Blend trees are flattened into arrays of nodes that name
 * their children by index. Indices from the source are used without a range check, so they must be
 * valid on entry.
 */
#include "Tools/OrvelBuild/ControllerFormWriter.h"

#include "Runtime/Core/Services/CRC32.h"

#include <algorithm>

namespace
{
using namespace trovant;

uint32_t NameHash(const std::string& text)
{
    return CRC32(text.data(), text.size());
}

// Answers the first match. A name not in the list would give clips.size(), one past the last clip,
// so the list has to be complete.
int32_t ClipIndex(const std::vector<std::string>& clips, const std::string& name)
{
    return int32_t(std::find(clips.begin(), clips.end(), name) - clips.begin());
}

// Appends motion's node (and below it its children's), answering its index.
uint32_t AppendNode(const ControllerSource& source, const MotionSource& motion,
                    const MotionPlacement& placement, const std::vector<std::string>& clips,
                    StoredBlendTree& tree)
{
    // The slot is taken before the recursion, which puts a parent before its children. A tree of
    // clip A and a subtree of clips B and C gets root 0, A 1, subtree 2, B 3 and C 4; the root's
    // children are then 1 and 2, the subtree's 3 and 4.
    const uint32_t index = uint32_t(tree.m_NodeArray.size());
    tree.m_NodeArray.emplace_back();
    if (motion.isClip)
    {
        StoredBlendNode& leaf = tree.m_NodeArray[index];
        leaf.m_ClipID = ClipIndex(clips, motion.clip);
        // The length is the inverse of the speed: a clip placed with a time scale of 2 is stored
        // as 0.5.
        leaf.m_Duration = 1.0f / placement.timeScale;
        leaf.m_CycleOffset = placement.cycleOffset;
        leaf.m_Mirror = placement.mirror;
        return index;
    }
    std::vector<uint32_t> children;
    // placements runs parallel to children, so both need the same length.
    for (size_t i = 0; i < motion.children.size(); ++i)
        children.push_back(AppendNode(source, motion.children[i], motion.placements[i], clips, tree));
    // The array may have grown: the node is looked up again.
    StoredBlendNode& node = tree.m_NodeArray[index];
    node.m_BlendType = uint32_t(motion.kind);
    // A negative index means that the tree has no parameter on this axis; the node then keeps the
    // id it was constructed with.
    if (motion.parameterX >= 0)
        node.m_BlendEventID = source.parameters[size_t(motion.parameterX)].id;
    if (motion.parameterY >= 0)
        node.m_BlendEventYID = source.parameters[size_t(motion.parameterY)].id;
    node.m_ChildIndices.assign(children.begin(), children.end());
    // Thresholds and direct weights belong to the parent, so they are gathered here, in child
    // order, to line up with m_ChildIndices. A child of a direct tree must have a parameter, as
    // its index is not tested.
    for (const MotionPlacement& child : motion.placements)
    {
        if (motion.kind == BlendTreeKind::k1D)
            node.m_ChildThresholdArray.push_back(child.threshold);
        if (motion.kind == BlendTreeKind::kDirect)
            node.m_ChildBlendEventIDArray.push_back(source.parameters[size_t(child.parameter)].id);
    }
    // For any kind but a direct tree the flag is stored as false, whatever the source says.
    node.m_NormalizedBlendValues = motion.kind == BlendTreeKind::kDirect && motion.normalize;
    // The 2D tables are copied without asking for the kind, so they end up as full or as empty as
    // the source left them.
    const Blend2dPrecomputed& data = motion.blend2d;
    for (const std::array<float, 2>& p : data.positions)
        node.m_ChildPositionArray.push_back({p[0], p[1]});
    node.m_ChildMagnitudeArray.assign(data.magnitudes.begin(), data.magnitudes.end());
    for (const std::array<float, 2>& v : data.pairVectors)
        node.m_ChildPairVectorArray.push_back({v[0], v[1]});
    node.m_ChildPairAvgMagInvArray.assign(data.pairFactors.begin(), data.pairFactors.end());
    for (const std::vector<uint32_t>& list : data.neighbours)
    {
        StoredNeighbours neighbours;
        neighbours.m_NeighborArray.assign(list.begin(), list.end());
        node.m_ChildNeighborListArray.push_back(std::move(neighbours));
    }
    return index;
}

// Appends to out. A condition must name a parameter: unlike the optional ones of a state, its
// index is not tested for being negative.
void StoreConditions(const ControllerSource& source, const std::vector<ConditionSource>& conditions,
                     StoredArray<StoredCondition>& out)
{
    for (const ConditionSource& condition : conditions)
        out.push_back({uint32_t(condition.mode), source.parameters[size_t(condition.parameter)].id,
                       condition.threshold});
}

StoredTransition StoreTransition(const ControllerSource& source, const TransitionSource& transition)
{
    StoredTransition stored;
    StoreConditions(source, transition.conditions, stored.m_ConditionConstantArray);
    stored.m_DestinationState = transition.destination;
    stored.m_TransitionDuration = transition.duration;
    stored.m_TransitionOffset = transition.offset;
    stored.m_ExitTime = transition.exitTime;
    stored.m_HasExitTime = transition.useExitTime;
    stored.m_HasFixedDuration = transition.fixedDuration;
    stored.m_InterruptionSource = transition.interruptionSource;
    stored.m_OrderedInterruption = transition.orderedInterruption;
    stored.m_CanTransitionToSelf = transition.canTransitionToSelf;
    return stored;
}

StoredState StoreState(const ControllerSource& source, const StateSource& state,
                       const std::vector<std::string>& clips)
{
    StoredState stored;
    for (const TransitionSource& transition : state.transitions)
        stored.m_TransitionConstantArray.push_back(StoreTransition(source, transition));
    for (const MotionSource& motion : state.motions)
    {
        // The index array gets an entry for each motion, the tree array only for those that are
        // not empty. The motions walk, empty, run give the indices 0, -1, 1 and two trees. Without
        // the -1, later motions would move into the wrong motion set.
        if (motion.isClip && motion.clip.empty())
        {
            stored.m_BlendTreeConstantIndexArray.push_back(-1);
            continue;
        }
        stored.m_BlendTreeConstantIndexArray.push_back(int32_t(stored.m_BlendTreeConstantArray.size()));
        StoredBlendTree tree;
        // A root has no parent to place it, so a lone clip takes its time scale, cycle offset and
        // mirroring from the default placement.
        AppendNode(source, motion, MotionPlacement(), clips, tree);
        stored.m_BlendTreeConstantArray.push_back(std::move(tree));
    }
    // Speed, mirroring and cycle offset need not be driven by a parameter; a negative index is
    // stored as the id 0.
    const auto parameterID = [&](int32_t parameter)
    { return parameter >= 0 ? source.parameters[size_t(parameter)].id : 0u; };
    stored.m_NameID = state.nameID;
    stored.m_LayerPathID = state.pathID;
    stored.m_PathID = state.fullPathID;
    stored.m_TagID = state.tagID;
    stored.m_SpeedParamID = parameterID(state.speedParameter);
    stored.m_MirrorParamID = parameterID(state.mirrorParameter);
    stored.m_CycleOffsetParamID = parameterID(state.cycleOffsetParameter);
    stored.m_Speed = state.speed;
    stored.m_CycleOffset = state.cycleOffset;
    stored.m_IKOnFeet = state.footIK;
    stored.m_WriteDefaultValues = state.writeDefaults;
    stored.m_Mirror = state.mirror;
    return stored;
}

StoredStateMachine StoreStateMachine(const ControllerSource& source, const StateMachineSource& machine,
                                     const std::vector<std::string>& clips)
{
    StoredStateMachine stored;
    for (const StateSource& state : machine.states)
        stored.m_StateConstantArray.push_back(StoreState(source, state, clips));
    for (const TransitionSource& transition : machine.anyStateTransitions)
        stored.m_AnyStateTransitionConstantArray.push_back(StoreTransition(source, transition));
    for (const NodeSource& node : machine.nodes)
    {
        StoredNode storedNode;
        // A selector node's transition keeps only its destination and conditions; durations,
        // offsets and exit times are not carried over.
        for (const TransitionSource& transition : node.transitions)
        {
            StoredNodeTransition link;
            link.m_Destination = transition.destination;
            StoreConditions(source, transition.conditions, link.m_ConditionConstantArray);
            storedNode.m_TransitionConstantArray.push_back(std::move(link));
        }
        storedNode.m_FullPathID = node.id;
        storedNode.m_IsEntry = node.isEntry;
        stored.m_SelectorStateConstantArray.push_back(std::move(storedNode));
    }
    stored.m_DefaultState = machine.defaultState;
    stored.m_MotionSetCount = machine.motionSetCount;
    return stored;
}

void StoreParameters(const ControllerSource& source, StoredControllerConstant& stored)
{
    // index is the value's place among the defaults of its own type, read before the push so that
    // it names the new element. Parameters of kind float, bool, float, trigger get 0, 0, 1, 1,
    // because bools and triggers share one array.
    for (const ControllerParameterSource& parameter : source.parameters)
    {
        const bool isBool = parameter.kind == ControllerParameterKind::kBool ||
                            parameter.kind == ControllerParameterKind::kTrigger;
        uint32_t index = 0;
        if (isBool)
        {
            index = uint32_t(stored.m_DefaultBools.size());
            stored.m_DefaultBools.push_back(parameter.defaultValue != 0.0 ? 1 : 0);
        }
        else if (parameter.kind == ControllerParameterKind::kInt)
        {
            index = uint32_t(stored.m_DefaultInts.size());
            // The source holds the default as a double, and the cast drops any fraction: 2.7
            // becomes 2.
            stored.m_DefaultInts.push_back(int32_t(parameter.defaultValue));
        }
        else
        {
            index = uint32_t(stored.m_DefaultFloats.size());
            stored.m_DefaultFloats.push_back(float(parameter.defaultValue));
        }
        stored.m_Values.push_back({parameter.id, 0, uint32_t(parameter.kind), index});
    }
}
} // namespace

trovant::StoredControllerConstant WriteControllerForm(const ControllerSource& source,
                                                      const std::vector<std::string>& clips)
{
    StoredControllerConstant stored;
    StoreParameters(source, stored);
    // The machines keep the source's order, because a layer's stateMachine is stored unchanged as
    // an index into this array.
    for (const StateMachineSource& machine : source.stateMachines)
        stored.m_StateMachineArray.push_back(StoreStateMachine(source, machine, clips));
    for (const LayerSource& layer : source.layers)
    {
        StoredLayer storedLayer;
        storedLayer.m_StateMachineIndex = layer.stateMachine;
        storedLayer.m_StateMachineMotionSetIndex = layer.motionSet;
        // The copy is bounded only by the source's length, so humanMask must not be longer than
        // m_BodyMask.
        std::copy(layer.humanMask.begin(), layer.humanMask.end(), storedLayer.m_BodyMask);
        for (const std::string& path : layer.transformMask)
            storedLayer.m_SkeletonMask.push_back(NameHash(path));
        storedLayer.m_Binding = NameHash(layer.name);
        storedLayer.m_LayerBlendingMode = int32_t(layer.blending);
        storedLayer.m_DefaultWeight = layer.weight;
        storedLayer.m_IKPass = layer.ikPass;
        storedLayer.m_SyncedLayerAffectsTiming = layer.syncedTiming;
        stored.m_LayerArray.push_back(std::move(storedLayer));
    }
    return stored;
}
