#include "Runtime/Graphics/Mesh/DynamicVBO.h"

#include "Runtime/Core/Threads/Thread.h"

#include <atomic>

namespace
{
// The main thread's numbering: identifiers restart every frame, and the frame
// number (top bit clear) stamps them.
std::atomic<uint32_t> s_FrameChunkCounter{0};
std::atomic<int32_t> s_Frame{0};
} // namespace

DynamicVBO::DynamicVBO()
    : m_QuadIndices(kMemTempAlloc), m_CreatedOffMainThread(Thread::CurrentThreadIsMainThread() ? 0 : 1)
{
}

void DynamicVBO::AdvanceFrame()
{
    s_Frame.store((s_Frame.load(std::memory_order_relaxed) + 1) & 0x7FFFFFFF, std::memory_order_relaxed);
    s_FrameChunkCounter.store(0, std::memory_order_relaxed);
}

int32_t DynamicVBO::GetCurrentFrame()
{
    return s_Frame.load(std::memory_order_relaxed);
}

void DynamicVBO::AllocateHandle(DynamicVBOChunkHandle& handle)
{
    handle.vbPtr = nullptr;
    handle.ibPtr = nullptr;
    if (m_CreatedOffMainThread)
    {
        handle.id = int32_t(m_OffThreadCounter++ & 0x7FFFFFFF);
        handle.frameStamp = int32_t(0x80000000u);
        return;
    }
    handle.id = int32_t(s_FrameChunkCounter.fetch_add(1, std::memory_order_relaxed) & 0x7FFFFFFF);
    handle.frameStamp = GetCurrentFrame();
}

bool DynamicVBO::GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, int32_t primitiveType,
                          DynamicVBOChunkHandle& handle)
{
    const bool stale =
        !m_CreatedOffMainThread && handle.frameStamp >= 0 && handle.frameStamp != GetCurrentFrame();
    if (handle.id == -1 || stale)
        AllocateHandle(handle);
    m_LastRequest = {stride, vertexCount, indexCount, primitiveType};
    // The byte counts are worked out in 64 bits: a request past 4 GB fails
    // instead of allocating a wrapped-around small block.
    const uint64_t vertexBytes = uint64_t(stride) * vertexCount;
    const uint64_t indexBytes = uint64_t(indexCount) * sizeof(uint16_t);
    bool ok = vertexBytes <= UINT32_MAX && indexBytes <= UINT32_MAX;
    ok = ok && AllocateVertexStorage(handle, uint32_t(vertexBytes), handle.vbPtr);
    ok = ok && (indexCount == 0 || AllocateIndexStorage(handle, uint32_t(indexBytes), handle.ibPtr));
    if (!ok)
    {
        handle.vbPtr = nullptr;
        handle.ibPtr = nullptr;
    }
    m_LastGetChunkResult = ok ? 1 : 0;
    return ok;
}

void DynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t actualVertices, uint32_t actualIndices)
{
    m_LastRequest.vertexCount = actualVertices;
    m_LastRequest.indexCount = actualIndices;
    ReleaseImpl(handle, actualVertices, actualIndices);
}

void DynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels,
                           uint32_t channelMask, VertexDeclaration* declaration,
                           const DynamicVBODrawParams* params)
{
    if (params)
    {
        DrawImpl(handle, channels, channelMask, declaration, *params);
        return;
    }
    const DynamicVBODrawParams whole = {int32_t(m_LastRequest.stride), 0, int32_t(m_LastRequest.vertexCount),
                                        0, int32_t(m_LastRequest.indexCount)};
    DrawImpl(handle, channels, channelMask, declaration, whole);
}

void DynamicVBO::OnFrameEnd()
{
    if (m_CreatedOffMainThread)
        m_OffThreadCounter = 0;
}
