/*
 * Drives one layer's state machine a frame at a time and checks what each update leaves in its
 * memory record, its output and the playables under the motion-set mixers. A test builds a machine
 * from constants, hands it to Start, writes parameters into the value array and calls Step. The
 * input record holds pointers to the values, the request and the sender, so edits made between
 * steps reach the next update. Tests that run several machines call Finish before each further
 * Start. State times and transition progress are expected as fractions of a duration, not as
 * seconds.
 */
#include "Runtime/Animation/LayerStateMachine.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationMixerPlayable.h"
#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/Animation/AnimationPosePlayable.h"
#include "Runtime/Animation/PlayableEvaluation.h"
#include "Tests/Runtime/Animation/Director/DirectorTestSupport.h"
#include "Tests/Runtime/Animation/Runtime/ClipBuilder.h"
#include "Tests/Runtime/Animation/Runtime/ControllerBuilder.h"
#include "Tests/Runtime/Animation/Runtime/ValueConstantBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

using namespace trovant;

// These are parameter IDs, not indexes. Conditions, blend trees and states refer to a parameter by
// ID, while the tests write its value by its place among the values of its type.
constexpr uint32_t kX = 7, kGo = 8, kOther = 9, kSpeed = 10, kMirror = 11, kTrigger = 12;

// Reports behaviour messages and can stop being alive.
class RecordingSender final : public StateMachineBehaviourSender
{
public:
    bool HasBehaviours() const override { return true; }
    bool IsControllerAlive() const override { return alive; }
    void SendStateMachineMessage(uint32_t mask, uint32_t nodeID, uint32_t layer) override
    {
        // The message is recorded before the controller may die, so the one that ends it is still
        // counted. Once alive is false, no later message can turn it back on; only a reset of the
        // sender does.
        messages.push_back({mask, nodeID, layer});
        alive = alive && !dieOnMessage;
    }

    struct Message
    {
        uint32_t mask, node, layer;
    };
    bool alive = true;
    bool dieOnMessage = false; // a behaviour destroys the controller
    std::vector<Message> messages;
};

// One layer's machine driven frame by frame over clips of 1, 2 and 3 s, with
// parameters x (float), go and other (bools), speed (float), mirror (bool) and
// a trigger, and the motion-set mixers a controller would own.
class LayerStateMachineUpdate : public DirectorFixture
{
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        const float lengths[] = {1.0f, 2.0f, 3.0f};
        for (int i = 0; i < 3; ++i)
        {
            clips[i] = std::make_unique<AnimationClip>();
            clips[i]->m_MuscleClip = CreateClipMuscleConstant(clips[i]->GetAllocator());
            // State durations come from this length: a state playing clip 1 lasts 2 s, so at
            // normal speed a 0.1 s frame advances its normalized time by 0.05.
            clips[i]->m_MuscleClip->m_StopTime = lengths[i];
            clips[i]->m_MuscleClipSize = 4096;
        }
        table = AllocateClipTable(3, 0, 0, allocator);
        for (int i = 0; i < 3; ++i)
            table->entries[i].clip = clips[i].get();
        // The order fixes the indexes that the tests use, counted separately for each type. Among
        // the floats x is 0 and speed is 1; among the bools go is 0, other 1, mirror 2 and the
        // trigger 3.
        constant = build.Parameters({{kX, kFloatType},
                                     {kGo, kBoolType},
                                     {kOther, kBoolType},
                                     {kSpeed, kFloatType},
                                     {kMirror, kBoolType},
                                     {kTrigger, kTriggerType}});
        values = CreateValueArray(*constant, allocator);
    }

    void TearDown() override
    {
        // Finish leaves a newly created value array behind, so the array is destroyed after it.
        // The clip table also goes later, once the playables have been released.
        Finish();
        DestroyValueArray(values, allocator);
        FreeClipTable(table, allocator);
        DirectorFixture::TearDown();
    }
    // Gives back the machine's records and playables, for the next Start.
    void Finish()
    {
        // This needs both the output and the memory, so it runs before either is destroyed and
        // before the mixers go. Memory is null when a loop calls Finish ahead of its first Start.
        if (memory != nullptr)
            ReleaseStatePlayables(*output, *memory);
        for (AnimationMixerPlayable* mixer : mixers)
            mixer->DestroyTree();
        mixers.clear();
        DestroyStateMachineOutput(output, allocator);
        DestroyStateMachineWorkspace(workspace, allocator);
        DestroyStateMachineMemory(memory, allocator);
        output = nullptr;
        workspace = nullptr;
        memory = nullptr;
        // Consumed triggers, the request, the sender and the input return to their defaults, so a
        // dead sender or a layer index set for one case can't reach the next. Input fields and
        // sender flags must therefore be set after Finish.
        std::fill_n(consumed, 4, uint8_t(0));
        request = {};
        sender = {};
        input = {};
        if (values != nullptr)
            DestroyValueArray(values, allocator);
        // Parameters written before Finish are lost with the old array, and a test that restarts
        // has to set them again. Start then points the input at this new array.
        values = CreateValueArray(*constant, allocator);
    }

    // Takes one weight for each motion set of the machine. It overwrites the record pointers
    // without releasing them, so a second Start in the same test needs a Finish in between.
    void Start(StateMachineConstant* m, std::vector<float> motionSetWeights = {1.0f})
    {
        machine = m;
        memory = CreateStateMachineMemory(*m, allocator);
        workspace = CreateStateMachineWorkspace(*m, GetLargestBlendTreeNodeCount(*m), allocator);
        workspace->m_ValueConstant = constant;
        workspace->m_ConsumedTriggers = consumed;
        output = CreateStateMachineOutput(allocator);
        // All mixers are added before the output takes the vector's data pointer, because a later
        // push_back could move the array and leave that pointer dangling.
        for (uint32_t i = 0; i < m->m_MotionSetCount; ++i)
            mixers.push_back(new AnimationMixerPlayable());
        output->m_MotionSetMixers = mixers.data();
        // The weights move into a member because the input keeps only a pointer to them, which
        // must stay valid for every later Step.
        weights = std::move(motionSetWeights);
        input.m_Clips = table;
        input.m_Values = values;
        input.m_MotionSetWeights = weights.data();
        // The request is passed by address, so a test can fill it in or change its state ID after
        // Start.
        input.m_GotoRequest = &request;
        input.m_Sender = &sender;
        // The value is 1 for the first update after Start; Step then sets it to 2, where it stays
        // until the next Start.
        input.m_FirstEvaluation = 1;
    }
    void Step(float dt)
    {
        input.m_DeltaTime = dt;
        UpdateLayerStateMachine(*machine, input, *output, *memory, *workspace);
        input.m_FirstEvaluation = 2;
    }
    void SetBool(uint32_t index, bool value) { values->m_BoolValues[index] = value; }
    // Returns null when the state has no playable or too few ports. The cast is unchecked, so the
    // inputs must be clip playables. After an interruption the current side is a pose, and only
    // the next side suits this helper.
    AnimationClipPlayable* ClipOf(bool isCurrent, int32_t port, uint32_t motionSet = 0)
    {
        AnimationPlayable* state = GetStatePlayable(*output, motionSet, isCurrent);
        return state != nullptr && port < state->GetInputCount()
                   ? static_cast<AnimationClipPlayable*>(state->GetInput(port))
                   : nullptr;
    }
    // Reads the first motion set and, unlike ClipOf, requires the state's playable to exist.
    float WeightOf(bool isCurrent, int32_t port)
    {
        return GetStatePlayable(*output, 0, isCurrent)->GetInputWeightAt(port);
    }
    // A state playing one clip.
    StateConstant* ClipState(uint32_t id, int32_t clip,
                             const std::vector<TransitionConstant*>& transitions = {})
    {
        // The single tree fits a machine with one motion set. The id is what a goto request looks
        // for, whereas a transition names its target by position in the machine's state list.
        return build.State(id, {build.Tree({build.Leaf(clip)})}, transitions);
    }
    ConditionConstant* If(uint32_t parameter) { return build.Condition(kConditionIf, parameter); }

    memory::TrovantAllocator allocator{kMemAnimation};
    ControllerBuilder build;
    std::unique_ptr<AnimationClip> clips[3];
    ClipTable* table = nullptr;
    ValueArrayConstant* constant = nullptr;
    ValueArray* values = nullptr;
    // One mark for each bool value, with the same indexes, so the trigger's mark is consumed[3].
    uint8_t consumed[4] = {};
    StateMachineConstant* machine = nullptr;
    StateMachineMemory* memory = nullptr;
    StateMachineWorkspace* workspace = nullptr;
    StateMachineOutput* output = nullptr;
    std::vector<AnimationMixerPlayable*> mixers;
    std::vector<float> weights;
    GotoStateRequest request;
    RecordingSender sender;
    StateMachineInput input;
};

TEST_F(LayerStateMachineUpdate, AMachineWithoutStatesOnlyZeroesItsAutoWeights)
{
    Start(build.Machine({}, 2), {1.0f, 1.0f});
    // Non-zero values are written first so that the zeroes expected below can only come from the
    // update.
    memory->m_MotionSetAutoWeightArray[0] = 1.0f;
    memory->m_MotionSetAutoWeightArray[1] = 0.5f;
    Step(0.1f);
    EXPECT_EQ(memory->m_MotionSetAutoWeightArray[0], 0.0f);
    EXPECT_EQ(memory->m_MotionSetAutoWeightArray[1], 0.0f);
    EXPECT_EQ(mixers[0]->GetInputCount(), 0);
}

TEST_F(LayerStateMachineUpdate, TheFirstEvaluationEntersLaterFramesPlayOn)
{
    // x is never set here, and the whole weight falls on the first clip, at threshold 0. The state
    // therefore lasts 1 s, and two steps of 0.1 s bring it to 0.2.
    Start(build.Machine({build.State(1, {build.Tree1D(kX, {0, 1}, {0, 1})})}));
    Step(0.1f);
    EXPECT_EQ(ClipOf(true, 0)->GetEventMode(), 25);
    EXPECT_EQ(ClipOf(true, 1)->GetEventMode(), 128); // no weight
    EXPECT_EQ(output->m_CurrentStateMessages, 25u);
    EXPECT_EQ(memory->m_MotionSetAutoWeightArray[0], 1.0f);
    Step(0.1f);
    EXPECT_EQ(ClipOf(true, 0)->GetEventMode(), 28);
    EXPECT_EQ(output->m_CurrentStateMessages, 28u);
    // Clip times follow the state's normalized time over the 1 s clip.
    EXPECT_NEAR(ClipOf(true, 0)->GetTime(), 0.2, 1e-5);
    EXPECT_NEAR(ClipOf(true, 0)->GetPreviousTime(), 0.1f, 1e-5f);
    EXPECT_EQ(ClipOf(true, 0)->GetStateMemory(), memory);
    // After an update this holds the time just reached, 0.2, from which the next frame goes on.
    // The clip's own previous time is still the frame's start, 0.1.
    EXPECT_NEAR(memory->m_CurrentStatePreviousTime, 0.2f, 1e-5f);
}

TEST_F(LayerStateMachineUpdate, AZeroDurationTransitionCompletesAtOnceAndSwapsNextFrame)
{
    // Target 1 is the second state in the list, whose id happens to be 2.
    Start(build.Machine({ClipState(1, 1, {build.Transition(1, 0.0f, {If(kGo)})}), ClipState(2, 2)}));
    Step(0.1f);
    SetBool(0, true);
    Step(0.1f);
    // The memory already names the destination while the playables keep their old sides: mixer
    // input 0 holds the source at weight 0 and input 1 the destination at weight 1. The pending
    // flag carries the exchange over to the next frame.
    EXPECT_EQ(memory->m_CurrentStateIndex, 1u);
    EXPECT_EQ(memory->m_InTransition, 0);
    EXPECT_EQ(memory->m_PlayablesSwapPending, 1);
    EXPECT_EQ(output->m_CurrentStateMessages, 26u);
    EXPECT_EQ(ClipOf(true, 0)->GetClip(), clips[1].get()); // still the source, faded out
    EXPECT_EQ(mixers[0]->GetInputWeightAt(0), 0.0f);
    EXPECT_EQ(mixers[0]->GetInputWeightAt(1), 1.0f);
    AnimationPlayable* destination = GetStatePlayable(*output, 0, false);
    Step(0.1f);
    // The very same playable moves to the current side instead of being made anew, which is why
    // its pointer was kept before the step.
    EXPECT_EQ(GetStatePlayable(*output, 0, true), destination);
    EXPECT_EQ(GetStatePlayable(*output, 0, false), nullptr);
    EXPECT_EQ(mixers[0]->GetInputWeightAt(0), 1.0f);
    EXPECT_EQ(memory->m_PlayablesSwapPending, 0);
}

TEST_F(LayerStateMachineUpdate, TransitionProgressBySecondsOrNormalizedTime)
{
    struct Case
    {
        bool fixed;
        float perFrame;
    };
    // A duration of 0.25 in seconds gives 0.1 / 0.25 = 0.4 a frame. As a fraction of the 2 s
    // source it lasts 0.5 s, which gives 0.1 / 0.5 = 0.2 a frame. Even the second advance, to 0.8
    // or 0.4, leaves the transition running.
    for (const Case& c : {Case{true, 0.4f}, Case{false, 0.2f}})
    {
        SCOPED_TRACE(c.fixed);
        Finish();
        TransitionConstant* t = build.Transition(1, 0.25f, {If(kGo)});
        t->m_DurationInSeconds = c.fixed ? 1 : 0;
        Start(build.Machine({ClipState(1, 1, {t}), ClipState(2, 2)})); // a 2 s source
        SetBool(0, true);
        Step(0.1f);
        EXPECT_EQ(memory->m_InTransition, 1);
        EXPECT_NEAR(memory->m_TransitionTime, 0.0f, 1e-6f); // the starting frame adds only a remainder
        Step(0.1f);
        EXPECT_NEAR(memory->m_TransitionTime, c.perFrame, 1e-5f);
        EXPECT_NEAR(mixers[0]->GetInputWeightAt(1), c.perFrame, 1e-5f);
        Step(0.1f);
        EXPECT_NEAR(memory->m_TransitionTime, 2 * c.perFrame, 1e-5f);
    }
}

TEST_F(LayerStateMachineUpdate, AnExitRemainderStartsTheDestinationLater)
{
    TransitionConstant* t = build.ExitTransition(1, 0.5f, 0.5f);
    t->m_TransitionOffset = 0.1f;
    Start(build.Machine({ClipState(1, 1, {t}), ClipState(2, 2)})); // 2 s, then 3 s
    Step(0.4f);                                                    // 0.2
    Step(0.4f);                                                    // 0.4
    Step(0.4f);                                                    // 0.6: fires, 0.1 past the exit time
    ASSERT_EQ(memory->m_InTransition, 1);
    // The 0.1 overshoot is normalized to the 2 s source, so it is worth 0.2 s, or 0.2 / 3 = 0.067
    // of the 3 s destination. Added to the offset of 0.1, this gives about 0.167.
    EXPECT_NEAR(memory->m_NextStatePreviousTime, 0.1f + 0.2f / 3.0f, 1e-5f);
    // Progress uses the overshoot in the source's normalized time: 0.1 of a duration of 0.5 is
    // 0.2.
    EXPECT_NEAR(memory->m_TransitionTime, 0.1f / 0.5f, 1e-5f);
    // The start is the exit time itself, 0.5, and not the 0.6 at which the frame noticed it.
    EXPECT_NEAR(memory->m_TransitionStartTime, 0.5f, 1e-6f);
    EXPECT_EQ(output->m_NextStateMessages, 25u);
    EXPECT_EQ(ClipOf(false, 0)->GetEventMode(), 25);
}

TEST_F(LayerStateMachineUpdate, TheSpeedParameterRunsBackwardsOrFreezes)
{
    StateConstant* state = ClipState(1, 1); // 2 s
    state->m_SpeedParameter = kSpeed;
    Start(build.Machine({state}));
    values->m_FloatValues[1] = -1.0f;
    Step(0.5f);
    // At speed -1, half a second of a 2 s state is -0.25, and the clip's time is -0.5 s. Neither
    // is wrapped into the range from 0 to 1 at this point.
    EXPECT_NEAR(memory->m_CurrentStatePreviousTime, -0.25f, 1e-6f);
    EXPECT_NEAR(ClipOf(true, 0)->GetTime(), -0.5, 1e-5);
    // The duration stays positive when playing backwards; the sign is kept in the speed modifier
    // alone.
    EXPECT_FLOAT_EQ(memory->m_CurrentStateDuration, 2.0f);
    EXPECT_FLOAT_EQ(memory->m_CurrentStateSpeedModifier, -1.0f);
    values->m_FloatValues[1] = 0.0f;
    Step(0.5f);
    EXPECT_NEAR(memory->m_CurrentStatePreviousTime, -0.25f, 1e-6f);
    // With speed 0 the state would never end, so its duration is infinite and its time stays at
    // -0.25. Code that divides by the duration or compares with it has to cope with this value.
    EXPECT_TRUE(std::isinf(memory->m_CurrentStateDuration));
}

TEST_F(LayerStateMachineUpdate, MirrorAndCycleOffsetReachEachClip)
{
    BlendTreeNodeConstant* root = build.Node(kBlend1D, kX, 0, {1, 2});
    build.Thresholds(*root, {0, 1});
    StateConstant* state = build.State(1, {build.Tree({root, build.Leaf(0), build.Leaf(1, 1.0f, 0.1f, 1)})});
    state->m_MirrorParameter = kMirror;
    state->m_CycleOffset = 0.2f;
    state->m_Speed = 2.0f;
    Start(build.Machine({state}));
    values->m_FloatValues[0] = 0.5f;
    struct Case
    {
        bool mirrored;
        bool first, second;
        float firstOffset, secondOffset;
    };
    // The second leaf has its own mirror flag and an offset of 0.1 on top of the state's 0.2,
    // giving 0.2 and 0.3. Mirroring the state adds 0.5 to both, giving 0.7 and 0.8, even for the
    // leaf whose two mirrors cancel.
    const Case kCases[] = {{false, false, true, 0.2f, 0.3f}, {true, true, false, 0.7f, 0.8f}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.mirrored);
        // There is no restart between the cases, so the second one also shows that a change of the
        // parameter reaches clips that are already playing.
        values->m_BoolValues[2] = c.mirrored;
        Step(0.1f);
        EXPECT_EQ(ClipOf(true, 0)->IsMirrored(), c.first);
        EXPECT_EQ(ClipOf(true, 1)->IsMirrored(), c.second); // a leaf mirror under a mirrored state cancels
        EXPECT_NEAR(ClipOf(true, 0)->GetExtraCycleOffset(), c.firstOffset, 1e-6f);
        EXPECT_NEAR(ClipOf(true, 1)->GetExtraCycleOffset(), c.secondOffset, 1e-6f);
        EXPECT_FLOAT_EQ(ClipOf(true, 1)->GetPlaybackSpeed(), 2.0f);
        EXPECT_EQ(ClipOf(true, 1)->GetStateInfo().ids[2], 2001);
    }
}

TEST_F(LayerStateMachineUpdate, AnInterruptionFreezesTheBlendIntoAPose)
{
    TransitionConstant* toB = build.Transition(1, 1.0f, {If(kGo)});
    // With this setting the current state's own transitions are still tested during the blend,
    // which lets the one on the other bool take over.
    toB->m_InterruptLists = kInterruptCurrent;
    Start(build.Machine(
        {ClipState(1, 0, {toB, build.Transition(2, 1.0f, {If(kOther)})}), ClipState(2, 1), ClipState(3, 2)}));
    SetBool(0, true);
    Step(0.1f);
    Step(0.1f);
    ASSERT_EQ(memory->m_NextStateIndex, 1u);
    // Clearing go leaves only the second transition's condition true, so the new target can't come
    // from the first one.
    SetBool(0, false);
    SetBool(1, true);
    Step(0.1f);
    EXPECT_EQ(output->m_Interrupted, 1);
    EXPECT_EQ(memory->m_InInterruptedTransition, 1);
    EXPECT_EQ(memory->m_NextStateIndex, 2u);
    // The half-finished blend of the first two states now stands in for the source, so the current
    // side holds a pose playable in place of the first state's clips. That is why it is tested by
    // type and not through ClipOf.
    EXPECT_NE(dynamic_cast<AnimationPosePlayable*>(GetStatePlayable(*output, 0, true)), nullptr);
    EXPECT_EQ(ClipOf(false, 0)->GetClip(), clips[2].get());
    // A frozen source has no time to advance, so the next frame must leave this value untouched.
    // The interrupted flag in the output, by contrast, lasts for one frame only.
    const float frozen = memory->m_CurrentStatePreviousTime;
    Step(0.1f);
    EXPECT_EQ(memory->m_CurrentStatePreviousTime, frozen);
    EXPECT_EQ(output->m_Interrupted, 0);
}

TEST_F(LayerStateMachineUpdate, MotionSetsCoverEachOtherByWeight)
{
    // Trees of 1 s and 3 s, the second set at weight 0.5: 0.5 * 1 + 3 * 0.5.
    StateConstant* state = build.State(1, {build.Tree({build.Leaf(0)}), build.Tree({build.Leaf(2)})});
    Start(build.Machine({state}, 2), {1.0f, 0.5f});
    Step(0.1f);
    EXPECT_FLOAT_EQ(memory->m_CurrentStateDuration, 2.0f);
    // The auto weight stays 1 although the set's weight in the input is 0.5: the two are separate
    // values, and the duration above follows the input weight.
    EXPECT_EQ(memory->m_MotionSetAutoWeightArray[1], 1.0f);
}

TEST_F(LayerStateMachineUpdate, AMissingClipKeepsTheLaterPortsOnTheirLeaves)
{
    // Clearing the entry affects this test alone, since SetUp allocates and fills a table for each
    // one.
    table->entries[2].clip = nullptr;
    Start(build.Machine({build.State(1, {build.Tree1D(kX, {0, 1, 2}, {0, 2, 1})})}));
    // x at 2 is the third threshold, so all the weight goes to the leaf after the missing clip.
    // Its clip lasts 2 s, which gives the duration expected below. If the empty port were dropped,
    // the weight would land on the wrong input.
    values->m_FloatValues[0] = 2.0f;
    Step(0.1f);
    AnimationPlayable* state = GetStatePlayable(*output, 0, true);
    ASSERT_EQ(state->GetInputCount(), 3);
    EXPECT_EQ(ClipOf(true, 1)->GetClip(), nullptr);
    EXPECT_EQ(ClipOf(true, 2)->GetClip(), clips[1].get());
    EXPECT_FLOAT_EQ(WeightOf(true, 2), 1.0f);
    EXPECT_FLOAT_EQ(memory->m_CurrentStateDuration, 2.0f);
}

TEST_F(LayerStateMachineUpdate, TransitionStartsFollowTheirRules)
{
    // Self transitions are ignored unless allowed.
    for (uint8_t allow : {0, 1})
    {
        SCOPED_TRACE(int(allow));
        Finish();
        // Target 0 is the machine's only state, the one the transition belongs to.
        TransitionConstant* self = build.Transition(0, 0.5f, {If(kGo)});
        self->m_AllowSelfTransition = allow;
        Start(build.Machine({ClipState(1, 0, {self})}));
        SetBool(0, true);
        Step(0.1f);
        EXPECT_EQ(memory->m_InTransition, allow);
    }
}

TEST_F(LayerStateMachineUpdate, OnlyTheFiredTransitionsTriggersAreConsumed)
{
    // The trigger is set but the other bool is not, so the transition can't fire. The trigger's
    // condition holds on its own and must still not be marked as used.
    TransitionConstant* blocked = build.Transition(
        1, 0.5f, {build.Condition(kConditionIf, kTrigger), build.Condition(kConditionIf, kOther)});
    TransitionConstant* taken = build.Transition(1, 0.5f, {If(kGo), build.Condition(kConditionIf, kTrigger)});
    Start(build.Machine({ClipState(1, 0, {blocked}), ClipState(2, 1)}));
    SetBool(3, true); // the trigger
    Step(0.1f);
    EXPECT_EQ(consumed[3], 0);
    Finish();
    Start(build.Machine({ClipState(1, 0, {taken}), ClipState(2, 1)}));
    SetBool(0, true);
    // Finish replaced the value array and cleared the marks, so the trigger is raised again for
    // the second machine.
    SetBool(3, true);
    Step(0.1f);
    EXPECT_EQ(memory->m_InTransition, 1);
    EXPECT_EQ(consumed[3], 1);
}

TEST_F(LayerStateMachineUpdate, EntryNodesLeadOnOrToStateZero)
{
    for (bool passes : {false, true})
    {
        SCOPED_TRACE(passes);
        Finish();
        auto* node = build.New<EntryExitNodeConstant>();
        node->m_IsEntry = 1;
        node->m_NodeID = 77;
        auto* onward = build.New<EntryExitTransition>();
        // The onward target is the third state. When its condition fails, the entry node falls
        // back to the state at index 0.
        onward->m_Destination = 2;
        build.List(onward->m_ConditionCount, onward->m_Conditions,
                   std::vector<ConditionConstant*>{If(kOther)});
        build.List(node->m_TransitionCount, node->m_Transitions, std::vector<EntryExitTransition*>{onward});
        // The second state's transition targets kEntryExitNodeBase plus 0, which stands for the
        // first entry in the node list and not for a state.
        StateMachineConstant* m = build.Machine(
            {ClipState(1, 0), ClipState(2, 1, {build.Transition(kEntryExitNodeBase, 0.5f, {If(kGo)})}),
             ClipState(3, 2)},
            1, {}, {node});
        // Starting in the second state makes its transition the one under test, and keeps the
        // fallback to index 0 distinct from the state the machine was already in.
        m->m_DefaultStateIndex = 1;
        Start(m);
        SetBool(0, true);
        SetBool(1, passes);
        // This must follow Start, because the Finish above resets the whole input. The layer index
        // is then expected unchanged in the sender's message.
        input.m_LayerIndex = 4;
        Step(0.1f);
        EXPECT_EQ(memory->m_NextStateIndex, passes ? 2u : 0u);
        EXPECT_EQ(memory->m_TransitionType, 3u);
        ASSERT_EQ(sender.messages.size(), 1u);
        EXPECT_EQ(sender.messages[0].mask, 32u);
        EXPECT_EQ(sender.messages[0].node, 77u);
        EXPECT_EQ(sender.messages[0].layer, 4u);
    }
}

TEST_F(LayerStateMachineUpdate, GotoStateStartsADynamicTransitionWhenTheStateExists)
{
    Start(build.Machine({ClipState(1, 0, {build.Transition(0, 0.5f, {If(kGo)})}), ClipState(2, 1)}));
    Step(0.1f);
    // The first value is the state ID, here one that no state has; 0.3 is the time at which the
    // destination starts and 0.25 the duration. The flag set in memory below is what makes the
    // machine look at the request.
    request = {12345, 0.3f, 0.25f, 0.0f, 0.0f, 0};
    memory->m_ActiveGotoState = 1;
    Step(0.1f);
    EXPECT_EQ(memory->m_InTransition, 0); // unknown: stays pending
    EXPECT_EQ(memory->m_ActiveGotoState, 1);
    // The input points at this same request, so correcting the ID is enough for the pending goto
    // to be taken up on the next step.
    request.m_StateID = 2; // the second state's short name
    Step(0.1f);
    EXPECT_EQ(memory->m_ActiveGotoState, 0);
    EXPECT_EQ(memory->m_InDynamicTransition, 1);
    EXPECT_EQ(memory->m_NextStateIndex, 1u);
    // The index is -1 because this transition belongs to no state's list.
    EXPECT_EQ(memory->m_TransitionIndex, -1);
    EXPECT_EQ(output->m_NextStateMessages, 25u);
    // Normalized 0.25 of a 1 s source: 0.1 s is 0.4 of it.
    EXPECT_NEAR(memory->m_TransitionTime, 0.4f, 1e-5f);
    EXPECT_NEAR(memory->m_NextStatePreviousTime, 0.3f, 1e-5f); // it advances from the next frame on
    // A running dynamic transition is never interrupted by the lists.
    SetBool(0, true);
    // This step takes the progress to about 0.8, so the transition is still running when the go
    // condition becomes true.
    Step(0.1f);
    EXPECT_EQ(memory->m_NextStateIndex, 1u);
    EXPECT_EQ(memory->m_InDynamicTransition, 1);
}

TEST_F(LayerStateMachineUpdate, AControllerGoneDuringTheTestsStopsTheUpdate)
{
    // The entry node's message destroys the controller mid-start.
    auto* node = build.New<EntryExitNodeConstant>();
    node->m_IsEntry = 1;
    Start(build.Machine(
        {ClipState(1, 0, {build.Transition(kEntryExitNodeBase, 0.5f, {If(kGo)})}), ClipState(2, 1)}, 1, {},
        {node}));
    Step(0.1f);
    // Set after the first step, so the machine has entered its state normally and only the entry
    // node's message ends the controller.
    sender.dieOnMessage = true;
    SetBool(0, true);
    Step(0.1f);
    EXPECT_EQ(memory->m_InTransition, 1); // as far as it was written
    EXPECT_EQ(memory->m_TransitionType, 3u);
    // A start interrupted midway leaves the fields it had reached written and the rest as they
    // were: there is a transition type but no index, and no playable for the destination.
    EXPECT_EQ(memory->m_TransitionIndex, -1); // the start stopped there
    EXPECT_EQ(GetStatePlayable(*output, 0, false), nullptr);
    // Gone before anything is tested: the frame stops at the first list.
    Finish();
    Start(build.Machine({ClipState(1, 0, {build.Transition(1, 0.5f, {If(kGo)})}), ClipState(2, 1)}));
    input.m_Sender = &sender;
    // Finish resets the sender to alive, so it is switched off only now. Go is true, and the
    // transition would start if its list were tested.
    sender.alive = false;
    SetBool(0, true);
    Step(0.1f);
    EXPECT_EQ(memory->m_InTransition, 0);
}

TEST_F(LayerStateMachineUpdate, TheMotionSetMixerEvaluatesTheBlendedClips)
{
    // Clip 0 (1 s) holds 10 and clip 1 (2 s) holds 20 in the animator's one float.
    clips[0]->m_MuscleClip =
        clip_builder::BuildAttributeClip(clips[0]->GetAllocator(), {{42, 10.0f, 0.0f, 0.0f}});
    clips[1]->m_MuscleClip =
        clip_builder::BuildAttributeClip(clips[1]->GetAllocator(), {{42, 20.0f, 0.0f, 0.0f}}, 0.0f, 2.0f);
    // This describes the values being animated and is separate from the controller's parameters,
    // which supply x.
    ValueArrayConstant* animated = BuildValueConstant({kFloatType}, allocator);
    ValueArray* defaults = CreateValueArray(*animated, allocator);
    static constexpr int16_t kFloats[1] = {0};
    ClipBindingEntry entries[2];
    for (int i = 0; i < 2; ++i)
    {
        entries[i].clip = clips[i].get();
        // Both clips map their first float to the animator's float 0.
        entries[i].binding.floats = kFloats;
    }
    PlayableEvalConstant evaluation;
    evaluation.valueConstant = animated;
    evaluation.defaults = defaults;
    evaluation.bindingEntryCount = 2;
    evaluation.bindingEntries = entries;
    PlayableEvalInput evaluationInput;
    PlayableEvalOutput* result = CreatePlayableEvalOutput(*animated, false, false, false, allocator);

    Start(build.Machine({build.State(1, {build.Tree1D(kX, {0, 1}, {0, 1})})}));
    values->m_FloatValues[0] = 0.25f;
    Step(0.1f);
    // This has to follow Step, which hangs the state's playables under the mixer; the recursion
    // would find no clips before that.
    AnimationPlayable::AllocateMemoryRecursive(*mixers[0], evaluation);
    mixers[0]->Process(evaluation, evaluationInput, *result);
    // x at 0.25 weights the clips 0.75 and 0.25, so the float is 7.5 + 5 = 12.5. The same weights
    // applied to 1 s and 2 s give a duration of 1.25 s.
    EXPECT_NEAR(result->values->m_FloatValues[0], 0.75f * 10.0f + 0.25f * 20.0f, 1e-4f);
    EXPECT_NEAR(memory->m_CurrentStateDuration, 0.75f * 1.0f + 0.25f * 2.0f, 1e-5f);

    // The playables go before the evaluation data they were set up with. TearDown calls Finish
    // once more, which finds the memory null and the mixer list empty.
    Finish();
    DestroyPlayableEvalOutput(result, allocator);
    DestroyValueArray(defaults, allocator);
    DestroyValueArrayConstant(animated, allocator);
}

} // namespace
