/*
 * Checks the operations that edit curve keys: interpolating a key, finding the nearest key or
 * segment, copying a time range, smoothing slopes, closing a loop and keeping rotations
 * continuous. Expected values come from a separate Hermite evaluation in double precision, or are
 * worked out by hand in the expressions. Refused or repeated calls are checked for leaving the
 * curve as it was. The float cases are followed by quaternion and vector ones, because the same
 * operations also have to work on keys with several components.
 */
#include "Runtime/Math/CurveKeyEditing.h"
#include "Tests/Runtime/Math/CurveTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Value and derivative of the Hermite segment, from the basis functions and their derivatives.
double SegmentValue(const Keyframe& l, const Keyframe& r, double t)
{
    // Slopes are per unit of time while u runs from 0 to 1, so each slope is scaled by dt. The
    // keys need different times, or this divides by zero.
    const double dt = r.time - l.time, u = (t - l.time) / dt;
    return (2 * u * u * u - 3 * u * u + 1) * l.value + (u * u * u - 2 * u * u + u) * dt * l.outSlope +
           (-2 * u * u * u + 3 * u * u) * r.value + (u * u * u - u * u) * dt * r.inSlope;
}
double SegmentSlope(const Keyframe& l, const Keyframe& r, double t)
{
    const double dt = r.time - l.time, u = (t - l.time) / dt;
    // The bracket is the derivative by u; dividing by dt turns it into a slope over time. At u = 0
    // only dt * l.outSlope is left, which gives back l.outSlope.
    return ((6 * u * u - 6 * u) * l.value + (3 * u * u - 4 * u + 1) * dt * l.outSlope +
            (-6 * u * u + 6 * u) * r.value + (3 * u * u - 2 * u) * dt * r.inSlope) /
           dt;
}

// Shared by the lookup and copy tests: keys at times 0, 1 and 2 with values 0, 2 and -1, each with
// equal slopes on both sides.
const AnimationCurve kThree = CurveOf({Key(0, 0, 1, 1), Key(1, 2, 0.5f, 0.5f), Key(2, -1, -2, -2)});

} // namespace

TEST(CurveKeyEditing, InterpolatedKeysSitOnTheSegment)
{
    const Keyframe l = Key(1, 2, 0, 3), r = Key(3, -1, -0.5f, 0);
    for (float x : {1.0f, 1.5f, 2.2f, 3.0f})
    {
        const Keyframe k = InterpolateKey(l, r, x);
        EXPECT_EQ(k.time, x);
        EXPECT_NEAR(k.value, SegmentValue(l, r, x), 1e-5) << x;
        EXPECT_NEAR(k.inSlope, SegmentSlope(l, r, x), 1e-4) << x;
        EXPECT_EQ(k.inSlope, k.outSlope);
    }
    // Outside the segment: the nearer end's value with flat slopes.
    EXPECT_EQ(InterpolateKey(l, r, 0.0f).value, 2.0f);
    EXPECT_EQ(InterpolateKey(l, r, 0.0f).outSlope, 0.0f);
    EXPECT_EQ(InterpolateKey(l, r, 4.0f).value, -1.0f);
    // Keys 1e-7 apart: no usable derivative.
    EXPECT_EQ(InterpolateKey(Key(1, 0), Key(1.0000001f, 1), 1.00000005f).inSlope, 5729578.0f);
    // Keys at one time: the left key, with that slope.
    const Keyframe same = InterpolateKey(Key(1, 4), Key(1, 9), 1.0f);
    EXPECT_EQ(same.value, 4.0f);
    EXPECT_EQ(same.inSlope, 5729578.0f);
    // A step holds the left value with an infinite slope.
    const Keyframe step = InterpolateKey(Key(0, 1, 0, kInfinity), Key(1, 5), 0.5f);
    EXPECT_EQ(step.value, 1.0f);
    EXPECT_EQ(step.inSlope, kInfinity);

    KeyframeTpl<Quaternionf> qa(0, Quaternionf(0, 0, 0, 1)), qb(1, Quaternionf(0, 1, 0, 0));
    // Only y is made a step, so only y's slope may come out infinite; the check on w guards
    // against spreading it to the other components.
    qa.outSlope = Quaternionf(0, kInfinity, 0, 0);
    const KeyframeTpl<Quaternionf> q = InterpolateKey(qa, qb, 0.5f);
    EXPECT_EQ(q.value, qa.value);
    EXPECT_EQ(q.inSlope.y, kInfinity);
    EXPECT_NE(q.inSlope.w, kInfinity);
}

TEST(CurveKeyEditing, NearestAndInnerSegmentLookups)
{
    struct Case
    {
        float time;
        int nearest, inner;
    };
    // Halfway between two keys the earlier one wins, so 0.5 gives key 0. An inner segment includes
    // its right end but not the curve's outer keys: time 1 belongs to segment 0, while 0 and 2,
    // like times beyond them, give -1.
    const Case cases[] = {{-1, 0, -1}, {0, 0, -1},   {0.4f, 0, 0}, {0.5f, 0, 0}, {0.6f, 1, 0},
                          {1, 1, 0},   {1.2f, 1, 1}, {2, 2, -1},   {5, 2, -1}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(FindNearestKeyIndex(kThree, c.time), c.nearest) << c.time;
        EXPECT_EQ(FindInnerSegmentIndex(kThree, c.time), c.inner) << c.time;
    }
    EXPECT_EQ(FindNearestKeyIndex(AnimationCurve(), 1.0f), -1);
}

TEST(CurveKeyEditing, CopyRangeCutsWithExactBoundaryKeys)
{
    AnimationCurve cut;
    // Neither end falls on a key, so keys are interpolated at 0.5 and 1.5 around the existing one
    // at 1. Times then move back by 0.5, giving 0, 0.5 and 1.
    ASSERT_TRUE(CopyCurveRange(kThree, cut, 0.5f, 1.5f));
    ASSERT_EQ(cut.GetKeyCount(), 3u);
    const float times[] = {0.0f, 0.5f, 1.0f};
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(cut.GetKey(i).time, times[i]);
    EXPECT_NEAR(cut.GetKey(0).value, SegmentValue(kThree.GetKey(0), kThree.GetKey(1), 0.5), 1e-5);
    EXPECT_NEAR(cut.GetKey(0).outSlope, SegmentSlope(kThree.GetKey(0), kThree.GetKey(1), 0.5), 1e-4);
    EXPECT_NEAR(cut.GetKey(2).value, SegmentValue(kThree.GetKey(1), kThree.GetKey(2), 1.5), 1e-5);
    EXPECT_EQ(cut.GetKey(1).value, 2.0f);
    // The cut curve has the source's shape, shifted.
    for (float t : {0.1f, 0.7f})
        EXPECT_NEAR(cut.EvaluateClamp(t), AnimationCurve(kThree).EvaluateClamp(t + 0.5f), 1e-4) << t;

    // Ends within 0.001 of keys copy the keys themselves.
    AnimationCurve exact;
    ASSERT_TRUE(CopyCurveRange(kThree, exact, 0.0005f, 1.9995f));
    ASSERT_EQ(exact.GetKeyCount(), 3u);
    EXPECT_EQ(exact.GetKey(0).value, 0.0f);
    EXPECT_EQ(exact.GetKey(0).outSlope, 1.0f);
    EXPECT_EQ(exact.GetKey(2).inSlope, -2.0f);
    // The last key lands at 1.9995, not at 1.999, the length of the requested range.
    EXPECT_FLOAT_EQ(exact.GetKey(2).time, 1.9995f);
}

TEST(CurveKeyEditing, CopyRangeRefusesEmptyOrCollapsedRanges)
{
    // Filled beforehand so that the checks at the end can tell a refused copy leaves the
    // destination's keys alone.
    AnimationCurve destination = CurveOf({Key(0, 7), Key(1, 8)});
    EXPECT_FALSE(CopyCurveRange(AnimationCurve(), destination, 0.0f, 1.0f));
    EXPECT_FALSE(CopyCurveRange(kThree, destination, 3.0f, 5.0f)); // both clamp to 2
    EXPECT_FALSE(CopyCurveRange(kThree, destination, 1.0f, 1.0005f));
    ASSERT_EQ(destination.GetKeyCount(), 2u);
    EXPECT_EQ(destination.GetKey(0).value, 7.0f);
}

TEST(CurveKeyEditing, SplineSlopesAndLoopKeys)
{
    AnimationCurve curve = CurveOf({Key(0, 0), Key(1, 2), Key(3, 0)});
    struct Case
    {
        float bias, slope; // towards the previous key 2, the next -1
    };
    // Bias 1 uses only the slope from the previous key, (2 - 0) / 1 = 2, and bias -1 only the one
    // to the next, (0 - 2) / 2 = -1. Bias 0 averages them to 0.5.
    for (const Case& c : {Case{1.0f, 2.0f}, Case{-1.0f, -1.0f}, Case{0.0f, 0.5f}})
    {
        EXPECT_FLOAT_EQ(RecalculateSplineSlope(curve, 1, c.bias), c.slope) << c.bias;
        EXPECT_FLOAT_EQ(curve.GetKey(1).inSlope, c.slope);
        EXPECT_FLOAT_EQ(curve.GetKey(1).outSlope, c.slope);
    }
    // The first key looks back to the one before the last, as if looping.
    EXPECT_FLOAT_EQ(RecalculateSplineSlope(curve, 0, 0.0f), 0.5f * ((0 - 2) / (0 - 1.0f)) + 0.5f * 2.0f);
    AnimationCurve single = CurveOf({Key(0, 3, 1, 1)});
    // A lone key has no neighbour to take a slope from: the result is 0 and the key keeps its own
    // slopes.
    EXPECT_EQ(RecalculateSplineSlope(single, 0, 0.0f), 0.0f);
    EXPECT_EQ(single.GetKey(0).inSlope, 1.0f);

    AnimationCurve loop = CurveOf({Key(0, 1, 0, 4), Key(1, 3)});
    // Appends a key with the first key's value and smooths both ends. The first key's slope
    // changes from 4 to 2, and the new key gets 0.5 * -2 + 0.5 * -2 = -2.
    AddLoopKey(loop, 2.0f);
    ASSERT_EQ(loop.GetKeyCount(), 3u);
    EXPECT_EQ(loop.GetKey(2).time, 2.0f);
    EXPECT_EQ(loop.GetKey(2).value, 1.0f);
    // First: previous is key 1 (count - 2), next key 1: slopes 2 and 2; last: previous key 1, next key 1.
    EXPECT_FLOAT_EQ(loop.GetKey(0).outSlope, 0.5f * (1 - 3) / (0 - 1.0f) + 0.5f * (3 - 1) / 1.0f);
    EXPECT_FLOAT_EQ(loop.GetKey(2).inSlope, 0.5f * (1 - 3) / 1.0f + 0.5f * (3 - 1) / (1 - 2.0f));
    // The curve already has a key at time 2, so repeating the call adds none.
    AddLoopKey(loop, 2.0f);
    EXPECT_EQ(loop.GetKeyCount(), 3u);
    AnimationCurve empty;
    AddLoopKey(empty, 1.0f);
    EXPECT_EQ(empty.GetKeyCount(), 0u);
}

TEST(CurveKeyEditing, LastRotationKeyStaysOnTheHemisphere)
{
    QuaternionCurve curve;
    curve.AddKey(KeyframeTpl<Quaternionf>(0, Quaternionf(0, 0, 0, 1)));
    curve.AddKey(KeyframeTpl<Quaternionf>(1, Quaternionf(0, 0.6f, 0, 0.8f)));
    curve.AddKey(KeyframeTpl<Quaternionf>(2, Quaternionf(0, -0.8f, 0, -0.6f)));
    // The dot product of the last two keys is 0.6 * -0.8 + 0.8 * -0.6 = -0.96. Being negative, it
    // makes the last key flip sign, which keeps the same rotation but lets interpolation take the
    // short way.
    EnsureLastKeyContinuity(curve);
    EXPECT_EQ(curve.GetKey(2).value, Quaternionf(0, 0.8f, 0, 0.6f));
    // Its slope is then the smooth one towards its neighbours (the next, looping, being key 1).
    EXPECT_FLOAT_EQ(curve.GetKey(2).inSlope.y, 0.5f * (0.8f - 0.6f) / 1.0f + 0.5f * (0.6f - 0.8f) / -1.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(2).outSlope.w, 0.5f * (0.6f - 0.8f) / 1.0f + 0.5f * (0.8f - 0.6f) / -1.0f);

    QuaternionCurve same;
    same.AddKey(KeyframeTpl<Quaternionf>(0, Quaternionf(0, 0, 0, 1)));
    same.AddKey(KeyframeTpl<Quaternionf>(1, Quaternionf(0, 0.6f, 0, 0.8f)));
    // Here the dot product is 0.8, so the key has to stay unflipped.
    EnsureLastKeyContinuity(same);
    EXPECT_EQ(same.GetKey(1).value, Quaternionf(0, 0.6f, 0, 0.8f));
}

TEST(CurveKeyEditing, VectorCurvesWorkPerComponent)
{
    Vector3Curve curve;
    KeyframeTpl<Vector3f> a(0, Vector3f(0, 1, 2)), b(2, Vector3f(2, 1, 0));
    curve.AddKey(a);
    curve.AddKey(b);
    Vector3Curve cut;
    // The end falls on the last key, so only the start is interpolated. At a quarter of the
    // segment with flat slopes, x has gone 0.15625 of the way from 0 to 2, which is 0.3125.
    ASSERT_TRUE(CopyCurveRange(curve, cut, 0.5f, 2.0f));
    ASSERT_EQ(cut.GetKeyCount(), 2u);
    EXPECT_EQ(cut.GetKey(0).time, 0.0f);
    const Vector3f v = cut.GetKey(0).value;
    EXPECT_NEAR(v.x, SegmentValue(Key(0, 0), Key(2, 2), 0.5), 1e-5);
    EXPECT_NEAR(v.y, 1.0f, 1e-6);
    EXPECT_NEAR(v.z, SegmentValue(Key(0, 2), Key(2, 0), 0.5), 1e-5);
    EXPECT_EQ(cut.GetKey(1).value, Vector3f(2, 1, 0));
}
