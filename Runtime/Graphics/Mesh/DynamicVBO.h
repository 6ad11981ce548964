#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

class ChannelAssigns;
class VertexDeclaration;

// A chunk of a dynamic vertex buffer as its writer sees it: where to write
// vertices and indices, and the identifier under which it is drawn.
struct DynamicVBOChunkHandle
{
    void* vbPtr = nullptr;
    void* ibPtr = nullptr;
    // -1: no chunk yet.
    int32_t id = -1;
    // The frame the identifier belongs to; negative: a buffer made off the main thread.
    int32_t frameStamp = 0;
};

// Which part of a chunk to draw; without one the whole chunk is drawn.
struct DynamicVBODrawParams
{
    int32_t stride = 0;
    int32_t firstVertex = 0;
    int32_t vertexCount = 0;
    int32_t firstIndex = 0;
    int32_t indexCount = 0;
};

// The device's buffer for geometry written anew every frame. The writer asks
// for a chunk, fills it, releases it with the counts it wrote and draws it by
// the handle's identifier. The base keeps the identifiers and the chunk's
// request; a back end provides the storage and the draw.
class DynamicVBO
{
public:
    DynamicVBO();
    virtual ~DynamicVBO() = default;
    DynamicVBO(const DynamicVBO&) = delete;
    DynamicVBO& operator=(const DynamicVBO&) = delete;

    // Keeps the handle's identifier unless it has none or (main-thread
    // buffers) it belongs to an earlier frame. False, with both pointers
    // null, when storage could not be had.
    virtual bool GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, int32_t primitiveType,
                          DynamicVBOChunkHandle& handle);
    virtual void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t actualVertices, uint32_t actualIndices);
    // With null parameters: the chunk's recorded stride and counts from offset 0.
    virtual void DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels,
                           uint32_t channelMask, VertexDeclaration* declaration,
                           const DynamicVBODrawParams* params);
    // Once a frame; the base restarts the identifiers of a buffer made off the main thread.
    virtual void OnFrameEnd();

    // The main thread's frame numbering of chunk identifiers.
    static void AdvanceFrame();
    static int32_t GetCurrentFrame();

    bool WasCreatedOffMainThread() const { return m_CreatedOffMainThread != 0; }
    bool GetLastChunkResult() const { return m_LastGetChunkResult != 0; }

protected:
    struct ChunkRequest
    {
        uint32_t stride = 0;
        uint32_t vertexCount = 0;
        uint32_t indexCount = 0;
        int32_t primitiveType = 0;
    };

    virtual bool AllocateVertexStorage(const DynamicVBOChunkHandle& handle, uint32_t bytes, void*& out) = 0;
    virtual bool AllocateIndexStorage(const DynamicVBOChunkHandle& handle, uint32_t bytes, void*& out) = 0;
    virtual void DrawImpl(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels,
                          uint32_t channelMask, VertexDeclaration* declaration,
                          const DynamicVBODrawParams& params) = 0;
    virtual void ReleaseImpl(DynamicVBOChunkHandle& handle, uint32_t actualVertices,
                             uint32_t actualIndices) = 0;

    void AllocateHandle(DynamicVBOChunkHandle& handle);
    const ChunkRequest& GetLastRequest() const { return m_LastRequest; }

    dynamic_array<uint16_t> m_QuadIndices;

private:
    ChunkRequest m_LastRequest;
    uint32_t m_OffThreadCounter = 0;
    uint8_t m_LastGetChunkResult = 0;
    uint8_t m_CreatedOffMainThread = 0;
};
