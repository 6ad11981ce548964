#pragma once

#include "Tools/OrvelBuild/LightProbeCells.h"

#include <string>

// The Delaunay tetrahedra of a set of light-probe positions and the outward
// hull triangles around them, computed by Qhull ("d Qt Qbb Qz", a state of
// its own per call). Fills input's tetrahedra and hull from its positions.
// False, with reason (the first line of Qhull's message included), for fewer than four
// positions, positions that are all in one plane, or any Qhull failure; the
// lists are then empty.
bool TetrahedralizeProbes(LightProbeCellInput& input, std::string& reason);
