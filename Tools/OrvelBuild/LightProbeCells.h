#pragma once

#include "Runtime/Lighting/LightProbes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Turns a tetrahedralisation of probe positions into the cells the runtime
// walks: each tetrahedron with the matrix of its weights, one outer cell per
// hull triangle with the coefficients of its extrapolation polynomial, the
// neighbours across every face and edge, and one hull ray per probe (the
// normalised mean of the outward normals of its hull triangles; zero for a
// probe inside the hull).
struct LightProbeCellInput
{
    std::vector<Vector3f> positions;
    std::vector<std::array<int32_t, 4>> tetrahedra;
    // Hull triangles, counter-clockwise seen from outside.
    std::vector<std::array<int32_t, 3>> hull;
};

// False, with reason, when a face has no cell on one side or a tetrahedron is
// flat; data is then left empty.
bool BuildLightProbeCells(const LightProbeCellInput& input, LightProbeData& data, std::string& reason);
