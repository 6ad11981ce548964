/*
 * Turns the stored form of a controller into the single memory block the runtime uses. The default
 * values are checked against the parameters first; then ConstantView builds a temporary runtime
 * tree, layers and state machines before the parameters and their defaults, with every array and
 * record in its own heap block. BlobWriter walks that tree from the root and packs it into a byte
 * array, which is copied into memory from the caller's allocator. The view has to stay alive until
 * the writer is done, because the root points into its blocks.
 */
#include "Runtime/Animation/ControllerStoredForm.h"

#include "Runtime/Serialize/BlobWriter.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace trovant
{
namespace
{
// The runtime tree of a stored form, each record in a block of its own that lives as long as the view:
// the blob writer then follows the offset pointers into one block.
class ConstantView
{
public:
    ConstantView() = default;
    // Not copyable: the functions made by MakeCondition and MakeTransition capture this, and the
    // records are owned by this one view.
    ConstantView(const ConstantView&) = delete;
    ConstantView& operator=(const ConstantView&) = delete;

    // Makes count value-initialized elements, so a field or pointer that a builder leaves alone
    // keeps its type's default. A count of 0 still makes one element; Array and List store null
    // themselves in that case.
    template <typename T> T* New(size_t count = 1)
    {
        T* array = new T[count == 0 ? 1 : count]();
        // The void pointer lets one vector own blocks of every type. The deleter casts back to T,
        // because delete[] needs the real element type.
        m_Blocks.push_back(std::shared_ptr<void>(array, [](void* p) { delete[] static_cast<T*>(p); }));
        return array;
    }
    // Points target at a copy of values (null when empty).
    template <typename T, typename S>
    void Array(uint32_t& count, OffsetPtr<T>& target, const dynamic_array<S>& values,
               const std::function<void(const S&, T&)>& convert)
    {
        // The count comes from the array itself, so count and target cannot disagree. With no
        // values the count is 0 and the target null, and the spare element from New stays
        // unreferenced.
        count = uint32_t(values.size());
        T* array = New<T>(values.size());
        for (size_t i = 0; i < values.size(); ++i)
            convert(values[i], array[i]);
        target.Set(values.empty() ? nullptr : array);
    }
    // Array with no conversion. T is spelled out in the call because a lambda does not take part
    // in template deduction for a std::function parameter.
    template <typename T> void Copy(uint32_t& count, OffsetPtr<T>& target, const dynamic_array<T>& values)
    {
        Array<T, T>(count, target, values, [](const T& from, T& to) { to = from; });
    }
    // A list of references, each to its own record made by make.
    template <typename T, typename S>
    void List(uint32_t& count, OffsetPtr<ConstantRef<T>>& target, const dynamic_array<S>& values,
              const std::function<T*(const S&)>& make)
    {
        count = uint32_t(values.size());
        // Two levels: three values give one block of three references plus a record from each of
        // three make calls. make may call New on this same view while refs is being filled; that
        // only grows m_Blocks and never moves a record already made.
        ConstantRef<T>* refs = New<ConstantRef<T>>(values.size());
        for (size_t i = 0; i < values.size(); ++i)
            refs[i].Set(make(values[i]));
        target.Set(values.empty() ? nullptr : refs);
    }

    // The fields change names on the way: the stored mode becomes m_Test and the event ID becomes
    // m_Parameter.
    ConditionConstant* Condition(const StoredCondition& stored)
    {
        ConditionConstant* condition = New<ConditionConstant>();
        condition->m_Test = stored.m_ConditionMode;
        condition->m_Parameter = stored.m_EventID;
        condition->m_Threshold = stored.m_EventThreshold;
        return condition;
    }
    // The returned function holds a pointer to this view, so it must not outlive it. List uses it
    // up before returning.
    std::function<ConditionConstant*(const StoredCondition&)> MakeCondition()
    {
        return [this](const StoredCondition& c) { return Condition(c); };
    }

    // Used for the transitions of a state and for a machine's any-state transitions alike. The
    // stored bools become 0 or 1 in the runtime record.
    TransitionConstant* Transition(const StoredTransition& stored)
    {
        TransitionConstant* t = New<TransitionConstant>();
        List<ConditionConstant, StoredCondition>(t->m_ConditionCount, t->m_Conditions,
                                                 stored.m_ConditionConstantArray, MakeCondition());
        t->m_Destination = stored.m_DestinationState;
        // The two identifiers are easy to swap: the stored m_FullPathID goes to m_PathID, and the
        // plain m_ID goes to m_NameID.
        t->m_PathID = stored.m_FullPathID;
        t->m_NameID = stored.m_ID;
        t->m_UserID = stored.m_UserID;
        t->m_TransitionDuration = stored.m_TransitionDuration;
        t->m_TransitionOffset = stored.m_TransitionOffset;
        t->m_ExitAt = stored.m_ExitTime;
        t->m_UseExitTime = stored.m_HasExitTime ? 1 : 0;
        t->m_DurationInSeconds = stored.m_HasFixedDuration ? 1 : 0;
        t->m_InterruptLists = stored.m_InterruptionSource;
        t->m_InterruptInOrder = stored.m_OrderedInterruption ? 1 : 0;
        t->m_AllowSelfTransition = stored.m_CanTransitionToSelf ? 1 : 0;
        return t;
    }
    std::function<TransitionConstant*(const StoredTransition&)> MakeTransition()
    {
        return [this](const StoredTransition& t) { return Transition(t); };
    }

    // Builds an entry or exit node. Its transitions carry just a destination and conditions, so
    // they get a smaller record than the one Transition makes.
    EntryExitNodeConstant* Node(const StoredNode& stored)
    {
        EntryExitNodeConstant* node = New<EntryExitNodeConstant>();
        List<EntryExitTransition, StoredNodeTransition>(
            node->m_TransitionCount, node->m_Transitions, stored.m_TransitionConstantArray,
            [this](const StoredNodeTransition& from)
            {
                EntryExitTransition* t = New<EntryExitTransition>();
                t->m_Destination = from.m_Destination;
                // This inner List runs while the outer one is still filling its references; both
                // draw their blocks from the same view.
                List<ConditionConstant, StoredCondition>(t->m_ConditionCount, t->m_Conditions,
                                                         from.m_ConditionConstantArray, MakeCondition());
                return t;
            });
        node->m_NodeID = stored.m_FullPathID;
        node->m_IsEntry = stored.m_IsEntry ? 1 : 0;
        return node;
    }

    // Static because it needs no block: Array has already made the element, and this fills it in
    // place.
    static void Point(const StoredBlendPoint& from, BlendPoint& to)
    {
        to.x = from.x;
        to.y = from.y;
    }

    // Which blend data a node gets depends on which stored arrays have content, not on
    // m_BlendType. A node with thresholds only gets m_Blend1d, and the other two pointers keep the
    // state New gave them.
    BlendTreeNodeConstant* BlendNode(const StoredBlendNode& stored)
    {
        BlendTreeNodeConstant* node = New<BlendTreeNodeConstant>();
        node->m_BlendType = stored.m_BlendType;
        node->m_ParameterX = stored.m_BlendEventID;
        node->m_ParameterY = stored.m_BlendEventYID;
        Copy(node->m_ChildCount, node->m_Children, stored.m_ChildIndices);
        if (!stored.m_ChildThresholdArray.empty())
        {
            Blend1dData* data = New<Blend1dData>();
            Copy(data->m_ThresholdCount, data->m_Thresholds, stored.m_ChildThresholdArray);
            node->m_Blend1d.Set(data);
        }
        // The positions decide for the whole 2D record: without them the magnitudes, pair vectors,
        // pair factors and neighbour lists are not carried over.
        if (!stored.m_ChildPositionArray.empty())
            node->m_Blend2d.Set(Blend2d(stored));
        if (!stored.m_ChildBlendEventIDArray.empty())
        {
            BlendDirectData* data = New<BlendDirectData>();
            Copy(data->m_ParameterCount, data->m_Parameters, stored.m_ChildBlendEventIDArray);
            // The normalize flag lives in the direct blend record, so it is dropped when the node
            // has no direct blend parameters.
            data->m_Normalize = stored.m_NormalizedBlendValues ? 1 : 0;
            node->m_BlendDirect.Set(data);
        }
        node->m_ClipIndex = stored.m_ClipID;
        node->m_DurationFactor = stored.m_Duration;
        node->m_CycleOffset = stored.m_CycleOffset;
        node->m_Mirror = stored.m_Mirror ? 1 : 0;
        return node;
    }

    // Each array is copied with its own count. Whether the counts agree with each other or with
    // the number of children is not tested here.
    Blend2dData* Blend2d(const StoredBlendNode& stored)
    {
        Blend2dData* data = New<Blend2dData>();
        Array<BlendPoint, StoredBlendPoint>(data->m_PositionCount, data->m_Positions,
                                            stored.m_ChildPositionArray, &Point);
        Copy(data->m_MagnitudeCount, data->m_Magnitudes, stored.m_ChildMagnitudeArray);
        Array<BlendPoint, StoredBlendPoint>(data->m_PairVectorCount, data->m_PairVectors,
                                            stored.m_ChildPairVectorArray, &Point);
        Copy(data->m_PairFactorCount, data->m_PairFactors, stored.m_ChildPairAvgMagInvArray);
        // The neighbour lists are held by value in one array rather than by reference, so the
        // callback fills the count and pointer of an element already in place.
        Array<BlendNeighbourList, StoredNeighbours>(
            data->m_NeighbourListCount, data->m_NeighbourLists, stored.m_ChildNeighborListArray,
            [this](const StoredNeighbours& from, BlendNeighbourList& to)
            { Copy(to.m_Count, to.m_Neighbours, from.m_NeighborArray); });
        return data;
    }

    // Nests three levels deep for blend trees: the state lists its trees, each tree lists its
    // nodes, and BlendNode adds the data of each node.
    StateConstant* State(const StoredState& stored)
    {
        StateConstant* state = New<StateConstant>();
        List<TransitionConstant, StoredTransition>(state->m_TransitionCount, state->m_Transitions,
                                                   stored.m_TransitionConstantArray, MakeTransition());
        Copy(state->m_BlendTreeIndexCount, state->m_BlendTreeIndices, stored.m_BlendTreeConstantIndexArray);
        List<BlendTreeConstant, StoredBlendTree>(
            state->m_BlendTreeCount, state->m_BlendTrees, stored.m_BlendTreeConstantArray,
            [this](const StoredBlendTree& from)
            {
                BlendTreeConstant* tree = New<BlendTreeConstant>();
                List<BlendTreeNodeConstant, StoredBlendNode>(
                    tree->m_NodeCount, tree->m_Nodes, from.m_NodeArray,
                    [this](const StoredBlendNode& node) { return BlendNode(node); });
                return tree;
            });
        state->m_NameID = stored.m_NameID;
        state->m_LayerPathID = stored.m_LayerPathID;
        state->m_PathID = stored.m_PathID;
        // The tag and, further down, the loop flag land in fields with quite different names,
        // m_ReportedID and m_ReportedFlag.
        state->m_ReportedID = stored.m_TagID;
        state->m_SpeedParameter = stored.m_SpeedParamID;
        state->m_MirrorParameter = stored.m_MirrorParamID;
        state->m_CycleOffsetParameter = stored.m_CycleOffsetParamID;
        state->m_Speed = stored.m_Speed;
        state->m_CycleOffset = stored.m_CycleOffset;
        state->m_FeetPass = stored.m_IKOnFeet ? 1 : 0;
        // The sense is turned round here: stored true gives 0 and stored false gives 1. Copying
        // the flag straight across would swap the two behaviours.
        state->m_KeepValues = stored.m_WriteDefaultValues ? 0 : 1;
        state->m_ReportedFlag = stored.m_Loop ? 1 : 0;
        state->m_Mirror = stored.m_Mirror ? 1 : 0;
        return state;
    }

    StateMachineConstant* StateMachine(const StoredStateMachine& stored)
    {
        StateMachineConstant* machine = New<StateMachineConstant>();
        List<StateConstant, StoredState>(machine->m_StateCount, machine->m_States,
                                         stored.m_StateConstantArray,
                                         [this](const StoredState& s) { return State(s); });
        // Same record and same builder as a state's own transitions; only the list they hang on
        // differs.
        List<TransitionConstant, StoredTransition>(
            machine->m_AnyStateTransitionCount, machine->m_AnyStateTransitions,
            stored.m_AnyStateTransitionConstantArray, MakeTransition());
        List<EntryExitNodeConstant, StoredNode>(machine->m_EntryExitNodeCount, machine->m_EntryExitNodes,
                                                stored.m_SelectorStateConstantArray,
                                                [this](const StoredNode& n) { return Node(n); });
        machine->m_DefaultStateIndex = stored.m_DefaultState;
        machine->m_MotionSetCount = stored.m_MotionSetCount;
        return machine;
    }

    // A layer refers to its state machine by index, so it can be built without looking at the
    // machines.
    LayerConstant* Layer(const StoredLayer& stored)
    {
        LayerConstant* layer = New<LayerConstant>();
        layer->m_StateMachineIndex = stored.m_StateMachineIndex;
        layer->m_StateMachineMotionSetIndex = stored.m_StateMachineMotionSetIndex;
        // The mask is a fixed three words inside the layer, so it is copied in place and needs
        // neither count nor pointer.
        for (int i = 0; i < 3; ++i)
            layer->m_BodyMask.m_Words[i] = stored.m_BodyMask[i];
        layer->m_LayerBlendingMode = stored.m_LayerBlendingMode;
        layer->m_DefaultWeight = stored.m_DefaultWeight;
        layer->m_IKPass = stored.m_IKPass ? 1 : 0;
        layer->m_SyncedLayerAffectsTiming = stored.m_SyncedLayerAffectsTiming ? 1 : 0;
        layer->m_NameID = stored.m_Binding;
        Copy(layer->m_TransformMaskCount, layer->m_TransformMask, stored.m_SkeletonMask);
        return layer;
    }

private:
    // Owns every array and record of the tree. They are all freed together when the view goes, so
    // no builder frees anything itself.
    std::vector<std::shared_ptr<void>> m_Blocks;
};

// The section sizes the parameters ask for: bools and triggers share one, ints and floats have theirs.
bool DefaultsFit(const StoredControllerConstant& stored, std::string& message)
{
    uint32_t sizes[3] = {0, 0, 0};
    for (const StoredParameter& parameter : stored.m_Values)
    {
        // Maps the type to its slot in sizes; -1 marks a type that has no section.
        const int section = parameter.m_Type == kBoolType || parameter.m_Type == kTriggerType ? 0
                            : parameter.m_Type == kIntType                                    ? 1
                            : parameter.m_Type == kFloatType                                  ? 2
                                                                                              : -1;
        if (section < 0)
        {
            message =
                "m_Values: parameter type " + std::to_string(parameter.m_Type) + " is not a controller's";
            return false;
        }
        // The highest index decides, not the number of parameters. Bools at 0 and 3 with a trigger
        // at 1 ask for 4 values in section 0, although there are just three parameters.
        sizes[section] = std::max(sizes[section], parameter.m_Index + 1);
    }
    // The sizes must match exactly, so a surplus value is refused just like a missing one. With no
    // parameters all three arrays must be empty.
    if (stored.m_DefaultBools.size() != sizes[0] || stored.m_DefaultInts.size() != sizes[1] ||
        stored.m_DefaultFloats.size() != sizes[2])
    {
        message = "the default values do not fit the parameters' sections";
        return false;
    }
    return true;
}
} // namespace

ControllerConstant* BuildControllerConstantBlock(const StoredControllerConstant& stored,
                                                 memory::Allocator& allocator, std::string& message)
{
    // Comes before anything is taken from the allocator, so a refusal leaves nothing to give back.
    // The message is written only on this path.
    if (!DefaultsFit(stored, message))
        return nullptr;
    ConstantView view;
    ControllerConstant root;
    view.List<LayerConstant, StoredLayer>(root.m_LayerCount, root.m_LayerArray, stored.m_LayerArray,
                                          [&view](const StoredLayer& l) { return view.Layer(l); });
    view.List<StateMachineConstant, StoredStateMachine>(
        root.m_StateMachineCount, root.m_StateMachineArray, stored.m_StateMachineArray,
        [&view](const StoredStateMachine& m) { return view.StateMachine(m); });
    // This record and the defaults below are made even when there are no parameters, so both root
    // pointers are set and the counts inside them say 0.
    ValueArrayConstant* values = view.New<ValueArrayConstant>();
    view.Array<ValueConstant, StoredParameter>(values->m_Count, values->m_ValueArray, stored.m_Values,
                                               [](const StoredParameter& from, ValueConstant& to) {
                                                   // Filled by position with four uint32_t values, so a
                                                   // changed order would still compile and mix up the
                                                   // fields.
                                                   to = {from.m_ID, from.m_TypeID, from.m_Type, from.m_Index};
                                               });
    root.m_Values.Set(values);
    ValueArray* defaults = view.New<ValueArray>();
    // The file holds bytes, the runtime holds bools. Comparing with zero makes a stored 2 plain
    // true instead of copying a bit pattern that is no valid bool.
    view.Array<bool, uint8_t>(defaults->m_BoolCount, defaults->m_BoolValues, stored.m_DefaultBools,
                              [](const uint8_t& from, bool& to) { to = from != 0; });
    view.Copy(defaults->m_IntCount, defaults->m_IntValues, stored.m_DefaultInts);
    view.Copy(defaults->m_FloatCount, defaults->m_FloatValues, stored.m_DefaultFloats);
    root.m_DefaultValues.Set(defaults);

    dynamic_array<uint8_t> blob(kMemTempAlloc);
    // The last step that reads the tree: view and root must both still be alive here.
    BlobWriter(blob).Transfer(root, "Base");
    void* block = allocator.Allocate(blob.size(), 16);
    // A plain byte copy is enough because the blob is relocatable. The temporary blob and the view
    // are released on return, leaving the block as the result.
    std::memcpy(block, blob.data(), blob.size());
    return static_cast<ControllerConstant*>(block);
}

} // namespace trovant
