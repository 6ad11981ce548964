#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The Physics sample's two meshes, made by its asset step and rebuilt by its
// check from the same numbers: a ramp (a wedge whose top falls from y 2 at
// z 2 to y 0 at z 6, 2 wide) for a static triangle-mesh collider, and an
// icosphere of radius 0.5 (an icosahedron split twice: 162 vertices) for a
// convex one. Vertices are distinct, so welding keeps them as they are.
struct SampleMesh
{
    std::string name;
    std::vector<float> positions;  // three per vertex
    std::vector<uint16_t> indices; // three per triangle, counter-clockwise seen from outside
};

SampleMesh RampMesh();
SampleMesh IcosphereMesh();

// Writes the mesh as a glTF file with its buffer inline; false with a reason on failure.
bool WriteSampleMeshGltf(const SampleMesh& mesh, const std::string& path, std::string& error);
