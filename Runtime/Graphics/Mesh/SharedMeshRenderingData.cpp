/*
 * Makes, copies and frees the counted records that hold a mesh's device buffers. A record takes
 * one count on each buffer it refers to, so a clone retains what it copies, and a buffer goes only
 * when its last holder releases it. Records and buffer holders come from one allocation helper and
 * are freed under the same label. Stream indices passed in are not checked.
 */
#include "Runtime/Graphics/Mesh/SharedMeshRenderingData.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/GfxDevice.h"

#include <new>

namespace
{
void* AllocateRecord(size_t size)
{
    return AllocateWithLabel(size, kMemVertexData, 16, "", __LINE__);
}

void ReleaseHold(SharedGfxBuffer*& buffer)
{
    // Clearing the pointer after the release lets the same slot be released again, as when
    // ReleaseBuffers runs by call and then from the destructor, without dropping a count twice.
    if (buffer != nullptr)
        buffer->Release();
    buffer = nullptr;
}
} // namespace

SharedGfxBuffer* SharedGfxBuffer::Create(GfxDevice& device, GfxBufferTarget target)
{
    GfxBuffer* buffer = target == kGfxBufferIndex ? device.CreateIndexBuffer() : device.CreateVertexBuffer();
    if (buffer == nullptr)
        return nullptr;
    return new (AllocateRecord(sizeof(SharedGfxBuffer))) SharedGfxBuffer(device, buffer);
}

SharedGfxBuffer::~SharedGfxBuffer()
{
    m_Device.DeleteBuffer(m_Buffer);
}

void SharedGfxBuffer::Release()
{
    ReleaseWithLabel(kMemVertexData);
}

SharedMeshRenderingData* SharedMeshRenderingData::Create()
{
    return new (AllocateRecord(sizeof(SharedMeshRenderingData))) SharedMeshRenderingData();
}

SharedMeshRenderingData* SharedMeshRenderingData::Clone() const
{
    SharedMeshRenderingData* copy = Create();
    copy->m_IndexBuffer = m_IndexBuffer;
    if (m_IndexBuffer != nullptr)
        m_IndexBuffer->Retain();
    for (int32_t s = 0; s < MeshBuffers::kMaxStreams; ++s)
    {
        copy->m_Streams[s] = m_Streams[s];
        if (m_Streams[s].buffer != nullptr)
            m_Streams[s].buffer->Retain();
    }
    // The format is copied as a plain pointer; no count is taken on it here.
    copy->m_Format = m_Format;
    return copy;
}

void SharedMeshRenderingData::Release()
{
    ReleaseWithLabel(kMemVertexData);
}

GfxBuffer* SharedMeshRenderingData::GetVertexBuffer(int32_t stream) const
{
    const SharedGfxBuffer* buffer = m_Streams[stream].buffer;
    return buffer != nullptr ? buffer->Get() : nullptr;
}

bool SharedMeshRenderingData::CreateIndexBuffer(GfxDevice& device)
{
    // The old hold goes first, so when the device makes no buffer the record is left without one,
    // while clones keep theirs.
    ReleaseHold(m_IndexBuffer);
    m_IndexBuffer = SharedGfxBuffer::Create(device, kGfxBufferIndex);
    return m_IndexBuffer != nullptr;
}

void SharedMeshRenderingData::ReleaseIndexBuffer()
{
    ReleaseHold(m_IndexBuffer);
}

GfxBuffer* SharedMeshRenderingData::GetOrCreateVertexBuffer(GfxDevice& device, int32_t stream)
{
    SharedGfxBuffer*& buffer = m_Streams[stream].buffer;
    if (buffer == nullptr)
        buffer = SharedGfxBuffer::Create(device, kGfxBufferVertex);
    return buffer != nullptr ? buffer->Get() : nullptr;
}

void SharedMeshRenderingData::ReleaseVertexBuffer(int32_t stream)
{
    ReleaseHold(m_Streams[stream].buffer);
    m_Streams[stream].stride = 0;
}

void SharedMeshRenderingData::ReleaseBuffers()
{
    ReleaseHold(m_IndexBuffer);
    for (int32_t s = 0; s < MeshBuffers::kMaxStreams; ++s)
        ReleaseVertexBuffer(s);
    m_Format = nullptr;
}

void SharedMeshRenderingData::FillMeshBuffers(MeshBuffers& out) const
{
    out.indexBuffer = GetIndexBuffer();
    out.streamCount = 0;
    // With buffers in streams 0 and 2 only, the count is 1, as the loop ends at the gap. The
    // declaration is not touched.
    for (int32_t s = 0; s < MeshBuffers::kMaxStreams && m_Streams[s].buffer != nullptr; ++s)
        out.streams[out.streamCount++] = {m_Streams[s].buffer->Get(), m_Streams[s].stride};
}
