#pragma once

#include "Runtime/Math/Matrix4x4f.h"

#include <cstddef>
#include <cstdint>

class Mesh;

// One input of CombineMeshes: a sub-mesh of a mesh placed by a matrix.
struct CombineInstance
{
    Mesh* mesh = nullptr;
    int32_t subMesh = 0;
    Matrix4x4f transform;
};

// Merges the instances into output: one vertex buffer with the union of
// their channels (moved by their matrices with useMatrices), their
// triangles as one sub-mesh (mergeSubMeshes) or one sub-mesh each; a
// mirroring matrix reverses its instance's index order so the winding stays
// right. When some mesh has influences and bind poses, the output has both:
// every mesh's bind poses in turn, its bone indices raised past the poses
// before it (vertices of meshes without influences get none), the bone-name
// hashes alongside and the first mesh's root. Bad instances are skipped with
// a warning. The output is left unchanged, with one error naming it, when it
// does not allow access, is itself an input, or the result would pass the
// 65535 vertices 16-bit indices can address. Answers whether the output was
// written. Main thread.
bool CombineMeshes(const CombineInstance* instances, size_t count, Mesh& output, bool mergeSubMeshes,
                   bool useMatrices);
