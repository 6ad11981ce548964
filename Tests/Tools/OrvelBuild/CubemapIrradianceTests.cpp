#include "Tools/OrvelBuild/CubemapIrradiance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
constexpr double kPi = 3.14159265358979323846;

CubemapFaces MakeCube(int32_t side, const std::function<ColorRGBAf(const Vector3f&)>& radiance)
{
    CubemapFaces cube;
    cube.side = side;
    for (int32_t face = 0; face < 6; ++face)
        for (int32_t row = 0; row < side; ++row)
            for (int32_t column = 0; column < side; ++column)
                cube.faces[size_t(face)].push_back(radiance(CubemapTexelDirection(face, column, row, side)));
    return cube;
}

// The record as the shaders evaluate it at the unit normal n.
float Evaluate(const SphericalHarmonicsL2& sh, int32_t channel, const Vector3f& n)
{
    const float basis[9] = {
        1.0f, n.y, n.z, n.x, n.x * n.y, n.y * n.z, 3.0f * n.z * n.z - 1.0f, n.x * n.z, n.x * n.x - n.y * n.y};
    float sum = 0.0f;
    for (int32_t k = 0; k < 9; ++k)
        sum += sh.Get(channel, k) * basis[k];
    return sum;
}

// The faces are seen as the sampler sees them: each face's centre along its
// axis, and its first stored row (t = -1) towards +y on the side faces.
TEST(CubemapIrradiance, TexelsLieAlongTheSamplersDirectionsAndCoverTheSphere)
{
    const Vector3f centres[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int32_t face = 0; face < 6; ++face)
    {
        const Vector3f d = CubemapTexelDirection(face, 1, 1, 3);
        EXPECT_NEAR(d.x, centres[face].x, 1e-6f) << face;
        EXPECT_NEAR(d.y, centres[face].y, 1e-6f) << face;
        EXPECT_NEAR(d.z, centres[face].z, 1e-6f) << face;
    }
    for (int32_t face : {0, 1, 4, 5})
        EXPECT_GT(CubemapTexelDirection(face, 0, 0, 8).y, 0.5f) << face;
    EXPECT_LT(CubemapTexelDirection(2, 0, 0, 8).z, -0.5f) << "+y: its first row towards -z";
    double total = 0.0;
    for (int32_t row = 0; row < 7; ++row)
        for (int32_t column = 0; column < 7; ++column)
            total += CubemapTexelSolidAngle(column, row, 7);
    EXPECT_NEAR(total * 6.0, 4.0 * kPi, 1e-5);
}

// Radiance of bands 0 and 1 is projected exactly: uniform L gives L; L = a + b w.e
// gives the irradiance a + (2/3) b n.e. Band 2 of a sky of z^2 matches the direct
// integral of its clamped-cosine convolution at the poles and the equator.
TEST(CubemapIrradiance, TheRecordIsTheIrradianceOfTheMap)
{
    const SphericalHarmonicsL2 uniform =
        ProjectCubemapIrradiance(MakeCube(8, [](const Vector3f&) { return ColorRGBAf(0.25f, 0.5f, 1.0f); }));
    for (int32_t channel = 0; channel < 3; ++channel)
    {
        EXPECT_NEAR(uniform.Get(channel, 0), 0.25f * float(1 << channel), 1e-4f) << channel;
        for (int32_t k = 1; k < 9; ++k)
            EXPECT_NEAR(uniform.Get(channel, k), 0.0f, 1e-5f) << channel << " " << k;
    }

    const Vector3f e = Vector3f(1.0f, 2.0f, -2.0f) / 3.0f;
    const SphericalHarmonicsL2 linear = ProjectCubemapIrradiance(
        MakeCube(32, [&](const Vector3f& w) { return ColorRGBAf(0.5f + 0.4f * Dot(w, e), 0.0f, 0.0f); }));
    for (const Vector3f& n : {Vector3f(1, 0, 0), Vector3f(0, -1, 0), e, Vector3f(0.6f, 0.0f, 0.8f)})
        EXPECT_NEAR(Evaluate(linear, 0, n), 0.5f + 0.4f * (2.0f / 3.0f) * Dot(n, e), 1e-4f);

    // For L = z^2: E(+z) = E(-z) = (1/pi) * 2 pi * integral of u^2 * u du = 1/2; E on the equator = 1/4.
    const SphericalHarmonicsL2 squared =
        ProjectCubemapIrradiance(MakeCube(32, [](const Vector3f& w) { return ColorRGBAf(w.z * w.z, 0, 0); }));
    EXPECT_NEAR(Evaluate(squared, 0, Vector3f(0, 0, 1)), 0.5f, 2e-3f);
    EXPECT_NEAR(Evaluate(squared, 0, Vector3f(0, 0, -1)), 0.5f, 2e-3f);
    EXPECT_NEAR(Evaluate(squared, 0, Vector3f(1, 0, 0)), 0.25f, 2e-3f);
}
} // namespace
