#pragma once

#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/DeviceSupport/DynamicVBO.h"
#include "Runtime/Graphics/DeviceSupport/MeshVertexData.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <cstdint>

class GfxDevice;
class VertexDeclaration;

// Copies count indices from source to destination, each moved from the
// source's first vertex to the destination's vertex base. A strip that
// joins the batch's earlier indices (destination[-1] is their last) starts
// with that index again and its own first one, so the seam is degenerate
// triangles; a strip of odd length ends with its last index twice, so the
// next one keeps the winding. Exactly count indices are read. Answers the
// indices written.
uint32_t CopyIndicesWithOffset(uint16_t* destination, const uint16_t* source, uint32_t count,
                               uint32_t sourceFirstVertex, uint32_t destinationBase, bool strip, bool join);

// A device's dynamic batching: small meshes of one material are moved to
// world space on the CPU, appended into one chunk of the dynamic vertex
// buffer and drawn with one call under the identity world matrix. Quads
// are appended as triangles. A batch is open between a Begin whose chunk
// could be had and its End; outside one, Append and End do nothing. A mesh
// that would not fit the chunk, whose vertices lie outside its data or whose
// layout does not give the batch's stride is left out.
class DynamicBatchState
{
public:
    explicit DynamicBatchState(GfxDevice& device) : m_Device(device) {}

    // Ignored while a batch is open.
    void Begin(const ChannelAssigns& channels, uint32_t channelMask, uint32_t vertexStride,
               VertexDeclaration* declaration, uint32_t maxVertices, uint32_t maxIndices,
               int32_t primitiveType);
    void AppendMesh(const Matrix4x4f& matrix, const MeshVertexData& vertices, uint32_t firstVertex,
                    uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                    uint32_t transformType);
    void End(uint32_t transformType);
    bool IsOpen() const { return m_Open; }

private:
    uint32_t IndicesNeeded(uint32_t indexCount) const;
    uint32_t AppendIndices(const uint16_t* indices, uint32_t count, uint32_t firstVertex);

    GfxDevice& m_Device;
    bool m_Open = false;
    uint64_t m_StartTime = 0;
    ChannelAssigns m_Channels;
    uint32_t m_ChannelMask = 0;
    uint32_t m_VertexStride = 0;
    uint32_t m_MaxVertices = 0;
    uint32_t m_IndexCapacity = 0;
    VertexDeclaration* m_Declaration = nullptr;
    int32_t m_PrimitiveType = 0;
    uint32_t m_VerticesWritten = 0;
    uint32_t m_IndicesWritten = 0;
    int32_t m_MeshesAppended = 0;
    DynamicVBOChunkHandle m_Chunk;
    uint8_t* m_VertexWrite = nullptr;
    uint16_t* m_IndexWrite = nullptr;
};

// The source vertex of AppendBatchVertices: every channel a generated batch
// may carry, 52 bytes.
struct BatchSourceVertex
{
    float position[3];
    float normal[3];
    uint32_t color;
    float uv[2];
    float tangent[4];
};
static_assert(sizeof(BatchSourceVertex) == 52);

// Bytes per vertex AppendBatchVertices writes for a channel mask: position,
// colour and uv always (24), the normal with bit 2 (36), the tangent too
// when bits 2 and 0x80 are both set (52).
uint32_t BatchVertexSize(uint32_t formatFlags);

// Appends vertices of the batch-vertex form at *vertices, in channel order,
// and their indices at *indices with indexOffset added (a plain copy when it
// is 0); both pointers are advanced past what was written.
void AppendBatchVertices(uint8_t*& vertices, uint16_t*& indices, uint32_t formatFlags,
                         const BatchSourceVertex* source, uint32_t vertexCount, const uint16_t* sourceIndices,
                         uint32_t indexCount, uint16_t indexOffset);
