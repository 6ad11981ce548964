/*
 * Allocates controller records, fills them in and links them by pointer, keeping each block in one
 * list that frees them when the builder goes. Work runs from the bottom up: nodes form trees,
 * trees go into states, states into machines, and the controller joins machines, layers and
 * parameters. Links between nodes, layers and machines are indices into the lists handed over
 * later, so the order of those lists gives them their meaning. The pointers handed out are valid
 * only as long as the builder lives.
 */
#pragma once

#include "Runtime/Animation/Runtime/BlendTree.h"
#include "Runtime/Animation/Runtime/ControllerConstant.h"
#include "Runtime/Animation/Runtime/StateMachineConstant.h"
#include "Runtime/Animation/Runtime/ValueArray.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <new>
#include <vector>

// Builds controller constants for tests by hand: every record lives in the
// builder's own blocks until it goes, and the helpers link them as the asset
// would (lists of references, arrays, the 2D precomputation of the
// Cartesian and directional kinds). Parameters get the identifiers given.
class ControllerBuilder
{
public:
    ControllerBuilder() = default;
    // Copying is ruled out because two builders holding the same blocks would both delete them.
    ControllerBuilder(const ControllerBuilder&) = delete;
    ControllerBuilder& operator=(const ControllerBuilder&) = delete;
    ~ControllerBuilder()
    {
        for (auto& [block, destroy] : m_Blocks)
            destroy(block);
    }

    template <typename T> T* New()
    {
        T* record = new T();
        // The block is kept as a void pointer, so a function that knows the real type is stored
        // beside it. The lambda captures nothing, which lets it convert to a plain function
        // pointer.
        m_Blocks.push_back({record, [](void* p) { delete static_cast<T*>(p); }});
        return record;
    }
    template <typename T> T* NewArray(size_t count)
    {
        // At least one element is made, so a count of 0 still yields a block to record. The
        // trailing parentheses value-initialise the elements, so numbers start at 0 and bools at
        // false.
        T* array = new T[count == 0 ? 1 : count]();
        // Needs delete[] to match the array form of new, which is why arrays do not go through
        // New.
        m_Blocks.push_back({array, [](void* p) { delete[] static_cast<T*>(p); }});
        return array;
    }
    // Copies the values into a block of the builder, so the caller's vector may be a temporary. An
    // empty vector gives count 0 and a null target.
    template <typename T> void Array(uint32_t& count, OffsetPtr<T>& target, const std::vector<T>& values)
    {
        count = uint32_t(values.size());
        T* array = NewArray<T>(values.size());
        for (size_t i = 0; i < values.size(); ++i)
            array[i] = values[i];
        target.Set(values.empty() ? nullptr : array);
    }
    // Does the same as Array for references: the records themselves are not copied, so they must
    // live as long as the list, as those made by this builder do.
    template <typename T>
    void List(uint32_t& count, OffsetPtr<trovant::ConstantRef<T>>& target, const std::vector<T*>& records)
    {
        count = uint32_t(records.size());
        auto* refs = NewArray<trovant::ConstantRef<T>>(records.size());
        for (size_t i = 0; i < records.size(); ++i)
            refs[i].Set(records[i]);
        target.Set(records.empty() ? nullptr : refs);
    }

    // Parameters: identifier, kind and default value.
    struct Parameter
    {
        uint32_t id;
        uint32_t type;
        float value = 0.0f;
    };
    trovant::ValueArrayConstant* Parameters(const std::vector<Parameter>& parameters)
    {
        using namespace trovant;
        auto* constant = New<ValueArrayConstant>();
        std::vector<ValueConstant> entries;
        // One running index per kind, looked up by the kind's number, which must therefore be
        // below 10.
        uint32_t next[10] = {};
        for (const Parameter& p : parameters)
        {
            // Triggers share the numbering of the bools because Values puts both into the bool
            // array. Float, trigger, float, bool get the indices 0, 0, 1, 1.
            const uint32_t section = p.type == kTriggerType ? uint32_t(kBoolType) : p.type;
            entries.push_back({p.id, 0, p.type, next[section]++});
        }
        Array(constant->m_Count, constant->m_ValueArray, entries);
        return constant;
    }
    // Places each value by its order among those of its kind, without looking at the constant.
    // Both must come from the same parameter list, or the indices in the constant point at other
    // values.
    trovant::ValueArray* Values(const trovant::ValueArrayConstant& constant,
                                const std::vector<Parameter>& parameters)
    {
        using namespace trovant;
        auto* values = New<ValueArray>();
        std::vector<bool> bools;
        std::vector<int32_t> ints;
        std::vector<float> floats;
        for (const Parameter& p : parameters)
        {
            if (p.type == kFloatType)
                floats.push_back(p.value);
            else if (p.type == kIntType)
                ints.push_back(int32_t(p.value));
            else
                bools.push_back(p.value != 0.0f);
        }
        values->m_BoolCount = uint32_t(bools.size());
        bool* boolArray = NewArray<bool>(bools.size());
        for (size_t i = 0; i < bools.size(); ++i)
            boolArray[i] = bools[i];
        values->m_BoolValues.Set(bools.empty() ? nullptr : boolArray);
        Array(values->m_IntCount, values->m_IntValues, ints);
        Array(values->m_FloatCount, values->m_FloatValues, floats);
        (void)constant;
        return values;
    }

    trovant::BlendTreeNodeConstant* Leaf(int32_t clip, float factor = 1.0f, float cycleOffset = 0.0f,
                                         uint8_t mirror = 0)
    {
        auto* node = New<trovant::BlendTreeNodeConstant>();
        node->m_ClipIndex = clip;
        node->m_DurationFactor = factor;
        node->m_CycleOffset = cycleOffset;
        node->m_Mirror = mirror;
        return node;
    }
    // A blend node over the given child node indices.
    trovant::BlendTreeNodeConstant* Node(uint32_t type, uint32_t x, uint32_t y,
                                         const std::vector<uint32_t>& children)
    {
        // Children are positions in the node list later given to Tree, so they can be named before
        // those nodes exist. The data for the blend kind is added separately with Thresholds,
        // Direct or Positions.
        auto* node = New<trovant::BlendTreeNodeConstant>();
        node->m_BlendType = type;
        node->m_ParameterX = x;
        node->m_ParameterY = y;
        Array(node->m_ChildCount, node->m_Children, children);
        return node;
    }
    void Thresholds(trovant::BlendTreeNodeConstant& node, const std::vector<float>& thresholds)
    {
        auto* data = New<trovant::Blend1dData>();
        Array(data->m_ThresholdCount, data->m_Thresholds, thresholds);
        node.m_Blend1d.Set(data);
    }
    void Direct(trovant::BlendTreeNodeConstant& node, const std::vector<uint32_t>& parameters, bool normalise)
    {
        auto* data = New<trovant::BlendDirectData>();
        Array(data->m_ParameterCount, data->m_Parameters, parameters);
        data->m_Normalize = normalise ? 1 : 0;
        node.m_BlendDirect.Set(data);
    }
    // Positions, and the precomputed pairs: for the Cartesian kind the vector
    // from child i to j and 1 / its squared length; for the directional kind
    // (angle, magnitude) differences with factor 1 / average magnitude. Every
    // other child is a neighbour.
    void Positions(trovant::BlendTreeNodeConstant& node, const std::vector<trovant::BlendPoint>& positions)
    {
        using namespace trovant;
        // The node's blend type must be set before this call, since it selects the formula;
        // anything but the Cartesian kind is treated as directional. The pair tables have n * n
        // entries, including each child paired with itself.
        const size_t n = positions.size();
        auto* data = New<Blend2dData>();
        Array(data->m_PositionCount, data->m_Positions, positions);
        std::vector<float> magnitudes, factors(n * n, 0.0f);
        std::vector<BlendPoint> pairs(n * n);
        // Filled before the pair loops, as the directional formula needs the magnitudes of both
        // children at once.
        for (const BlendPoint& p : positions)
            magnitudes.push_back(std::sqrt(p.x * p.x + p.y * p.y));
        const bool cartesian = node.m_BlendType == kBlendFreeformCartesian2D;
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j)
            {
                const BlendPoint a = positions[i], b = positions[j];
                if (cartesian)
                {
                    const BlendPoint d{b.x - a.x, b.y - a.y};
                    const float squared = d.x * d.x + d.y * d.y;
                    // The pair from i to j sits in row j, column i. With children at (0, 0) and
                    // (2, 0), the pair from 0 to 1 has index 1 * 2 + 0 = 2 and holds (2, 0) with
                    // factor 1 / 4; index 1 holds (-2, 0).
                    pairs[j * n + i] = d;
                    // Children at the same place, and a child paired with itself, have length 0
                    // and get factor 0 instead of a division by zero.
                    factors[j * n + i] = squared > 0.0f ? 1.0f / squared : 0.0f;
                }
                else
                {
                    const float angleA = std::atan2(a.y, a.x), angleB = std::atan2(b.y, b.x);
                    float angle = angleB - angleA;
                    // Brings the difference into the half turn either side of 0, so the shorter
                    // way round is stored: from angle 3 to -3 the plain difference is -6, which
                    // becomes about 0.283.
                    angle = std::remainder(angle, 6.2831853f);
                    const float average = (magnitudes[i] + magnitudes[j]) * 0.5f;
                    // The average is 0 only when both children lie at the origin; the factor is
                    // then 0 as well. For (1, 0) and (0, 3) the average is 2, the factor 0.5 and
                    // the stored magnitude difference (3 - 1) * 0.5 = 1.
                    const float factor = average > 0.0f ? 1.0f / average : 0.0f;
                    pairs[j * n + i] = {angle, (magnitudes[j] - magnitudes[i]) * factor};
                    factors[j * n + i] = factor;
                }
            }
        Array(data->m_MagnitudeCount, data->m_Magnitudes, magnitudes);
        Array(data->m_PairVectorCount, data->m_PairVectors, pairs);
        Array(data->m_PairFactorCount, data->m_PairFactors, factors);
        std::vector<BlendNeighbourList> lists(n);
        data->m_NeighbourListCount = uint32_t(n);
        auto* listArray = NewArray<BlendNeighbourList>(n);
        for (size_t i = 0; i < n; ++i)
        {
            // A child is left out of its own list, so each list has n - 1 entries; a single child
            // gets an empty list with a null pointer.
            std::vector<uint32_t> others;
            for (size_t j = 0; j < n; ++j)
                if (j != i)
                    others.push_back(uint32_t(j));
            Array(listArray[i].m_Count, listArray[i].m_Neighbours, others);
        }
        data->m_NeighbourLists.Set(n == 0 ? nullptr : listArray);
        node.m_Blend2d.Set(data);
    }
    // The order of the nodes counts, because the child indices stored by Node refer to it.
    trovant::BlendTreeConstant* Tree(const std::vector<trovant::BlendTreeNodeConstant*>& nodes)
    {
        auto* tree = New<trovant::BlendTreeConstant>();
        List(tree->m_NodeCount, tree->m_Nodes, nodes);
        return tree;
    }
    // A 1D tree over leaves of the given clips at the given thresholds.
    trovant::BlendTreeConstant* Tree1D(uint32_t parameter, const std::vector<float>& thresholds,
                                       const std::vector<int32_t>& clips)
    {
        std::vector<uint32_t> children;
        // The root takes index 0 in the node list below, so the leaf of clip i is node i + 1:
        // clips {7, 8} give the children 1 and 2. Thresholds pair up with clips by position, so
        // the two vectors should be equally long.
        for (size_t i = 0; i < clips.size(); ++i)
            children.push_back(uint32_t(i + 1));
        trovant::BlendTreeNodeConstant* root = Node(trovant::kBlend1D, parameter, 0, children);
        Thresholds(*root, thresholds);
        std::vector<trovant::BlendTreeNodeConstant*> nodes{root};
        for (int32_t clip : clips)
            nodes.push_back(Leaf(clip));
        return Tree(nodes);
    }

    trovant::ConditionConstant* Condition(uint32_t mode, uint32_t parameter, float threshold = 0.0f)
    {
        auto* c = New<trovant::ConditionConstant>();
        c->m_Test = mode;
        c->m_Parameter = parameter;
        c->m_Threshold = threshold;
        return c;
    }
    trovant::TransitionConstant* Transition(uint32_t destination, float duration,
                                            const std::vector<trovant::ConditionConstant*>& conditions = {})
    {
        auto* t = New<trovant::TransitionConstant>();
        t->m_Destination = destination;
        t->m_TransitionDuration = duration;
        List(t->m_ConditionCount, t->m_Conditions, conditions);
        return t;
    }
    trovant::TransitionConstant* ExitTransition(uint32_t destination, float duration, float exitAt)
    {
        // No conditions are passed on, which leaves the exit time as the only requirement set on
        // the transition.
        trovant::TransitionConstant* t = Transition(destination, duration);
        t->m_UseExitTime = 1;
        t->m_ExitAt = exitAt;
        return t;
    }
    // A state playing one tree per motion set (null: nothing there).
    trovant::StateConstant* State(uint32_t id, const std::vector<trovant::BlendTreeConstant*>& trees,
                                  const std::vector<trovant::TransitionConstant*>& transitions = {})
    {
        auto* s = New<trovant::StateConstant>();
        // Three different identifiers are derived from one, so a test can tell which of them was
        // reported: 5 gives 5, 1005 and 2005. State ids within a test should not differ by exactly
        // 1000 or 2000, or these would coincide.
        s->m_NameID = id;
        s->m_LayerPathID = id + 1000;
        s->m_PathID = id + 2000;
        std::vector<trovant::BlendTreeConstant*> present;
        std::vector<int32_t> indices;
        for (trovant::BlendTreeConstant* tree : trees)
        {
            // The index is taken before the tree is added, so it is the place the tree is about to
            // get. Trees {A, null, B} give the indices {0, -1, 1} and the stored list {A, B}.
            indices.push_back(tree == nullptr ? -1 : int32_t(present.size()));
            if (tree != nullptr)
                present.push_back(tree);
        }
        Array(s->m_BlendTreeIndexCount, s->m_BlendTreeIndices, indices);
        List(s->m_BlendTreeCount, s->m_BlendTrees, present);
        List(s->m_TransitionCount, s->m_Transitions, transitions);
        return s;
    }
    trovant::StateMachineConstant* Machine(const std::vector<trovant::StateConstant*>& states,
                                           uint32_t motionSets = 1,
                                           const std::vector<trovant::TransitionConstant*>& anyState = {},
                                           const std::vector<trovant::EntryExitNodeConstant*>& nodes = {})
    {
        auto* m = New<trovant::StateMachineConstant>();
        List(m->m_StateCount, m->m_States, states);
        List(m->m_AnyStateTransitionCount, m->m_AnyStateTransitions, anyState);
        List(m->m_EntryExitNodeCount, m->m_EntryExitNodes, nodes);
        // Not worked out from the states: a test whose states have two trees each has to pass 2
        // itself.
        m->m_MotionSetCount = motionSets;
        return m;
    }
    trovant::LayerConstant* Layer(uint32_t machine, uint32_t motionSet = 0, float weight = 1.0f)
    {
        auto* layer = New<trovant::LayerConstant>();
        // An index into the machine list given to Controller. Layers may name the same machine and
        // differ in their motion set.
        layer->m_StateMachineIndex = machine;
        layer->m_StateMachineMotionSetIndex = motionSet;
        layer->m_DefaultWeight = weight;
        return layer;
    }
    trovant::ControllerConstant* Controller(const std::vector<Parameter>& parameters,
                                            const std::vector<trovant::LayerConstant*>& layers,
                                            const std::vector<trovant::StateMachineConstant*>& machines)
    {
        auto* c = New<trovant::ControllerConstant>();
        // The description and the default values are made from the same list, which keeps the
        // index of each parameter in step with the slot of its value.
        trovant::ValueArrayConstant* constant = Parameters(parameters);
        c->m_Values.Set(constant);
        c->m_DefaultValues.Set(Values(*constant, parameters));
        List(c->m_LayerCount, c->m_LayerArray, layers);
        List(c->m_StateMachineCount, c->m_StateMachineArray, machines);
        return c;
    }

private:
    // Each block with the function that deletes it as its real type. Every allocation goes through
    // New or NewArray, which add it here.
    std::vector<std::pair<void*, void (*)(void*)>> m_Blocks;
};
