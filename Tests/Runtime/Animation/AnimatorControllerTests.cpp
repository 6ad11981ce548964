/*
 * Puts one small controller, described in TOML, through the whole path of AnimatorController: the
 * manifest is parsed, written as a stored form, handed to a controller with a clip list, and
 * compared with the constant that the runtime reads. The same form is then written to bytes and
 * read back, damaged one field at a time, or replaced by a form with former field names. A form
 * that fails a check leaves the controller with a null asset and a log entry, so the tests look at
 * both. The fixture classes supply log capture or message counting and clear the field renames
 * after each test.
 */
#include "Runtime/Animation/AnimatorController.h"

#include "Runtime/Animation/PlayableEvaluation.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Runtime/Transfer/FieldRenames.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/SceneManager/UserListTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"
#include "Tools/OrvelBuild/AnimatorControllerManifest.h"
#include "Tools/OrvelBuild/ControllerFormWriter.h"
#include "Tools/OrvelBuild/Manifest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace trovant;

// The length is passed explicitly, so the terminating zero is not part of the hash. Paths are
// hashed as one joined string, such as "Base.Idle".
uint32_t Hash(const std::string& text)
{
    return CRC32(text.data(), text.size());
}

// Two layers on one machine (the second synced), a node, every blend kind but the simple directional one.
const char kManifest[] = R"([[animatorControllers]]
name = "Walker"
parameters = [{ name = "Speed", type = "float", default = 0.25 }, { name = "Turn", type = "float" },
              { name = "Go", type = "trigger" }, { name = "Lives", type = "int", default = 3 }]
[[animatorControllers.layers]]
name = "Base"
nodes = [{ name = "Out", entry = false }]
anyStateTransitions = [{ destination = "Idle", conditions = [{ parameter = "Go", mode = "if" }] }]
[[animatorControllers.layers.states]]
name = "Idle"
tag = "Rest"
motion = "Stand"
transitions = [{ destination = "Move", exitTime = 0.5 }]
[[animatorControllers.layers.states]]
name = "Move"
motion = { type = "1D", parameter = "Speed", children = [{ motion = "Walk", threshold = 0.0 }, { threshold = 1.0, motion = { type = "freeformCartesian", parameter = "Speed", parameterY = "Turn", children = [{ motion = "Left", position = [-1.0, 0.0] }, { motion = "Right", position = [1.0, 0.0] }] } }] }
transitions = [{ destination = "Out", conditions = [{ parameter = "Lives", mode = "equals", threshold = 0 }] }]
[[animatorControllers.layers.states]]
name = "Wave"
motion = { type = "direct", normalize = false, children = [{ motion = "Walk", parameter = "Speed", timeScale = 2.0 }] }
[[animatorControllers.layers]]
name = "Top"
syncedLayer = "Base"
weight = 0.5
motions = { Idle = "Wave" }
)";

// A motion name becomes its position in this list, so the order matters: "Right" is clip 3 and
// "Wave" is clip 4, and ExpectFixture checks both numbers. The length must match FiveClips.
const std::vector<std::string> kClips = {"Stand", "Walk", "Left", "Right", "Wave"};

// Builds a fresh form on each call, so a test may damage or move from its copy without touching
// another's.
StoredControllerConstant Fixture()
{
    const toml::table manifest = ParseManifest(kManifest, "fixture.toml");
    const ControllerSource source =
        ReadControllerSource(*manifest["animatorControllers"][0].as_table(), "animatorControllers[0]");
    return WriteControllerForm(source, kClips);
}

// The references are zero, since the tests need the length of the list and not real clips. Five
// entries make clip indices 0 to 4 valid, and the synced layer's motion for Idle uses index 4.
dynamic_array<PPtr<AnimationClip>> FiveClips()
{
    dynamic_array<PPtr<AnimationClip>> clips(kMemAnimation);
    for (int32_t i = 0; i < 5; ++i)
        clips.push_back(PPtr<AnimationClip>(0));
    return clips;
}

// Log capture comes from LogTest, and several tests count the captured entries exactly, so an
// extra message makes them fail.
class AnimatorControllerAsset : public LogTest
{
protected:
    void TearDown() override
    {
        // Renames are cleared after each test so that those set up for the former field names do
        // not carry over into the next one.
        ClearFieldRenames();
        LogTest::TearDown();
    }

    // The fixture's records as the runtime reads them.
    static void ExpectFixture(const ControllerConstant& c)
    {
        // The ASSERT lines check a count before the lines below index by it. A failed ASSERT
        // returns from this helper alone, and the calling test goes on.
        ASSERT_EQ(c.m_LayerCount, 2u);
        // The synced layer has no machine of its own: it points at machine 0 and picks motion set
        // 1, while "Base" uses set 0. That is why there are two layers, one machine and two motion
        // sets.
        EXPECT_EQ(c.Layer(1).m_StateMachineIndex, 0u);
        EXPECT_EQ(c.Layer(1).m_StateMachineMotionSetIndex, 1u);
        EXPECT_FLOAT_EQ(c.Layer(1).m_DefaultWeight, 0.5f);
        EXPECT_EQ(c.Layer(0).m_NameID, Hash("Base"));
        ASSERT_EQ(c.m_StateMachineCount, 1u);
        const StateMachineConstant& m = c.StateMachine(0);
        EXPECT_EQ(m.m_MotionSetCount, 2u);
        ASSERT_EQ(m.m_StateCount, 3u);
        ASSERT_EQ(m.m_EntryExitNodeCount, 1u);
        EXPECT_EQ(m.Node(0).m_NodeID, Hash("Out"));
        EXPECT_EQ(m.Node(0).m_IsEntry, 0);
        ASSERT_EQ(m.m_AnyStateTransitionCount, 1u);
        EXPECT_EQ(m.AnyStateTransition(0).Condition(0).m_Parameter, Hash("Go"));

        const StateConstant& idle = m.State(0);
        EXPECT_EQ(idle.m_NameID, Hash("Idle"));
        EXPECT_EQ(idle.m_LayerPathID, Hash("Base.Idle"));
        EXPECT_EQ(idle.m_PathID, Hash("Base.Idle"));
        // The reported identifier is the hash of the tag "Rest", not of the state's name or path.
        EXPECT_EQ(idle.m_ReportedID, Hash("Rest"));
        // Giving exitTime in the manifest both turns the exit time on and sets its value.
        EXPECT_EQ(idle.Transition(0).m_UseExitTime, 1);
        EXPECT_FLOAT_EQ(idle.Transition(0).m_ExitAt, 0.5f);
        // A state holds one tree index per motion set. Idle's entry 1 leads to its second tree,
        // which holds the "Wave" motion that the synced layer puts in place of "Stand".
        ASSERT_EQ(idle.m_BlendTreeIndexCount, 2u);
        EXPECT_EQ(idle.m_BlendTreeIndices[1], 1);
        EXPECT_EQ((*idle.m_BlendTrees[1].Get()).Node(0).m_ClipIndex, 4) << "the synced layer's own motion";

        const StateConstant& move = m.State(1);
        // States and nodes share one destination number: a state is its plain index, and a node is
        // kEntryExitNodeBase plus its index. "Out" is node 0, so the destination equals the base
        // itself.
        EXPECT_EQ(move.Transition(0).m_Destination, kEntryExitNodeBase);
        EXPECT_EQ(move.m_BlendTreeIndices[1], -1) << "the synced layer plays nothing in this state";
        const BlendTreeConstant& tree = *move.m_BlendTrees[0].Get();
        // The nested tree is laid out level by level: root 0, then "Walk" 1 and the cartesian
        // blend 2, then that blend's children "Left" 3 and "Right" 4. The node numbers used below
        // depend on this order.
        ASSERT_EQ(tree.m_NodeCount, 5u);
        const BlendTreeNodeConstant& root = tree.Node(0);
        EXPECT_EQ(root.m_BlendType, uint32_t(kBlend1D));
        EXPECT_EQ(root.m_ParameterX, Hash("Speed"));
        ASSERT_EQ(root.m_ChildCount, 2u);
        EXPECT_EQ(root.m_Children[0], 1u);
        EXPECT_EQ(root.m_Children[1], 2u);
        EXPECT_FLOAT_EQ(root.m_Blend1d->m_Thresholds[1], 1.0f);
        const BlendTreeNodeConstant& cartesian = tree.Node(2);
        ASSERT_FALSE(cartesian.m_Blend2d.IsNull());
        const Blend2dData& data = *cartesian.m_Blend2d;
        // Two children give a 2 by 2 table of pairs, hence four vectors.
        ASSERT_EQ(data.m_PairVectorCount, 4u);
        EXPECT_FLOAT_EQ(data.m_PairVectors[2].x, 2.0f); // from child 0 to child 1
        // The factor is one over the squared length of the pair vector. From x = -1 to x = 1 the
        // vector is 2 long, so the factor is 1 / (2 * 2) = 0.25.
        EXPECT_FLOAT_EQ(data.m_PairFactors[2], 0.25f);
        // With two children, the first neighbour of child 0 is child 1.
        EXPECT_EQ(data.m_NeighbourLists[0].m_Neighbours[0], 1u);
        EXPECT_EQ(tree.Node(4).m_ClipIndex, 3);

        const BlendTreeNodeConstant& direct = m.State(2).m_BlendTrees[0].Get()->Node(0);
        EXPECT_EQ(direct.m_BlendDirect->m_Normalize, 0);
        EXPECT_EQ(direct.m_BlendDirect->m_Parameters[0], Hash("Speed"));
        // The duration factor is the inverse of the time scale: timeScale 2.0 in the manifest
        // gives 1 / 2.0 = 0.5.
        EXPECT_FLOAT_EQ(m.State(2).m_BlendTrees[0].Get()->Node(1).m_DurationFactor, 0.5f);

        // Values keep the manifest's order, so "Go" is value 2, but defaults are grouped by type.
        // "Speed" and "Turn" fill two floats, "Lives" is int 0 although it is the fourth
        // parameter, and the trigger takes a place among the bools.
        ASSERT_EQ(c.m_Values->m_Count, 4u);
        EXPECT_EQ(c.m_Values->m_ValueArray[2].m_Type, uint32_t(kTriggerType));
        EXPECT_EQ(c.m_DefaultValues->m_FloatCount, 2u);
        EXPECT_FLOAT_EQ(c.m_DefaultValues->m_FloatValues[0], 0.25f);
        EXPECT_EQ(c.m_DefaultValues->m_IntValues[0], 3);
        EXPECT_EQ(c.m_DefaultValues->m_BoolCount, 1u);
    }
};

TEST_F(AnimatorControllerAsset, TheBuiltFormRoundTripsThroughEveryReadPass)
{
    AnimatorController source;
    source.SetName("Walker");
    ASSERT_TRUE(source.SetControllerForm(Fixture(), FiveClips()));
    ExpectFixture(*source.GetAsset());

    dynamic_array<uint8_t> bytes = WriteToBytes(source);
    TypeTree tree;
    GenerateTypeTree(source, "AnimatorController", tree, 0);
    dynamic_array<uint8_t> reversed = bytes;
    // The returned size must equal the whole buffer. If the type tree missed a field, the walk
    // would stop at another length and the swapped read would get bytes in mixed order.
    ASSERT_EQ(ReverseByTree(tree.Root(), reversed, 0), bytes.size());
    AnimatorController native, tolerant, swapped;
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(native, bytes));
    ASSERT_TRUE(ReadTolerantFromBytes(tolerant, "AnimatorController", tree, bytes));
    ASSERT_TRUE(ReadFromBytes<SwappedBinaryStreamReader>(swapped, reversed));
    // The three readers cover the native layout, the match by field name through the type tree,
    // and the opposite byte order. Each result has to pass the same checks as the source.
    for (AnimatorController* read : {&native, &tolerant, &swapped})
    {
        ASSERT_NE(read->GetAsset(), nullptr);
        ExpectFixture(*read->GetAsset());
        EXPECT_EQ(read->GetAnimationClips().size(), 5u);
    }
    // Writing what was read must give identical bytes, which also covers stored fields that
    // ExpectFixture does not look at. The copies into std::vector are there for the comparison.
    const dynamic_array<uint8_t> again = WriteToBytes(native);
    EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.end()),
              std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_TRUE(m_Capture.entries.empty());
}

// One damaged copy of the fixture per check the read makes: each logs one error and leaves no constant.
TEST_F(AnimatorControllerAsset, ADamagedControllerLogsOneErrorAndHasNoConstant)
{
    struct Case
    {
        // Text that must occur in the logged message, so that a form rejected for some other
        // reason does not pass the case.
        const char* said;
        std::function<void(StoredControllerConstant&)> damage;
        // Five matches the fixture's clip list. One case lowers it to 4, which leaves clip index 4
        // out of range without any change to the form.
        int clipCount = 5;
    };
    const auto machine = [](StoredControllerConstant& f) -> StoredStateMachine&
    { return f.m_StateMachineArray[0]; };
    // The helpers are captured by reference by the damage functions below, so the cases must be
    // used while this test is still running.
    const auto state = [&](StoredControllerConstant& f, int i) -> StoredState&
    { return machine(f).m_StateConstantArray[size_t(i)]; };
    // Most entries use the nearest value that breaks the rule, such as default state 3 of three
    // states or motion set 2 of two. 30003 stands for node 3, where the machine has just node 0. A
    // child index of 0 on node 2 leads back to the root and would make a loop, while 9 is past the
    // five nodes.
    const Case cases[] = {
        {"leads to state 40",
         [&](auto& f) { state(f, 0).m_TransitionConstantArray[0].m_DestinationState = 40; }},
        {"leads to node 3",
         [&](auto& f) { state(f, 1).m_TransitionConstantArray[0].m_DestinationState = 30003; }},
        {"leads to state 7",
         [&](auto& f) { machine(f).m_AnyStateTransitionConstantArray[0].m_DestinationState = 7; }},
        {"starts in state 3", [&](auto& f) { machine(f).m_DefaultState = 3; }},
        {"plays clip", [&](auto& f) { state(f, 0).m_BlendTreeConstantArray[0].m_NodeArray[0].m_ClipID = 5; }},
        {"plays clip", [](auto&) {}, 4},
        {"plays tree", [&](auto& f) { state(f, 0).m_BlendTreeConstantIndexArray[1] = 9; }},
        {"motion sets", [&](auto& f) { state(f, 2).m_BlendTreeConstantIndexArray.push_back(-1); }},
        {"has child",
         [&](auto& f) { state(f, 1).m_BlendTreeConstantArray[0].m_NodeArray[2].m_ChildIndices[1] = 0; }},
        {"has child",
         [&](auto& f) { state(f, 1).m_BlendTreeConstantArray[0].m_NodeArray[0].m_ChildIndices[0] = 9; }},
        {"thresholds", [&](auto& f)
         { state(f, 1).m_BlendTreeConstantArray[0].m_NodeArray[0].m_ChildThresholdArray.pop_back(); }},
        {"2D data", [&](auto& f)
         { state(f, 1).m_BlendTreeConstantArray[0].m_NodeArray[2].m_ChildPairVectorArray.pop_back(); }},
        {"neighbour",
         [&](auto& f)
         {
             state(f, 1)
                 .m_BlendTreeConstantArray[0]
                 .m_NodeArray[2]
                 .m_ChildNeighborListArray[0]
                 .m_NeighborArray[0] = 7;
         }},
        {"blend type",
         [&](auto& f) { state(f, 1).m_BlendTreeConstantArray[0].m_NodeArray[0].m_BlendType = 9; }},
        {"uses state machine", [](auto& f) { f.m_LayerArray[1].m_StateMachineIndex = 1; }},
        {"uses motion set", [](auto& f) { f.m_LayerArray[1].m_StateMachineMotionSetIndex = 2; }},
        {"no layer on motion set 0", [](auto& f) { f.m_LayerArray[0].m_StateMachineMotionSetIndex = 1; }},
        {"parameter type 6", [](auto& f) { f.m_Values[0].m_Type = 6; }},
        {"default values", [](auto& f) { f.m_DefaultInts.push_back(1); }},
        {"default values", [](auto& f) { f.m_Values[2].m_Index = 1; }}, // the bool section's count
        {"parameter 2 is at 1 of a section of 1",
         [](auto& f)
         {
             // The same index with a second bool default no longer gives the "default values"
             // message. The complaint is now about the position: one trigger makes a section of 1,
             // where 0 is the sole valid index.
             f.m_Values[2].m_Index = 1;
             f.m_DefaultBools.push_back(0);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.said);
        // Each case starts from an undamaged form, so a single fault is tested at a time.
        StoredControllerConstant form = Fixture();
        c.damage(form);
        dynamic_array<PPtr<AnimationClip>> clips(kMemAnimation);
        for (int i = 0; i < c.clipCount; ++i)
            clips.push_back(PPtr<AnimationClip>(0));
        AnimatorController written;
        // The name is written with the form, so the message logged by the later read can be
        // matched on 'broken'.
        written.SetName("broken");
        EXPECT_FALSE(written.SetControllerForm(std::move(form), std::move(clips)));
        // Drops what the change itself logged, so the single entry counted below comes from the
        // read.
        m_Capture.entries.clear();
        // Damaged bytes reach the check through a read as they do through a change.
        AnimatorController read;
        // A rejected form is still kept and written, which is how the damage reaches the second
        // controller. The read's return value is not used here: the outcome is judged by the null
        // asset and the log.
        ReadFromBytes<BinaryStreamReader>(read, WriteToBytes(written));
        EXPECT_EQ(written.GetAsset(), nullptr);
        EXPECT_EQ(read.GetAsset(), nullptr);
        EXPECT_EQ(read.GetClipTable(), nullptr) << "no constant, no clip table";
        ASSERT_EQ(m_Capture.entries.size(), 1u);
        const std::string& message = m_Capture.entries[0].message;
        EXPECT_NE(message.find("AnimatorController 'broken' is invalid and has no constant"),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find(c.said), std::string::npos) << message;
    }
}

// A count no stream could hold, or an index no machine has, read from a damaged file: no constant.
TEST_F(AnimatorControllerAsset, ACountBeyondTheBytesFailsTheRead)
{
    AnimatorController source;
    source.SetName("Walker");
    ASSERT_TRUE(source.SetControllerForm(Fixture(), FiveClips()));
    dynamic_array<uint8_t> bytes = WriteToBytes(source);
    // The name's length and six characters padded to 4, then the layer list's count and its first machine
    // index.
    ASSERT_EQ(bytes[12], 2);
    for (size_t offset : {size_t(12), size_t(16)})
    {
        SCOPED_TRACE(offset);
        dynamic_array<uint8_t> damaged = bytes;
        // The bytes FF FF FF 7F make 0x7FFFFFFF, the largest signed 32-bit value, so the number is
        // huge but not negative.
        damaged[offset] = damaged[offset + 1] = damaged[offset + 2] = 0xFF;
        damaged[offset + 3] = 0x7F;
        AnimatorController read;
        const bool ok = ReadFromBytes<BinaryStreamReader>(read, damaged);
        // Either outcome is accepted: the reader may refuse the bytes, or the read may finish and
        // the check may then reject the form. What must not happen is a successful read with a
        // constant.
        EXPECT_TRUE(!ok || read.GetAsset() == nullptr);
    }
}

TEST_F(AnimatorControllerAsset, BehaviourRangesMustLieInsideTheListAndStaySorted)
{
    // The four values of a range are a state identifier, a layer, the first behaviour and the
    // number of behaviours. The first two together form the sort key.
    const auto ranges = [](std::initializer_list<StateMachineBehaviourRange> list)
    {
        dynamic_array<StateMachineBehaviourRange> out(kMemAnimation);
        for (const StateMachineBehaviourRange& r : list)
            out.push_back(r);
        return out;
    };
    // Makes a new list for each call, because the controller is handed the list by value or by
    // move each time.
    const auto two = []
    {
        dynamic_array<PPtr<MonoBehaviour>> behaviours(kMemAnimation);
        behaviours.push_back(PPtr<MonoBehaviour>(0));
        behaviours.push_back(PPtr<MonoBehaviour>(0));
        return behaviours;
    };
    AnimatorController controller;
    controller.SetName("C");
    ASSERT_TRUE(controller.SetControllerForm(Fixture(), FiveClips()));
    // (u32, i32) order: 0x80000000 sorts after 5 as an unsigned key; layer -1 before layer 0.
    controller.SetStateMachineBehaviours(two(),
                                         ranges({{5, -1, 0, 1}, {5, 0, 1, 1}, {0x80000000u, 0, 0, 2}}));
    // Ranges may share behaviours: the last one covers entries 0 and 1, which the first two also
    // use, and the lists are accepted without a message.
    EXPECT_NE(controller.GetAsset(), nullptr);
    EXPECT_EQ(controller.GetStateMachineBehaviourRanges().size(), 3u);
    EXPECT_TRUE(m_Capture.entries.empty());
    // The four lists fail in turn because 1 + 2 runs past two behaviours, the start is negative,
    // key 6 comes before 5, and the key (5, 0) occurs twice. Looping by value gives a copy that
    // can be moved from, as the elements of an initializer list are const.
    for (auto bad : {ranges({{5, 0, 1, 2}}), ranges({{5, 0, -1, 1}}), ranges({{6, 0, 0, 1}, {5, 0, 0, 1}}),
                     ranges({{5, 0, 0, 1}, {5, 0, 1, 1}})})
    {
        // After the first bad list the asset is already null, so it is the one new entry in the
        // log that shows each later list was checked and refused.
        m_Capture.entries.clear();
        controller.SetStateMachineBehaviours(two(), std::move(bad));
        EXPECT_EQ(controller.GetAsset(), nullptr);
        ASSERT_EQ(m_Capture.entries.size(), 1u);
        EXPECT_NE(m_Capture.entries[0].message.find("behaviour range"), std::string::npos);
    }
}

// Older controller files: the layer list under its former name, a state's third identifier as m_ID.
struct OldState
{
    // Wraps the current state and changes just the names under which its fields are written. The
    // type string stays that of the real state, so the type tree describes an ordinary
    // StateConstant.
    StoredState current;
    static const char* GetTypeString() { return "StateConstant"; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(current.m_TransitionConstantArray, "m_TransitionConstantArray");
        transfer.Transfer(current.m_BlendTreeConstantIndexArray, "m_BlendTreeConstantIndexArray");
        transfer.Transfer(current.m_BlendTreeConstantArray, "m_BlendTreeConstantArray");
        transfer.Transfer(current.m_NameID, "m_NameID");
        transfer.Transfer(current.m_LayerPathID, "m_LayerPathID");
        // The value comes from m_PathID but is stored under the former name, so it arrives only if
        // the read maps m_ID back to that field.
        transfer.Transfer(current.m_PathID, "m_ID");
    }
};
// Writes two fields of the machine and leaves out the rest, such as the transitions and nodes. The
// tolerant read has to cope with their absence.
struct OldMachine
{
    dynamic_array<OldState> m_StateConstantArray = dynamic_array<OldState>(kMemAnimation);
    // Must equal the number of tree indices in each state, which is why the test below adds
    // exactly one.
    uint32_t m_MotionSetCount = 1;
    static const char* GetTypeString() { return "StateMachineConstant"; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(m_StateConstantArray, "m_StateConstantArray");
        transfer.Transfer(m_MotionSetCount, "m_MotionSetCount");
    }
};
// The layer list goes out as m_HumanLayerArray, while the machines keep their present name. Values
// and defaults are not written at all.
struct OldConstant
{
    dynamic_array<StoredLayer> m_HumanLayerArray = dynamic_array<StoredLayer>(kMemAnimation);
    dynamic_array<OldMachine> m_StateMachineArray = dynamic_array<OldMachine>(kMemAnimation);
    static const char* GetTypeString() { return "ControllerConstant"; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(m_HumanLayerArray, "m_HumanLayerArray");
        transfer.Transfer(m_StateMachineArray, "m_StateMachineArray");
    }
};
// Top level of the old layout. It has no clip list or behaviours, so the controller read from it
// keeps those empty.
struct OldController
{
    std::string m_Name = "old";
    OldConstant m_Controller;
    static const char* GetTypeString() { return "AnimatorController"; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Controller, "m_Controller");
    }
};

TEST_F(AnimatorControllerAsset, OldFieldNamesReadThroughTheTolerantPass)
{
    // Runs before the read so that the class's setup is in place when the former names are looked
    // up. TearDown clears the renames again.
    InitializeAnimatorControllerClass();
    OldController old;
    old.m_Controller.m_HumanLayerArray.emplace_back();
    old.m_Controller.m_HumanLayerArray[0].m_StateMachineIndex = 0;
    old.m_Controller.m_StateMachineArray.emplace_back();
    old.m_Controller.m_StateMachineArray[0].m_StateConstantArray.emplace_back();
    old.m_Controller.m_StateMachineArray[0].m_StateConstantArray[0].current.m_PathID = 77;
    // An index of -1 means the state plays nothing, so no tree or clip is needed. Without this
    // entry the state would have no index for its one motion set and the form would be refused.
    old.m_Controller.m_StateMachineArray[0]
        .m_StateConstantArray[0]
        .current.m_BlendTreeConstantIndexArray.push_back(-1);
    TypeTree tree;
    GenerateTypeTree(old, "AnimatorController", tree, 0);
    AnimatorController controller;
    ASSERT_TRUE(ReadTolerantFromBytes(controller, "AnimatorController", tree, WriteToBytes(old)));
    // On failure the first logged message is shown, as it says which check refused the form.
    ASSERT_NE(controller.GetAsset(), nullptr)
        << (m_Capture.entries.empty() ? "" : m_Capture.entries[0].message);
    EXPECT_EQ(controller.GetAsset()->m_LayerCount, 1u);
    // 77 was written as m_ID, so finding it here proves that the rename was applied and the field
    // was not just left at its default.
    EXPECT_EQ(controller.GetAsset()->StateMachine(0).State(0).m_PathID, 77u);
}

TEST_F(AnimatorControllerAsset, TheClipTableIsMadeOnFirstUseFromTheClipList)
{
    AnimatorController controller;
    EXPECT_EQ(controller.GetClipTable(), nullptr) << "nothing read yet";
    ASSERT_TRUE(controller.SetControllerForm(Fixture(), FiveClips()));
    ClipTable* table = controller.GetClipTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->entryCount, 5u);
    // One index per controller parameter, not per clip: the fixture has four parameters and five
    // clips.
    EXPECT_EQ(table->parameterIndexCount, 4u);
    EXPECT_EQ(table->parameterIndices[3], -1) << "no clip animates a parameter";
    EXPECT_NE(table->valueConstant, nullptr) << "the clips' merged value layout";
    // The same pointer must come back on a second call, so callers share one table and do not each
    // build their own.
    EXPECT_EQ(controller.GetClipTable(), table) << "made once";
}

// Counts messages sent to a user object, in place of capturing the log as the other fixture does.
class AnimatorControllerUsers : public CountingUsersTest
{
protected:
    void SetUp() override
    {
        CountingUsersTest::SetUp();
        // Counting starts after the base setup and covers this one message.
        StartCounting(kDidModifyAnimatorController);
    }
    void TearDown() override
    {
        CountingUsersTest::TearDown();
        ClearFieldRenames();
    }
};

// The class list registers the controller over its abstract base; each change and each read reach the users.
TEST_F(AnimatorControllerUsers, TheClassIsRegisteredAndChangesTellEveryUser)
{
    // Both names must resolve, since the abstract base is registered as well, even though
    // producing an object of it gives null.
    EXPECT_EQ(Object::ClassIDOfName("AnimatorController"), AnimatorController::kClassID);
    EXPECT_EQ(Object::ClassIDOfName("RuntimeAnimatorController"), RuntimeAnimatorController::kClassID);
    EXPECT_EQ(Object::Produce(RuntimeAnimatorController::kClassID, 0, kMemBaseObject, kCreationModeNormal),
              nullptr)
        << "the base is abstract";
    EXPECT_TRUE(IsDerivedFromClassID(AnimatorController::kClassID, RuntimeAnimatorController::kClassID));
    watched = Object::Produce(AnimatorController::kClassID, 0, kMemBaseObject, kCreationModeNormal);
    ASSERT_NE(watched, nullptr);
    user = Object::Produce(TestThing::kClassID, 0, kMemBaseObject, kCreationModeNormal);
    auto& asset = *static_cast<AnimatorController*>(watched);
    UserListNode link(user);
    // Links the user to the asset before the first change, because a user that joins later would
    // miss that message.
    link.SetTarget(asset.GetUserList());
    ASSERT_TRUE(asset.SetControllerForm(Fixture(), FiveClips()));
    // The count is a running total, so the read below must raise it from 1 to 2. The separate
    // source controller has no user linked to it, and its own change adds nothing.
    EXPECT_EQ(Received(), 1);
    AnimatorController source;
    ASSERT_TRUE(source.SetControllerForm(Fixture(), FiveClips()));
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(asset, WriteToBytes(source)));
    EXPECT_EQ(Received(), 2);
    // Unlinks the node while the asset and the user, both held by the fixture, still exist.
    link.Clear();
}
} // namespace
