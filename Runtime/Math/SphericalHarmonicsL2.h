#pragma once

#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"

// An order-2 spherical-harmonics probe: nine coefficients per colour channel
// (red 0-8, green 9-17, blue 18-26), in each channel the bands l = 0;
// l = 1: y, z, x; l = 2: xy, yz, 3z^2 - 1, xz, x^2 - y^2.
struct SphericalHarmonicsL2
{
    static constexpr int kCoefficientsPerChannel = 9;
    static constexpr int kCoefficientCount = 27;

    float sh[kCoefficientCount] = {};

    float& Get(int channel, int coefficient) { return sh[channel * kCoefficientsPerChannel + coefficient]; }
    float Get(int channel, int coefficient) const
    {
        return sh[channel * kCoefficientsPerChannel + coefficient];
    }

    void SetZero();
    void Add(const SphericalHarmonicsL2& other);
    void AddWeighted(const SphericalHarmonicsL2& other, float weight);
    // Per channel (red, green, blue) four values (constant, x, y, z), the l = 2 bands 0.
    void AddWeightedL1(const float values[12], float weight);
    // Coefficient 0 of each channel grows by the colour.
    void AddAmbient(const ColorRGBAf& color);
    // The irradiance of a directional light; the direction is used as given
    // (callers pass a unit vector).
    void AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color);
};
static_assert(sizeof(SphericalHarmonicsL2) == 27 * 4);
