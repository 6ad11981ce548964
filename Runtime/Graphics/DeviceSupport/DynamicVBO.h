#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

#include <cstdint>

class ChannelAssigns;
class GfxDevice;
class VertexDeclaration;

// A chunk of a dynamic vertex buffer as its writer sees it: where to write
// vertices and 16-bit indices, and the identifier under which it is drawn.
struct DynamicVBOChunkHandle
{
    void* vbPtr = nullptr;
    void* ibPtr = nullptr;
    // -1: no chunk yet.
    int32_t id = -1;
    // The frame the identifier belongs to (31 bits); 0x80000000 for a buffer
    // made off the main thread.
    int32_t frameStamp = 0;
};

// Which part of a chunk to draw; without one the whole chunk is drawn.
struct DynamicVBODrawParams
{
    uint32_t stride = 0;
    // Bytes from the chunk's first vertex.
    uint32_t vertexOffset = 0;
    uint32_t vertexCount = 0;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
};

// What a buffer knows of one chunk: its request, and where it was placed.
struct DynamicVBOChunkInfo
{
    uint8_t hasIndices = 0;
    uint32_t stride = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    // A draw topology (0 triangles ... 5 points); -1 until a chunk fills the record.
    int32_t topology = -1;
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    uint32_t vertexByteOffset = 0;
    uint32_t indexByteOffset = 0;
};

enum : int32_t
{
    kDynamicVBOTriangles = 0,
    kDynamicVBOQuads = 2,
};

// The device's buffer for geometry written anew every frame. The writer asks
// for a chunk, fills it, releases it with the counts it wrote and draws it,
// any number of times, until the frame ends; then its handle is stale and a
// request with it makes a new chunk. Chunk identifiers of main-thread
// buffers are numbered per frame with an atomic counter, so handles may be
// allocated on several threads; everything else is one thread's at a time.
// Quads are turned into triangles on release when the device draws no quads.
class DynamicVBO
{
public:
    DynamicVBO();
    virtual ~DynamicVBO() = default;
    DynamicVBO(const DynamicVBO&) = delete;
    DynamicVBO& operator=(const DynamicVBO&) = delete;

    // False, with both pointers null, when memory could not be had; the
    // chunk is then empty and draws nothing.
    virtual bool GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, int32_t topology,
                          DynamicVBOChunkHandle& handle);
    // Counts above the request are taken as the request.
    virtual void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t actualVertices, uint32_t actualIndices);
    // Nothing for a stale handle, an empty chunk or an indexed one without indices.
    virtual void DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels,
                           uint32_t channelMask, VertexDeclaration* declaration,
                           const DynamicVBODrawParams* params);
    // The device's frame boundary.
    virtual void ResetFrame(int32_t frame);
    // Null unless the buffer keeps records (and, without create, has one for the handle).
    virtual DynamicVBOChunkInfo* GetChunkInfo(const DynamicVBOChunkHandle& handle, bool create);

    DynamicVBOChunkHandle AllocateChunkHandle();
    bool IsHandleValid(const DynamicVBOChunkHandle& handle) const;
    // Once a frame, by the player loop: main-thread handles of earlier frames go stale.
    static void NextFrame();
    static int32_t GetCurrentFrame();

    bool WasCreatedOffMainThread() const { return m_CreatedOffMainThread != 0; }
    bool GetLastChunkResult() const { return m_LastGetChunkResult != 0; }

protected:
    virtual void* AcquireVertexMemory(uint32_t bytes, const DynamicVBOChunkHandle& handle) = 0;
    virtual void* AcquireIndexMemory(uint32_t bytes, const DynamicVBOChunkHandle& handle) = 0;
    virtual void DrawChunkInternal(const DynamicVBOChunkInfo& chunk, const ChannelAssigns& channels,
                                   uint32_t channelMask, VertexDeclaration* declaration, uint32_t stride,
                                   DrawBuffersRange range) = 0;
    virtual void CommitChunk(const DynamicVBOChunkHandle& handle, uint32_t vertices, uint32_t indices) = 0;

private:
    void ExpandQuads(DynamicVBOChunkInfo& chunk, const DynamicVBOChunkHandle& handle);

    dynamic_array<uint16_t> m_QuadIndices;
    uint32_t m_WorkerChunkCounter = 0;
    uint8_t m_LastGetChunkResult = 0;
    uint8_t m_CreatedOffMainThread = 0;
};

// DynamicVBO on device buffers. Usage 2 sub-allocates every chunk of a frame
// back to back from a few large buffers (at least the minimum sizes, grown
// to powers of two); usage 1 gives every chunk of a frame a buffer of its
// own at its exact size. Buffers are kept across frames and deleted with
// the object, which must go before its device.
class GenericDynamicVBO : public DynamicVBO
{
public:
    GenericDynamicVBO(GfxDevice& device, uint32_t usage, uint32_t minVertexBytes, uint32_t minIndexBytes);
    ~GenericDynamicVBO() override;

    void ResetFrame(int32_t frame) override;
    DynamicVBOChunkInfo* GetChunkInfo(const DynamicVBOChunkHandle& handle, bool create) override;

protected:
    void* AcquireVertexMemory(uint32_t bytes, const DynamicVBOChunkHandle& handle) override;
    void* AcquireIndexMemory(uint32_t bytes, const DynamicVBOChunkHandle& handle) override;
    void DrawChunkInternal(const DynamicVBOChunkInfo& chunk, const ChannelAssigns& channels,
                           uint32_t channelMask, VertexDeclaration* declaration, uint32_t stride,
                           DrawBuffersRange range) override;
    void CommitChunk(const DynamicVBOChunkHandle& handle, uint32_t vertices, uint32_t indices) override;

private:
    struct BufferSet
    {
        dynamic_array<GfxBuffer*> buffers;
        uint32_t writeOffset = 0;
        int64_t current = -1;
        uint32_t minimumSize = 0;
        bool index = false;
    };

    void* AcquireMemory(BufferSet& set, uint32_t bytes, uint32_t alignment, GfxBuffer*& placedIn);
    GfxBuffer* BufferAt(BufferSet& set, int64_t position);

    GfxDevice& m_Device;
    uint32_t m_Usage;
    BufferSet m_Vertices;
    BufferSet m_Indices;
    // Per-frame records by the parity of the handle's frame, and those of off-main-thread chunks.
    dynamic_array<DynamicVBOChunkInfo> m_FrameChunks[2];
    dynamic_array<DynamicVBOChunkInfo> m_WorkerChunks;
};
