/*
 * Hands out short-lived vertex and index memory in chunks and draws them. GetChunk picks a handle,
 * resets its record and acquires memory; ReleaseChunk trims the counts, expands quads where the
 * device lacks them and commits; DrawChunk turns the record into a draw range. GenericDynamicVBO
 * supplies the records, looked up by handle, and places the memory in device buffers it reuses
 * across frames. A chunk's place in its buffer is recorded only at the commit, so one chunk must
 * be released before the next is requested.
 */
#include "Runtime/Graphics/DeviceSupport/DynamicVBO.h"

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

#include <algorithm>
#include <atomic>

namespace
{
// The main thread's numbering: identifiers restart every frame, and the
// frame number (top bit clear) stamps them.
std::atomic<uint32_t> s_FrameChunkCounter{0};
std::atomic<int32_t> s_Frame{0};

constexpr int32_t kWorkerFrameStamp = int32_t(0x80000000u);
constexpr size_t kReservedChunkRecords = 64;
constexpr size_t kReservedBuffers = 8;

// Zero gives 1 and an exact power stays as it is. The 64 bits matter: for a value above 2^31 a
// 32-bit result would shift to 0 and the loop would not end.
uint64_t NextPowerOfTwo(uint64_t value)
{
    uint64_t result = 1;
    while (result < value)
        result <<= 1;
    return result;
}

bool QuadsNeedExpanding(int32_t topology)
{
    return topology == kDynamicVBOQuads && !GetGraphicsCaps().hasNativeQuad;
}
} // namespace

// The constructing thread fixes the numbering for good: a buffer made off the main thread counts
// its own chunks, whichever thread calls later.
DynamicVBO::DynamicVBO()
    : m_QuadIndices(kMemTempAlloc), m_CreatedOffMainThread(Thread::CurrentThreadIsMainThread() ? 0 : 1)
{
}

void DynamicVBO::NextFrame()
{
    // The mask keeps the stamp non-negative, since a negative one marks a worker chunk.
    s_Frame.store((s_Frame.load(std::memory_order_relaxed) + 1) & 0x7FFFFFFF, std::memory_order_relaxed);
    s_FrameChunkCounter.store(0, std::memory_order_relaxed);
}

int32_t DynamicVBO::GetCurrentFrame()
{
    return s_Frame.load(std::memory_order_relaxed);
}

DynamicVBOChunkHandle DynamicVBO::AllocateChunkHandle()
{
    DynamicVBOChunkHandle handle;
    if (m_CreatedOffMainThread)
    {
        // This counter belongs to the one buffer; the main-thread counter below is shared between
        // buffers, so one buffer may see gaps in its numbers.
        handle.id = int32_t(m_WorkerChunkCounter++ & 0x7FFFFFFF);
        handle.frameStamp = kWorkerFrameStamp;
        return handle;
    }
    handle.id = int32_t(s_FrameChunkCounter.fetch_add(1, std::memory_order_relaxed) & 0x7FFFFFFF);
    handle.frameStamp = GetCurrentFrame();
    return handle;
}

bool DynamicVBO::IsHandleValid(const DynamicVBOChunkHandle& handle) const
{
    if (handle.id == -1)
        return false;
    // No frame test here: a handle numbered on the main thread can reach this buffer after the
    // frame counter has moved on.
    if (m_CreatedOffMainThread)
        return true;
    return handle.frameStamp < 0 || handle.frameStamp == GetCurrentFrame();
}

bool DynamicVBO::GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, int32_t topology,
                          DynamicVBOChunkHandle& handle)
{
    // A handle stamped 7 is stale in frame 8 and gets a new number; one from the current frame
    // keeps its number and has its record overwritten.
    const bool stale =
        !m_CreatedOffMainThread && handle.frameStamp >= 0 && handle.frameStamp != GetCurrentFrame();
    if (handle.id == -1 || stale)
        handle = AllocateChunkHandle();
    handle.vbPtr = nullptr;
    handle.ibPtr = nullptr;
    DynamicVBOChunkInfo* chunk = GetChunkInfo(handle, true);
    // The byte counts are worked out in 64 bits: a request past 4 GB fails
    // instead of acquiring a wrapped-around small block.
    const uint64_t vertexBytes = uint64_t(stride) * vertexCount;
    uint64_t indexBytes = uint64_t(indexCount) * sizeof(uint16_t);
    bool ok = vertexBytes <= UINT32_MAX && indexBytes <= UINT32_MAX;
    if (chunk != nullptr)
    {
        // Every field anew: a record reused from an earlier frame keeps no buffer of its own.
        *chunk = DynamicVBOChunkInfo();
        chunk->hasIndices = indexCount > 0 ? 1 : 0;
        chunk->stride = stride;
        chunk->vertexCount = vertexCount;
        chunk->indexCount = indexCount;
        chunk->topology = topology;
    }
    if (ok && QuadsNeedExpanding(topology))
    {
        // The caller writes quad indices into this scratch array; ExpandQuads reads it at release
        // and acquires the real index memory then, so indexBytes is zeroed to skip the acquisition
        // below. The array is shared by the buffer's chunks, so a second quad chunk must wait for
        // the release.
        ok = m_QuadIndices.resize_uninitialized(indexCount);
        handle.ibPtr = m_QuadIndices.data();
        indexBytes = 0;
    }
    if (ok && vertexBytes > 0)
    {
        handle.vbPtr = AcquireVertexMemory(uint32_t(vertexBytes), handle);
        ok = handle.vbPtr != nullptr;
    }
    if (ok && indexBytes > 0)
    {
        handle.ibPtr = AcquireIndexMemory(uint32_t(indexBytes), handle);
        ok = handle.ibPtr != nullptr;
    }
    if (!ok)
    {
        if (chunk != nullptr)
            chunk->vertexCount = chunk->indexCount = 0;
        // Ends a vertex write that had begun before the index memory failed; the zero counts make
        // later draws of the chunk return early.
        CommitChunk(handle, 0, 0);
        handle.vbPtr = nullptr;
        handle.ibPtr = nullptr;
    }
    m_LastGetChunkResult = ok ? 1 : 0;
    return ok;
}

void DynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t actualVertices, uint32_t actualIndices)
{
    DynamicVBOChunkInfo* chunk = GetChunkInfo(handle, false);
    if (chunk == nullptr)
        return;
    // More than was reserved was never written into this chunk's memory.
    chunk->vertexCount = std::min(actualVertices, chunk->vertexCount);
    chunk->indexCount = std::min(actualIndices, chunk->indexCount);
    // Expansion comes before the commit, which gives the new indices their offset and ends their
    // write.
    if (QuadsNeedExpanding(chunk->topology))
        ExpandQuads(*chunk, handle);
    CommitChunk(handle, chunk->vertexCount, chunk->indexCount);
}

void DynamicVBO::ExpandQuads(DynamicVBOChunkInfo& chunk, const DynamicVBOChunkHandle& handle)
{
    const bool indexed = chunk.hasIndices != 0;
    // Leftover corners are dropped: 10 vertices without indices make 2 quads and 12 indices, those
    // of the second quad being 4, 5, 6, 4, 6, 7.
    const uint32_t quads = (indexed ? chunk.indexCount : chunk.vertexCount) / 4;
    auto* out = quads > 0 ? static_cast<uint16_t*>(AcquireIndexMemory(quads * 6 * sizeof(uint16_t), handle))
                          : nullptr;
    for (uint32_t q = 0; out != nullptr && q < quads; ++q)
    {
        uint16_t corner[4];
        for (uint32_t i = 0; i < 4; ++i)
            corner[i] = indexed ? m_QuadIndices[4 * q + i] : uint16_t(4 * q + i);
        const uint16_t triangles[6] = {corner[0], corner[1], corner[2], corner[0], corner[2], corner[3]};
        std::copy(triangles, triangles + 6, out + 6 * q);
    }
    // Without index memory the chunk is left indexed with 0 indices, which DrawChunk skips. The
    // new topology also keeps it from being expanded twice.
    chunk.hasIndices = 1;
    chunk.indexCount = out != nullptr ? quads * 6 : 0;
    chunk.topology = kDynamicVBOTriangles;
    m_QuadIndices.clear();
}

void DynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels,
                           uint32_t channelMask, VertexDeclaration* declaration,
                           const DynamicVBODrawParams* params)
{
    const DynamicVBOChunkInfo* chunk = IsHandleValid(handle) ? GetChunkInfo(handle, false) : nullptr;
    if (chunk == nullptr || chunk->vertexCount == 0 || (chunk->hasIndices && chunk->indexCount == 0))
        return;
    DrawBuffersRange range;
    range.topology = uint32_t(chunk->topology);
    range.firstIndexByte = params ? params->firstIndexByte : 0;
    range.indexCount = params ? params->indexCount : chunk->indexCount;
    // In bytes, although it goes into a vertex field: GenericDynamicVBO::DrawChunkInternal adds
    // the chunk's own byte offset and divides by the stride.
    const uint32_t offset = params ? params->vertexOffset : 0;
    (chunk->hasIndices ? range.baseVertex : range.firstVertex) = offset;
    range.vertexCount = params ? params->vertexCount : chunk->vertexCount;
    const uint32_t stride = params ? params->stride : chunk->stride;
    DrawChunkInternal(*chunk, channels, channelMask, declaration, stride, range);
}

void DynamicVBO::ResetFrame(int32_t)
{
    m_WorkerChunkCounter = 0;
}

DynamicVBOChunkInfo* DynamicVBO::GetChunkInfo(const DynamicVBOChunkHandle&, bool)
{
    return nullptr;
}

GenericDynamicVBO::GenericDynamicVBO(GfxDevice& device, uint32_t usage, uint32_t minVertexBytes,
                                     uint32_t minIndexBytes)
    : m_Device(device), m_Usage(usage), m_FrameChunks{dynamic_array<DynamicVBOChunkInfo>(kMemRenderer),
                                                      dynamic_array<DynamicVBOChunkInfo>(kMemRenderer)},
      m_WorkerChunks(kMemRenderer)
{
    m_Vertices.minimumSize = minVertexBytes;
    m_Indices.minimumSize = minIndexBytes;
    m_Indices.index = true;
    for (BufferSet* set : {&m_Vertices, &m_Indices})
        set->buffers.reserve(kReservedBuffers);
    for (auto* list : {&m_FrameChunks[0], &m_FrameChunks[1], &m_WorkerChunks})
        list->reserve(kReservedChunkRecords);
}

GenericDynamicVBO::~GenericDynamicVBO()
{
    for (BufferSet* set : {&m_Vertices, &m_Indices})
    {
        for (GfxBuffer* buffer : set->buffers)
            m_Device.DeleteBuffer(buffer);
    }
}

void GenericDynamicVBO::ResetFrame(int32_t frame)
{
    DynamicVBO::ResetFrame(frame);
    // Only the list of this frame's parity is emptied, so a reset for frame 8 leaves the records
    // of frame 7 in place.
    m_FrameChunks[frame & 1].clear();
    m_WorkerChunks.clear();
    for (BufferSet* set : {&m_Vertices, &m_Indices})
    {
        if (set->current != -1)
            set->current = 0;
        set->writeOffset = 0;
    }
}

DynamicVBOChunkInfo* GenericDynamicVBO::GetChunkInfo(const DynamicVBOChunkHandle& handle, bool create)
{
    if (handle.id < 0)
        return nullptr;
    auto& list = handle.frameStamp < 0 ? m_WorkerChunks : m_FrameChunks[handle.frameStamp & 1];
    // The identifier is the index: 5 in an empty list grows it to 6 records, the first five left
    // at their defaults. Growth may move the records, so a pointer from here is good only until a
    // higher number is created.
    const size_t position = size_t(handle.id);
    if (position >= list.size() && !(create && list.resize(position + 1, DynamicVBOChunkInfo(), true)))
        return nullptr;
    return &list[position];
}

void* GenericDynamicVBO::AcquireVertexMemory(uint32_t bytes, const DynamicVBOChunkHandle& handle)
{
    DynamicVBOChunkInfo* chunk = GetChunkInfo(handle, true);
    if (chunk == nullptr)
        return nullptr;
    return AcquireMemory(m_Vertices, bytes, chunk->stride, chunk->vertexBuffer);
}

void* GenericDynamicVBO::AcquireIndexMemory(uint32_t bytes, const DynamicVBOChunkHandle& handle)
{
    DynamicVBOChunkInfo* chunk = GetChunkInfo(handle, true);
    if (chunk == nullptr)
        return nullptr;
    return AcquireMemory(m_Indices, bytes, sizeof(uint16_t), chunk->indexBuffer);
}

GfxBuffer* GenericDynamicVBO::BufferAt(BufferSet& set, int64_t position)
{
    while (int64_t(set.buffers.size()) <= position)
    {
        GfxBuffer* buffer = set.index ? m_Device.CreateIndexBuffer() : m_Device.CreateVertexBuffer();
        if (buffer == nullptr)
            return nullptr;
        if (set.buffers.push_back(buffer) == nullptr)
        {
            // The destructor deletes only listed buffers, so one that could not be listed has to
            // go now.
            m_Device.DeleteBuffer(buffer);
            return nullptr;
        }
    }
    return set.buffers[size_t(position)];
}

void* GenericDynamicVBO::AcquireMemory(BufferSet& set, uint32_t bytes, uint32_t alignment,
                                       GfxBuffer*& placedIn)
{
    // Only usage 2 packs chunks into a shared buffer; with other values a chunk takes the next
    // buffer from its start. From the initial -1 both ways lead to buffer 0.
    if (m_Usage != 2 || set.current < 0 || size_t(set.current) >= set.buffers.size())
    {
        set.current = m_Usage != 2 ? set.current + 1 : 0;
        set.writeOffset = 0;
    }
    else
    {
        const uint64_t step = alignment > 0 ? alignment : 1;
        // Rounds the offset up to a whole vertex so the draw can address it by number: offset 100
        // with stride 24 becomes 120.
        const uint64_t aligned = (uint64_t(set.writeOffset) + step - 1) / step * step;
        const GfxBuffer* buffer = set.buffers[size_t(set.current)];
        if (aligned + bytes >= buffer->GetBufferSize())
        {
            ++set.current;
            set.writeOffset = 0;
        }
        else
        {
            set.writeOffset = uint32_t(aligned);
        }
    }
    GfxBuffer* buffer = BufferAt(set, set.current);
    if (buffer == nullptr)
        return nullptr;
    const uint32_t required = std::max(bytes, set.minimumSize);
    const uint32_t size = buffer->GetBufferSize();
    uint64_t newSize = size;
    // Usage 1 fits the buffer to the size needed, shrinking it too; otherwise it only grows, for
    // 5000 bytes to 8192. There a need above 2^31 rounds to 2^32, which does not fit, so no resize
    // is tried and the check below returns null.
    if (m_Usage == 1 && size != required)
        newSize = required;
    else if (m_Usage != 1 && size < required)
        newSize = NextPowerOfTwo(required);
    if (newSize != size && newSize <= UINT32_MAX)
        m_Device.UpdateBuffer(buffer, int32_t(m_Usage), 1, uint32_t(newSize), nullptr, 0);
    if (buffer->GetBufferSize() < required)
        return nullptr;
    void* memory = m_Device.BeginBufferWrite(buffer, set.writeOffset, bytes);
    // Set only on success, because CommitChunk ends a write for whichever buffer the record names.
    if (memory != nullptr)
        placedIn = buffer;
    return memory;
}

void GenericDynamicVBO::CommitChunk(const DynamicVBOChunkHandle& handle, uint32_t vertices, uint32_t indices)
{
    DynamicVBOChunkInfo* chunk = GetChunkInfo(handle, false);
    if (chunk == nullptr)
        return;
    const uint32_t vertexBytes = chunk->stride * vertices;
    const uint32_t indexBytes = uint32_t(sizeof(uint16_t)) * indices;
    // The offsets still hold where this chunk was acquired, so they are recorded before moving
    // past the bytes actually used.
    chunk->vertexByteOffset = m_Vertices.writeOffset;
    m_Vertices.writeOffset += vertexBytes;
    chunk->indexByteOffset = m_Indices.writeOffset;
    m_Indices.writeOffset += indexBytes;
    if (chunk->vertexBuffer != nullptr)
        m_Device.EndBufferWrite(chunk->vertexBuffer, vertexBytes);
    if (chunk->indexBuffer != nullptr)
        m_Device.EndBufferWrite(chunk->indexBuffer, indexBytes);
}

void GenericDynamicVBO::DrawChunkInternal(const DynamicVBOChunkInfo& chunk, const ChannelAssigns& channels,
                                          uint32_t, VertexDeclaration* declaration, uint32_t stride,
                                          DrawBuffersRange range)
{
    if (stride == 0 || chunk.vertexBuffer == nullptr)
        return;
    const GfxVertexStream stream{chunk.vertexBuffer, stride};
    // The chunk's place in the buffer, in whole vertices of the draw's stride.
    const auto firstOf = [&](uint32_t offset)
    { return uint32_t((uint64_t(chunk.vertexByteOffset) + stride + offset - 1) / stride); };
    GfxBuffer* indexBuffer = chunk.hasIndices ? chunk.indexBuffer : nullptr;
    if (indexBuffer != nullptr)
    {
        range.firstIndexByte += chunk.indexByteOffset;
        // firstOf adds bytes and rounds up: a chunk at 120 with offset 48 and stride 24 gives (120
        // + 24 + 48 - 1) / 24 = 7, five vertices before the chunk and two inside it.
        range.baseVertex = firstOf(range.baseVertex);
    }
    else
    {
        range.firstVertex = firstOf(range.firstVertex);
    }
    m_Device.DrawBuffers(indexBuffer, &stream, 1, &range, 1, declaration, &channels);
}
