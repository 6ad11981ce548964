/*
 * Stages one chunk of dynamic geometry at a time on the main thread and turns its release and its
 * draws into commands for the render worker. GetChunk hands out staging blocks, ReleaseChunk
 * writes the used part to the command stream and frees them, and DrawChunk sends only a handle and
 * the draw settings. The three share the staging pointers, stride and last released counts, so a
 * chunk has to be released before the next GetChunk. When the client is not serializing, the calls
 * are forwarded to the back end.
 */
#include "Runtime/Graphics/Device/Threaded/ThreadedDynamicVBO.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Device/Threaded/ThreadedProxies.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr size_t kStagingAlignment = 32;

VertexDeclaration* BackendDeclaration(VertexDeclaration* declaration)
{
    // The argument must be one of the client's proxies, since the cast is unchecked; the result is
    // null while the proxy has no back-end object.
    return declaration != nullptr ? static_cast<ThreadedVertexDeclaration*>(declaration)->backend : nullptr;
}
} // namespace

ThreadedDynamicVBO::~ThreadedDynamicVBO()
{
    FreeStaging();
}

DynamicVBO* ThreadedDynamicVBO::BackendVBO() const
{
    GfxDevice* backend = m_Client.GetBackend();
    return backend != nullptr ? backend->GetDynamicVBO() : nullptr;
}

void ThreadedDynamicVBO::FreeStaging()
{
    ORVEL_FREE(kMemTempAlloc, m_Vertices);
    ORVEL_FREE(kMemTempAlloc, m_Indices);
    m_Vertices = nullptr;
    m_Indices = nullptr;
    m_VertexBytes = 0;
    m_IndexCount = 0;
}

bool ThreadedDynamicVBO::GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount,
                                  int32_t topology, DynamicVBOChunkHandle& handle)
{
    if (!m_Client.IsSerializing())
    {
        DynamicVBO* backend = BackendVBO();
        return backend != nullptr && backend->GetChunk(stride, vertexCount, indexCount, topology, handle);
    }
    m_Stride = stride;
    m_Topology = topology;
    handle = AllocateChunkHandle();
    // Blocks from a GetChunk that had no release are dropped here, so pointers handed out for it
    // end with this call.
    FreeStaging();
    bool ok = true;
    // Multiplied in 64 bits so the size test sees the true product: 65536 vertices of 65536 bytes
    // would wrap to 0 in 32 bits.
    const uint64_t vertexBytes = uint64_t(stride) * vertexCount;
    if (vertexCount != 0)
    {
        // A request whose bytes could never travel through the stream is refused.
        if (vertexBytes <= RingStreamBuffer::kMaxSize)
            m_Vertices =
                static_cast<uint8_t*>(ORVEL_MALLOC_ALIGNED(kMemTempAlloc, vertexBytes, kStagingAlignment));
        m_VertexBytes = m_Vertices != nullptr ? uint32_t(vertexBytes) : 0;
        handle.vbPtr = m_Vertices;
        ok = m_Vertices != nullptr;
    }
    if (indexCount != 0)
    {
        if (uint64_t(indexCount) * 2 <= RingStreamBuffer::kMaxSize)
            m_Indices = static_cast<uint16_t*>(
                ORVEL_MALLOC_ALIGNED(kMemTempAlloc, size_t(indexCount) * 2, kStagingAlignment));
        m_IndexCount = m_Indices != nullptr ? indexCount : 0;
        handle.ibPtr = m_Indices;
        ok = ok && m_Indices != nullptr;
    }
    return ok;
}

void ThreadedDynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t actualVertices,
                                      uint32_t actualIndices)
{
    if (!m_Client.IsSerializing())
    {
        if (DynamicVBO* backend = BackendVBO())
            backend->ReleaseChunk(handle, actualVertices, actualIndices);
        return;
    }
    // More than was handed out is taken as what was handed out.
    const uint32_t vertices = m_Stride != 0 ? std::min(actualVertices, m_VertexBytes / m_Stride) : 0;
    const uint32_t indices = std::min(actualIndices, m_IndexCount);
    m_ActualVertices = vertices;
    m_ActualIndices = indices;
    // A chunk that reserved indices but used none is not sent: with an index count of 0 the worker
    // could not tell it from a non-indexed one.
    const bool indicesMissing = indices == 0 && m_IndexCount != 0;
    if (vertices != 0 && !indicesMissing)
    {
        GfxCommandWriter& writer = m_Client.GetCommandWriter();
        // The reader has to take these in the order written: command, block, vertices, then
        // indices, whose presence shows only in the block's indexCount.
        writer.WriteCommand(kGfxCmdDynamicVBOChunk);
        *writer.WriteBlock<DynamicVBOChunkBlock>(true) = {m_Stride, vertices, indices, m_Topology, handle};
        writer.WriteStreamed(m_Vertices, m_Stride * vertices);
        if (indices != 0)
            writer.WriteStreamed(m_Indices, indices * 2);
        writer.Submit();
    }
    else
    {
        // A chunk that was never sent has nothing a later draw could find.
        m_ActualVertices = 0;
    }
    FreeStaging();
}

void ThreadedDynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels,
                                   uint32_t channelMask, VertexDeclaration* declaration,
                                   const DynamicVBODrawParams* params)
{
    if (!m_Client.IsSerializing())
    {
        if (DynamicVBO* backend = BackendVBO())
            backend->DrawChunk(handle, channels, channelMask, BackendDeclaration(declaration), params);
        return;
    }
    m_Client.BeforeDrawCall();
    // Without params the counts come from the last ReleaseChunk, not from the handle, so such a
    // draw belongs before the next chunk is released.
    const uint32_t vertexCount = params != nullptr ? params->vertexCount : m_ActualVertices;
    if (vertexCount == 0)
        return;
    DynamicVBODrawBlock block{};
    block.channels = channels;
    block.channelMask = channelMask;
    // The proxy itself travels, as its back-end pointer may still be null until the worker has run
    // earlier commands.
    block.declaration = declaration;
    block.handle = handle;
    if (params != nullptr)
        block.params = *params;
    else
        block.params = {m_Stride, 0, m_ActualVertices, 0, m_ActualIndices};
    block.hasParams = params != nullptr ? 1 : 0;
    GfxCommandWriter& writer = m_Client.GetCommandWriter();
    writer.WriteCommand(kGfxCmdDynamicVBODraw);
    *writer.WriteBlock<DynamicVBODrawBlock>(true) = block;
    writer.Submit();
}
