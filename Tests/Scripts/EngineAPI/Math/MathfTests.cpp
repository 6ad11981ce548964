/*
 * Pins the numeric edge cases of the script maths functions: ties, NaN, infinities, signed zero,
 * overflow and reversed limits. Most tests feed literal inputs to static functions and compare
 * exactly, with a tolerance only where powers or damping are involved. DampTowards also carries a
 * velocity between calls through a reference, and RandomPositiveLong advances the generator passed
 * to it.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Scripts/EngineAPI/Math/Mathf.h"

#include <cmath>
#include <limits>

namespace
{
using OrvelEngine::Mathf;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

using MathfTest = ScriptFixture;

TEST_F(MathfTest, RoundingTakesHalvesToEven)
{
    struct Case
    {
        float in;
        int32_t rounded;
    };
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. NaN becomes 0 and values
    // out of range stop at the int limits. At 8388609 a float has no fraction bits left, so adding
    // 0.5 and flooring would give 8388610.
    const Case cases[] = {
        {2.5f, 2},
        {3.5f, 4},
        {-2.5f, -2},
        {-3.5f, -4},
        {2.4999f, 2},
        {-0.6f, -1},
        {0.5f, 0},
        {-0.5f, 0},
        {1.5f, 2},
        {kNaN, 0},
        {3e9f, INT32_MAX},
        {-3e9f, INT32_MIN},
        {8388609.0f, 8388609},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.rounded) << c.in;
        // Round returns a float and does not saturate, so the huge inputs are left out. NaN is
        // skipped too, because the comparison is false for it.
        if (std::abs(c.in) < 1e9f)
        {
            EXPECT_EQ(Mathf::Round(c.in), float(c.rounded)) << c.in;
        }
    }
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::FloorToInt(kNaN), 0);
    EXPECT_EQ(Mathf::CeilToInt(kInfinity), INT32_MAX);
}

TEST_F(MathfTest, ApproximatelyHasARelativeToleranceAndAFloor)
{
    struct Case
    {
        float a, b;
        bool close;
    };
    // The tolerance grows with the operands: about 0.9 is close at a million, while 0.00001 is not
    // close at 1. Near zero a fixed floor takes over, which lies between 1e-38 and 1e-37.
    const Case cases[] = {
        {0.0f, 1e-38f, true},    {0.0f, 1e-37f, false}, {1e6f, 1000000.9f, true},
        {1.0f, 1.00001f, false}, {kNaN, kNaN, false},   {5.0f, 5.0f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.close) << c.a << " " << c.b;
    EXPECT_EQ(Mathf::SmallestFloat, std::bit_cast<float>(0x00800000u));
}

TEST_F(MathfTest, SignsClampsAndWrapsAtTheirEdges)
{
    // Negative zero passes a >= 0 test and counts as positive, while NaN fails it and falls to -1.
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(kNaN), -1.0f);
    // The wrap subtracts whole lengths rounded down, so -1 becomes -1 + 3 = 2, where a plain
    // remainder would stay negative.
    EXPECT_EQ(Mathf::WrapToLength(-1.0f, 3.0f), 2.0f);
    EXPECT_EQ(Mathf::WrapToLength(7.0f, 3.0f), 1.0f);
    // Equal ends give 0 in place of a division by zero.
    EXPECT_EQ(Mathf::InverseLerp(5.0f, 5.0f, 7.0f), 0.0f);
    EXPECT_EQ(Mathf::InverseLerp(0.0f, 10.0f, 15.0f), 1.0f);
    EXPECT_EQ(Mathf::Clamp(5.0f, 3.0f, 1.0f), 1.0f) << "min tested first, then max";
    EXPECT_EQ(Mathf::Clamp(0.0f, 3.0f, 1.0f), 3.0f);
    // NaN fails both limit tests and passes through unchanged. In Min it fails the comparison as
    // first argument, so the second is returned.
    EXPECT_TRUE(std::isnan(Mathf::Clamp01(kNaN)));
    EXPECT_EQ(Mathf::Min(kNaN, 2.0f), 2.0f);
    // The positive counterpart does not fit in an int, so the value comes back negative.
    EXPECT_EQ(Mathf::AbsInt(INT32_MIN), INT32_MIN);
    EXPECT_EQ(Mathf::Log(1.0f, 10.0f), 0.0f);
    // Zero divided by the negative logarithm of 0.5 would be -0. An equality check cannot tell the
    // two zeros apart, so the sign bit is read.
    EXPECT_FALSE(std::signbit(Mathf::Log(1.0f, 0.5f))) << "a zero quotient is +0";
}

TEST_F(MathfTest, ArrayExtremesTakeTheFirstOfEqualsAndNullRaises)
{
    auto values = calvex::Array<float>::New(4);
    const float elements[] = {3.0f, -1.0f, 7.0f, -1.0f};
    for (uint32_t i = 0; i < 4; ++i)
        (*values)[i] = elements[i];
    EXPECT_EQ(Mathf::MinOfArray(values), -1.0f);
    EXPECT_EQ(Mathf::MaxOfArray(values), 7.0f);
    EXPECT_EQ(Mathf::MinOfArray(calvex::Array<float>::New(0)), 0.0f);
    EXPECT_EQ(Raised([] { Mathf::MaxOfArray(nullptr); }).rfind("System.NullReferenceException", 0), 0u);
}

TEST_F(MathfTest, DampingNeverOvershootsAndLimitsItsSpeed)
{
    float velocity = 1000.0f;
    // At a speed of 1000 the step of 0.1 would run past 10, so the result is pinned to the target
    // and the velocity is cleared.
    EXPECT_EQ(Mathf::DampTowards(0.0f, 10.0f, velocity, 0.3f, kInfinity, 0.1f), 10.0f);
    EXPECT_EQ(velocity, 0.0f);

    velocity = 0.0f;
    // A smooth time of 0 is raised to 0.0001, so the distance covered is at most 1000 * 0.0001 =
    // 0.1. The step of 0.02 lasts 200 smooth times, enough to cover practically all of it.
    const float step = Mathf::DampTowards(0.0f, 10.0f, velocity, 0.0f, 1000.0f, 0.02f);
    EXPECT_NEAR(step, 0.1f, 1e-5f) << "a smooth time of 0.0001 limits the change to 0.1";
    EXPECT_GT(velocity, 0.0f);
}

TEST_F(MathfTest, GammaDecodingFollowsTheSRGBCurve)
{
    EXPECT_NEAR(Mathf::GammaToLinearSpace(0.5f), 0.214f, 1e-3f);
    // The threshold itself still belongs to the linear segment, hence the exact quotient. Above 1
    // the function changes to a plain power of 2.2.
    EXPECT_EQ(Mathf::GammaToLinearSpace(0.04045f), 0.04045f / 12.92f);
    EXPECT_EQ(Mathf::GammaToLinearSpace(1.0f), 1.0f);
    EXPECT_EQ(Mathf::GammaToLinearSpace(2.0f), std::pow(2.0f, 2.2f));
}
TEST_F(MathfTest, RandomPositiveLongReadsEightBytesOfTheGeneratorWithoutTheTopBit)
{
    // The class library generator's bytes for these seeds, little-endian:
    // 0xd8e4755d6f460c1a, 0x6fe3b92495c69371 and 0xffdfa65c1c84eaa2.
    const struct
    {
        int32_t seed;
        int64_t value;
    } cases[] = {
        {0, 0x58e4755d6f460c1a},
        {2, 0x6fe3b92495c69371},
        {9, 0x7fdfa65c1c84eaa2},
    };
    // Clearing the top bit turns a leading 0xd8 into 0x58 and 0xff into 0x7f, which keeps the
    // result from being negative. Seed 2 already has that bit clear and is unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(Mathf::RandomPositiveLong(calvex::Random::New(c.seed)), c.value) << c.seed;

    // The generator moves on by eight draws.
    calvex::Ref<calvex::Random> generator = calvex::Random::New(0);
    const int64_t first = Mathf::RandomPositiveLong(generator);
    EXPECT_NE(Mathf::RandomPositiveLong(generator), first);

    EXPECT_TRUE(Raised([] { Mathf::RandomPositiveLong(calvex::Ref<calvex::Random>()); })
                    .starts_with("System.NullReferenceException"));
}
} // namespace
