#include "Runtime/Math/LightAttenuation.h"

#include <gtest/gtest.h>

namespace
{
// Each stretch of the falloff: the quadratic part, the blend towards the end
// of the range (on both sides of its start), the end itself and beyond.
TEST(LightAttenuationTest, FollowsTheFalloffAndReachesZeroAtTheRange)
{
    struct Case
    {
        float d;
        float expected;
    };
    const Case cases[] = {
        {0.0f, 1.0f}, {0.5f, 1.0f / 13.5f}, {0.64f, 1.0f / 17.0f}, {0.82f, 0.5f / 21.5f},
        {1.0f, 0.0f}, {1.5f, 0.0f},         {100.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(LightAttenuateNormalized(c.d), c.expected, 1e-6f) << "d " << c.d;
}

// The stored 16-bit ramp relies on the value just short of the range.
TEST(LightAttenuationTest, LastTexelOfA1024RampIsSevenIn16Bits)
{
    const float value = LightAttenuateNormalized(1023.0f / 1024.0f);
    EXPECT_EQ(int(value * 65535.0f + 0.5f), 7);
    EXPECT_EQ(int(value * 255.0f + 0.5f), 0);
}
} // namespace
