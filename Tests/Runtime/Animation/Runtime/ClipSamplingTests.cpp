/*
 * Samples small hand-made clips and compares the results with values worked out separately, for
 * streamed, dense and constant curves and for the mapping of curves onto a human pose. The
 * sampling tests build a ClipDescription into a clip, create a ClipMemory for a number of bound
 * curves, and pass that memory to the sampling calls. The memory carries the stream position and
 * the segments read so far from call to call, so the order of the sampled times matters. The pose
 * test skips sampling and hands plain value arrays to the conversion functions.
 */
#include "Runtime/Animation/Runtime/ClipSampling.h"

#include "Runtime/Animation/Runtime/ClipMuscleConstantValidation.h"
#include "Tests/Runtime/Animation/Runtime/ClipBuilder.h"
#include "Tests/Runtime/Animation/Runtime/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{

using namespace trovant;
using clip_builder::ClipDescription;
using clip_builder::Key;
using clip_builder::Stream;

// Two streamed curves: both keyed at 0, curve 0 again at 0.5, curve 1 again at 1.0.
ClipDescription TwoStreamedCurves()
{
    // A Key is the curve index followed by cubic coefficients from the highest power down, in time
    // since that key. Curve 0 reaches 3 + 0.25 - 0.5 + 0.125 = 2.875 just before 0.5 and then
    // jumps to 4, so a sample there shows which segment was used.
    Stream stream;
    stream.Frame(0.0f, {Key{0, 1.0f, -2.0f, 0.5f, 3.0f}, Key{1, 0.0f, 0.0f, 2.0f, -1.0f}})
        .Frame(0.5f, {Key{0, 0.0f, 1.0f, 0.0f, 4.0f}})
        .Frame(1.0f, {Key{1, 0.0f, 0.0f, -1.0f, 1.0f}})
        .Close();
    ClipDescription d;
    d.streamedCurves = 2;
    d.stream = stream.Words();
    return d;
}

// The same two curves written out as pieces.
float Expected(uint32_t curve, float t)
{
    if (curve == 0)
    {
        if (t < 0.0f)
            return 0.0f;
        // Strictly less, because a key applies from its own time on: at exactly 0.5 the expected
        // value is 4, not 2.875.
        if (t < 0.5f)
            return 3.0f + t * (0.5f + t * (-2.0f + t * 1.0f));
        // Time restarts at the segment's own key: t = 0.75 gives x = 0.25 and a value of 4.0625.
        const float x = t - 0.5f;
        return 4.0f + x * x;
    }
    if (t < 0.0f)
        return 0.0f;
    if (t < 1.0f)
        return -1.0f + 2.0f * t;
    return 1.0f - (t - 1.0f);
}

class ClipSampling : public AnimationRuntimeTest
{
protected:
    // Holds the clips, which the tests do not free one by one. Memories and outputs come from the
    // inherited allocator instead and are destroyed by hand.
    memory::ChainedAllocator clips;
};

TEST_F(ClipSampling, StreamedCurvesFollowTheirSegmentsForwardAndBack)
{
    ClipMuscleConstant* constant = clip_builder::Build(clips, TwoStreamedCurves());
    ASSERT_EQ(FindClipMuscleConstantFault(*constant), nullptr);
    const Clip& clip = *constant->m_Clip;
    ClipMemory* memory = CreateClipMemory(clip, 2, allocator);
    ClipOutput* output = CreateClipOutput(clip, allocator);
    ASSERT_NE(memory, nullptr);
    ASSERT_NE(output, nullptr);
    // The time before the first key has to come first: a curve keeps its last segment when time
    // goes back, so only a new memory reads 0 there. The list then runs forward past the last key
    // and jumps back and forth across the keys.
    const float times[] = {-0.5f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 7.0f, 0.6f, 0.1f, 1.2f, 0.4f};
    for (float t : times)
    {
        SCOPED_TRACE(t);
        SampleAllClipCurves(clip, t, *memory, *output);
        for (uint32_t curve = 0; curve < 2; ++curve)
        {
            EXPECT_NEAR(output->m_Values[curve], Expected(curve, t), 1e-5f);
            // Runs on the memory that the call above has just moved to t, so both ways of sampling
            // must agree on the same cached segments.
            EXPECT_NEAR(SampleClipCurve(clip, t, *memory, curve), Expected(curve, t), 1e-5f);
        }
    }
    DestroyClipOutput(output, allocator);
    DestroyClipMemory(memory, allocator);
}

// The stream position shows what was read: the same time again reads nothing, an earlier time rereads from
// the first frame, and a memory that went back agrees with a fresh one.
TEST_F(ClipSampling, TheCacheReadsEachFrameOnceAndRestartsWhenTimeGoesBack)
{
    ClipMuscleConstant* constant = clip_builder::Build(clips, TwoStreamedCurves());
    Clip& clip = *constant->m_Clip;
    ClipMemory* memory = CreateClipMemory(clip, 2, allocator);
    float values[2];
    SampleAllClipCurves(clip, 1.0f, *memory, values);
    const uint32_t position = memory->m_StreamPosition;
    // The position is in bytes. A frame takes two words of header and five for each key, so the
    // frames at 0, 0.5 and 1.0 make 26 words, or 104 bytes; the closing frame is not counted as
    // read.
    EXPECT_EQ(position, 4u * (2 + 10 + 2 + 5 + 2 + 5));
    // Spoil the frames already read: sampling the same time must not look at them again.
    std::vector<uint32_t> saved(clip.m_StreamedClip.data.Get(),
                                clip.m_StreamedClip.data.Get() + position / 4);
    // A word with all bits set is a NaN when read as a float, and a NaN equals nothing, so a
    // coefficient taken from these frames again would fail the comparisons below.
    std::memset(clip.m_StreamedClip.data.Get(), 0xFF, position);
    float again[2];
    SampleAllClipCurves(clip, 1.0f, *memory, again);
    EXPECT_EQ(memory->m_StreamPosition, position);
    EXPECT_EQ(again[0], values[0]);
    EXPECT_EQ(again[1], values[1]);
    // The frames must be whole again before time goes back, since the next sample reads them from
    // the start.
    std::memcpy(clip.m_StreamedClip.data.Get(), saved.data(), position);

    SampleAllClipCurves(clip, 0.5f, *memory, values);
    // Only the frames at 0 and 0.5 are read after the restart: 19 words, 76 bytes.
    EXPECT_EQ(memory->m_StreamPosition, 4u * (2 + 10 + 2 + 5));
    ClipMemory* fresh = CreateClipMemory(clip, 2, allocator);
    float first[2];
    SampleAllClipCurves(clip, 0.5f, *fresh, first);
    // Exact equality is meant: both memories evaluate the same coefficients at the same time.
    EXPECT_EQ(values[0], first[0]);
    EXPECT_EQ(values[1], first[1]);
    DestroyClipMemory(fresh, allocator);
    DestroyClipMemory(memory, allocator);
}

// A curve first keyed later reads 0 in a new memory; after going back it keeps the segment read before.
TEST_F(ClipSampling, ACurveKeyedLaterIsZeroUntilItsFirstKey)
{
    Stream stream;
    stream.Frame(0.0f, {Key{0, 0, 0, 0, 5.0f}}).Frame(1.0f, {Key{1, 0, 0, 0, 7.0f}}).Close();
    ClipDescription d;
    d.streamedCurves = 2;
    d.stream = stream.Words();
    const Clip& clip = *clip_builder::Build(clips, d)->m_Clip;
    ClipMemory* memory = CreateClipMemory(clip, 2, allocator);
    EXPECT_EQ(SampleClipCurve(clip, 0.5f, *memory, 1), 0.0f);
    EXPECT_EQ(SampleClipCurve(clip, 0.5f, *memory, 0), 5.0f);
    // Reads the frame at 1.0, which gives curve 1 its first segment.
    EXPECT_EQ(SampleClipCurve(clip, 2.0f, *memory, 1), 7.0f);
    // Going back rereads only the frame at 0, which has a key for curve 0 alone. Nothing
    // overwrites the segment of curve 1, so it still gives 7 where the new memory gave 0.
    EXPECT_EQ(SampleClipCurve(clip, 0.5f, *memory, 1), 7.0f);
    DestroyClipMemory(memory, allocator);
}

// A stream that lacks its closing frame, or whose last frame is cut short, stops at the end of its data.
TEST_F(ClipSampling, AStreamWithoutItsClosingFrameStopsAtItsEnd)
{
    Stream stream;
    stream.Frame(0.0f, {Key{0, 0, 0, 1.0f, 0}}).Frame(1.0f, {Key{0, 0, 0, 0, 9.0f}, Key{0, 0, 0, 0, 8.0f}});
    ClipDescription d;
    d.streamedCurves = 1;
    d.stream = stream.Words();
    // The frames take 7 and 12 words. Dropping 3 leaves the first key of the second frame whole
    // and its second key with 2 of 5 words.
    d.stream.resize(d.stream.size() - 3);
    const Clip& clip = *clip_builder::Build(clips, d)->m_Clip;
    ClipMemory* memory = CreateClipMemory(clip, 1, allocator);
    // The slope of 1 from the first frame still applies, giving 5 at time 5. The 9 of the complete
    // key is not used either: a frame counts as a whole or not at all.
    EXPECT_FLOAT_EQ(SampleClipCurve(clip, 5.0f, *memory, 0), 5.0f);
    EXPECT_EQ(memory->m_StreamPosition, 4u * 7);
    DestroyClipMemory(memory, allocator);
}

TEST_F(ClipSampling, DenseCurvesInterpolateTheirRowsAndHoldTheEnds)
{
    ClipDescription d;
    d.frameCount = 10;
    d.denseCurves = 2;
    d.sampleRate = 30.0f;
    // Samples are stored row by row, with one value per curve in each row. The last row is 9,
    // reached at 9 / 30 = 0.3 seconds.
    for (int row = 0; row < 10; ++row)
    {
        d.samples.push_back(float(row * row));
        d.samples.push_back(-2.0f * float(row));
    }
    const Clip& clip = *clip_builder::Build(clips, d)->m_Clip;
    ClipMemory* memory = CreateClipMemory(clip, 2, allocator);
    // The row position is time times 30. For 0.05 that is 1.5, so the first curve gives (1 + 4) /
    // 2 = 2.5; for -0.01 it is -0.3, which continues the line through rows 0 and 1. The two huge
    // times give positions no 32-bit row index can hold, so the ends must be settled before any
    // conversion to an integer.
    const struct
    {
        float time;
        float first, second;
    } cases[] = {
        {1.0f, 81.0f, -18.0f},                 // past the last row
        {0.3f, 81.0f, -18.0f},                 // exactly the last row
        {-0.01f, -0.3f * 1.0f, -0.3f * -2.0f}, // before the first: rows 0 and 1 extrapolated
        {-1.0f, 0.0f, 0.0f},                   // a whole frame and more before: row 0
        {0.05f, 2.5f, -3.0f},                  // halfway between rows 1 and 2
        {1e30f, 81.0f, -18.0f},
        {-1e30f, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.time);
        float values[2];
        SampleAllClipCurves(clip, c.time, *memory, values);
        EXPECT_NEAR(values[0], c.first, 1e-4f);
        EXPECT_NEAR(values[1], c.second, 1e-4f);
        EXPECT_EQ(SampleClipCurve(clip, c.time, *memory, 1), values[1]);
    }
    DestroyClipMemory(memory, allocator);
}

// The binding decides how many constants are copied; one of fewer curves than the streamed and dense ones
// copies none instead of wrapping round, and one of more than the clip holds copies only those.
TEST_F(ClipSampling, TheBoundCurveCountDecidesTheConstantsCopied)
{
    Stream stream;
    stream.Frame(0.0f, {Key{0, 0, 0, 0, 1.0f}}).Close();
    // Curve indices run through the streamed curve (0), the dense one (1) and then the constants
    // (2 to 4).
    ClipDescription d = {};
    d.streamedCurves = 1;
    d.stream = stream.Words();
    d.frameCount = 1;
    d.denseCurves = 1;
    d.sampleRate = 30.0f;
    d.samples = {2.0f};
    d.constants = {10.0f, 20.0f, 30.0f};
    const Clip& clip = *clip_builder::Build(clips, d)->m_Clip;
    // Copied is the bound count less the two streamed and dense curves, at least 0 and at most 3.
    // For a bound of 1 a plain unsigned subtraction would wrap to a huge count.
    const struct
    {
        uint32_t bound;
        uint32_t copied;
    } cases[] = {{5, 3}, {4, 2}, {2, 0}, {1, 0}, {0, 0}, {1000, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bound);
        ClipMemory* memory = CreateClipMemory(clip, c.bound, allocator);
        EXPECT_EQ(memory->m_ConstantCount, c.copied);
        // Slots start at -1, a value no curve has, so a slot that was not written can be told
        // apart. The sixth lies past the clip's five curves and must stay untouched.
        std::vector<float> values(6, -1.0f);
        SampleAllClipCurves(clip, 0.5f, *memory, values.data());
        // The streamed and dense values are written even for a bound count of 0, so a caller's
        // buffer needs room for them whatever the binding says.
        EXPECT_EQ(values[0], 1.0f);
        EXPECT_EQ(values[1], 2.0f);
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(values[2 + i], i < c.copied ? 10.0f * float(i + 1) : -1.0f) << i;
        // Sampling one curve goes by the clip and not by the binding: index 4 finds the third
        // constant even when none were copied, and index 5, past the last curve, gives 0.
        EXPECT_EQ(SampleClipCurve(clip, 0.5f, *memory, 4), 30.0f);
        EXPECT_EQ(SampleClipCurve(clip, 0.5f, *memory, 5), 0.0f);
        DestroyClipMemory(memory, allocator);
    }
}

TEST_F(ClipSampling, RecordsAreMadeAtTheirAlignmentsAndNullIsNotDestroyed)
{
    ClipDescription d = TwoStreamedCurves();
    d.constants = {1.0f};
    const Clip& clip = *clip_builder::Build(clips, d)->m_Clip;
    ClipMemory* memory = CreateClipMemory(clip, 3, allocator);
    ClipOutput* output = CreateClipOutput(clip, allocator);
    EXPECT_EQ(allocator.AlignmentOf(memory), 8u);
    EXPECT_EQ(allocator.AlignmentOf(memory->m_Cache.Get()), 4u);
    EXPECT_EQ(allocator.AlignmentOf(output), 8u);
    EXPECT_EQ(allocator.AlignmentOf(output->m_Values.Get()), 4u);
    // Minus infinity lies before any finite time, so a first sample never counts as going back.
    EXPECT_EQ(memory->m_LastTime, -INFINITY);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(output->m_Values[i], 0.0f);
    DestroyClipOutput(output, allocator);
    DestroyClipMemory(memory, allocator);
    DestroyClipOutput(nullptr, allocator);
    DestroyClipMemory(nullptr, allocator);

    // A clip without curves still gets an output record, only without a value array, and that
    // record is destroyed in the usual way.
    const Clip empty;
    ClipOutput* none = CreateClipOutput(empty, allocator);
    EXPECT_TRUE(none->m_Values.IsNull());
    DestroyClipOutput(none, allocator);
}

// Each attribute group lands where the pose keeps it; missing attributes give 0 and a missing w gives 1.
TEST_F(ClipSampling, HumanPoseTakesEachAttributeFromItsCurve)
{
    ClipMuscleConstant* constant = CreateClipMuscleConstant(clips);
    std::vector<float> values(160);
    // Each value is different and none is 0, so a value taken from the wrong curve cannot pass for
    // the right one or for a missing one.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = 0.001f * float(i + 1);
    // The pairs sit at the edges of the attribute groups. A goal takes 7 attributes from 14 on, so
    // goal 3's t.y is 14 + 21 + 1 = 36; a hand takes 20 from 94 on, so the right hand's last is
    // 133. Attribute 10 uses curve 0, which must count as bound.
    const struct
    {
        int attribute;
        int32_t curve;
    } bound[] = {{7, 3},   {9, 4},   {10, 0},   {14, 20},  {36, 21}, {42, 30},
                 {93, 31}, {94, 40}, {133, 41}, {134, 50}, {154, 51}};
    for (const auto& b : bound)
        constant->m_IndexArray[b.attribute] = b.curve;
    HumanPose pose;
    // Set beforehand to tell fields apart: the look-at and goal weights must survive the
    // conversion, while the root scale must be put back to 1.
    pose.m_LookAtWeight.x = 0.5f;
    pose.m_GoalArray[0].m_WeightT = 0.75f;
    pose.m_RootX.s.x = 3.0f;
    HumanPoseFromClipValues(*constant, values.data(), pose);
    EXPECT_FLOAT_EQ(pose.m_RootX.t.x, values[3]);
    EXPECT_EQ(pose.m_RootX.t.y, 0.0f);
    EXPECT_FLOAT_EQ(pose.m_RootX.t.z, values[4]);
    EXPECT_EQ(pose.m_RootX.t.w, 0.0f);
    // (values[0], 0, 0, 1) normalised
    const float n = std::sqrt(values[0] * values[0] + 1.0f);
    EXPECT_NEAR(pose.m_RootX.q.x, values[0] / n, 1e-6f);
    EXPECT_NEAR(pose.m_RootX.q.w, 1.0f / n, 1e-6f);
    EXPECT_EQ(pose.m_RootX.s.x, 1.0f);
    EXPECT_FLOAT_EQ(pose.m_GoalArray[0].m_X.t.x, values[20]);
    EXPECT_FLOAT_EQ(pose.m_GoalArray[3].m_X.t.y, values[21]);
    EXPECT_FLOAT_EQ(pose.m_GoalArray[2].m_X.q.w, 1.0f);
    EXPECT_EQ(pose.m_GoalArray[0].m_WeightT, 0.75f);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[0], values[30]);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[51], values[31]);
    EXPECT_EQ(pose.m_DoFArray[1], 0.0f);
    EXPECT_FLOAT_EQ(pose.m_LeftHandPose.m_DoFArray[0], values[40]);
    EXPECT_FLOAT_EQ(pose.m_RightHandPose.m_DoFArray[19], values[41]);
    EXPECT_FLOAT_EQ(pose.m_TDoFArray[0].x, values[50]);
    EXPECT_FLOAT_EQ(pose.m_TDoFArray[6].z, values[51]);
    EXPECT_EQ(pose.m_TDoFArray[6].w, 0.0f);
    EXPECT_EQ(pose.m_LookAtWeight.x, 0.5f);

    // Start values come from the deltas; an index past them reads 0.
    ValueDelta deltas[4] = {{0.25f, 9.0f}, {0, 0}, {0, 0}, {1.5f, 9.0f}};
    constant->m_ValueArrayDelta.Set(deltas);
    constant->m_ValueArrayDeltaCount = 4;
    HumanPose start;
    HumanPoseFromClipStartValues(*constant, start);
    EXPECT_EQ(start.m_RootX.t.x, 1.5f);
    EXPECT_NEAR(start.m_RootX.q.x, 0.25f / std::sqrt(1.0625f), 1e-6f);
    EXPECT_EQ(start.m_GoalArray[0].m_X.t.x, 0.0f);
    // The deltas are a local array, while the constant belongs to the fixture's allocator and
    // outlives it, so the pointer is cleared before the array goes.
    constant->m_ValueArrayDelta.Set(nullptr);
    constant->m_ValueArrayDeltaCount = 0;

    // A clip with no humanoid curves gives the identity root.
    ClipMuscleConstant* generic = CreateClipMuscleConstant(clips);
    HumanPose identity;
    // A value left over from an earlier pose must be overwritten, not kept.
    identity.m_RootX.t.x = 5.0f;
    HumanPoseFromClipValues(*generic, values.data(), identity);
    EXPECT_EQ(identity.m_RootX.t.x, 0.0f);
    EXPECT_FLOAT_EQ(identity.m_RootX.q.w, 1.0f);
}

} // namespace
