#include "Runtime/Audio/AudioAttenuation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace AudioAttenuation;

namespace
{
AnimationCurve DefaultRolloff()
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 1.0f));
    curve.AddKey(Keyframe(1.0f, 0.0f));
    return curve;
}

TEST(AudioAttenuation, EachRolloffModeAttenuatesByDistance)
{
    struct Case
    {
        int32_t mode;
        float distance, minDistance, maxDistance, scale, expected;
    } cases[] = {
        {kRolloffLogarithmic, 0.5f, 1, 500, 1, 1.0f},
        {kRolloffLogarithmic, 4, 1, 500, 1, 0.25f},
        {kRolloffLogarithmic, 4, 1, 500, 2, 1.0f / 7.0f},
        {kRolloffLogarithmic, 0, 1, 500, 1, 1.0f},
        // Inside the minimum distance any rolloff scale keeps the whole gain.
        {kRolloffLogarithmic, 0.5f, 1, 500, 2, 1.0f},
        {kRolloffLogarithmic, 0.5f, 1, 500, 0.25f, 1.0f},
        {kRolloffLogarithmic, 1, 1, 500, 3, 1.0f},
        {kRolloffLogarithmic, 4, 1, 500, 0.5f, 1.0f / 2.5f},
        {kRolloffLinear, 6, 1, 11, 1, 0.5f},
        {kRolloffLinear, 20, 1, 11, 1, 0.0f},
        {kRolloffLinear, 20, 1, 1, 1, 1.0f},
        {kRolloffCustom, 250, 1, 500, 1, 0.5f},
        {kRolloffCustom, 250, 1, 0, 1, 1.0f},
        {7, 250, 1, 500, 1, 1.0f},
        {kRolloffLinear, std::numeric_limits<float>::infinity(), 1, std::numeric_limits<float>::infinity(), 1,
         0.0f},
    };
    for (const Case& c : cases)
    {
        AnimationCurve curve = DefaultRolloff();
        EXPECT_NEAR(EvaluateRolloff(c.mode, c.distance, c.minDistance, c.maxDistance, c.scale, curve),
                    c.expected, 1e-6f)
            << c.mode << " at " << c.distance;
    }
}

TEST(AudioAttenuation, ReverbMixSpreadAndTheDistanceCurves)
{
    struct Mix
    {
        float mix;
        bool bypass;
        int32_t room;
    } mixes[] = {{1.1f, false, 1000},   {1.0f, false, 0},     {0.5f, false, -602},
                 {0.0f, false, -10000}, {1.0f, true, -10000}, {std::nanf(""), false, -10000}};
    for (const Mix& m : mixes)
        EXPECT_EQ(ReverbRoomLevel(m.mix, m.bypass), m.room) << m.mix;
    EXPECT_EQ(SpreadDegrees(1.5f), 360.0f);
    EXPECT_EQ(SpreadDegrees(-0.1f), 0.0f);
    EXPECT_EQ(SpreadDegrees(0.5f), 180.0f);

    AnimationCurve one;
    one.AddKey(Keyframe(0.3f, 0.7f));
    EXPECT_EQ(EvaluateDistanceCurve(one, 400, 500), 0.7f) << "one key: its value at any distance";
    AnimationCurve rolloff = DefaultRolloff();
    EXPECT_NEAR(EvaluateDistanceCurve(rolloff, 250, 500), 0.5f, 1e-6f);
    EXPECT_EQ(EvaluateDistanceCurve(rolloff, 250, 0), 1.0f) << "no maximum: the first key";
}

// Settings stored by a rolloff factor and volume limits become the custom curve they describe.
TEST(AudioAttenuation, OlderRolloffSettingsBuildTheirCurve)
{
    AnimationCurve curve;
    BuildLegacyRolloffCurve(curve, 1.0f, 0.0f, 1.0f, 1.0f, 500.0f);
    const float distances[] = {0,     0.1f,  0.2f,  0.4f,   0.8f,   1.6f,   3.2f, 6.4f,
                               12.8f, 25.6f, 51.2f, 102.4f, 204.8f, 409.6f, 500};
    ASSERT_EQ(curve.GetKeyCount(), std::size(distances));
    for (size_t i = 0; i < curve.GetKeyCount(); ++i)
        EXPECT_NEAR(curve.GetKey(i).time, distances[i] / 500.0f, 1e-6f) << i;
    for (size_t i = 0; i <= 4; ++i)
        EXPECT_EQ(curve.GetKey(i).value, 1.0f) << i;
    EXPECT_NEAR(curve.GetKey(5).value, 0.625f, 1e-6f);
    EXPECT_NEAR(curve.GetKey(14).value, 0.002f, 1e-6f);

    // With a volume floor the far end of the curve lies on it, flat, and so does the custom rolloff there.
    BuildLegacyRolloffCurve(curve, 1.0f, 0.1f, 1.0f, 1.0f, 500.0f);
    ASSERT_EQ(curve.GetKeyCount(), std::size(distances));
    for (size_t i = 8; i < curve.GetKeyCount(); ++i)
    {
        EXPECT_FLOAT_EQ(curve.GetKey(i).value, 0.1f) << i;
        EXPECT_EQ(curve.GetKey(i).outSlope, 0.0f) << i;
    }
    EXPECT_NEAR(curve.GetKey(5).value, 0.625f, 1e-6f) << "above the floor as before";
    EXPECT_FLOAT_EQ(EvaluateRolloff(kRolloffCustom, 500, 1, 500, 1, curve), 0.1f);
    EXPECT_FLOAT_EQ(EvaluateRolloff(kRolloffCustom, 300, 1, 500, 1, curve), 0.1f);

    for (float maxDistance : {0.0f, -3.0f, std::numeric_limits<float>::infinity()})
    {
        BuildLegacyRolloffCurve(curve, 1.0f, 0.0f, 1.0f, 1.0f, maxDistance);
        EXPECT_EQ(curve.GetKeyCount(), 1u) << maxDistance;
    }
}
} // namespace
