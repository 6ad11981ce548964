#pragma once

#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector3f.h"

#include <array>
#include <cstdint>
#include <vector>

// The light probe a cube map of radiance gives: the nine-coefficient record
// (in the order the shaders evaluate it) closest to the irradiance
// f(n) = (1/pi) * integral of L(w) max(0, n.w) dw, so a uniform map of L
// gives L everywhere, as a flat ambient colour does.
//
// A face is side x side texels, rows as stored: the first row is where the
// sampler's t is -1, so texel (column, row) of each face is seen along
// CubemapTexelDirection. Each texel counts by its exact solid angle.
struct CubemapFaces
{
    int32_t side = 0;
    // +X, -X, +Y, -Y, +Z, -Z; each side * side colours, row by row.
    std::array<std::vector<ColorRGBAf>, 6> faces;
};

// The unit direction the sampler fetches a face's texel along.
Vector3f CubemapTexelDirection(int32_t face, int32_t column, int32_t row, int32_t side);
// The solid angle a face's texel covers (all texels of all faces sum to 4 pi).
float CubemapTexelSolidAngle(int32_t column, int32_t row, int32_t side);

SphericalHarmonicsL2 ProjectCubemapIrradiance(const CubemapFaces& cube);

class Cubemap;
// The cube's first mip of each face as colours from 0 to 1, linear where the
// texture holds sRGB colours (a probe holds linear light). False when the
// faces cannot be converted back to colours.
bool ReadCubemapFaces(Cubemap& cube, CubemapFaces& faces);
