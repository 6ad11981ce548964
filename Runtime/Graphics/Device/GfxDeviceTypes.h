#pragma once

#include "Runtime/Graphics/Device/TextureID.h"

#include <cstddef>
#include <cstdint>

// The small records the device interface passes: state descriptors, render
// surfaces and target sets, draw ranges and buffers. Descriptors compare by
// value (every byte, the reserved ones included, which constructors zero).

// The number naming a back end.
enum GfxDeviceRenderer : int32_t
{
    kGfxRendererNone = 4,
    kGfxRendererOpenGLES20 = 8,
    kGfxRendererOpenGLES3x = 11,
    kGfxRendererMetal = 16,
    kGfxRendererOpenGLCore = 17,
};

enum GfxClearFlags : int32_t
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearAll = 7,
};

struct GfxBlendState
{
    uint32_t renderTargetWriteMask = 15;
    uint8_t srcBlend = 1; // One
    uint8_t dstBlend = 0; // Zero
    uint8_t srcBlendAlpha = 1;
    uint8_t dstBlendAlpha = 0;
    uint8_t blendOp = 0; // Add
    uint8_t blendOpAlpha = 0;
    uint8_t alphaToMask = 0;
    uint8_t reserved = 0;
};
static_assert(sizeof(GfxBlendState) == 12);

struct GfxDepthState
{
    uint8_t depthWrite = 1;
    uint8_t depthFunc = 2; // Less
};
static_assert(sizeof(GfxDepthState) == 2);

struct GfxStencilState
{
    uint8_t stencilEnable = 0;
    uint8_t readMask = 255;
    uint8_t writeMask = 255;
    uint8_t reserved = 0;
    uint8_t stencilFuncFront = 8; // Always
    uint8_t stencilPassOpFront = 0;
    uint8_t stencilFailOpFront = 0;
    uint8_t stencilZFailOpFront = 0;
    uint8_t stencilFuncBack = 8;
    uint8_t stencilPassOpBack = 0;
    uint8_t stencilFailOpBack = 0;
    uint8_t stencilZFailOpBack = 0;
};
static_assert(sizeof(GfxStencilState) == 12);

struct GfxRasterState
{
    int32_t cullMode = 2; // 0 off, 1 front, 2 back
    int32_t depthBias = 0;
    float slopeScaledDepthBias = 0.0f;
};
static_assert(sizeof(GfxRasterState) == 12);

// Device state objects: the descriptor they were made from, then whatever
// the back end translates it to. Owned by the device, never moved or freed
// before it, so callers compare them by pointer.
struct DeviceBlendState
{
    GfxBlendState sourceState;
};
struct DeviceDepthState
{
    GfxDepthState sourceState;
};
struct DeviceStencilState
{
    GfxStencilState sourceState;
};
struct DeviceRasterState
{
    GfxRasterState sourceState;
};

// A viewport or scissor rectangle in pixels.
struct GfxRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const GfxRect&, const GfxRect&) = default;
};

enum RenderSurfaceFlags : uint32_t
{
    kSurfaceCreateFailed = 0x40,
};

// One colour or depth render target; the back end's part follows the base
// record in the same allocation (its size is RenderSurfaceStructSize).
struct RenderSurfaceBase
{
    TextureID textureID;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;
    int32_t samples = 1;
    uint32_t flags = 0;
    int32_t dim = 2;         // 2 two-dimensional, 4 cube
    uint8_t loadAction = 0;  // 2: previous contents not needed
    uint8_t storeAction = 0; // 1: contents need not be stored
    uint8_t colorSurface = 0;
    uint8_t backBuffer = 0;
};

constexpr int32_t kMaxSupportedRenderTargets = 8;

// One set of render targets, copied by value by every device.
struct RenderTargetSetup
{
    RenderSurfaceBase* color[kMaxSupportedRenderTargets] = {};
    RenderSurfaceBase* depth = nullptr;
    int32_t colorCount = 0;
    int32_t mipLevel = 0;
    int32_t cubemapFace = -1;
    uint32_t flags = 0; // 0x10: bind even when equal to the current set
    uint8_t colorLoadAction[kMaxSupportedRenderTargets] = {};
    uint8_t colorStoreAction[kMaxSupportedRenderTargets] = {};
    uint8_t depthLoadAction = 0;
    uint8_t depthStoreAction = 0;
};

constexpr uint32_t kRenderTargetForceBind = 0x10;

// One sub-draw of DrawBuffers.
struct DrawBuffersRange
{
    uint32_t topology = 0; // 0 triangles, 1 strip, 2 quads, 3 lines, 4 line strip, 5 points
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t instanceCount = 0;
};
static_assert(sizeof(DrawBuffersRange) == 28);

// Primitives drawn from count indices (or vertices) of a range's topology;
// 0 for too few or an unknown topology. Draw statistics count with it.
inline int32_t DrawPrimitiveCount(uint32_t topology, uint32_t count)
{
    const int32_t n = int32_t(count);
    switch (topology)
    {
    case 0:
        return n / 3;
    case 1:
        return n > 2 ? n - 2 : 0;
    case 2:
        return n / 4 * 2;
    case 3:
        return n / 2;
    case 4:
        return n > 1 ? n - 1 : 0;
    case 5:
        return n;
    default:
        return 0;
    }
}

// A texture bound to one unit of a shader stage.
struct GfxTextureBinding
{
    int32_t textureUnit = 0;
    int32_t samplerBinding = -1;
    TextureID texture;
};

class GfxBuffer;

// One vertex stream of a draw.
struct GfxVertexStream
{
    GfxBuffer* buffer = nullptr;
    uint32_t stride = 0;
};

// The vertex channel layout: eight channels of stream, offset, format and
// dimension; compared as bytes.
struct VertexChannelsLayout
{
    struct Channel
    {
        uint8_t stream = 0;
        uint8_t offset = 0;
        uint8_t format = 0;
        uint8_t dimension = 0;
    };
    Channel channels[8] = {};
};
static_assert(sizeof(VertexChannelsLayout) == 32);

enum GfxBufferTarget : int32_t
{
    kGfxBufferIndex = 0,
    kGfxBufferVertex = 1,
};

// A device buffer of indices or vertices. Created by the device, linked into
// its list for the kind, destroyed by DeleteBuffer.
class GfxBuffer
{
public:
    explicit GfxBuffer(GfxBufferTarget target) : m_Target(target) {}
    virtual ~GfxBuffer() = default;
    GfxBuffer(const GfxBuffer&) = delete;
    GfxBuffer& operator=(const GfxBuffer&) = delete;

    GfxBufferTarget GetTarget() const { return m_Target; }
    uint32_t GetBufferSize() const { return m_BufferSize; }
    void SetBufferSize(uint32_t size) { m_BufferSize = size; }

    // The device's intrusive list of its live buffers of one kind.
    GfxBuffer* m_ListNext = nullptr;
    GfxBuffer* m_ListPrev = nullptr;

private:
    GfxBufferTarget m_Target;
    uint32_t m_BufferSize = 0;
};
