/*
 * Accumulates light into a probe's 27 coefficients. Apart from the reset, each method only adds to
 * what is there, so a probe must start from zero or a known value, and contributions can come in
 * any order up to rounding. Colour alpha is never read.
 */
#include "Runtime/Math/SphericalHarmonicsL2.h"

void SphericalHarmonicsL2::SetZero()
{
    for (float& coefficient : sh)
        coefficient = 0.0f;
}

void SphericalHarmonicsL2::Add(const SphericalHarmonicsL2& other)
{
    for (int i = 0; i < kCoefficientCount; ++i)
        sh[i] += other.sh[i];
}

void SphericalHarmonicsL2::AddWeighted(const SphericalHarmonicsL2& other, float weight)
{
    for (int i = 0; i < kCoefficientCount; ++i)
        sh[i] += other.sh[i] * weight;
}

void SphericalHarmonicsL2::AddWeightedL1(const float values[12], float weight)
{
    for (int channel = 0; channel < 3; ++channel)
    {
        const float* v = values + channel * 4;
        Get(channel, 0) += v[0] * weight;
        // The input runs x, y, z but band 1 is stored y, z, x, so x lands in coefficient 3, y in 1
        // and z in 2.
        Get(channel, 3) += v[1] * weight;
        Get(channel, 1) += v[2] * weight;
        Get(channel, 2) += v[3] * weight;
    }
}

void SphericalHarmonicsL2::AddAmbient(const ColorRGBAf& color)
{
    Get(0, 0) += color.r;
    Get(1, 0) += color.g;
    Get(2, 0) += color.b;
}

void SphericalHarmonicsL2::AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color)
{
    // Each factor is the basis constant times the convolution constant of its
    // band, with the light's normalisation 16 pi / 17 applied per channel.
    const float k = 2.9567931f;
    const Vector3f& d = direction;
    const float band1 = 0.48860252f * 2.0f * 0.32573497f;
    const float band2 = 1.0925485f * 0.27313709f;
    // The entries must follow the storage order, because the loop below uses i as the coefficient
    // index. For white light, coefficient 0 grows by about 0.0796 * 2.9568 = 0.2353 whatever the
    // direction.
    const float factors[kCoefficientsPerChannel] = {
        0.2820948f * 0.28209478f,
        band1 * d.y,
        band1 * d.z,
        band1 * d.x,
        band2 * d.x * d.y,
        band2 * d.y * d.z,
        0.94617468f * (d.z * d.z - 1.0f / 3.0f) * 0.078847893f,
        band2 * d.x * d.z,
        0.54627424f * (d.x * d.x - d.y * d.y) * 0.13656855f,
    };
    const float channels[3] = {color.r, color.g, color.b};
    for (int channel = 0; channel < 3; ++channel)
    {
        const float scale = channels[channel] * k;
        for (int i = 0; i < kCoefficientsPerChannel; ++i)
            Get(channel, i) += scale * factors[i];
    }
}
