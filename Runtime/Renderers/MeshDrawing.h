#pragma once

#include "Runtime/Math/Matrix4x4f.h"

#include <cstdint>

class ChannelAssigns;
class Mesh;
class RenderNodeQueue;
class ThreadSharedObject;
struct MeshBuffers;
using ComputeBufferID = uint32_t;

// Drawing meshes and procedural geometry on the current device. A sub-mesh
// index past the last draws the last; a mesh without buffers for the
// program's channels draws nothing.

// vertexStreams, when given, replaces the mesh's vertex streams and their
// declaration (the mesh then needs only its index buffer); the ranges stay the mesh's.
void DrawMeshSubMesh(const ChannelAssigns& channels, const Mesh& mesh, int32_t subMesh,
                     const MeshBuffers* vertexStreams = nullptr);
void DrawMeshBuffersSubMesh(const MeshBuffers& buffers, const Mesh& mesh, const ChannelAssigns& channels,
                            int32_t subMesh);
void DrawMesh(const ChannelAssigns& channels, const Mesh& mesh);
// Every sub-mesh with the pass's channels. channelMask names the mesh channels the draw reads (bit per
// VertexChannel); every device here reads them straight from the mesh's buffers.
void DrawMeshWithChannels(const ChannelAssigns& channels, const Mesh& mesh, uint32_t channelMask);
// Draws one sub-mesh, or every one in order for -1, with the transform and,
// while a camera renders, that camera's view; the device's view and world
// matrices are as they were afterwards.
void DrawMeshNow(const ChannelAssigns& channels, const Mesh& mesh, const Matrix4x4f& transform,
                 int32_t subMesh, uint32_t transformFlags);
// Geometry made by the vertex program alone; more than one instance needs
// instancing support, an indirect draw instancing and compute support and a buffer.
void DrawProcedural(int32_t primitiveType, int32_t vertexCount, int32_t instanceCount);
void DrawProceduralIndirect(int32_t primitiveType, ComputeBufferID buffer, uint32_t argumentOffset);

// A mesh renderer's block in a render node's data: the mesh it draws, the
// mesh whose streams follow (or null), the renderer's instance ID and up to
// four counted references to the shared data their buffers live in (null
// where unused), which keep that data alive while the node is queued.
struct MeshRenderNodeData
{
    static constexpr int32_t kMaxSharedBuffers = 4;
    const Mesh* mesh = nullptr;
    const Mesh* additionalMesh = nullptr;
    int32_t rendererInstanceID = 0;
    ThreadSharedObject* sharedBuffers[kMaxSharedBuffers] = {};
};

// The vertex input of a mesh node for the requested channels: the node's
// mesh, then its additional-streams mesh, then default streams. False, and
// nothing to draw, without vertices or a vertex format.
bool BuildMeshBuffers(const MeshRenderNodeData& data, uint32_t requestedChannels, MeshBuffers& out);
// The node's block copied out; an empty one for a node without.
MeshRenderNodeData GetMeshRenderNodeData(const RenderNodeQueue& queue, uint32_t nodeIndex);

// The draw callback of mesh render nodes: the node's sub-mesh (clamped, in
// triangle-list form where the native one cannot be drawn) with the node's
// transform and, when it has one, its property sheet.
void DrawMeshNodeCallback(const RenderNodeQueue& queue, uint32_t nodeIndex, const ChannelAssigns& channels,
                          int32_t subMesh);
// The clean-up callback: drops the node's references to its shared buffers.
void ReleaseMeshNodeCallback(RenderNodeQueue& queue, uint32_t nodeIndex);
