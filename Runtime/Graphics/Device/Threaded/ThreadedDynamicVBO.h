#pragma once

#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/DeviceSupport/DynamicVBO.h"

#include <cstdint>

class GfxDeviceClient;

// The threaded client's dynamic vertex buffer. While the client serializes,
// chunks are written into staging memory of its own on the main thread; the
// release ships the written bytes to the render worker (10102, vertices and
// indices streamed) and a draw is one command (10103); the worker replays
// both on the back end's own buffer under the client's chunk identifier.
// Otherwise every call goes straight to the back end's buffer. The staging
// memory is freed after every chunk. Main thread only.
class ThreadedDynamicVBO : public DynamicVBO
{
public:
    explicit ThreadedDynamicVBO(GfxDeviceClient& client) : m_Client(client) {}
    ~ThreadedDynamicVBO() override;

    bool GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, int32_t topology,
                  DynamicVBOChunkHandle& handle) override;
    void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t actualVertices,
                      uint32_t actualIndices) override;
    void DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, uint32_t channelMask,
                   VertexDeclaration* declaration, const DynamicVBODrawParams* params) override;

protected:
    void* AcquireVertexMemory(uint32_t, const DynamicVBOChunkHandle&) override { return nullptr; }
    void* AcquireIndexMemory(uint32_t, const DynamicVBOChunkHandle&) override { return nullptr; }
    void DrawChunkInternal(const DynamicVBOChunkInfo&, const ChannelAssigns&, uint32_t, VertexDeclaration*,
                           uint32_t, DrawBuffersRange) override
    {
    }
    void CommitChunk(const DynamicVBOChunkHandle&, uint32_t, uint32_t) override {}

private:
    DynamicVBO* BackendVBO() const;
    void FreeStaging();

    GfxDeviceClient& m_Client;
    uint8_t* m_Vertices = nullptr;
    uint16_t* m_Indices = nullptr;
    uint32_t m_VertexBytes = 0;
    uint32_t m_IndexCount = 0;
    uint32_t m_ActualVertices = 0;
    uint32_t m_ActualIndices = 0;
    uint32_t m_Stride = 0;
    int32_t m_Topology = 0;
};

// The records of 10102 and 10103, shared by the client and the worker.
struct DynamicVBOChunkBlock
{
    uint32_t stride;
    uint32_t vertexCount;
    uint32_t indexCount;
    int32_t topology;
    DynamicVBOChunkHandle handle;
};
static_assert(sizeof(DynamicVBOChunkBlock) == 40);

struct DynamicVBODrawBlock
{
    ChannelAssigns channels;
    uint32_t channelMask;
    const void* declaration;
    DynamicVBOChunkHandle handle;
    DynamicVBODrawParams params;
    uint8_t hasParams;
    uint8_t padding[3];
};
static_assert(sizeof(DynamicVBODrawBlock) == 96);
