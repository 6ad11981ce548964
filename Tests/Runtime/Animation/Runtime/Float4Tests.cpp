#include "Runtime/Animation/Runtime/Float4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using namespace trovant::math;

// The polynomials stay within their measured maximum errors over the ranges
// root motion feeds them.
TEST(AnimationRuntimeFloat4, PolynomialsStayWithinTheirErrors)
{
    double sinError = 0.0, cosError = 0.0, asinError = 0.0;
    for (int i = -4000; i <= 4000; ++i)
    {
        const float angle = float(i) * 0.001f * 3.14159265f;
        sinError = std::max(sinError, std::fabs(double(PolySin(angle)) - std::sin(double(angle))));
        cosError = std::max(cosError, std::fabs(double(PolyCos(angle)) - std::cos(double(angle))));
    }
    for (int i = 0; i <= 1000; ++i)
    {
        const float s = float(i) / 1000.0f;
        asinError = std::max(asinError, std::fabs(double(PolyAsin(s)) - std::asin(double(s))));
    }
    EXPECT_LT(sinError, 4e-4);
    EXPECT_LT(cosError, 4e-4);
    EXPECT_LT(asinError, 1e-3);
    // Just above 1 by rounding: clamped, not not-a-number.
    EXPECT_FLOAT_EQ(PolyAsin(std::nextafter(1.0f, 2.0f)), PolyAsin(1.0f));
    EXPECT_FALSE(std::isnan(PolyAsin(1.0000002f)));
}

// Normalisation is exact to float precision after the two Newton steps; the
// zero quaternion becomes the identity instead of not-a-number.
TEST(AnimationRuntimeFloat4, NormalizeRefinesTheEstimateAndMapsZeroToIdentity)
{
    const float4 cases[] = {{1, 2, 3, 4}, {0, 0, 0, 1e-3f}, {-5, 0, 0, 0}, {1e3f, 1e3f, 1e3f, 1e3f}};
    for (const float4& q : cases)
    {
        const float4 n = QuatNormalize(q);
        EXPECT_NEAR(Dot4(n, n), 1.0f, 4e-7f);
        const float length = std::sqrt(Dot4(q, q));
        EXPECT_NEAR(n.x, q.x / length, 1e-6f);
        EXPECT_NEAR(n.w, q.w / length, 1e-6f);
    }
    EXPECT_EQ(QuatNormalize(float4{0, 0, 0, 0}), kQuatIdentity);
}

} // namespace
