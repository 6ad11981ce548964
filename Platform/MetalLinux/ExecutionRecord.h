#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mtl
{
// What the GPU thread executed, as tests read it back. Objects are named by
// their ids; bytes are copied when the draw runs, so they show what the
// draw would have read.

struct BufferRead
{
    uint32_t index = 0;
    uint64_t buffer = 0;
    size_t offset = 0;
    // A vertex buffer: the range the draw's vertices cover. Any other buffer:
    // from the offset up to kRecordedConstantBytes.
    std::vector<uint8_t> bytes;
};
constexpr size_t kRecordedConstantBytes = 4096;

struct Binding
{
    uint32_t index = 0;
    uint64_t object = 0;
};

struct Viewport
{
    double originX = 0, originY = 0, width = 0, height = 0, znear = 0, zfar = 1;
};
struct ScissorRect
{
    uint32_t x = 0, y = 0, width = 0, height = 0;
};

// The state values of a draw as they were set before it.
struct DrawValues
{
    uint64_t pipeline = 0;
    uint64_t depthStencil = 0;
    uint32_t stencilReference = 0;
    uint32_t primitive = 0;
    uint32_t vertexStart = 0, vertexCount = 0, instanceCount = 1;
    bool indexed = false;
    uint32_t indexCount = 0, indexType = 0;
    int32_t baseVertex = 0;
    Viewport viewport;
    ScissorRect scissor;
    bool hasScissor = false;
    uint32_t cullMode = 0, frontFacing = 0, fillMode = 0;
    float depthBias = 0, slopeScale = 0, clamp = 0;
};

struct DrawRecord : DrawValues
{
    std::string pipelineLabel;
    std::vector<uint8_t> indices;
    std::vector<BufferRead> vertexBuffers, fragmentBuffers;
    std::vector<Binding> vertexTextures, fragmentTextures, vertexSamplers, fragmentSamplers;
};

struct AttachmentRecord
{
    uint64_t texture = 0;
    uint32_t level = 0, slice = 0;
    uint32_t loadAction = 0, storeAction = 0;
    uint64_t resolveTexture = 0;
};

struct PassRecord
{
    std::string label;
    uint64_t commandBuffer = 0;
    std::vector<AttachmentRecord> colors; // one per attachment index up to the last with a texture
    AttachmentRecord depth, stencil;
    std::vector<DrawRecord> draws;
};
} // namespace mtl
