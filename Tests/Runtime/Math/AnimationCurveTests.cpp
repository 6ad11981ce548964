/*
 * Checks animation curves by comparing their evaluation with an independent Hermite formula
 * computed in double. EvaluateClamp and EvaluateWithWrap remember the last segment in separate
 * caches, so the tests sample forwards, backwards and at random to cover both cached and fresh
 * lookups. Further tests cover wrapping outside the key range, steps made by infinite slopes, and
 * key editing. The serialization tests write a curve to bytes and read it back in both byte
 * orders, directly and through a type tree, and check that old cache contents do not survive.
 */
#include "Runtime/Math/AnimationCurve.h"
#include "Tests/Runtime/Math/CurveTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{
// The cubic Hermite segment in its basis form, for a reference.
double Hermite(const Keyframe& l, const Keyframe& r, double t)
{
    // Slopes are per unit of time, so they are multiplied by the segment length dt, while u runs
    // from 0 to 1. For the first segment of kWave at t = 0.5 the sum is 0.125 * 2 + 0.5 * 1 +
    // 0.125 = 0.875.
    const double dt = r.time - l.time, u = (t - l.time) / dt;
    const double h00 = 2 * u * u * u - 3 * u * u + 1, h10 = u * u * u - 2 * u * u + u;
    const double h01 = -2 * u * u * u + 3 * u * u, h11 = u * u * u - u * u;
    return h00 * l.value + h10 * dt * l.outSlope + h01 * r.value + h11 * dt * r.inSlope;
}

// The reference value of a curve within its key range.
double Reference(const AnimationCurve& curve, double t)
{
    // Finds the last segment that starts at or before t. The bound keeps i + 1 a valid key, so the
    // time of the last key is answered by the last segment with u = 1. The curve needs at least
    // two keys.
    size_t i = 0;
    while (i + 2 < curve.GetKeyCount() && curve.GetKey(i + 1).time <= t)
        ++i;
    return Hermite(curve.GetKey(i), curve.GetKey(i + 1), t);
}

// Segments of length 1, 2 and 1 over the times 0 to 4, with the value 0 at both ends. Evaluation
// fills caches inside a curve, so tests evaluate copies and keep this one as the reference.
const AnimationCurve kWave =
    CurveOf({Key(0, 0, 0, 2), Key(1, 1, -1, -1), Key(3, -2, 0.5f, 0.5f), Key(4, 0, 3, 3)});

} // namespace

TEST(AnimationCurveEvaluate, MatchesTheHermiteSegmentsInsideTheRange)
{
    AnimationCurve curve = kWave;
    // The samples include inner keys and times just before them, where a cached segment must give
    // way to the next one.
    for (double t : {0.0, 0.25, 0.5, 0.999, 1.0, 1.7, 2.9, 3.0, 3.5, 3.99})
    {
        EXPECT_NEAR(curve.EvaluateClamp(float(t)), Reference(kWave, t), 1e-5) << t;
        EXPECT_NEAR(curve.EvaluateWithWrap(float(t)), Reference(kWave, t), 1e-5) << t;
    }
    EXPECT_FLOAT_EQ(curve.EvaluateClamp(4.0f), 0.0f);
    // Backwards through the keys as well, which walks the look-back.
    for (double t : {3.5, 2.0, 0.7, 0.1})
        EXPECT_NEAR(curve.EvaluateClamp(float(t)), Reference(kWave, t), 1e-5) << t;
}

TEST(AnimationCurveEvaluate, EmptyAndSingleKeyCurves)
{
    AnimationCurve empty;
    EXPECT_EQ(empty.EvaluateWithWrap(3.0f), 0.0f);
    // An empty curve has an inverted range, its start above its end, so no time lies inside it.
    EXPECT_EQ(empty.GetRange(), std::make_pair(kInfinity, -kInfinity));
    AnimationCurve one = CurveOf({Key(2, 7, 1, 1)});
    for (float t : {-100.0f, 2.0f, 2.5f, 1e6f})
    {
        EXPECT_EQ(one.EvaluateWithWrap(t), 7.0f);
        EXPECT_EQ(one.EvaluateClamp(t), 7.0f);
    }
    EXPECT_EQ(one.GetRange(), std::make_pair(2.0f, 2.0f));
}

TEST(AnimationCurveEvaluate, WrapModesOutsideTheRange)
{
    struct Case
    {
        int requestedPre, requestedPost;
        float time;
        double like; // the time inside [0, 4] that the value equals
    };
    // Requested 1 clamps, 2 repeats, 4 ping-pongs, 0 repeats without the cache.
    const Case cases[] = {
        {1, 1, 5.0f, 4.0},  {1, 1, -3.0f, 0.0}, {1, 2, 5.0f, 1.0},  {1, 2, 9.5f, 1.5},  {2, 1, -1.0f, 3.0},
        {1, 4, 5.0f, 3.0},  {1, 4, 9.0f, 1.0},  {4, 1, -1.0f, 1.0}, {4, 1, -5.0f, 3.0}, {1, 0, 5.5f, 1.5},
        {0, 1, -0.5f, 3.5}, {1, 2, 4.0f, 0.0},  {1, 4, 4.0f, 4.0},
    };
    // The range is 4 long. Repeating takes 9.5 to 9.5 - 8 = 1.5, and -0.5 to 3.5. Ping-pong runs
    // the second pass backwards, so 5 becomes 8 - 5 = 3, and -5 gives 3 as well. Exactly at 4,
    // repeating is already back at 0 while ping-pong is just turning.
    for (const Case& c : cases)
    {
        AnimationCurve curve = kWave;
        curve.SetPreInfinity(c.requestedPre);
        curve.SetPostInfinity(c.requestedPost);
        // A like of 4 means the last key, whose value is 0.
        EXPECT_NEAR(curve.EvaluateWithWrap(c.time), c.like >= 4.0 ? 0.0 : Reference(kWave, c.like), 1e-4)
            << c.requestedPre << " " << c.requestedPost << " at " << c.time;
    }
}

TEST(AnimationCurveEvaluate, PingPongAndRepeatOnShortCurves)
{
    AnimationCurve curve = CurveOf({Key(0, 0, 1, 1), Key(1, 1, 1, 1)});
    curve.SetPostInfinity(4);
    // The second pass mirrors the first, 2 - 1.25 = 0.75, and the third runs forwards again, 2.25
    // - 2 = 0.25.
    EXPECT_NEAR(curve.EvaluateWithWrap(1.25f), curve.EvaluateWithWrap(0.75f), 1e-6);
    EXPECT_NEAR(curve.EvaluateWithWrap(2.25f), curve.EvaluateWithWrap(0.25f), 1e-6);

    AnimationCurve repeat = CurveOf({Key(0, 0, 0, 0), Key(2, 4, 0, 0)});
    repeat.SetPostInfinity(2);
    // With a length of 2, time 5 lies in the third copy, at 5 - 4 = 1.
    EXPECT_NEAR(repeat.EvaluateWithWrap(5.0f), Hermite(repeat.GetKey(0), repeat.GetKey(1), 1.0), 1e-6);
    // The cache now covers the repeated copy of the segment around 5.
    EXPECT_LE(repeat.GetWrapCache().time, 5.1f);
    EXPECT_GT(repeat.GetWrapCache().timeEnd, 5.1f);
    // This time is answered from the cache checked above, which is kept in unwrapped time; the
    // expected value is that of 5.1 - 4 = 1.1.
    EXPECT_NEAR(repeat.EvaluateWithWrap(5.1f), Hermite(repeat.GetKey(0), repeat.GetKey(1), 1.1), 1e-5);
}

TEST(AnimationCurveEvaluate, ClampKeepsConstantCachesBeyondTheEnds)
{
    AnimationCurve curve = kWave;
    EXPECT_EQ(curve.EvaluateClamp(-5.0f), 0.0f);
    // Before the first key the cache reaches back 1000 from the requested time, -5 - 1000 = -1005,
    // and ends at the first key. The request for -900 falls inside and leaves it alone.
    EXPECT_EQ(curve.GetClampCache().time, -1005.0f);
    EXPECT_EQ(curve.GetClampCache().timeEnd, 0.0f);
    EXPECT_EQ(curve.EvaluateClamp(-900.0f), 0.0f);
    EXPECT_EQ(curve.GetClampCache().time, -1005.0f);
    // More than 1000 s before the cached start refills it.
    EXPECT_EQ(curve.EvaluateClamp(-2000.0f), 0.0f);
    EXPECT_EQ(curve.GetClampCache().time, -3000.0f);
    EXPECT_EQ(curve.EvaluateClamp(10.0f), 0.0f);
    // Past the last key the constant holds from that key onwards without end.
    EXPECT_EQ(curve.GetClampCache().time, 4.0f);
    EXPECT_EQ(curve.GetClampCache().timeEnd, kInfinity);
}

TEST(AnimationCurveEvaluate, InfiniteSlopesMakeSteps)
{
    // An infinite slope on either side of a segment holds the left value until the next key is
    // reached.
    AnimationCurve step = CurveOf({Key(0, 1, 0, kInfinity), Key(1, 5, 0, 0)});
    AnimationCurve steep = CurveOf({Key(0, 1, 0, -kInfinity), Key(1, 5, 0, 0)});
    AnimationCurve stepIn = CurveOf({Key(0, 1, 0, 0), Key(1, 5, kInfinity, 0)});
    for (float t : {0.0f, 0.5f, 0.999f})
    {
        EXPECT_EQ(step.EvaluateClamp(t), 1.0f) << t;
        EXPECT_EQ(stepIn.EvaluateWithWrap(t), 1.0f) << t;
    }
    EXPECT_EQ(step.EvaluateClamp(1.0f), 5.0f);
    // Only positive infinity makes a step; with a negative one the result is not the left key's
    // value.
    EXPECT_NE(steep.EvaluateClamp(0.5f), 1.0f);
    // Uncached evaluation (requested mode 0) steps as well.
    step.SetPostInfinity(0);
    // Time 1.5 repeats to 0.5, inside the step.
    EXPECT_EQ(step.EvaluateWithWrap(1.5f), 1.0f);

    // Vector curves step per component, quaternion curves as a whole.
    Vector3Curve vector;
    KeyframeTpl<Vector3f> a(0, Vector3f(0, 0, 0)), b(1, Vector3f(2, 2, 2));
    a.outSlope = Vector3f(kInfinity, 0, 0);
    vector.AddKey(a);
    vector.AddKey(b);
    const Vector3f v = vector.EvaluateClamp(0.5f);
    EXPECT_EQ(v.x, 0.0f);
    // The slopes of y are 0, so it passes halfway between 0 and 2.
    EXPECT_FLOAT_EQ(v.y, 1.0f);
    QuaternionCurve rotation;
    KeyframeTpl<Quaternionf> qa(0, Quaternionf(0, 0, 0, 1)), qb(1, Quaternionf(0, 1, 0, 0));
    // One infinite component is enough to hold the whole rotation, since its parts are not
    // independent.
    qa.outSlope = Quaternionf(0, 0, kInfinity, 0);
    rotation.AddKey(qa);
    rotation.AddKey(qb);
    EXPECT_EQ(rotation.EvaluateClamp(0.5f), Quaternionf(0, 0, 0, 1));
}

TEST(AnimationCurveEvaluate, CachedSamplesAgreeWithDirectEvaluation)
{
    std::mt19937 random(1234);
    // The smallest gap is above 0, so times keep rising; AddKey would reject a second key at the
    // same time.
    std::uniform_real_distribution<float> gap(1e-4f, 0.5f), value(-3.0f, 3.0f), slope(-4.0f, 4.0f);
    for (int round = 0; round < 20; ++round)
    {
        AnimationCurve curve;
        float time = value(random);
        for (int i = 0; i < 12; ++i, time += gap(random))
            curve.AddKey(Key(time, value(random), slope(random), slope(random)));
        const auto [first, last] = curve.GetRange();
        std::uniform_real_distribution<float> sample(first, last);
        // Samples come in random order, so a cache is sometimes hit and sometimes has to be
        // replaced by an earlier or later segment.
        for (int i = 0; i < 500; ++i)
        {
            const float t = sample(random);
            const double expected = Reference(curve, t);
            // The tolerance grows with the value, because float error is relative, but it never
            // falls below 1e-5.
            const double scale = std::max(1.0, std::fabs(expected));
            ASSERT_NEAR(curve.EvaluateClamp(t), expected, 1e-5 * scale) << "round " << round << " at " << t;
            ASSERT_NEAR(curve.EvaluateWithWrap(t), expected, 1e-5 * scale)
                << "round " << round << " at " << t;
        }
    }
}

TEST(AnimationCurveKeys, AddRemoveEraseAndScale)
{
    AnimationCurve curve = CurveOf({Key(0, 0), Key(2, 2)});
    // AddKey returns the index at which the key was sorted in. After the three calls the times are
    // -1, 0, 1, 2, 9.
    EXPECT_EQ(curve.AddKey(Key(1, 5)), 1);
    EXPECT_EQ(curve.AddKey(Key(-1, 5)), 0);
    EXPECT_EQ(curve.AddKey(Key(9, 5)), 4);
    curve.EvaluateClamp(1.5f);
    // A key at a taken time is refused with -1, and the existing value 2 stays.
    EXPECT_EQ(curve.AddKey(Key(2, 99)), -1);
    EXPECT_EQ(curve.GetKeyCount(), 5u);
    EXPECT_EQ(curve.GetKey(3).value, 2.0f);
    EXPECT_EQ(curve.GetClampCache().time, kInfinity); // invalidated all the same

    const float nan = std::numeric_limits<float>::quiet_NaN();
    AnimationCurve invalid =
        CurveOf({Key(0, 1), Key(1, nan), Key(2, 2, kInfinity, -kInfinity), Key(3, kInfinity)});
    // Appended directly to the key array, past AddKey, because a NaN time has no place in the sort
    // order.
    invalid.GetKeys().push_back(Key(nan, 0));
    invalid.RemoveInvalidKeys();
    ASSERT_EQ(invalid.GetKeyCount(), 2u);
    EXPECT_EQ(invalid.GetKey(0).time, 0.0f);
    EXPECT_EQ(invalid.GetKey(1).time, 2.0f); // infinite slopes are allowed

    // The end index is exclusive: the times 0 and 1 go, and -1, 2 and 9 stay.
    curve.EraseKeys(1, 3);
    ASSERT_EQ(curve.GetKeyCount(), 3u);
    EXPECT_EQ(curve.GetKey(1).time, 2.0f);

    AnimationCurve scaled = CurveOf({Key(1, 0, 2, 4), Key(3, 1, -6, 8)});
    // Doubling the times halves the slopes, -6 to -3 and 4 to 2, so the curve keeps its shape.
    scaled.ScaleKeyTimes(2.0f);
    EXPECT_EQ(scaled.GetKey(1).time, 6.0f);
    EXPECT_EQ(scaled.GetKey(1).inSlope, -3.0f);
    EXPECT_EQ(scaled.GetKey(0).outSlope, 2.0f);
}

TEST(AnimationCurveKeys, RequestedWrapModesMapToStoredOnes)
{
    // Stored 0 is ping-pong, 1 repeats, 2 clamps and 3 repeats without the cache. Unknown requests
    // such as 3, 5 and -1 fall back to clamping, which is also the default.
    const int expected[] = {3, 2, 1, 2, 0, 2, 2};
    const int requests[] = {0, 1, 2, 3, 4, 5, -1};
    for (int i = 0; i < 7; ++i)
    {
        AnimationCurve curve;
        EXPECT_EQ(curve.GetPreInfinity(), 2);
        curve.SetPreInfinity(requests[i]);
        curve.SetPostInfinity(requests[i]);
        EXPECT_EQ(curve.GetPreInfinity(), expected[i]) << requests[i];
        EXPECT_EQ(curve.GetPostInfinity(), expected[i]) << requests[i];
    }
}

TEST(AnimationCurveKeys, WrapCurveTimeMapsIntoTheRange)
{
    AnimationCurve curve = CurveOf({Key(1, 0), Key(3, 1)});
    curve.SetPreInfinity(4);
    curve.SetPostInfinity(2);
    EXPECT_FLOAT_EQ(WrapCurveTime(curve, 2.5f), 2.5f);
    EXPECT_FLOAT_EQ(WrapCurveTime(curve, 0.5f), 1.5f); // ping-pong
    // The time lies 3.5 before the start of a range of length 2. A full ping-pong cycle is 4,
    // which leaves 4 - 3.5 = 0.5 after the start, so 1.5.
    EXPECT_FLOAT_EQ(WrapCurveTime(curve, -2.5f), 1.5f);
    EXPECT_FLOAT_EQ(WrapCurveTime(curve, 4.5f), 2.5f); // repeat
    curve.SetPostInfinity(1);
    EXPECT_FLOAT_EQ(WrapCurveTime(curve, 4.5f), 3.0f); // clamp
    // Keys at one time leave nothing to wrap over.
    AnimationCurve flat = CurveOf({Key(1, 0)});
    flat.SetPostInfinity(2);
    EXPECT_EQ(WrapCurveTime(flat, 5.0f), 1.0f);
}

TEST(AnimationCurveSerialize, EveryPassCarriesTheKeysAndModes)
{
    AnimationCurve original = kWave;
    original.SetPreInfinity(4);
    original.SetPostInfinity(2);
    original.SetRotationOrder(3);
    dynamic_array<uint8_t> bytes = WriteToBytes(original);
    // A 4-byte key count, four keys of four floats each, and three 4-byte integers for the modes
    // and the rotation order: 80 bytes.
    ASSERT_EQ(bytes.size(), 4u + 4u * 16u + 12u);

    TypeTree tree;
    GenerateTypeTree(original, "AnimationCurve", tree, 0);
    TypeTreeIterator root = tree.Root();
    EXPECT_EQ(root.GetNode().m_Version, 2);
    TypeTreeIterator keys = root.FirstChild();
    EXPECT_STREQ(keys.Name(), "m_Curve");
    EXPECT_STREQ(keys.TypeName(), "vector");
    // The vector node holds an array node, whose first child is the size and whose second is the
    // element.
    TypeTreeIterator element = keys.FirstChild().FirstChild().NextSibling();
    EXPECT_STREQ(element.TypeName(), "Keyframe");
    EXPECT_STREQ(element.FirstChild().Name(), "time");
    EXPECT_STREQ(element.LastChild().Name(), "outSlope");
    TypeTreeIterator order = root.LastChild();
    EXPECT_STREQ(order.Name(), "m_RotationOrder");
    EXPECT_STREQ(order.TypeName(), "int");
    EXPECT_EQ(order.GetNode().m_MetaFlag & 1u, 1u);

    auto expectSame = [&original](AnimationCurve& copy)
    {
        ASSERT_EQ(copy.GetKeyCount(), original.GetKeyCount());
        for (size_t i = 0; i < copy.GetKeyCount(); ++i)
        {
            EXPECT_EQ(copy.GetKey(i).time, original.GetKey(i).time);
            EXPECT_EQ(copy.GetKey(i).outSlope, original.GetKey(i).outSlope);
        }
        // The getters return stored modes: requested 4 is stored as 0 and requested 2 as 1.
        EXPECT_EQ(copy.GetPreInfinity(), 0);
        EXPECT_EQ(copy.GetPostInfinity(), 1);
        EXPECT_EQ(copy.GetRotationOrder(), 3);
        // The caches were invalidated: the loaded keys answer, not the old ones.
        EXPECT_NEAR(copy.EvaluateClamp(0.5f), Reference(kWave, 0.5), 1e-5);
    };
    // Each copy first caches a value of other keys.
    auto stale = []()
    {
        // The constant 100 is far from any expected value, so an answer from a leftover cache
        // would show.
        AnimationCurve c = CurveOf({Key(0, 100), Key(1, 100)});
        c.EvaluateClamp(0.5f);
        return c;
    };
    AnimationCurve read = stale();
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(read, bytes));
    expectSame(read);
    AnimationCurve tolerant = stale();
    ASSERT_TRUE(ReadTolerantFromBytes(tolerant, "AnimationCurve", tree, bytes));
    expectSame(tolerant);
    dynamic_array<uint8_t> swappedBytes = bytes;
    // Reverses the bytes field by field as the type tree lays them out, which gives the input for
    // the two swapping readers.
    ReverseByTree(tree.Root(), swappedBytes, 0);
    AnimationCurve swapped = stale();
    ASSERT_TRUE(ReadFromBytes<SwappedBinaryStreamReader>(swapped, swappedBytes));
    expectSame(swapped);
    AnimationCurve tolerantSwapped = stale();
    ASSERT_TRUE(ReadTolerantFromBytes(tolerantSwapped, "AnimationCurve", tree, swappedBytes, kSwapEndianess));
    expectSame(tolerantSwapped);
}

TEST(AnimationCurveSerialize, AnImpossibleKeyCountLeavesNoKeys)
{
    AnimationCurve original = kWave;
    dynamic_array<uint8_t> bytes = WriteToBytes(original);
    const int32_t huge = 0x7FFFFFF0;
    // Overwrites the key count, the first four bytes, with one that needs far more data than the
    // buffer holds. The read must fail without leaving a partly filled curve.
    std::memcpy(bytes.data(), &huge, 4);
    AnimationCurve read;
    EXPECT_FALSE(ReadFromBytes<BinaryStreamReader>(read, bytes));
    EXPECT_EQ(read.GetKeyCount(), 0u);
    EXPECT_EQ(read.EvaluateWithWrap(1.0f), 0.0f);
}
