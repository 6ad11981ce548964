/*
 * Checks the copying of a time range from one animation clip into another. A shared helper fills a
 * source clip whose curves have values that are easy to predict at any time, and the tests copy a
 * range and compare keys, times and wrap modes with those predictions. One test cuts between
 * existing keys, and the other asks for an extra closing key that makes the segment loop.
 */
#include "Runtime/Animation/AnimationClipSegment.h"

#include "Runtime/Animation/AnimationClip.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Position y = time at keys every 0.1 s from 0 to 1, a float curve of one script field, and a rotation
// curve turning about y.
void FillSource(AnimationClip& clip)
{
    clip.m_SampleRate = 30.0f;
    ClipVector3Curve position;
    position.path = String("Body");
    ClipFloatCurve weight;
    weight.path = String("Body");
    weight.attribute = String("m_Weight");
    weight.classID = 114;
    weight.script = PPtr<MonoScript>(42);
    for (int k = 0; k <= 10; ++k)
    {
        const float time = 0.1f * float(k);
        KeyframeTpl<Vector3f> key(time, Vector3f(0.0f, time, 0.0f));
        // The slope matches the line y = time, so interpolating between two keys gives the time
        // itself and a cut at any point has a known value.
        key.inSlope = key.outSlope = Vector3f(0.0f, 1.0f, 0.0f);
        position.curve.GetKeys().push_back(key);
        Keyframe scalar(time, 2.0f * time);
        scalar.inSlope = scalar.outSlope = 2.0f;
        weight.curve.GetKeys().push_back(scalar);
    }
    // These modes differ from clamp, so the tests can tell that a segment does not inherit them.
    position.curve.SetStoredInfinity(kCurveWrapRepeat, kCurveWrapPingPong);
    clip.m_PositionCurves.push_back(position);
    clip.m_FloatCurves.push_back(weight);
    ClipRotationCurve rotation;
    rotation.path = String("Body/Head");
    for (int k = 0; k <= 2; ++k)
    {
        // A quaternion holds half the angle, so the keys turn by 0, 2.8 and 5.6 radians. The last
        // has w = cos 2.8, about -0.94, which puts it on the opposite hemisphere from the first
        // key's w of 1.
        const float half = 1.4f * float(k); // the last key's turn lies past a half turn from the first
        rotation.curve.GetKeys().push_back(KeyframeTpl<Quaternionf>(
            0.5f * float(k), Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half))));
    }
    clip.m_RotationCurves.push_back(rotation);
    // Keys at 5 and 6 s lie outside both copied ranges.
    ClipVector3Curve late;
    late.path = String("Late");
    late.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(5.0f, Vector3f(1.0f, 1.0f, 1.0f)));
    late.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(6.0f, Vector3f(2.0f, 2.0f, 2.0f)));
    clip.m_ScaleCurves.push_back(late);
}

TEST(AnimationClipSegment, FramesTenToTwentyCopyTheirKeysShiftedToZeroInEitherOrder)
{
    AnimationClip source;
    FillSource(source);
    // The second pair swaps the ends, and the same expectations must hold for it.
    for (const auto& [a, b] :
         {std::pair{10.0f / 30.0f, 20.0f / 30.0f}, std::pair{20.0f / 30.0f, 10.0f / 30.0f}})
    {
        AnimationClip segment;
        CopyClipSegment(source, segment, false, a, b);
        ASSERT_EQ(segment.m_PositionCurves.size(), 1u);
        EXPECT_TRUE(segment.m_ScaleCurves.empty()) << "a curve with no keys in the range adds none";
        const Vector3Curve& curve = segment.m_PositionCurves[0].curve;
        EXPECT_STREQ(segment.m_PositionCurves[0].path.c_str(), "Body");
        ASSERT_GE(curve.GetKeyCount(), 2u);
        EXPECT_NEAR(curve.GetKey(0).time, 0.0f, 1e-6f);
        // Times shift to zero but values do not: the segment starts with the source's value at 1/3
        // s. No source key lies there, as the neighbours are at 0.3 and 0.4 s, so the end keys
        // have to be sampled.
        EXPECT_NEAR(curve.GetKey(0).value.y, 1.0f / 3.0f, 1e-5f);
        EXPECT_NEAR(curve.GetKey(curve.GetKeyCount() - 1).time, 1.0f / 3.0f, 1e-5f);
        EXPECT_NEAR(curve.GetKey(curve.GetKeyCount() - 1).value.y, 2.0f / 3.0f, 1e-5f);
        EXPECT_EQ(curve.GetPreInfinity(), kCurveWrapClamp);
        EXPECT_EQ(curve.GetPostInfinity(), kCurveWrapClamp);
        ASSERT_EQ(segment.m_FloatCurves.size(), 1u);
        EXPECT_STREQ(segment.m_FloatCurves[0].attribute.c_str(), "m_Weight");
        EXPECT_EQ(segment.m_FloatCurves[0].classID, 114);
        EXPECT_EQ(segment.m_FloatCurves[0].script.GetInstanceID(), 42);
        EXPECT_TRUE(segment.m_PPtrCurves.empty());
        EXPECT_TRUE(segment.m_Events.empty());
    }
}

TEST(AnimationClipSegment, ALoopFrameRepeatsTheFirstValueOneSampleAfterTheEndOnTheNearHemisphere)
{
    AnimationClip source;
    FillSource(source);
    AnimationClip segment;
    CopyClipSegment(source, segment, true, 0.0f, 1.0f);
    ASSERT_EQ(segment.m_PositionCurves.size(), 1u);
    const Vector3Curve& position = segment.m_PositionCurves[0].curve;
    const auto& loop = position.GetKey(position.GetKeyCount() - 1);
    // At 30 samples per second the closing key comes 1/30 s after the end, at about 1.033 s.
    EXPECT_NEAR(loop.time, 1.0f + 1.0f / 30.0f, 1e-5f);
    EXPECT_EQ(loop.value, position.GetKey(0).value);
    ASSERT_EQ(segment.m_RotationCurves.size(), 1u);
    const QuaternionCurve& rotation = segment.m_RotationCurves[0].curve;
    const size_t last = rotation.GetKeyCount() - 1;
    const Quaternionf& before = rotation.GetKey(last - 1).value;
    const Quaternionf& closing = rotation.GetKey(last).value;
    // The end key has w near -0.94 and the first key has w = 1, so an unchanged copy would give a
    // dot product of about -0.94. Negating the copy makes it positive, and interpolation then
    // takes the short way round.
    EXPECT_GE(before.x * closing.x + before.y * closing.y + before.z * closing.z + before.w * closing.w,
              0.0f);
    // A quaternion and its negation are the same rotation, so the sign of w is ignored here.
    EXPECT_NEAR(std::fabs(closing.w), 1.0f, 1e-6f) << "the first key's rotation, maybe negated";
}
} // namespace
