/*
 * Merges small meshes into one chunk of the dynamic vertex buffer and draws them with a single
 * call. Begin reserves the chunk and resets the counters, each AppendMesh writes rebased indices
 * and transformed vertices at the two write pointers, and End releases the chunk with the amounts
 * really written before drawing it. The open flag guards this sequence, so a failed reservation
 * turns the later calls into no-ops. The packing helpers at the end work on the caller's pointers
 * and share none of that state.
 */
#include "Runtime/Graphics/Device/DynamicBatching.h"

#include "Platform/ElapsedTime.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/TransformBatchVertices.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
enum : int32_t
{
    kTriangles = 0,
    kTriangleStrip = 1,
    kQuads = 2,
    kLines = 3,
    kLineStrip = 4,
    kPoints = 5,
};

constexpr uint32_t kNormalBit = 1u << kVertexChannelNormal;
constexpr uint32_t kTangentBit = 1u << kVertexChannelTangent;

// The dynamic-batching time counts nanoseconds of the engine clock.
uint64_t BatchClockTicks()
{
    return uint64_t(GetElapsedSeconds() * 1e9);
}

// Each quad (i0, i1, i2, i3) becomes the triangles (i0, i1, i2), (i0, i2, i3);
// indices after the last whole quad are no primitive and are dropped.
uint32_t CopyQuadsAsTriangles(uint16_t* destination, const uint16_t* source, uint32_t count, uint16_t rebase)
{
    // Integer division drops the incomplete quad: 10 indices give 2 quads and 12 written indices.
    const uint32_t quads = count / 4;
    for (uint32_t q = 0; q < quads; ++q)
    {
        const uint16_t* quad = source + 4 * q;
        uint16_t* out = destination + 6 * q;
        out[0] = uint16_t(quad[0] + rebase);
        out[1] = uint16_t(quad[1] + rebase);
        out[2] = uint16_t(quad[2] + rebase);
        out[3] = out[0];
        out[4] = out[2];
        out[5] = uint16_t(quad[3] + rebase);
    }
    return quads * 6;
}
} // namespace

uint32_t CopyIndicesWithOffset(uint16_t* destination, const uint16_t* source, uint32_t count,
                               uint32_t sourceFirstVertex, uint32_t destinationBase, bool strip, bool join)
{
    // The difference may wrap below zero, which is harmless because the additions wrap at 16 bits
    // too. Moving from first vertex 100 to base 10 gives 65446, and index 103 then becomes 65549 -
    // 65536 = 13.
    const uint16_t rebase = uint16_t(destinationBase - sourceFirstVertex);
    uint16_t* out = destination;
    if (strip && join && count > 0)
    {
        // Reads the index just before the destination, so join may be set only when the batch
        // already holds indices.
        out[0] = destination[-1];
        out[1] = uint16_t(source[0] + rebase);
        out += 2;
    }
    uint32_t i = 0;
#if defined(__SSE2__)
    const __m128i add = _mm_set1_epi16(int16_t(rebase));
    // Handles eight indices per pass with the same 16-bit wrap as the scalar loop, which finishes
    // the rest. With 19 indices, two passes take 16 and the loop takes 3, so nothing past the
    // source's end is read.
    for (; i + 8 <= count; i += 8)
    {
        const __m128i indices = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi16(indices, add));
    }
#endif
    for (; i < count; ++i)
        out[i] = uint16_t(source[i] + rebase);
    out += count;
    // The padding keeps the strip's total even, since the seam adds two. The next strip therefore
    // starts at an even position, where the winding is unchanged.
    if (strip && (count & 1) != 0)
    {
        out[0] = out[-1];
        ++out;
    }
    return uint32_t(out - destination);
}

void DynamicBatchState::Begin(const ChannelAssigns& channels, uint32_t channelMask, uint32_t vertexStride,
                              VertexDeclaration* declaration, uint32_t maxVertices, uint32_t maxIndices,
                              int32_t primitiveType)
{
    if (m_Open)
        return;
    // Taken before the chunk is requested, so the reported batching time includes the reservation.
    m_StartTime = BatchClockTicks();
    m_Channels = channels;
    m_ChannelMask = channelMask;
    m_VertexStride = vertexStride;
    m_Declaration = declaration;
    m_MaxVertices = maxVertices;
    m_PrimitiveType = primitiveType;
    // Room is counted in triangle indices, as that is what gets stored for quads. Rounding down
    // per mesh can't add up to more than this, because whole quads in the parts never exceed whole
    // quads in the total.
    m_IndexCapacity = primitiveType == kQuads ? maxIndices / 4 * 6 : maxIndices;
    m_VerticesWritten = 0;
    m_IndicesWritten = 0;
    m_MeshesAppended = 0;
    m_Chunk = DynamicVBOChunkHandle();
    DynamicVBO* vbo = m_Device.GetDynamicVBO();
    const int32_t chunkTopology = primitiveType == kQuads ? kTriangles : primitiveType;
    m_Open =
        vbo != nullptr && vbo->GetChunk(vertexStride, maxVertices, m_IndexCapacity, chunkTopology, m_Chunk);
    m_VertexWrite = static_cast<uint8_t*>(m_Chunk.vbPtr);
    m_IndexWrite = static_cast<uint16_t*>(m_Chunk.ibPtr);
}

uint32_t DynamicBatchState::IndicesNeeded(uint32_t indexCount) const
{
    if (m_PrimitiveType == kQuads)
        return indexCount / 4 * 6;
    if (m_PrimitiveType != kTriangleStrip || indexCount == 0)
        return indexCount;
    // Must match what CopyIndicesWithOffset writes, or the capacity check in AppendMesh would be
    // wrong. Five strip indices need 6 slots in an empty batch and 2 + 5 + 1 = 8 in one that
    // already has indices.
    return indexCount + (m_IndicesWritten > 0 ? 2 : 0) + (indexCount & 1);
}

uint32_t DynamicBatchState::AppendIndices(const uint16_t* indices, uint32_t count, uint32_t firstVertex)
{
    if (count == 0)
        return 0;
    if (m_PrimitiveType == kQuads)
        return CopyQuadsAsTriangles(m_IndexWrite, indices, count, uint16_t(m_VerticesWritten - firstVertex));
    const bool strip = m_PrimitiveType == kTriangleStrip;
    return CopyIndicesWithOffset(m_IndexWrite, indices, count, firstVertex, m_VerticesWritten, strip,
                                 m_IndicesWritten > 0);
}

void DynamicBatchState::AppendMesh(const Matrix4x4f& matrix, const MeshVertexData& vertices,
                                   uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indices,
                                   uint32_t indexCount, uint32_t transformType)
{
    if (!m_Open)
        return;
    // Everything is checked before anything is written: the chunk holds
    // exactly what Begin asked for, and a mesh is appended whole or not at all.
    const bool inSource =
        firstVertex <= vertices.vertexCount && vertexCount <= vertices.vertexCount - firstVertex;
    // Neither subtraction can go below zero, because the counters grow only by amounts that passed
    // this test.
    const bool fits = vertexCount <= m_MaxVertices - m_VerticesWritten &&
                      IndicesNeeded(indexCount) <= m_IndexCapacity - m_IndicesWritten;
    if (!inSource || !fits || (indexCount > 0 && indices == nullptr) ||
        (vertexCount > 0 && GetBatchVertexStride(vertices, m_ChannelMask) != m_VertexStride))
        return;
    // Indices go first and the counters move last: AppendIndices uses m_VerticesWritten as this
    // mesh's base vertex, and a nonzero m_IndicesWritten as the sign that a strip needs a seam.
    const uint32_t written = AppendIndices(indices, indexCount, firstVertex);
    m_IndexWrite += written;
    if (vertexCount > 0)
        m_VertexWrite = TransformBatchVertices(matrix, vertices, firstVertex, vertexCount, m_ChannelMask,
                                               transformType, m_VertexWrite);
    m_VerticesWritten += vertexCount;
    m_IndicesWritten += written;
    ++m_MeshesAppended;
}

void DynamicBatchState::End(uint32_t transformType)
{
    if (!m_Open)
        return;
    m_Open = false;
    DynamicVBO* vbo = m_Device.GetDynamicVBO();
    vbo->ReleaseChunk(m_Chunk, m_VerticesWritten, m_IndicesWritten);
    // The appended vertices are already in world space, so an object's matrix left on the device
    // would transform them a second time.
    m_Device.SetWorldMatrixAndType(Matrix4x4f(), transformType);
    // The batch counts as one draw of all its meshes, whatever the back end
    // counted for drawing the chunk.
    GfxDeviceStats& stats = m_Device.GetFrameStats();
    // This snapshot is put back after DrawChunk, which discards the counts made during the draw.
    // AddDrawCallStats then adds the batch once, with its mesh count.
    const GfxDeviceStats::DrawGroup before = stats.GetDrawCalls();
    vbo->DrawChunk(m_Chunk, m_Channels, m_ChannelMask, m_Declaration, nullptr);
    stats.SetDrawCalls(before);
    const int32_t drawnTopology = m_PrimitiveType == kQuads ? kTriangles : m_PrimitiveType;
    m_Device.AddDrawCallStats(DrawPrimitiveCount(uint32_t(drawnTopology), m_IndicesWritten),
                              int32_t(m_VerticesWritten), m_MeshesAppended);
    // Covers the whole span since Begin, including whatever the caller did between appends.
    stats.AddDynamicBatchingTime(BatchClockTicks() - m_StartTime);
    m_VertexWrite = nullptr;
    m_IndexWrite = nullptr;
}

uint32_t BatchVertexSize(uint32_t formatFlags)
{
    // A tangent bit without the normal bit adds nothing. The test order here has to agree with
    // AppendBatchVertices, or buffers sized by this value would not match what is written.
    if ((formatFlags & kNormalBit) == 0)
        return 24;
    return (formatFlags & kTangentBit) != 0 ? 52 : 36;
}

void AppendBatchVertices(uint8_t*& vertices, uint16_t*& indices, uint32_t formatFlags,
                         const BatchSourceVertex* source, uint32_t vertexCount, const uint16_t* sourceIndices,
                         uint32_t indexCount, uint16_t indexOffset)
{
    const bool normal = (formatFlags & kNormalBit) != 0;
    const bool tangent = normal && (formatFlags & kTangentBit) != 0;
    uint8_t* out = vertices;
    // Fields are copied one by one because the output has no gaps: without normals, the colour
    // follows at byte 12 and the uv at byte 16.
    for (uint32_t i = 0; i < vertexCount; ++i)
    {
        const BatchSourceVertex& vertex = source[i];
        std::memcpy(out, vertex.position, sizeof(vertex.position));
        out += sizeof(vertex.position);
        if (normal)
        {
            std::memcpy(out, vertex.normal, sizeof(vertex.normal));
            out += sizeof(vertex.normal);
        }
        std::memcpy(out, &vertex.color, sizeof(vertex.color));
        out += sizeof(vertex.color);
        std::memcpy(out, vertex.uv, sizeof(vertex.uv));
        out += sizeof(vertex.uv);
        if (tangent)
        {
            std::memcpy(out, vertex.tangent, sizeof(vertex.tangent));
            out += sizeof(vertex.tangent);
        }
    }
    vertices = out;
    // An empty list takes the loop, which then does nothing, so memcpy is not called for it. With
    // offset 4, indices 0, 1, 2 become 4, 5, 6.
    if (indexOffset == 0 && indexCount > 0)
        std::memcpy(indices, sourceIndices, indexCount * sizeof(uint16_t));
    else
        for (uint32_t i = 0; i < indexCount; ++i)
            indices[i] = uint16_t(sourceIndices[i] + indexOffset);
    indices += indexCount;
}
