#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>
#include <string>

class Mesh;

namespace pkit
{
class OutputStream;
}

// Turning a mesh into kit collision meshes: its triangles extracted and
// welded, cooked by the kit's cooker into a MemoryStream, read back as a
// convex or triangle mesh. Failures log an error naming the mesh (its
// instance ID with the message) and give null or false; kit refusals log
// through the kit's error stream only.

// The description cooking messages end with: ", Mesh asset path \"\" Mesh name \"<name>\"".
std::string CollisionMeshDescription(const Mesh& mesh);

// The mesh's positions and the triangles of its triangle and strip sub-meshes
// (degenerate strip triangles dropped), welded: remap takes each source vertex
// to its welded one. False for a mesh without vertices (silently), one that is
// not readable, a sub-mesh without indices or of another topology.
bool ExtractCollisionMeshData(Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<uint16_t>& indices,
                              dynamic_array<uint16_t>& remap);

// Cooks the mesh; with a transform type other than 0 the vertices go through
// the matrix's 3x3 part first, and bit 4 (negative scale) flips the
// triangles' winding.
bool CookCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f* matrix, int32_t transformType,
                       pkit::OutputStream& stream);

// A new kit mesh (pkit::ConvexMesh or pkit::TriangleMesh), or null.
void* CreateCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f* matrix, int32_t transformType);
// The cooked bytes for storage, untransformed, with the target platform
// recorded; empty on failure.
bool CookCollisionMeshData(Mesh& mesh, bool convex, uint32_t targetPlatform, dynamic_array<uint8_t>& bytes);
// A kit mesh read from stored bytes; null for bytes the kit refuses.
void* CreateCollisionMeshFromData(bool convex, const uint8_t* bytes, uint32_t length);
