#pragma once

#include "Platform/MetalLinux/Buffer.h"
#include "Platform/MetalLinux/Descriptors.h"
#include "Platform/MetalLinux/ExecutionRecord.h"
#include "Platform/MetalLinux/States.h"

#include <array>
#include <unordered_set>
#include <vector>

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
    // One stage's bindings. The encoder's pass holds a retain of every
    // object that was bound, so the slots themselves hold none.
    struct StageBindings
    {
        std::array<Buffer*, kMaxBufferBindings> buffers{};
        std::array<size_t, kMaxBufferBindings> offsets{};
        std::array<Texture*, kTextureSlots> textures{};
        std::array<SamplerState*, kSamplerSlots> samplers{};
        // Per kind, the slots holding an object and (encoder only) the
        // slots set since the last draw.
        uint32_t boundBuffers = 0, boundTextures = 0, boundSamplers = 0;
        uint32_t dirtyBuffers = 0, dirtyTextures = 0, dirtySamplers = 0;
    };
    enum SlotKind : uint8_t
    {
        kSlotBuffer,
        kSlotTexture,
        kSlotSampler,
    };
    // A slot's value as of the draw it precedes; execution applies them in order.
    struct SlotChange
    {
        uint8_t fragment; // the stage: 0 vertex, 1 fragment
        uint8_t kind;
        uint8_t index;
        Object* object;
        size_t offset;
    };
    // The bytes a draw reads from one vertex buffer of its vertex descriptor.
    struct VertexRead
    {
        uint32_t index;
        size_t begin, end;
    };
    struct DrawCommand
    {
        DrawValues values;
        RenderPipelineState* pipeline;
        Buffer* indexBuffer;
        size_t indexOffset;
        uint32_t vertexMask;
        uint32_t firstChange, changeCount;
        uint32_t firstRead, readCount;
    };
    // A pass's draws and everything they refer to; reused from pass to
    // pass so a frame's draws do not allocate.
    struct DrawStorage
    {
        std::vector<DrawCommand> draws;
        std::vector<SlotChange> changes;
        std::vector<VertexRead> reads;
        std::vector<Ref<Object>> held; // one retain per object bound in the pass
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
        Pass();
        ~Pass();
        Pass(Pass&&) = default;
        PassRecord record;
        std::vector<Attachment> attachments;
        DrawStorage storage;
    };

    explicit RenderCommandEncoder(CommandBuffer& buffer) : m_Buffer(buffer) {}
    bool CanEncode(const char* what);
    bool SetBufferChecks(Buffer* buffer, size_t offset, uint32_t index);
    // Has the pass hold a retain of `object`, once per pass: only an object
    // first bound in the pass takes the liveness check of Retain. False,
    // after a report, for a destroyed object: it is not bound.
    bool Hold(Object* object);
    void SetBuffer(StageBindings& stage, Buffer* buffer, size_t offset, uint32_t index);
    void SetBufferOffset(StageBindings& stage, size_t offset, uint32_t index);
    // False when the object was refused or the index is outside the slots.
    template <class T, size_t N>
    bool SetSlot(std::array<T*, N>& slots, uint32_t& bound, uint32_t& dirty, T* object, uint32_t index);
    // Checks the draw against the bindings and fills its vertex reads; false after a report.
    bool CheckDraw(DrawCommand& draw, int64_t firstVertex, int64_t lastVertex, uint32_t instanceCount);
    DrawCommand Snapshot(uint32_t primitive, uint32_t instanceCount) const;
    // Appends the slots set since the last draw and the draw.
    void AddDraw(DrawCommand& draw);
    static void Execute(Pass& pass, GpuTimeline& timeline);
    static void Apply(const SlotChange& change, StageBindings& vertex, StageBindings& fragment);
    static void ExecuteDraw(const DrawCommand& draw, const Pass& pass, const StageBindings& vertex,
                            const StageBindings& fragment, DrawRecord& record);

    CommandBuffer& m_Buffer;
    Ref<CommandBuffer> m_Keep;
    bool m_Ended = false;
    Pass m_Pass;
    DrawValues m_State;
    RenderPipelineState* m_Pipeline = nullptr;
    DepthStencilState* m_DepthStencil = nullptr;
    StageBindings m_Vertex, m_Fragment;
    std::unordered_set<const Object*> m_Held;
    // The last objects held, looked at before the set: draws mostly
    // alternate between a few states and buffers.
    std::array<const Object*, 4> m_RecentlyHeld{};
    uint32_t m_NextRecent = 0;
};

// Draws the GPU threads of the process have executed so far.
uint64_t ExecutedDrawCount();
} // namespace mtl
