/*
 * Decides whether a controller constant's counts, pointers and indices agree with each other, and
 * holds the matching cleanup and field renames. ValidateControllerConstant works from the outside
 * in: parameters, layers, then each state machine with its states, blend trees, transitions and
 * nodes. Lists are checked for presence before their entries are dereferenced, so the order of the
 * checks matters. One Checker is handed through all of them, and the first refusal writes the
 * message and ends the validation.
 */
#include "Runtime/Animation/Runtime/ControllerConstant.h"

#include "Runtime/Transfer/FieldRenames.h"

#include <vector>

namespace trovant
{
namespace
{

// Collects the first refusal; every check below returns false once one is found.
class Checker
{
public:
    // Keeps a reference to the caller's string, which must outlive the checker.
    explicit Checker(std::string& message) : m_Message(message) {}

    // Always returns false, so a check can record its reason and refuse in one return statement.
    // The string is left as it was when nothing fails.
    bool Fail(std::string why)
    {
        m_Message = std::move(why);
        return false;
    }
    // Tests the list and then each entry's own pointer; after it returns true, callers dereference
    // list[i].Get() for every i below count. An empty list passes whatever its pointer holds.
    template <typename T>
    bool List(uint32_t count, const OffsetPtr<ConstantRef<T>>& list, const std::string& what)
    {
        if (count == 0)
            return true;
        if (list.IsNull())
            return Fail(what + ": " + std::to_string(count) + " entries but no list");
        for (uint32_t i = 0; i < count; ++i)
            if (list[i].Get() == nullptr)
                return Fail(what + " " + std::to_string(i) + " is missing");
        return true;
    }
    template <typename T> bool Array(uint32_t count, const OffsetPtr<T>& array, const std::string& what)
    {
        // Fail is reached only for a non-zero count with a null pointer. Values inside the array
        // are left to the caller.
        return count == 0 || !array.IsNull() ||
               Fail(what + ": " + std::to_string(count) + " entries but no data");
    }

private:
    std::string& m_Message;
};

std::string Name(const char* what, uint32_t index)
{
    return std::string(what) + " " + std::to_string(index);
}

// Each kind of parameter has its own section, and m_Index is a place in that section, not in the
// whole list. For a float, an int and a float the counts are 0, 1 and 2, so a float may be at 0 or
// 1 and one at 2 is refused.
bool CheckParameters(const ControllerConstant& c, Checker& check)
{
    const ValueArrayConstant* values = c.m_Values.Get();
    const ValueArray* defaults = c.m_DefaultValues.Get();
    if (values == nullptr)
        return check.Fail("no parameter layout");
    // Has to hold before the loops below read m_ValueArray.
    if (!check.Array(values->m_Count, values->m_ValueArray, "parameters"))
        return false;
    uint32_t counts[4] = {}; // bools and triggers, ints, floats, others
    for (uint32_t i = 0; i < values->m_Count; ++i)
    {
        const ValueConstant& v = values->m_ValueArray[i];
        const int slot = v.m_Type == kBoolType || v.m_Type == kTriggerType ? 0
                         : v.m_Type == kIntType                            ? 1
                         : v.m_Type == kFloatType                          ? 2
                                                                           : 3;
        if (slot == 3)
            return check.Fail(Name("parameter", i) + " has kind " + std::to_string(v.m_Type));
        ++counts[slot];
    }
    // A second pass is needed because a section's size is known only after all parameters have
    // been counted.
    for (uint32_t i = 0; i < values->m_Count; ++i)
    {
        const ValueConstant& v = values->m_ValueArray[i];
        // Slot 0 can stand for everything else here, since the first pass has refused all but
        // bools, triggers, ints and floats.
        const int slot = v.m_Type == kIntType ? 1 : v.m_Type == kFloatType ? 2 : 0;
        if (v.m_Index >= counts[slot])
            return check.Fail(Name("parameter", i) + " is at " + std::to_string(v.m_Index) +
                              " of a section of " + std::to_string(counts[slot]));
    }
    if (defaults == nullptr)
        return check.Fail("no default parameter values");
    // Triggers are counted with the bools, so m_BoolCount covers both. No accepted parameter kind
    // uses positions, quaternions or scales, hence their zero counts.
    if (defaults->m_BoolCount != counts[0] || defaults->m_IntCount != counts[1] ||
        defaults->m_FloatCount != counts[2] || defaults->m_PositionCount != 0 ||
        defaults->m_QuaternionCount != 0 || defaults->m_ScaleCount != 0)
        return check.Fail("default values do not match the parameters");
    return check.Array(defaults->m_BoolCount, defaults->m_BoolValues, "default bools") &&
           check.Array(defaults->m_IntCount, defaults->m_IntValues, "default ints") &&
           check.Array(defaults->m_FloatCount, defaults->m_FloatValues, "default floats");
}

bool CheckDestination(uint32_t destination, const StateMachineConstant& m, const std::string& what,
                      Checker& check)
{
    // Tested ahead of the ranges so that the marker is not taken for a state or node number.
    if (destination == kNoDestination)
        return true;
    // States and nodes share one number space: values below kEntryExitNodeBase are states, the
    // rest are nodes counted from that base. kEntryExitNodeBase + 2 is node 2 and needs a machine
    // of at least 3 nodes.
    if (destination < kEntryExitNodeBase)
        return destination < m.m_StateCount ||
               check.Fail(what + " leads to state " + std::to_string(destination) + " of " +
                          std::to_string(m.m_StateCount));
    return destination - kEntryExitNodeBase < m.m_EntryExitNodeCount ||
           check.Fail(what + " leads to node " + std::to_string(destination - kEntryExitNodeBase) + " of " +
                      std::to_string(m.m_EntryExitNodeCount));
}

// A destination has meaning only within its own machine, so m must be the machine that holds the
// transition.
bool CheckTransition(const TransitionConstant& t, const StateMachineConstant& m, const std::string& what,
                     Checker& check)
{
    return check.List(t.m_ConditionCount, t.m_Conditions, what + " condition") &&
           CheckDestination(t.m_Destination, m, what, check);
}

bool CheckTransitions(uint32_t count, const OffsetPtr<ConstantRef<TransitionConstant>>& list,
                      const StateMachineConstant& m, const std::string& what, Checker& check)
{
    // The loop dereferences each entry, which this check makes possible.
    if (!check.List(count, list, what))
        return false;
    for (uint32_t i = 0; i < count; ++i)
        if (!CheckTransition(*list[i].Get(), m, what + " " + std::to_string(i), check))
            return false;
    return true;
}

// Expects one position, magnitude and neighbour list per child, and one vector and factor per
// ordered pair of children: 3 children need 9 of each pair entry.
bool CheckBlend2d(const Blend2dData* data, uint32_t n, const std::string& what, Checker& check)
{
    if (data == nullptr)
        return check.Fail(what + " has no 2D data");
    if (data->m_PositionCount != n || data->m_MagnitudeCount != n || data->m_PairVectorCount != n * n ||
        data->m_PairFactorCount != n * n || data->m_NeighbourListCount != n)
        return check.Fail(what + "'s 2D data is not sized to its " + std::to_string(n) + " children");
    // The counts were compared above; this makes sure that there is data behind them.
    if (!check.Array(n, data->m_Positions, what + " positions") ||
        !check.Array(n, data->m_Magnitudes, what + " magnitudes") ||
        !check.Array(n * n, data->m_PairVectors, what + " pair vectors") ||
        !check.Array(n * n, data->m_PairFactors, what + " pair factors") ||
        !check.Array(n, data->m_NeighbourLists, what + " neighbour lists"))
        return false;
    for (uint32_t i = 0; i < n; ++i)
    {
        const BlendNeighbourList& list = data->m_NeighbourLists[i];
        if (!check.Array(list.m_Count, list.m_Neighbours, what + " neighbours"))
            return false;
        // Neighbours are child numbers of the same node, so each must be below n.
        for (uint32_t k = 0; k < list.m_Count; ++k)
            if (list.m_Neighbours[k] >= n)
                return check.Fail(what + " names neighbour " + std::to_string(list.m_Neighbours[k]) + " of " +
                                  std::to_string(n));
    }
    return true;
}

// Looks only at the data that the node's blend type uses; records for the other types may be
// absent or of any size.
bool CheckBlendData(const BlendTreeNodeConstant& node, const std::string& what, Checker& check)
{
    const uint32_t n = node.m_ChildCount;
    switch (node.m_BlendType)
    {
    case kBlend1D:
        if (node.m_Blend1d.IsNull() || node.m_Blend1d->m_ThresholdCount != n)
            return check.Fail(what + "'s thresholds are not one per child");
        if (!check.Array(n, node.m_Blend1d->m_Thresholds, what + " thresholds"))
            return false;
        // The weights clamp the parameter between the first and last threshold.
        for (uint32_t k = 1; k < n; ++k)
            if (!(node.m_Blend1d->m_Thresholds[k - 1] <= node.m_Blend1d->m_Thresholds[k]))
                return check.Fail(what + "'s thresholds do not ascend");
        return true;
    // The three 2D types use the same tables and so share one check.
    case kBlendSimpleDirectional2D:
    case kBlendFreeformDirectional2D:
    case kBlendFreeformCartesian2D:
        return CheckBlend2d(node.m_Blend2d.Get(), n, what, check);
    case kBlendDirect:
        if (node.m_BlendDirect.IsNull() || node.m_BlendDirect->m_ParameterCount != n)
            return check.Fail(what + "'s direct parameters are not one per child");
        return check.Array(n, node.m_BlendDirect->m_Parameters, what + " direct parameters");
    default:
        return check.Fail(what + " has blend type " + std::to_string(node.m_BlendType));
    }
}

// Walks the nodes by position in the array, not from the root, so nodes that no parent lists are
// checked as well.
bool CheckBlendTree(const BlendTreeConstant& tree, uint32_t clipCount, const std::string& what,
                    Checker& check)
{
    if (!check.List(tree.m_NodeCount, tree.m_Nodes, what + " node"))
        return false;
    for (uint32_t i = 0; i < tree.m_NodeCount; ++i)
    {
        const BlendTreeNodeConstant& node = tree.Node(i);
        const std::string nodeName = what + " node " + std::to_string(i);
        if (node.IsLeaf())
        {
            // The sign is tested before the conversion to unsigned. With 4 clips the accepted
            // values are 0 to 3, and a controller of no clips can have no leaf.
            if (node.m_ClipIndex < 0 || uint32_t(node.m_ClipIndex) >= clipCount)
                return check.Fail(nodeName + " plays clip " + std::to_string(node.m_ClipIndex) + " of " +
                                  std::to_string(clipCount));
            continue;
        }
        // Nothing is blended without children, so the blend type and its data are not looked at.
        if (node.m_ChildCount == 0)
            continue;
        if (!check.Array(node.m_ChildCount, node.m_Children, nodeName + " children"))
            return false;
        for (uint32_t k = 0; k < node.m_ChildCount; ++k)
        {
            // Indices that rise along every path also keep a tree from looping: node 0 may list 1
            // and 2, but node 2 listing 1 is refused.
            const uint32_t child = node.m_Children[k];
            // Weights flow down in node order, so a child must come after its parent.
            if (child <= i || child >= tree.m_NodeCount)
                return check.Fail(nodeName + " has child " + std::to_string(child) + " of " +
                                  std::to_string(tree.m_NodeCount));
        }
        if (!CheckBlendData(node, nodeName, check))
            return false;
    }
    return true;
}

// Transitions are held to the counts of m, trees to clipCount, and the motion sets must be as many
// as the machine declares.
bool CheckState(const StateConstant& s, const StateMachineConstant& m, uint32_t clipCount,
                const std::string& what, Checker& check)
{
    if (!CheckTransitions(s.m_TransitionCount, s.m_Transitions, m, what + " transition", check) ||
        !check.List(s.m_BlendTreeCount, s.m_BlendTrees, what + " blend tree"))
        return false;
    if (s.m_BlendTreeIndexCount != m.m_MotionSetCount)
        return check.Fail(what + " has " + std::to_string(s.m_BlendTreeIndexCount) + " motion sets of " +
                          std::to_string(m.m_MotionSetCount));
    if (!check.Array(s.m_BlendTreeIndexCount, s.m_BlendTreeIndices, what + " motion sets"))
        return false;
    for (uint32_t k = 0; k < s.m_BlendTreeIndexCount; ++k)
    {
        // -1 marks a motion set for which the state plays no tree. With 2 trees the accepted
        // values are -1, 0 and 1.
        const int32_t index = s.m_BlendTreeIndices[k];
        if (index < -1 || index >= int32_t(s.m_BlendTreeCount))
            return check.Fail(what + " motion set " + std::to_string(k) + " plays tree " +
                              std::to_string(index) + " of " + std::to_string(s.m_BlendTreeCount));
    }
    // Every listed tree is checked, including one that no motion set selects.
    for (uint32_t t = 0; t < s.m_BlendTreeCount; ++t)
        if (!CheckBlendTree(*s.m_BlendTrees[t].Get(), clipCount, what + " tree " + std::to_string(t), check))
            return false;
    return true;
}

// Following entry and exit nodes must end at a state: refuse node chains that return to a node.
bool CheckNodeChains(const StateMachineConstant& m, const std::string& what, Checker& check)
{
    // Depth-first search over nodes, started from each unvisited one. It dereferences transitions
    // and indexes mark by target without testing either, so it may run only after all nodes' lists
    // and destinations have been accepted.
    const uint32_t n = m.m_EntryExitNodeCount;
    std::vector<uint8_t> mark(n, 0); // 0 unvisited, 1 on the path, 2 done
    // Pairs of a node and its next transition to follow. Keeping the path here means that a long
    // chain does not deepen the call stack.
    std::vector<std::pair<uint32_t, uint32_t>> stack;
    for (uint32_t start = 0; start < n; ++start)
    {
        if (mark[start] != 0)
            continue;
        stack.push_back({start, 0});
        mark[start] = 1;
        while (!stack.empty())
        {
            auto& [node, next] = stack.back();
            const EntryExitNodeConstant& constant = m.Node(node);
            if (next == constant.m_TransitionCount)
            {
                // Done means that everything reachable from the node ends. Meeting it again by
                // another route is no loop: 0 to 1 and 2, both leading to 3, is accepted.
                mark[node] = 2;
                stack.pop_back();
                continue;
            }
            // next is advanced before the push_back below, which can move the stack's storage and
            // invalidate both references.
            const uint32_t d = constant.m_Transitions[next++].Get()->m_Destination;
            // A state or no destination ends the chain, so there is nothing further to follow.
            if (d == kNoDestination || d < kEntryExitNodeBase)
                continue;
            const uint32_t target = d - kEntryExitNodeBase;
            // The target is still on the current path, so the path has closed. For 0 to 1 to 0,
            // node 0 is marked 1 when node 1's transition reaches it.
            if (mark[target] == 1)
                return check.Fail(what + " node " + std::to_string(target) + " leads back to itself");
            if (mark[target] == 0)
            {
                mark[target] = 1;
                stack.push_back({target, 0});
            }
        }
    }
    return true;
}

// State and node lists come first, because State(i), Node(i) and every destination test below
// depend on them.
bool CheckStateMachine(const StateMachineConstant& m, uint32_t clipCount, const std::string& what,
                       Checker& check)
{
    if (!check.List(m.m_StateCount, m.m_States, what + " state") ||
        !check.List(m.m_EntryExitNodeCount, m.m_EntryExitNodes, what + " node"))
        return false;
    // A machine without states has nowhere to start, so its default index is ignored.
    if (m.m_StateCount > 0 && m.m_DefaultStateIndex >= m.m_StateCount)
        return check.Fail(what + " starts in state " + std::to_string(m.m_DefaultStateIndex) + " of " +
                          std::to_string(m.m_StateCount));
    if (!CheckTransitions(m.m_AnyStateTransitionCount, m.m_AnyStateTransitions, m,
                          what + " any-state transition", check))
        return false;
    for (uint32_t i = 0; i < m.m_StateCount; ++i)
        if (!CheckState(m.State(i), m, clipCount, what + " state " + std::to_string(i), check))
            return false;
    for (uint32_t i = 0; i < m.m_EntryExitNodeCount; ++i)
    {
        const EntryExitNodeConstant& node = m.Node(i);
        const std::string nodeName = what + " node " + std::to_string(i);
        if (!check.List(node.m_TransitionCount, node.m_Transitions, nodeName + " transition"))
            return false;
        // Node transitions are a type of their own, so the tests of CheckTransition are repeated
        // here for them.
        for (uint32_t t = 0; t < node.m_TransitionCount; ++t)
        {
            const EntryExitTransition& transition = *node.m_Transitions[t].Get();
            const std::string name = nodeName + " transition " + std::to_string(t);
            if (!check.List(transition.m_ConditionCount, transition.m_Conditions, name + " condition") ||
                !CheckDestination(transition.m_Destination, m, name, check))
                return false;
        }
    }
    // Kept for last, since the walk relies on every node destination tested above.
    return CheckNodeChains(m, what, check);
}

} // namespace

void DestroyControllerConstant(ControllerConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    // Both arrays are reached through the record, so they are released before it; a list that was
    // never set is skipped.
    if (!constant->m_LayerArray.IsNull())
        allocator.Deallocate(constant->m_LayerArray.Get());
    if (!constant->m_StateMachineArray.IsNull())
        allocator.Deallocate(constant->m_StateMachineArray.Get());
    memory::DeleteRecord(allocator, constant);
}

bool ValidateControllerConstant(const ControllerConstant& constant, uint32_t clipCount, std::string& message)
{
    Checker check(message);
    // The layer and state machine lists must be complete before Layer(i) and StateMachine(i) are
    // used below.
    if (!CheckParameters(constant, check) ||
        !check.List(constant.m_LayerCount, constant.m_LayerArray, "layer") ||
        !check.List(constant.m_StateMachineCount, constant.m_StateMachineArray, "state machine"))
        return false;
    // One flag per machine, set when some layer drives it on motion set 0.
    std::vector<uint8_t> owned(constant.m_StateMachineCount, 0);
    for (uint32_t i = 0; i < constant.m_LayerCount; ++i)
    {
        const LayerConstant& layer = constant.Layer(i);
        if (!check.Array(layer.m_TransformMaskCount, layer.m_TransformMask,
                         Name("layer", i) + " transform mask"))
            return false;
        // A layer may have no machine; its motion set index is then not looked at, though its
        // transform mask has been.
        if (layer.m_StateMachineIndex == kNoStateMachine)
            continue;
        if (layer.m_StateMachineIndex >= constant.m_StateMachineCount)
            return check.Fail(Name("layer", i) + " uses state machine " +
                              std::to_string(layer.m_StateMachineIndex) + " of " +
                              std::to_string(constant.m_StateMachineCount));
        // The machine's contents are not checked yet, but reading m_MotionSetCount needs only the
        // record, which the list check found present.
        const StateMachineConstant& machine = constant.StateMachine(layer.m_StateMachineIndex);
        if (layer.m_StateMachineMotionSetIndex >= machine.m_MotionSetCount)
            return check.Fail(Name("layer", i) + " uses motion set " +
                              std::to_string(layer.m_StateMachineMotionSetIndex) + " of " +
                              std::to_string(machine.m_MotionSetCount));
        // Layers on machine 0 with sets 0 and 1 satisfy the test below, while a single layer on
        // set 1 leaves machine 0 without its owner.
        if (layer.m_StateMachineMotionSetIndex == 0)
            owned[layer.m_StateMachineIndex] = 1;
    }
    // Runs after all layers have been read, since the owning layer may stand anywhere in the list.
    for (uint32_t i = 0; i < constant.m_StateMachineCount; ++i)
    {
        if (owned[i] == 0)
            return check.Fail(Name("state machine", i) + " has no layer on motion set 0");
        if (!CheckStateMachine(constant.StateMachine(i), clipCount, Name("state machine", i), check))
            return false;
    }
    return true;
}

void RegisterControllerConstantRenames()
{
    // Count and array are transferred as one pair, so both old names need their entry.
    RegisterFieldRename("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterFieldRename("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
}

} // namespace trovant
