/*
 * Runs clip playables against a hand-filled evaluation constant and checks the values, masks,
 * motion and event windows they produce. The fixture makes the value layout, its defaults, one
 * binding entry and an output; a test then gives m_Clip its curves, creates a playable for it and
 * calls Process. The entry must name the clip before MakePlayable runs, because AllocateMemory
 * binds against the constant at that moment. One test stands apart and checks that clip tables and
 * memory sets return what they allocate.
 */
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/Animation/PlayableEvaluation.h"
#include "Runtime/Animation/Runtime/StateMachineMemory.h"
#include "Tests/Runtime/Animation/Director/DirectorTestSupport.h"
#include "Tests/Runtime/Animation/Runtime/ClipBuilder.h"
#include "Tests/Runtime/Animation/Runtime/CountingAllocator.h"
#include "Tests/Runtime/Animation/Runtime/ValueConstantBuilder.h"

#include <cmath>

namespace
{
using namespace trovant;

// An animator's evaluation filled by hand: values {position, quaternion,
// float, float}; a clip whose curves 0-2 drive the position and curve 3 the
// first float (each a + b t), the quaternion and second float unanimated.
class ClipPlayableEvaluation : public DirectorFixture
{
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        // Values are indexed per type, so the position and the quaternion are both index 0 of
        // their own arrays and the floats are 0 and 1.
        m_ValueConstant =
            BuildValueConstant({kPositionType, kQuaternionType, kFloatType, kFloatType}, m_Allocator);
        m_Defaults = CreateValueArray(*m_ValueConstant, m_Allocator);
        // The defaults 9, 7 and 8 differ from the curve results and from zero, so a check can tell
        // a default from a sampled or an untouched value.
        m_Defaults->m_PositionValues[0] = math::float4{9.0f, 9.0f, 9.0f, 0.0f};
        m_Defaults->m_FloatValues[0] = 7.0f;
        m_Defaults->m_FloatValues[1] = 8.0f;
        m_Entry.binding.positions = kPositions;
        m_Entry.binding.floats = kFloats;
        m_Constant.valueConstant = m_ValueConstant;
        m_Constant.defaults = m_Defaults;
        m_Constant.bindingEntryCount = 1;
        // The constant points at m_Entry, so a test can still change m_Entry.clip after SetUp.
        m_Constant.bindingEntries = &m_Entry;
        m_Output = CreatePlayableEvalOutput(*m_ValueConstant, false, false, false, m_Allocator);
    }
    void TearDown() override
    {
        // The value constant goes last, since the output and the defaults were created from it.
        DestroyPlayableEvalOutput(m_Output, m_Allocator);
        DestroyValueArray(m_Defaults, m_Allocator);
        DestroyValueArrayConstant(m_ValueConstant, m_Allocator);
        DirectorFixture::TearDown();
    }
    // Gives the clip a muscle clip of the four curves over [0, stop].
    void GiveMuscleClip(float stop, bool loop)
    {
        // After its number, each curve gives its value at time 0 and then its slope: 42 is 1 + t,
        // 43 stays at 2, 44 stays at 3, and 45 equals t.
        std::vector<clip_builder::AttributeCurve> curves = {
            {42, 1.0f, 1.0f, 0.0f}, {43, 2.0f, 0.0f, 0.0f}, {44, 3.0f, 0.0f, 0.0f}, {45, 0.0f, 1.0f, 0.0f}};
        // The memory comes from the clip's own allocator. The old pointer is simply overwritten,
        // so a test that calls this again first releases the earlier data.
        m_Clip.m_MuscleClip = clip_builder::BuildAttributeClip(m_Clip.GetAllocator(), curves, 0.0f, stop);
        m_Clip.m_MuscleClip->m_LoopTime = loop;
        m_Clip.m_MuscleClipSize = 4096;
        m_Entry.clip = &m_Clip;
    }
    // A clip playable of m_Clip, bound.
    AnimationClipPlayable* MakePlayable(float time)
    {
        // The caller owns the playable and ends it with DestroyTree, directly or through a parent
        // it was connected to.
        auto* playable = new AnimationClipPlayable();
        playable->SetClip(&m_Clip);
        playable->SetTime(time);
        // SetTime turns the current time into the previous one, so the second call makes both
        // equal and no time has passed yet. A later SetTime(0.5f) on a playable made at 0.25 then
        // spans 0.25 to 0.5.
        playable->SetTime(time);
        playable->AllocateMemory(m_Constant);
        return playable;
    }

    // Index of the first curve of each position: position 0 takes curves 0, 1 and 2 as x, y and z.
    static constexpr int16_t kPositions[1] = {0};
    // The first float reads curve 3; -1 means that no curve drives the second.
    static constexpr int16_t kFloats[2] = {3, -1};
    memory::TrovantAllocator m_Allocator{kMemAnimation};
    ValueArrayConstant* m_ValueConstant = nullptr;
    ValueArray* m_Defaults = nullptr;
    AnimationClip m_Clip;
    ClipBindingEntry m_Entry;
    PlayableEvalConstant m_Constant;
    PlayableEvalInput m_Input;
    PlayableEvalOutput* m_Output = nullptr;
};

TEST_F(ClipPlayableEvaluation, ABoundClipWritesItsCurvesAndLeavesUnanimatedValuesUnmarked)
{
    GiveMuscleClip(2.0f, false);
    AnimationClipPlayable* playable = MakePlayable(0.5f);
    ASSERT_TRUE(playable->IsBound());
    playable->Process(m_Constant, m_Input, *m_Output);
    // At time 0.5 the first curve gives 1 + 0.5 = 1.5, the constant one 2, and the float curve
    // 0.5.
    EXPECT_FLOAT_EQ(m_Output->values->m_PositionValues[0].x, 1.5f);
    EXPECT_FLOAT_EQ(m_Output->values->m_PositionValues[0].y, 2.0f);
    EXPECT_FLOAT_EQ(m_Output->values->m_FloatValues[0], 0.5f);
    EXPECT_TRUE(m_Output->mask->m_PositionValues[0]);
    EXPECT_TRUE(m_Output->mask->m_FloatValues[0]);
    EXPECT_FALSE(m_Output->mask->m_FloatValues[1]);
    EXPECT_FALSE(m_Output->mask->m_QuaternionValues[0]);

    // Without keeping, a value that has no curve is filled from the defaults and marked, so the
    // second float becomes 8.
    playable->SetKeepUnanimatedValues(false);
    playable->Process(m_Constant, m_Input, *m_Output);
    EXPECT_TRUE(m_Output->mask->m_FloatValues[1]);
    EXPECT_FLOAT_EQ(m_Output->values->m_FloatValues[1], 8.0f);
    playable->DestroyTree();
}

// Without a bound muscle clip the playable writes nothing when it keeps
// unanimated values, else every default, marked; a clip of the entry that
// lacks a muscle clip leaves it unbound but allocated.
TEST_F(ClipPlayableEvaluation, AnUnboundPlayableWritesAnEmptyMaskOrEveryDefault)
{
    struct Case
    {
        bool entryForClip;
        bool keepUnanimated;
    };
    for (const Case c : {Case{false, true}, Case{false, false}, Case{true, true}, Case{true, false}})
    {
        SCOPED_TRACE(testing::Message() << c.entryForClip << c.keepUnanimated);
        m_Entry.clip = c.entryForClip ? &m_Clip : nullptr;
        AnimationClipPlayable* playable = MakePlayable(0.5f);
        EXPECT_TRUE(playable->IsMemoryAllocated());
        EXPECT_FALSE(playable->IsBound());
        playable->SetKeepUnanimatedValues(c.keepUnanimated);
        // A fresh output is needed for each case: the kept cases expect values of 0, and the
        // defaults written by an earlier case would still be there.
        DestroyPlayableEvalOutput(m_Output, m_Allocator);
        m_Output = CreatePlayableEvalOutput(*m_ValueConstant, false, false, false, m_Allocator);
        SetValueArrayMask(*m_Output->mask, !c.keepUnanimated);
        playable->Process(m_Constant, m_Input, *m_Output);
        const bool marked = !c.keepUnanimated;
        EXPECT_EQ(m_Output->mask->m_PositionValues[0], marked);
        EXPECT_EQ(m_Output->mask->m_QuaternionValues[0], marked);
        EXPECT_EQ(m_Output->mask->m_FloatValues[0], marked);
        EXPECT_EQ(m_Output->mask->m_FloatValues[1], marked);
        EXPECT_FLOAT_EQ(m_Output->values->m_FloatValues[1], marked ? 8.0f : 0.0f);
        EXPECT_FLOAT_EQ(m_Output->values->m_PositionValues[0].x, marked ? 9.0f : 0.0f);
        playable->DestroyTree();
    }
}

// A clip of no length plays at its start (normalized times 0, not infinite);
// a negative time on a looping clip wraps into the loop.
TEST_F(ClipPlayableEvaluation, ClipTimesOfAClipWithoutLengthAndANegativeLoopingTime)
{
    struct Case
    {
        float stop;
        bool loop;
        float time;
        float value; // the first float, curve t
    };
    // With length 1, looping time -0.25 wraps to 0.75. With length 2, -0.5 wraps to 1.5 and 2.5 to
    // 0.5, while without looping -0.5 is held at the start and gives 0. The float curve equals t,
    // so its value is the clip time itself.
    const Case kCases[] = {
        {0.0f, false, 0.5f, 0.0f}, {0.0f, true, -0.5f, 0.0f}, {1.0f, true, -0.25f, 0.75f},
        {2.0f, true, -0.5f, 1.5f}, {2.0f, true, 2.5f, 0.5f},  {2.0f, false, -0.5f, 0.0f},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.stop << " " << c.loop << " " << c.time);
        GiveMuscleClip(c.stop, c.loop);
        AnimationClipPlayable* playable = MakePlayable(c.time);
        playable->Process(m_Constant, m_Input, *m_Output);
        // Compared with a tolerance, as wrapping a time can leave a small rounding error.
        EXPECT_NEAR(m_Output->values->m_FloatValues[0], c.value, 1e-5f);
        playable->DestroyTree();
        // Released after the playable bound to it is gone and before the next case builds new
        // curves.
        m_Clip.ReleaseMuscleData();
    }
}

// The event window of one clip playable: a clip of no length counts as
// length 1, entering at time 0 moves the previous time just before 0, and a
// playable without weight or state events adds nothing but still recurses.
TEST_F(ClipPlayableEvaluation, EventWindowsOfEnteredAndWeightlessPlayables)
{
    GiveMuscleClip(2.0f, false);
    AnimationEvent event;
    event.time = 0.0f;
    m_Clip.m_Events.push_back(event);
    AnimationClipPlayable* playable = MakePlayable(0.0f);
    // This multiplier and the playback speed of 1.5 combine to the effective speed of 3 expected
    // below.
    playable->GetStateInfo().speedMultiplier = 2.0f;
    playable->SetPlaybackSpeed(1.5f);
    dynamic_array<ClipEventInfo> infos(kMemTempAlloc);
    // The second argument is the weight handed down from above, here 0.
    playable->CollectClipEventInfos(infos, 0.0f);
    EXPECT_TRUE(infos.empty()) << "weight 0 and no state event";

    // With this mode set, the playable is collected although its weight is still 0.
    playable->SetEventMode(1);
    playable->CollectClipEventInfos(infos, 0.0f);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].time, 0.0f);
    // The float nearest to minus one millionth. With both times at 0 the window would have no
    // width; starting just below 0 lets it take in the event at time 0.
    EXPECT_EQ(infos[0].previousTime, -9.9999997e-7f);
    EXPECT_EQ(infos[0].clip, &m_Clip);
    EXPECT_FLOAT_EQ(infos[0].effectiveSpeed, 3.0f);

    // Below a mixer input of weight 0.5 the weight is carried down.
    auto* mixer = new AnimationClipPlayable();
    ASSERT_TRUE(AnimationPlayable::ConnectInternal(playable, mixer, -1, -1));
    Playable::SetInputWeight(mixer, 0, 0.5f);
    playable->SetEventMode(128);
    // MakePlayable left both times at 0, so this makes the window 0 to 1.
    playable->SetTime(1.0f);
    infos.clear();
    // The weight 1 passed in is multiplied by the input weight 0.5, and the playable below reports
    // 0.5.
    mixer->CollectClipEventInfos(infos, 1.0f);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_FLOAT_EQ(infos[0].weight, 0.5f);
    EXPECT_FLOAT_EQ(infos[0].previousTime, 0.0f);
    EXPECT_FLOAT_EQ(infos[0].time, 1.0f);
    // Destroying the mixer takes the connected playable with it, so playable must not be used
    // after this.
    mixer->DestroyTree();

    m_Clip.ReleaseMuscleData();
    m_Entry.clip = &m_Clip;
    // Start and stop are both 0. Dividing a time by that length would give infinity or NaN, which
    // the finite check below rules out.
    m_Clip.m_MuscleClip =
        clip_builder::BuildAttributeClip(m_Clip.GetAllocator(), {{45, 0.0f, 1.0f, 0.0f}}, 0.0f, 0.0f);
    m_Clip.m_MuscleClipSize = 4096;
    AnimationClipPlayable* still = MakePlayable(0.5f);
    infos.clear();
    still->CollectClipEventInfos(infos, 1.0f);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_TRUE(std::isfinite(infos[0].time) && std::isfinite(infos[0].previousTime));
    still->DestroyTree();
}

// The clip table and the clip memories are made and given back whole.
TEST(ClipTable, TablesAndMemorySetsGiveBackEveryBlock)
{
    CountingAllocator allocator;
    // Asks for three entries, two masks and four parameter indices. Unset indices start at -1 and
    // unset pointers at null.
    ClipTable* table = AllocateClipTable(3, 2, 4, allocator);
    ASSERT_EQ(table->entryCount, 3u);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(table->parameterIndices[i], -1);
    EXPECT_EQ(table->masks[1], nullptr);
    EXPECT_EQ(table->entries[2].clip, nullptr);
    EXPECT_EQ(table->gravityWeightIndex, -1);
    EXPECT_EQ(table->rootMotionIndex, -1);
    // The layout, the mask and the float indices are allocated here but not freed here:
    // FreeClipTable has to release them for the final count to reach 0. They must therefore come
    // from the allocator that is passed to it.
    table->valueConstant = BuildValueConstant({kFloatType, kPositionType}, allocator);
    table->masks[0] = CreateValueArrayMask(*table->valueConstant, allocator);
    auto* floats = static_cast<int16_t*>(allocator.Allocate(2 * sizeof(int16_t), 2));
    table->entries[0].binding.floats = floats;

    AnimationClip withMuscle;
    // The muscle clip uses the clip's own allocator, so it is not part of the counted blocks. The
    // clips are locals that the table merely points to.
    withMuscle.m_MuscleClip = clip_builder::BuildAttributeClip(withMuscle.GetAllocator(),
                                                               {{42, 0, 1, 0}, {43, 0, 1, 0}}, 0.0f, 1.0f);
    withMuscle.m_MuscleClipSize = 4096;
    AnimationClip without;
    table->entries[0].clip = &withMuscle;
    // Differs on purpose from the clip's two curves, so that outputSize reveals its source: 5 from
    // the entry when carried is true, 2 from the clip otherwise.
    table->entries[0].curveCount = 5;
    table->entries[1].clip = &without;
    for (bool carried : {false, true})
    {
        ClipMemorySet* set = CreateClipMemorySet(*table, carried, allocator);
        ASSERT_EQ(set->count, 3u);
        // Memory is made just for an entry whose clip has a muscle clip. Entry 1 has a clip
        // without one and entry 2 has no clip; both keep a null slot, so memories stay aligned
        // with the entries.
        EXPECT_NE(set->memories[0], nullptr);
        EXPECT_EQ(set->memories[1], nullptr);
        EXPECT_EQ(set->memories[2], nullptr);
        EXPECT_EQ(set->outputSize, carried ? 5u : 2u);
        DestroyClipMemorySet(set, allocator);
    }
    FreeClipTable(table, allocator);
    EXPECT_EQ(allocator.LiveCount(), 0u);
}

// A humanoid clip evaluated additively is its pose less the reference pose:
// the goals are the identity and the root motion is reset, where the plain
// evaluation carries the clip's goal and motion.
TEST_F(ClipPlayableEvaluation, AnAdditiveHumanoidEvaluationLeavesGoalsAtIdentityAndNoRootMotion)
{
    m_Entry.clip = &m_Clip;
    m_Clip.m_MuscleClip = clip_builder::BuildAttributeClip(m_Clip.GetAllocator(),
                                                           {{0, 0.0f, 0.4f, 0.0f},
                                                            {6, 1.0f, 0.0f, 0.0f},
                                                            {13, 1.0f, 0.0f, 0.0f},
                                                            {14, 0.1f, 0.5f, 0.0f},
                                                            {15, -0.8f, 0.0f, 0.0f},
                                                            {20, 1.0f, 0.0f, 0.0f},
                                                            {27, 1.0f, 0.0f, 0.0f},
                                                            {42, 0.0f, 0.2f, 0.0f}},
                                                           0.0f, 1.0f);
    m_Clip.m_MuscleClipSize = 4096;
    m_Constant.humanoid = true;
    // The fixture's output is made with all three flags false. This test reads human poses and
    // motion, so it makes its own output and destroys it at the end.
    PlayableEvalOutput* output = CreatePlayableEvalOutput(*m_ValueConstant, false, true, false, m_Allocator);
    // Both passes write to the same output and the plain one runs first, so the additive pass has
    // to overwrite the goals and motion left behind by it.
    for (bool additive : {false, true})
    {
        SCOPED_TRACE(additive);
        m_Input.m_Additive = additive ? 1 : 0;
        AnimationClipPlayable* playable = MakePlayable(0.25f);
        // Moves the playable from 0.25 to 0.5, so time has passed in both passes. The plain one
        // must report a positive delta time, and the additive one must report 0 all the same.
        playable->SetTime(0.5f);
        ASSERT_TRUE(playable->IsBound());
        playable->Process(m_Constant, m_Input, *output);
        const math::xform& foot = output->humanPose->m_GoalArray[0].m_X;
        if (additive)
        {
            for (const HumanGoal& goal : output->humanPose->m_GoalArray)
            {
                EXPECT_EQ(goal.m_X.t, (math::float4{0.0f, 0.0f, 0.0f, 0.0f}));
                EXPECT_EQ(goal.m_X.q, (math::float4{0.0f, 0.0f, 0.0f, 1.0f}));
                EXPECT_EQ(goal.m_X.s, (math::float4{1.0f, 1.0f, 1.0f, 1.0f}));
            }
            EXPECT_EQ(output->motion->m_DeltaTime, 0.0f);
            EXPECT_EQ(output->motion->m_MotionX.t, (math::float4{0.0f, 0.0f, 0.0f, 0.0f}));
            EXPECT_EQ(output->motion->m_Velocity, (math::float4{0.0f, 0.0f, 0.0f, 0.0f}));
        }
        else
        {
            EXPECT_NE(foot.t, (math::float4{0.0f, 0.0f, 0.0f, 0.0f})) << "the clip moves the left foot";
            EXPECT_GT(output->motion->m_DeltaTime, 0.0f);
        }
        // Holds in both modes: the second human pose carries the same degree of freedom as the
        // first.
        EXPECT_EQ(output->secondHumanPose->m_DoFArray[0], output->humanPose->m_DoFArray[0]);
        playable->DestroyTree();
    }
    DestroyPlayableEvalOutput(output, m_Allocator);
}
} // namespace
