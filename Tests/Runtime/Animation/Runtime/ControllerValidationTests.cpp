/*
 * Checks ValidateControllerConstant from both sides: a sound controller must be accepted, and a
 * controller with one broken field must be refused with a message that contains a given phrase.
 * Fixture builds the sound controller and keeps pointers to its parts, so that a test can write
 * straight into the built constant. Check then runs the validator on whatever state the constant
 * is in. The table test makes a new Fixture for each case, so one breakage cannot hide or cause
 * another.
 */
#include "Runtime/Animation/Runtime/ControllerConstant.h"

#include "Tests/Runtime/Animation/Runtime/ControllerBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{

using namespace trovant;

constexpr uint32_t kX = 7, kY = 8, kGo = 9;
// The leaves below play clips 0 to 2, so clip 3 is the first one out of range.
constexpr uint32_t kClipCount = 3;

// Two layers sharing one machine (motion sets 0 and 1) and a second machine;
// states with a 1D, a 2D and a direct tree, transitions to a state and to an
// entry node that leads on to a state.
struct Fixture
{
    // The builder makes the parts, and the pointers below only refer to them.
    ControllerBuilder build;
    ControllerConstant* controller = nullptr;
    StateMachineConstant* machine = nullptr;
    StateConstant* walk = nullptr;
    StateConstant* run = nullptr;
    BlendTreeConstant* planar = nullptr;
    BlendTreeConstant* direct = nullptr;
    EntryExitNodeConstant* entry = nullptr;

    Fixture()
    {
        // The children are indices into the node list given to build.Tree, where the root is node
        // 0 and the leaves follow as 1 to 3. Changing the order of that list means changing these
        // numbers too.
        BlendTreeNodeConstant* root2d = build.Node(kBlendFreeformCartesian2D, kX, kY, {1, 2, 3});
        build.Positions(*root2d, {{0, 0}, {1, 0}, {0, 1}});
        planar = build.Tree({root2d, build.Leaf(0), build.Leaf(1), build.Leaf(2)});
        // The two zeros stand where the 2D node names its parameters; a direct node takes its own
        // list instead, one parameter per child.
        BlendTreeNodeConstant* rootDirect = build.Node(kBlendDirect, 0, 0, {1, 2});
        build.Direct(*rootDirect, {kX, kY}, true);
        direct = build.Tree({rootDirect, build.Leaf(0), build.Leaf(2)});
        // There is one tree for each of the machine's two motion sets. Destinations are indices,
        // not state IDs: 1 means run, whose ID is 2. Values from kEntryExitNodeBase up mean entry
        // and exit nodes, so the base itself is node 0, the entry node made below.
        walk = build.State(1, {build.Tree1D(kX, {0, 1}, {0, 1}), planar},
                           {build.Transition(1, 0.25f, {build.Condition(kConditionIf, kGo)}),
                            build.Transition(kEntryExitNodeBase, 0.25f)});
        // The null tree makes this state play nothing in motion set 1.
        run = build.State(2, {direct, nullptr});
        entry = build.New<EntryExitNodeConstant>();
        entry->m_IsEntry = 1;
        auto* toRun = build.New<EntryExitTransition>();
        toRun->m_Destination = 1;
        build.List(entry->m_TransitionCount, entry->m_Transitions, std::vector<EntryExitTransition*>{toRun});
        machine = build.Machine({walk, run}, 2, {build.Transition(0, 0.1f)}, {entry});
        StateMachineConstant* second = build.Machine({build.State(3, {nullptr})});
        // The layers use machine 0 with motion set 0, machine 0 with motion set 1, and machine 1
        // with motion set 0, so every motion set has a layer here.
        controller = build.Controller({{kX, kFloatType}, {kY, kFloatType}, {kGo, kTriggerType}},
                                      {build.Layer(0), build.Layer(0, 1), build.Layer(1)}, {machine, second});
    }
    // An empty string stands for acceptance, and whatever the validator left in message is then
    // dropped.
    std::string Check()
    {
        std::string message;
        return ValidateControllerConstant(*controller, kClipCount, message) ? "" : message;
    }
};

TEST(ControllerValidation, ASoundControllerPasses)
{
    Fixture f;
    EXPECT_EQ(f.Check(), "");
    // A layer without a machine, a state playing nothing and destination "none" are sound too.
    f.controller->m_LayerArray[1].Get()->m_StateMachineIndex = kNoStateMachine;
    f.walk->m_Transitions[1].Get()->m_Destination = kNoDestination;
    // Motion set 1 of machine 0 has lost its layer and this still passes, whereas the table below
    // expects a refusal when motion set 0 of a machine has none.
    EXPECT_EQ(f.Check(), "");
}

TEST(ControllerValidation, EachBrokenIndexIsRefusedWithItsReason)
{
    struct Case
    {
        const char* expected; // part of the message
        std::function<void(Fixture&)> breakIt;
    };
    // Many cases use the first value past the end, such as state 2 of 2 or child 4 of 4. Child 0
    // is refused although node 0 exists, because it is the root and the tree would contain itself.
    // Moving layer 2 to machine 0 leaves machine 1 without a layer. The trigger is alone in its
    // section, so index 1 is already outside it. A default float count of 1 disagrees with the two
    // float parameters.
    const Case kCases[] = {
        {"leads to state 2 of 2", [](Fixture& f) { f.walk->m_Transitions[0].Get()->m_Destination = 2; }},
        {"leads to node 1 of 1",
         [](Fixture& f) { f.walk->m_Transitions[1].Get()->m_Destination = kEntryExitNodeBase + 1; }},
        {"any-state transition 0 leads to state 5",
         [](Fixture& f) { f.machine->m_AnyStateTransitions[0].Get()->m_Destination = 5; }},
        {"node 0 transition 0 leads to state 9",
         [](Fixture& f) { f.entry->m_Transitions[0].Get()->m_Destination = 9; }},
        {"leads back to itself",
         [](Fixture& f) { f.entry->m_Transitions[0].Get()->m_Destination = kEntryExitNodeBase; }},
        {"starts in state 2 of 2", [](Fixture& f) { f.machine->m_DefaultStateIndex = 2; }},
        {"has child 0 of 4", [](Fixture& f) { f.planar->m_Nodes[0].Get()->m_Children[1] = 0; }},
        {"has child 4 of 4", [](Fixture& f) { f.planar->m_Nodes[0].Get()->m_Children[2] = 4; }},
        {"plays clip 3 of 3", [](Fixture& f) { f.direct->m_Nodes[2].Get()->m_ClipIndex = 3; }},
        {"plays clip -2 of 3", [](Fixture& f) { f.direct->m_Nodes[1].Get()->m_ClipIndex = -2; }},
        {"plays tree 2 of 2", [](Fixture& f) { f.walk->m_BlendTreeIndices[1] = 2; }},
        {"has 2 motion sets of 3", [](Fixture& f) { f.machine->m_MotionSetCount = 3; }},
        {"uses state machine 2 of 2",
         [](Fixture& f) { f.controller->m_LayerArray[2].Get()->m_StateMachineIndex = 2; }},
        {"uses motion set 2 of 2",
         [](Fixture& f) { f.controller->m_LayerArray[1].Get()->m_StateMachineMotionSetIndex = 2; }},
        {"state machine 1 has no layer on motion set 0",
         [](Fixture& f) { f.controller->m_LayerArray[2].Get()->m_StateMachineIndex = 0; }},
        {"not sized to its 3 children",
         [](Fixture& f) { f.planar->m_Nodes[0].Get()->m_Blend2d->m_PairFactorCount = 4; }},
        {"names neighbour 3 of 3",
         [](Fixture& f) { f.planar->m_Nodes[0].Get()->m_Blend2d->m_NeighbourLists[0].m_Neighbours[0] = 3; }},
        {"direct parameters are not one per child",
         [](Fixture& f) { f.direct->m_Nodes[0].Get()->m_BlendDirect->m_ParameterCount = 1; }},
        {"thresholds are not one per child", [](Fixture& f)
         { f.walk->m_BlendTrees[0].Get()->m_Nodes[0].Get()->m_Blend1d->m_ThresholdCount = 3; }},
        {"thresholds do not ascend",
         [](Fixture& f) { f.walk->m_BlendTrees[0].Get()->m_Nodes[0].Get()->m_Blend1d->m_Thresholds[0] = 2; }},
        {"has blend type 9", [](Fixture& f) { f.direct->m_Nodes[0].Get()->m_BlendType = 9; }},
        {"state 1 is missing", [](Fixture& f) { f.machine->m_States[1].Set(nullptr); }},
        {"3 entries but no list", [](Fixture& f) { f.controller->m_LayerArray.Set(nullptr); }},
        {"parameter 1 is at 5", [](Fixture& f) { f.controller->m_Values->m_ValueArray[1].m_Index = 5; }},
        {"parameter 2 is at 1 of a section of 1",
         [](Fixture& f) { f.controller->m_Values->m_ValueArray[2].m_Index = 1; }},
        {"parameter 0 has kind 6",
         [](Fixture& f) { f.controller->m_Values->m_ValueArray[0].m_Type = kPositionType; }},
        {"default values do not match", [](Fixture& f) { f.controller->m_DefaultValues->m_FloatCount = 1; }},
    };
    for (const Case& c : kCases)
    {
        // Names the case in a failure, as the expectation below is shared by the whole table.
        SCOPED_TRACE(c.expected);
        Fixture f;
        c.breakIt(f);
        const std::string message = f.Check();
        // An accepted controller gives an empty message, in which no phrase is found, so a missing
        // refusal fails here as well as a wrong reason.
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
}

} // namespace
