#pragma once

#include "Runtime/Graphics/Device/GPUSkinPoseBuffer.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Device/VertexDeclaration.h"

#include <cstdint>

struct ComputeProgramHandle;

// The objects the threaded device client hands out for resources its back
// end makes later, on the render worker. Each one ends in the back end's own
// object: null until the creating command has run (or at once when the
// client calls the back end directly), null for good when the back end could
// not make it. Callers keep the proxy; the worker is the only writer of the
// back-end pointer while the client serializes. Proxies are made with
// OrvelNew under kMemGfxThread (16-byte aligned) and destroyed the same way.

// A vertex or index buffer; the staging block is what BeginBufferWrite handed
// out while serializing, until EndBufferWrite copies it into the stream.
class ThreadedBuffer : public GfxBuffer
{
public:
    explicit ThreadedBuffer(GfxBufferTarget target) : GfxBuffer(target) {}

    uint8_t* stagingBlock = nullptr;
    uint64_t stagingOffset = 0;
    uint64_t stagingSize = 0;
    GfxBuffer* backend = nullptr;
};

class ThreadedVertexDeclaration : public VertexDeclaration
{
public:
    VertexDeclaration* backend = nullptr;
    // Set once the back end has been asked for the layout.
    uint8_t created = 0;
};

// One proxy per channel layout; destroying the cache destroys every proxy
// (the back-end declarations belong to the back end's own cache).
class ThreadedVertexDeclarationCache : public VertexDeclarationCache
{
public:
    ~ThreadedVertexDeclarationCache() override;

    ThreadedVertexDeclaration* Get(const VertexChannelsLayout& layout)
    {
        return static_cast<ThreadedVertexDeclaration*>(GetVertexDeclaration(layout));
    }

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};

struct ThreadedGPUSkinPoseBuffer : GPUSkinPoseBuffer
{
    int32_t GetBoneCount() const override { return boneCount; }

    int32_t boneCount = 0;
    GPUSkinPoseBuffer* backend = nullptr;
};

// The client's render-surface record: the common description, then the back
// end's own record. Every record the client allocates has this size.
struct alignas(16) ClientRenderSurface : RenderSurfaceBase
{
    RenderSurfaceBase* backend = nullptr;
};
static_assert(sizeof(ClientRenderSurface) == 48);

// What the client hands out as a compute program: one cell holding the back
// end's program.
struct ThreadedComputeProgram
{
    ComputeProgramHandle* backend = nullptr;
};

struct ThreadedComputeConstantBuffer
{
    void* backend = nullptr;
    int32_t size = 0;
};
