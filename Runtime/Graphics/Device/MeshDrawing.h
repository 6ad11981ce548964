#pragma once

#include "Runtime/Math/Matrix4x4f.h"

#include <cstdint>

class ChannelAssigns;
class Mesh;
struct MeshBuffers;
using ComputeBufferID = uint32_t;

// Drawing meshes and procedural geometry on the current device. A sub-mesh
// index past the last draws the last; a mesh without buffers for the
// program's channels draws nothing.

void DrawMeshSubMesh(const ChannelAssigns& channels, const Mesh& mesh, int32_t subMesh);
void DrawMeshBuffersSubMesh(const MeshBuffers& buffers, const Mesh& mesh, const ChannelAssigns& channels,
                            int32_t subMesh);
void DrawMesh(const ChannelAssigns& channels, const Mesh& mesh);
// Draws one sub-mesh, or every one in order for -1, with the transform; the
// device's view and world matrices are as they were afterwards.
void DrawMeshNow(const ChannelAssigns& channels, const Mesh& mesh, const Matrix4x4f& transform,
                 int32_t subMesh, uint32_t transformFlags);
// Geometry made by the vertex program alone; more than one instance needs
// instancing support, an indirect draw instancing and compute support and a buffer.
void DrawProcedural(int32_t primitiveType, int32_t vertexCount, int32_t instanceCount);
void DrawProceduralIndirect(int32_t primitiveType, ComputeBufferID buffer, uint32_t argumentOffset);
