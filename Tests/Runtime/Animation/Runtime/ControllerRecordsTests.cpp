/*
 * Builds small controller constants, creates the memory, input and workspace records from them,
 * and checks the sizes and starting values of those records. Make fills the three record pointers
 * through the counting allocator, and TearDown destroys them before the base fixture looks for
 * unfreed blocks. One test passes the constant through a blob and makes the records from the copy.
 * The last test needs no records and only queries the registered field renames.
 */
#include "Runtime/Animation/Runtime/ControllerMemory.h"

#include "Runtime/Serialize/BlobWriter.h"
#include "Runtime/Transfer/FieldRenames.h"
#include "Tests/Runtime/Animation/Runtime/ControllerBuilder.h"
#include "Tests/Runtime/Animation/Runtime/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

using namespace trovant;

class ControllerRecords : public AnimationRuntimeTest
{
protected:
    void TearDown() override
    {
        // The records have to go before the base TearDown runs, since it expects the allocator to
        // hold no live block.
        DestroyControllerInput(input, allocator);
        DestroyControllerMemory(memory, allocator);
        DestroyControllerWorkspace(workspace, allocator);
        AnimationRuntimeTest::TearDown();
    }
    // Call this once per test: a second call would overwrite the pointers, and the first three
    // records would stay live and fail the base TearDown.
    void Make(const ControllerConstant& constant)
    {
        memory = CreateControllerMemory(constant, allocator);
        input = CreateControllerInput(constant, allocator);
        workspace = CreateControllerWorkspace(constant, allocator);
    }

    ControllerBuilder build;
    ControllerMemory* memory = nullptr;
    ControllerInput* input = nullptr;
    ControllerWorkspace* workspace = nullptr;
};

TEST_F(ControllerRecords, NoParametersNoLayersNoMotionSetsGiveEmptyRecords)
{
    Make(*build.Controller({}, {}, {build.Machine({}, 0)}));
    const ValueArray& values = *memory->m_Values.Get();
    // One sum covers six checks, because counts cannot cancel each other out.
    EXPECT_EQ(values.m_BoolCount + values.m_IntCount + values.m_FloatCount + values.m_PositionCount +
                  values.m_QuaternionCount + values.m_ScaleCount,
              0u);
    EXPECT_EQ(workspace->m_ConsumedTriggers, nullptr);
    EXPECT_EQ(memory->m_LayerCount, 0u);
    EXPECT_TRUE(memory->m_LayerWeights.IsNull());
    EXPECT_EQ(workspace->m_MotionSetWeights, nullptr);
    EXPECT_EQ(input->m_GotoStateRequests, nullptr);
    EXPECT_EQ(memory->m_FirstEval, 0u);
}

TEST_F(ControllerRecords, MemoryStartsFromTheConstant)
{
    StateMachineConstant* machine =
        build.Machine({build.State(1, {nullptr, nullptr}), build.State(2, {nullptr, nullptr})}, 2);
    // State 1 is not the first state, so the current state index checked below cannot come from
    // zeroed memory.
    machine->m_DefaultStateIndex = 1;
    // Values are stored per kind, so an index counts within its kind: 2.5 is float 0, 4 is int 0,
    // the trigger 8 is bool 0 and the bool 10 is bool 1. The trigger's default of 1.0 reads as
    // true, and the bool without a default reads as false.
    Make(*build.Controller(
        {{7, kFloatType, 2.5f}, {8, kTriggerType, 1.0f}, {9, kIntType, 4.0f}, {10, kBoolType}},
        {build.Layer(0, 0, 1.0f), build.Layer(0, 1, 0.25f)}, {machine}));
    ASSERT_EQ(memory->m_LayerCount, 2u);
    EXPECT_FLOAT_EQ(memory->m_LayerWeights[1], 0.25f);
    const ValueArray& values = *memory->m_Values.Get();
    EXPECT_FLOAT_EQ(values.m_FloatValues[0], 2.5f);
    EXPECT_EQ(values.m_IntValues[0], 4);
    EXPECT_TRUE(values.m_BoolValues[0]);
    EXPECT_FALSE(values.m_BoolValues[1]);
    ASSERT_EQ(memory->m_StateMachineCount, 1u);
    const StateMachineMemory& sm = memory->StateMachine(0);
    EXPECT_EQ(sm.m_CurrentStateIndex, 1u);
    EXPECT_EQ(sm.m_MotionSetCount, 2u);
    EXPECT_EQ(sm.m_MotionSetAutoWeightArray[1], 0.0f);
    EXPECT_EQ(sm.m_TransitionIndex, -1);
    // This is 2 although only one parameter is a trigger: it matches the bool section, which the
    // trigger shares with the plain bool.
    EXPECT_EQ(workspace->m_ConsumedTriggerCount, 2u);
    EXPECT_EQ(workspace->m_MotionSetWeightCount, 2u);
    ASSERT_EQ(input->m_LayerCount, 2u);
    EXPECT_EQ(input->m_GotoStateRequests[1].m_StateID, 0u);
    EXPECT_EQ(workspace->m_StateMachineOutputs[0]->m_CurrentStateMessages, 128u);
}

TEST_F(ControllerRecords, WorkspaceIsSizedForTheLargestTree)
{
    BlendTreeConstant* small = build.Tree1D(7, {0, 1}, {0, 1});
    // The larger tree sits in the second state, so sizing by the first state alone would fail. Its
    // clips repeat, yet it still has four leaves.
    BlendTreeConstant* large = build.Tree1D(7, {0, 1, 2, 3}, {0, 1, 0, 1});
    Make(*build.Controller({{7, kFloatType}}, {build.Layer(0)},
                           {build.Machine({build.State(1, {small}), build.State(2, {large})})}));
    const MotionSetWorkspaces& sets = *workspace->m_StateMachineWorkspaces[0]->m_MotionSets;
    ASSERT_EQ(sets.m_Count, 1u);
    // Five is the large tree's root plus its four leaves; the small tree would need only three.
    EXPECT_EQ(sets.m_Outputs[0]->m_LeafCapacity, 5u);
    EXPECT_EQ(sets.m_Memories[0]->m_Count, 5u);
}

TEST_F(ControllerRecords, ABlobCopyOfTheConstantReadsTheSame)
{
    BlendTreeConstant* tree = build.Tree1D(7, {0, 1}, {0, 1});
    TransitionConstant* go = build.Transition(1, 0.25f, {build.Condition(kConditionGreater, 7, 0.5f)});
    ControllerConstant* constant =
        build.Controller({{7, kFloatType, 0.75f}, {8, kTriggerType}}, {build.Layer(0)},
                         {build.Machine({build.State(1, {tree}, {go}), build.State(2, {tree})})});
    dynamic_array<uint8_t> blob;
    BlobWriter(blob).Transfer(*constant, "Base");
    // The 16 spare bytes leave room to move the start up to a 16-byte boundary. An address that is
    // 8 past a boundary moves by 8, and an aligned one by (16 - 0) % 16 = 0.
    std::vector<uint8_t> bytes(blob.size() + 16);
    void* at = bytes.data() + (16 - reinterpret_cast<uintptr_t>(bytes.data()) % 16) % 16;
    std::memcpy(at, blob.data(), blob.size());
    const ControllerConstant& copy = *static_cast<const ControllerConstant*>(at);
    std::string message;
    // Validation comes first because the reads below follow indices and pointers inside the copy.
    // The 2 is the clip count, as the tree plays clips 0 and 1.
    ASSERT_TRUE(ValidateControllerConstant(copy, 2, message)) << message;
    const StateConstant& state = copy.StateMachine(0).State(0);
    EXPECT_EQ(state.m_PathID, 2001u);
    EXPECT_EQ(state.Transition(0).m_Destination, 1u);
    EXPECT_FLOAT_EQ(state.Transition(0).Condition(0).m_Threshold, 0.5f);
    const BlendTreeConstant& copiedTree = *GetStateBlendTree(state, 0);
    EXPECT_FLOAT_EQ(copiedTree.Node(0).m_Blend1d->m_Thresholds[1], 1.0f);
    EXPECT_FLOAT_EQ(copy.m_DefaultValues->m_FloatValues[0], 0.75f);
    // The copy lives in bytes, which ends with the test body, while TearDown destroys the records
    // afterwards; destroying them has to do without the constant.
    Make(copy);
    EXPECT_FLOAT_EQ(memory->m_Values->m_FloatValues[0], 0.75f);
}

TEST(ControllerRecordRenames, OlderFieldNamesStillRead)
{
    RegisterStateConstantRenames();
    RegisterControllerConstantRenames();
    // The arguments are the type, the current field name and the older one.
    EXPECT_TRUE(IsRenamedField("StateConstant", "m_PathID", "m_ID"));
    EXPECT_TRUE(IsRenamedField("ControllerConstant", "m_LayerCount", "m_HumanLayerCount"));
    EXPECT_TRUE(IsRenamedField("ControllerConstant", "m_LayerArray", "m_HumanLayerArray"));
}

} // namespace
