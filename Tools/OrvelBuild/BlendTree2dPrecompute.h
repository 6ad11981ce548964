#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The data the 2D blend kinds read besides the children's positions, worked out once when a controller is
// built. Pair entries of children i and j sit at j * n + i. Cartesian: the vector from i to j and the
// reciprocal of its squared length. Directional: the signed angle from i to j and their magnitude
// difference scaled by the reciprocal mean magnitude, with that reciprocal as the factor. Each child's
// neighbours are every other child. Positions must be distinct (the builder refuses coincident ones).
struct Blend2dPrecomputed
{
    std::vector<std::array<float, 2>> positions;
    std::vector<float> magnitudes;
    std::vector<std::array<float, 2>> pairVectors;
    std::vector<float> pairFactors;
    std::vector<std::vector<uint32_t>> neighbours;
};

enum class Blend2dKind
{
    kSimpleDirectional,
    kFreeformDirectional,
    kFreeformCartesian,
};

Blend2dPrecomputed PrecomputeBlend2d(Blend2dKind kind, const std::vector<std::array<float, 2>>& positions);
