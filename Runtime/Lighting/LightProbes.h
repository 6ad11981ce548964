#pragma once

#include <cstdint>

struct Vector3f;

// The baked light probes of the loaded scenes as renderers and lightmap
// settings ask about them. Nothing bakes probes yet: there are no probes and
// no tetrahedra, and an interpolation gives zero coefficients.
namespace LightProbes
{
constexpr int32_t kCoefficientCount = 27; // nine RGB spherical-harmonics terms

int32_t GetProbeCount();
int32_t GetTetrahedronCount();
// The coefficients at a position, times scale; tetrahedronHint is the last
// tetrahedron found there (-1 none) and is updated.
void Interpolate(const Vector3f& position, int32_t& tetrahedronHint, float coefficients[kCoefficientCount],
                 float scale);
} // namespace LightProbes
