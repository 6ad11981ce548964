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

    // Stored as "sh[ 0]" .. "sh[26]": the index right-aligned in two characters.
    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static constexpr const char* kNames[kCoefficientCount] = {
            "sh[ 0]", "sh[ 1]", "sh[ 2]", "sh[ 3]", "sh[ 4]", "sh[ 5]", "sh[ 6]", "sh[ 7]", "sh[ 8]",
            "sh[ 9]", "sh[10]", "sh[11]", "sh[12]", "sh[13]", "sh[14]", "sh[15]", "sh[16]", "sh[17]",
            "sh[18]", "sh[19]", "sh[20]", "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
        for (int i = 0; i < kCoefficientCount; ++i)
            transfer.Transfer(sh[i], kNames[i]);
    }
};
static_assert(sizeof(SphericalHarmonicsL2) == 27 * 4);
