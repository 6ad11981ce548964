/*
 * Pins down the number conversions for values the target type cannot hold, where a plain C++ cast
 * from double to int32_t would be undefined.
 */
#include "Runtime/Mono/NumericArgumentConversion.h"

#include <gtest/gtest.h>

#include <limits>

TEST(NumericArgumentConversion, TruncationTowardZeroSaturates)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double value;
        int32_t expected;
    };
    // Fractions are dropped toward zero, so -2.9 gives -2 and not -3. NaN has no nearest integer
    // and becomes 0. Both int32_t limits are exact as doubles and come through unchanged.
    const Case cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {-0.5, 0},
        {kNaN, 0},
        {kInf, INT32_MAX},
        {-kInf, INT32_MIN},
        {3e9, INT32_MAX},
        {-3e9, INT32_MIN},
        {2147483647.0, INT32_MAX},
        {-2147483648.0, INT32_MIN},
        {static_cast<double>(std::numeric_limits<float>::max()), INT32_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaturatingTruncateToInt32(c.value), c.expected) << c.value;
}

TEST(NumericArgumentConversion, DoubleToFloatKeepsRepresentableValues)
{
    constexpr float kMax = std::numeric_limits<float>::max();
    EXPECT_EQ(SaturatingNarrowToFloat(1e300), kMax);
    EXPECT_EQ(SaturatingNarrowToFloat(-1e300), -kMax);
    EXPECT_EQ(SaturatingNarrowToFloat(0.25), 0.25f);
    // Only finite values are clamped: 1e300 becomes the largest float, but infinity and NaN pass
    // through.
    EXPECT_TRUE(std::isinf(SaturatingNarrowToFloat(std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(SaturatingNarrowToFloat(std::numeric_limits<double>::quiet_NaN())));
}
