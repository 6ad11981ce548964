#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Mesh/MeshVertexData.h"
#include "Runtime/Graphics/Mesh/SharedMeshRenderingData.h"

#include <cstdint>

class VertexDeclaration;

// One sub-mesh as drawn: its native range and the same geometry as a
// triangle list (first index byte and index count) for devices that cannot
// draw the native form.
struct SubMeshDrawRange
{
    DrawBuffersRange range;
    uint32_t triangleFirstIndexByte = 0;
    uint32_t triangleIndexCount = 0;
};

// What drawing needs of a mesh: its buffers for a set of channels, its
// sub-mesh ranges and the CPU copy of its vertices that batching reads. The
// owner fills them; the mesh asset builds on this.
class Mesh
{
public:
    void SetBuffers(const MeshBuffers& buffers, uint32_t availableChannels);
    void SetSubMeshes(const SubMeshDrawRange* ranges, size_t count);
    // The owner keeps the bytes the view names alive while the mesh is drawn.
    void SetVertexData(const MeshVertexData& vertices) { m_VertexData = vertices; }
    const MeshVertexData& GetVertexData() const { return m_VertexData; }

    // False when the mesh has no buffers or lacks a channel of the mask.
    bool GetMeshBuffers(MeshBuffers& out, uint32_t channelMask) const;
    size_t GetSubMeshCount() const { return m_SubMeshes.size(); }
    const SubMeshDrawRange& GetSubMesh(size_t index) const { return m_SubMeshes[index]; }

private:
    MeshBuffers m_Buffers;
    uint32_t m_Channels = 0;
    MeshVertexData m_VertexData;
    dynamic_array<SubMeshDrawRange> m_SubMeshes{kMemGeometry};
};
