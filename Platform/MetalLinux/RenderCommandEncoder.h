#pragma once

#include "Platform/MetalLinux/Buffer.h"
#include "Platform/MetalLinux/Descriptors.h"
#include "Platform/MetalLinux/ExecutionRecord.h"
#include "Platform/MetalLinux/States.h"

#include <array>
#include <deque>

namespace mtl
{
class CommandBuffer;
class GpuTimeline;

enum PrimitiveType : uint32_t
{
    kPrimitivePoint = 0,
    kPrimitiveLine = 1,
    kPrimitiveLineStrip = 2,
    kPrimitiveTriangle = 3,
    kPrimitiveTriangleStrip = 4,
};
enum IndexType : uint32_t
{
    kIndexTypeUInt16 = 0,
    kIndexTypeUInt32 = 1,
};

// Encodes one render pass. Draws take the state set before them; each is
// checked when encoded (a faulty draw is reported and left out) and its
// reads are copied into the queue's record when the GPU thread runs it.
// Buffers other than the pipeline's vertex buffers are constant buffers:
// their offsets must be multiples of 256.
class RenderCommandEncoder : public Object
{
public:
    static RenderCommandEncoder* Make(CommandBuffer& buffer, const RenderPassDescriptor& pass);
    ~RenderCommandEncoder() override;

    void SetRenderPipelineState(RenderPipelineState* state);
    void SetDepthStencilState(DepthStencilState* state);
    void SetStencilReferenceValue(uint32_t value);
    void SetVertexBuffer(Buffer* buffer, size_t offset, uint32_t index);
    void SetVertexBufferOffset(size_t offset, uint32_t index);
    void SetFragmentBuffer(Buffer* buffer, size_t offset, uint32_t index);
    void SetFragmentBufferOffset(size_t offset, uint32_t index);
    void SetVertexTexture(Texture* texture, uint32_t index);
    void SetFragmentTexture(Texture* texture, uint32_t index);
    void SetVertexSamplerState(SamplerState* sampler, uint32_t index);
    void SetFragmentSamplerState(SamplerState* sampler, uint32_t index);
    void SetViewport(const Viewport& viewport);
    void SetScissorRect(const ScissorRect& rect);
    void SetCullMode(uint32_t mode);
    void SetFrontFacingWinding(uint32_t winding);
    void SetTriangleFillMode(uint32_t mode);
    void SetDepthBias(float bias, float slopeScale, float clamp);

    void DrawPrimitives(uint32_t primitive, uint32_t vertexStart, uint32_t vertexCount,
                        uint32_t instanceCount = 1);
    void DrawIndexedPrimitives(uint32_t primitive, uint32_t indexCount, uint32_t indexType,
                               Buffer* indexBuffer, size_t indexOffset, uint32_t instanceCount = 1,
                               int32_t baseVertex = 0);
    void EndEncoding();

    static constexpr uint32_t kTextureSlots = 32;
    static constexpr uint32_t kSamplerSlots = 16;

private:
    struct BufferSlot
    {
        Ref<Buffer> buffer;
        size_t offset = 0;
    };
    struct StageBindings
    {
        std::array<BufferSlot, kMaxBufferBindings> buffers;
        std::array<Ref<Texture>, kTextureSlots> textures;
        std::array<Ref<SamplerState>, kSamplerSlots> samplers;
    };
    struct DrawCommand
    {
        DrawRecord record; // the state values; reads are filled at execution
        Ref<RenderPipelineState> pipeline;
        StageBindings vertex, fragment;
        Ref<Buffer> indexBuffer;
        size_t indexOffset = 0;
        // Per buffer index used by the vertex descriptor: the bytes read.
        uint32_t vertexMask = 0;
        std::array<size_t, kMaxBufferBindings> readBegin{}, readEnd{};
    };
    struct Attachment
    {
        AttachmentRecord record;
        Ref<Texture> texture, resolve;
        std::vector<uint8_t> clearTexel;
        size_t texelOffset = 0; // the byte of the texel the attachment covers
        uint32_t resolveLevel = 0, resolveSlice = 0;
    };
    struct Pass
    {
        PassRecord record;
        std::vector<Attachment> attachments;
        std::deque<DrawCommand> draws; // large records: never moved as the pass grows
    };

    explicit RenderCommandEncoder(CommandBuffer& buffer) : m_Buffer(buffer) {}
    bool CanEncode(const char* what);
    bool SetBufferChecks(Buffer* buffer, size_t offset, uint32_t index);
    // Checks the draw and fills its vertex ranges; false after a report.
    bool CheckDraw(DrawCommand& draw, int64_t firstVertex, int64_t lastVertex, uint32_t instanceCount);
    DrawCommand Snapshot(uint32_t primitive, uint32_t instanceCount) const;
    static void Execute(Pass& pass, GpuTimeline& timeline);
    static void ExecuteDraw(DrawCommand& draw, DrawRecord& record);

    CommandBuffer& m_Buffer;
    Ref<CommandBuffer> m_Keep;
    bool m_Ended = false;
    Pass m_Pass;
    DrawRecord m_State;
    Ref<RenderPipelineState> m_Pipeline;
    Ref<DepthStencilState> m_DepthStencil;
    StageBindings m_Vertex, m_Fragment;
};

// Draws the GPU threads of the process have executed so far.
uint64_t ExecutedDrawCount();
} // namespace mtl
