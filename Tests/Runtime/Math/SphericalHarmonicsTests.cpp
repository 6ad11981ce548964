/*
 * Checks how SphericalHarmonicsL2 lays out and scales its coefficients when lights, ambient colour
 * and first-order terms are added. Red, green and blue are channels 0 to 2 with nine coefficients
 * each: the constant, then the terms in y, z and x, then the five quadratic ones. Values are read
 * by channel through Get or straight from the flat array sh, where red comes first.
 */
#include "Runtime/Math/SphericalHarmonicsL2.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double kPi = 3.14159265358979;

} // namespace

TEST(SphericalHarmonics, DirectionalLightFillsTheBands)
{
    // The bands with constants written out: 1/(4 pi); (1/pi) d; 15/(16 pi)
    // for the products; 5/(64 pi)(3z^2 - 1); 15/(64 pi)(x^2 - y^2).
    const Vector3f d = Normalize(Vector3f(0.3f, -0.5f, 0.8f));
    // A common factor on the nine terms: for intensity 1 the constant one becomes k / (4 pi) =
    // 4/17, about 0.235.
    const double k = 16.0 * kPi / 17.0;
    const double expected[9] = {1 / (4 * kPi),
                                d.y / kPi,
                                d.z / kPi,
                                d.x / kPi,
                                15 / (16 * kPi) * d.x * d.y,
                                15 / (16 * kPi) * d.y * d.z,
                                5 / (64 * kPi) * (3 * d.z * d.z - 1),
                                15 / (16 * kPi) * d.x * d.z,
                                15 / (64 * kPi) * (d.x * d.x - d.y * d.y)};
    SphericalHarmonicsL2 sh;
    sh.AddDirectionalLight(d, ColorRGBAf(1.0f, 0.5f, 2.0f));
    const double channels[3] = {1.0, 0.5, 2.0};
    for (int channel = 0; channel < 3; ++channel)
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(sh.Get(channel, i), channels[channel] * k * expected[i], 1e-5)
                << "channel " << channel << " coefficient " << i;
}

TEST(SphericalHarmonics, LightAlongZChangesOnlyItsBands)
{
    SphericalHarmonicsL2 sh;
    // With x and y zero, just the constant, z and 3z^2 - 1 terms remain. Green and blue have no
    // light, so their coefficients stay zero too.
    sh.AddDirectionalLight(Vector3f(0, 0, 1), ColorRGBAf(1, 0, 0));
    for (int i = 0; i < SphericalHarmonicsL2::kCoefficientCount; ++i)
        if (i == 0 || i == 2 || i == 6)
            EXPECT_NE(sh.sh[i], 0.0f) << i;
        else
            EXPECT_EQ(sh.sh[i], 0.0f) << i;
}

TEST(SphericalHarmonics, AmbientWeightedAndFirstOrderTerms)
{
    SphericalHarmonicsL2 sh;
    sh.AddAmbient(ColorRGBAf(0.1f, 0.2f, 0.3f));
    EXPECT_FLOAT_EQ(sh.Get(0, 0), 0.1f);
    EXPECT_FLOAT_EQ(sh.Get(1, 0), 0.2f);
    EXPECT_FLOAT_EQ(sh.Get(2, 0), 0.3f);

    const float l1[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    SphericalHarmonicsL2 first;
    first.AddWeightedL1(l1, 2.0f);
    // (constant, x, y, z) become coefficients 0, 3, 1, 2.
    const int order[4] = {0, 3, 1, 2};
    // Each channel takes four values. Green starts at l1[4] = 5, so with weight 2 its coefficients
    // 0, 3, 1 and 2 become 10, 12, 14 and 16.
    for (int channel = 0; channel < 3; ++channel)
    {
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(first.Get(channel, order[j]), 2.0f * l1[channel * 4 + j]);
        for (int i = 4; i < 9; ++i)
            EXPECT_EQ(first.Get(channel, i), 0.0f);
    }

    SphericalHarmonicsL2 sum = sh;
    sum.Add(first);
    // Cancels the sum just made, leaving the ambient term apart from rounding.
    sum.AddWeighted(first, -1.0f);
    for (int i = 0; i < SphericalHarmonicsL2::kCoefficientCount; ++i)
        EXPECT_NEAR(sum.sh[i], sh.sh[i], 1e-5f);
    sum.SetZero();
    EXPECT_EQ(sum.sh[26], 0.0f);
}
