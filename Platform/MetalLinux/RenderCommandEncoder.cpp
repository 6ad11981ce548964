#include "Platform/MetalLinux/RenderCommandEncoder.h"

#include "Platform/MetalLinux/CommandBuffer.h"
#include "Platform/MetalLinux/CommandQueue.h"
#include "Platform/MetalLinux/Validation.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>

namespace mtl
{
namespace
{
std::atomic<uint64_t> s_ExecutedDraws{0};
}

namespace
{
constexpr uint8_t kPoison = 0xCD;
constexpr size_t kConstantAlignment = 256;

// Writes `bytes` into every texel of one level and slice (all samples),
// starting at `offset` within each texel.
void FillTexels(Texture& texture, uint32_t level, uint32_t slice, const std::vector<uint8_t>& bytes,
                size_t offset)
{
    const size_t stride = GetPixelFormatInfo(texture.PixelFormat()).bytesPerBlock;
    for (uint32_t sample = 0; sample < texture.SampleCount(); ++sample)
    {
        std::vector<uint8_t>& storage = texture.Storage(level, slice, sample);
        for (size_t at = 0; at + stride <= storage.size(); at += stride)
            std::memcpy(storage.data() + at + offset, bytes.data(), bytes.size());
    }
}

std::vector<uint8_t> Copy(const Buffer& buffer, size_t begin, size_t end)
{
    end = std::min(end, buffer.Length());
    begin = std::min(begin, end);
    return {buffer.Contents() + begin, buffer.Contents() + end};
}

bool CheckAttachment(const RenderPassAttachmentDescriptor& a, const char* which)
{
    const Texture& texture = *a.texture.Get();
    if (a.level >= texture.MipmapLevelCount() || a.slice >= texture.SliceCount())
    {
        ReportValidation(std::string(which) + " attachment level or slice outside its texture");
        return false;
    }
    const bool resolves = a.storeAction == kStoreActionMultisampleResolve ||
                          a.storeAction == kStoreActionStoreAndMultisampleResolve;
    if (!resolves)
        return true;
    const Texture* resolve = a.resolveTexture.Get();
    if (texture.SampleCount() < 2 || resolve == nullptr || resolve->SampleCount() != 1 ||
        resolve->PixelFormat() != texture.PixelFormat() || a.resolveLevel >= resolve->MipmapLevelCount() ||
        a.resolveSlice >= resolve->SliceCount() ||
        resolve->LevelSize(a.resolveLevel).width != texture.LevelSize(a.level).width ||
        resolve->LevelSize(a.resolveLevel).height != texture.LevelSize(a.level).height)
    {
        ReportValidation(std::string(which) + " attachment resolves without a matching resolve texture");
        return false;
    }
    return true;
}
} // namespace

RenderCommandEncoder* RenderCommandEncoder::Make(CommandBuffer& buffer, const RenderPassDescriptor& pass)
{
    auto encoder = std::unique_ptr<RenderCommandEncoder>(new RenderCommandEncoder(buffer));
    const auto add = [&](const RenderPassAttachmentDescriptor& a, const char* which,
                         std::vector<uint8_t> clear, size_t offset) -> bool
    {
        if (!a.texture)
            return true;
        if (!CheckAttachment(a, which))
            return false;
        Attachment attachment;
        attachment.record = {a.texture->Id(), a.level,       a.slice,
                             a.loadAction,    a.storeAction, a.resolveTexture ? a.resolveTexture->Id() : 0};
        attachment.texture = a.texture;
        attachment.resolve = a.resolveTexture;
        attachment.clearTexel = std::move(clear);
        attachment.texelOffset = offset;
        attachment.resolveLevel = a.resolveLevel;
        attachment.resolveSlice = a.resolveSlice;
        encoder->m_Pass.attachments.push_back(std::move(attachment));
        return true;
    };
    uint32_t colorCount = 0;
    for (uint32_t i = 0; i < kMaxColorAttachments; ++i)
    {
        const RenderPassColorAttachmentDescriptor& a = *pass.colorAttachments[i].Get();
        if (!a.texture)
            continue;
        if (!add(a, "colour", EncodeClearColor(a.texture->PixelFormat(), a.clearColor), 0))
            return nullptr;
        colorCount = i + 1;
    }
    encoder->m_Pass.record.colors.resize(colorCount);
    for (const Attachment& attachment : encoder->m_Pass.attachments)
        for (uint32_t i = 0; i < colorCount; ++i)
            if (pass.colorAttachments[i]->texture.Get() == attachment.texture.Get())
                encoder->m_Pass.record.colors[i] = attachment.record;
    const RenderPassDepthAttachmentDescriptor& depth = *pass.depthAttachment.Get();
    if (depth.texture)
    {
        std::vector<uint8_t> clear = EncodeClearDepthStencil(kPixelFormatDepth32Float, depth.clearDepth, 0);
        if (!GetPixelFormatInfo(depth.texture->PixelFormat()).depth || !add(depth, "depth", clear, 0))
            return nullptr;
        encoder->m_Pass.record.depth = encoder->m_Pass.attachments.back().record;
    }
    const RenderPassStencilAttachmentDescriptor& stencil = *pass.stencilAttachment.Get();
    if (stencil.texture)
    {
        const uint32_t format = stencil.texture->PixelFormat();
        const std::vector<uint8_t> clear{static_cast<uint8_t>(stencil.clearStencil)};
        const size_t offset = format == kPixelFormatDepth32Float_Stencil8 ? 4 : 0;
        if (!GetPixelFormatInfo(format).stencil || !add(stencil, "stencil", clear, offset))
            return nullptr;
        encoder->m_Pass.record.stencil = encoder->m_Pass.attachments.back().record;
    }
    encoder->m_Pass.record.label = pass.Label();
    encoder->m_Pass.record.commandBuffer = buffer.Id();
    encoder->m_Keep = Ref<CommandBuffer>(&buffer);
    return encoder.release();
}

RenderCommandEncoder::~RenderCommandEncoder()
{
    // Only an encoder handed out (holding its command buffer) is open.
    if (!m_Ended && m_Keep)
    {
        ReportValidation("render encoder released without endEncoding");
        m_Buffer.EndEncoder([] {});
    }
}

bool RenderCommandEncoder::CanEncode(const char* what)
{
    if (m_Ended)
    {
        ReportValidation(std::string(what) + " on an ended render encoder");
        return false;
    }
    return true;
}

void RenderCommandEncoder::SetRenderPipelineState(RenderPipelineState* state)
{
    if (!CanEncode("setRenderPipelineState"))
        return;
    m_Pipeline = Ref<RenderPipelineState>(state);
}

void RenderCommandEncoder::SetDepthStencilState(DepthStencilState* state)
{
    if (CanEncode("setDepthStencilState"))
        m_DepthStencil = Ref<DepthStencilState>(state);
}

void RenderCommandEncoder::SetStencilReferenceValue(uint32_t value)
{
    if (CanEncode("setStencilReferenceValue"))
        m_State.stencilReference = value;
}

bool RenderCommandEncoder::SetBufferChecks(Buffer* buffer, size_t offset, uint32_t index)
{
    if (!CanEncode("set buffer"))
        return false;
    if (index >= kMaxBufferBindings || (buffer != nullptr && offset > buffer->Length()))
    {
        ReportValidation("buffer index, or offset outside its buffer");
        return false;
    }
    return true;
}

void RenderCommandEncoder::SetVertexBuffer(Buffer* buffer, size_t offset, uint32_t index)
{
    if (SetBufferChecks(buffer, offset, index))
        m_Vertex.buffers[index] = {Ref<Buffer>(buffer), offset};
}

void RenderCommandEncoder::SetVertexBufferOffset(size_t offset, uint32_t index)
{
    if (SetBufferChecks(index < kMaxBufferBindings ? m_Vertex.buffers[index].buffer.Get() : nullptr, offset,
                        index))
        m_Vertex.buffers[index].offset = offset;
}

void RenderCommandEncoder::SetFragmentBuffer(Buffer* buffer, size_t offset, uint32_t index)
{
    if (SetBufferChecks(buffer, offset, index))
        m_Fragment.buffers[index] = {Ref<Buffer>(buffer), offset};
}

void RenderCommandEncoder::SetFragmentBufferOffset(size_t offset, uint32_t index)
{
    if (SetBufferChecks(index < kMaxBufferBindings ? m_Fragment.buffers[index].buffer.Get() : nullptr, offset,
                        index))
        m_Fragment.buffers[index].offset = offset;
}

void RenderCommandEncoder::SetVertexTexture(Texture* texture, uint32_t index)
{
    if (CanEncode("setVertexTexture") && index < kTextureSlots)
        m_Vertex.textures[index] = Ref<Texture>(texture);
}

void RenderCommandEncoder::SetFragmentTexture(Texture* texture, uint32_t index)
{
    if (CanEncode("setFragmentTexture") && index < kTextureSlots)
        m_Fragment.textures[index] = Ref<Texture>(texture);
}

void RenderCommandEncoder::SetVertexSamplerState(SamplerState* sampler, uint32_t index)
{
    if (CanEncode("setVertexSamplerState") && index < kSamplerSlots)
        m_Vertex.samplers[index] = Ref<SamplerState>(sampler);
}

void RenderCommandEncoder::SetFragmentSamplerState(SamplerState* sampler, uint32_t index)
{
    if (CanEncode("setFragmentSamplerState") && index < kSamplerSlots)
        m_Fragment.samplers[index] = Ref<SamplerState>(sampler);
}

void RenderCommandEncoder::SetViewport(const Viewport& viewport)
{
    if (CanEncode("setViewport"))
        m_State.viewport = viewport;
}

void RenderCommandEncoder::SetScissorRect(const ScissorRect& rect)
{
    if (!CanEncode("setScissorRect"))
        return;
    m_State.scissor = rect;
    m_State.hasScissor = true;
}

void RenderCommandEncoder::SetCullMode(uint32_t mode)
{
    if (CanEncode("setCullMode"))
        m_State.cullMode = mode;
}

void RenderCommandEncoder::SetFrontFacingWinding(uint32_t winding)
{
    if (CanEncode("setFrontFacingWinding"))
        m_State.frontFacing = winding;
}

void RenderCommandEncoder::SetTriangleFillMode(uint32_t mode)
{
    if (CanEncode("setTriangleFillMode"))
        m_State.fillMode = mode;
}

void RenderCommandEncoder::SetDepthBias(float bias, float slopeScale, float clamp)
{
    if (!CanEncode("setDepthBias"))
        return;
    m_State.depthBias = bias;
    m_State.slopeScale = slopeScale;
    m_State.clamp = clamp;
}

RenderCommandEncoder::DrawCommand RenderCommandEncoder::Snapshot(uint32_t primitive,
                                                                 uint32_t instanceCount) const
{
    DrawCommand draw;
    draw.record = m_State;
    draw.record.primitive = primitive;
    draw.record.instanceCount = instanceCount;
    draw.pipeline = m_Pipeline;
    if (m_Pipeline)
    {
        draw.record.pipeline = m_Pipeline->Id();
        draw.record.pipelineLabel = m_Pipeline->Label();
    }
    draw.record.depthStencil = m_DepthStencil ? m_DepthStencil->Id() : 0;
    draw.vertex = m_Vertex;
    draw.fragment = m_Fragment;
    return draw;
}

bool RenderCommandEncoder::CheckDraw(DrawCommand& draw, int64_t firstVertex, int64_t lastVertex,
                                     uint32_t instanceCount)
{
    if (!draw.pipeline)
    {
        ReportValidation("draw without a render pipeline state");
        return false;
    }
    const RenderPipelineValues& pipeline = draw.pipeline->Values();
    for (const VertexAttributeValues& attribute : pipeline.vertexDescriptor.attributes)
    {
        if (!pipeline.hasVertexDescriptor || attribute.format == kVertexFormatInvalid)
            continue;
        const uint32_t index = attribute.bufferIndex;
        const VertexBufferLayoutValues& layout = pipeline.vertexDescriptor.layouts[index];
        const BufferSlot& slot = draw.vertex.buffers[index];
        if (!slot.buffer)
        {
            ReportValidation("draw without the vertex buffer at index " + std::to_string(index));
            return false;
        }
        int64_t first = 0, last = 0;
        if (layout.stepFunction == kVertexStepPerVertex)
            first = firstVertex, last = lastVertex;
        else if (layout.stepFunction == kVertexStepPerInstance)
            last = (int64_t(instanceCount) - 1) / std::max(1u, layout.stepRate);
        const int64_t begin = int64_t(slot.offset) + first * layout.stride + attribute.offset;
        const int64_t end = int64_t(slot.offset) + last * layout.stride + attribute.offset +
                            VertexFormatSize(attribute.format);
        if (first < 0 || end > int64_t(slot.buffer->Length()))
        {
            ReportValidation("vertex range outside its buffer at index " + std::to_string(index));
            return false;
        }
        const bool seen = (draw.vertexMask & (1u << index)) != 0;
        draw.readBegin[index] = seen ? std::min(draw.readBegin[index], size_t(begin)) : size_t(begin);
        draw.readEnd[index] = seen ? std::max(draw.readEnd[index], size_t(end)) : size_t(end);
        draw.vertexMask |= 1u << index;
    }
    for (uint32_t index = 0; index < kMaxBufferBindings; ++index)
    {
        const bool vertexConstant =
            (draw.vertexMask & (1u << index)) == 0 && draw.vertex.buffers[index].buffer;
        const bool fragmentConstant = static_cast<bool>(draw.fragment.buffers[index].buffer);
        if ((vertexConstant && draw.vertex.buffers[index].offset % kConstantAlignment != 0) ||
            (fragmentConstant && draw.fragment.buffers[index].offset % kConstantAlignment != 0))
        {
            ReportValidation("constant buffer offset not a multiple of 256 at index " +
                             std::to_string(index));
            return false;
        }
    }
    return true;
}

void RenderCommandEncoder::DrawPrimitives(uint32_t primitive, uint32_t vertexStart, uint32_t vertexCount,
                                          uint32_t instanceCount)
{
    if (!CanEncode("draw") || vertexCount == 0 || instanceCount == 0)
        return;
    DrawCommand draw = Snapshot(primitive, instanceCount);
    draw.record.vertexStart = vertexStart;
    draw.record.vertexCount = vertexCount;
    if (CheckDraw(draw, vertexStart, int64_t(vertexStart) + vertexCount - 1, instanceCount))
        m_Pass.draws.push_back(std::move(draw));
}

void RenderCommandEncoder::DrawIndexedPrimitives(uint32_t primitive, uint32_t indexCount, uint32_t indexType,
                                                 Buffer* indexBuffer, size_t indexOffset,
                                                 uint32_t instanceCount, int32_t baseVertex)
{
    if (!CanEncode("draw") || indexCount == 0 || instanceCount == 0)
        return;
    const size_t indexSize = indexType == kIndexTypeUInt32 ? 4 : 2;
    if (indexOffset % indexSize != 0)
    {
        ReportValidation("index offset not a multiple of the index size");
        return;
    }
    if (indexBuffer == nullptr || indexOffset + size_t(indexCount) * indexSize > indexBuffer->Length())
    {
        ReportValidation("index range outside its buffer");
        return;
    }
    DrawCommand draw = Snapshot(primitive, instanceCount);
    draw.record.indexed = true;
    draw.record.indexCount = indexCount;
    draw.record.indexType = indexType;
    draw.record.baseVertex = baseVertex;
    draw.indexBuffer = Ref<Buffer>(indexBuffer);
    draw.indexOffset = indexOffset;
    // The vertex range comes from the indices as they are now.
    int64_t low = INT64_MAX, high = INT64_MIN;
    for (uint32_t i = 0; i < indexCount; ++i)
    {
        const uint8_t* at = indexBuffer->Contents() + indexOffset + i * indexSize;
        uint32_t value = 0;
        if (indexSize == 4)
            std::memcpy(&value, at, 4);
        else
        {
            uint16_t shortValue;
            std::memcpy(&shortValue, at, 2);
            value = shortValue;
        }
        low = std::min<int64_t>(low, value);
        high = std::max<int64_t>(high, value);
    }
    if (CheckDraw(draw, low + baseVertex, high + baseVertex, instanceCount))
        m_Pass.draws.push_back(std::move(draw));
}

void RenderCommandEncoder::EndEncoding()
{
    if (!CanEncode("endEncoding"))
        return;
    m_Ended = true;
    auto pass = std::make_shared<Pass>(std::move(m_Pass));
    std::shared_ptr<GpuTimeline> timeline = m_Buffer.Timeline();
    m_Buffer.EndEncoder([pass, timeline] { Execute(*pass, *timeline); });
    m_Keep = {};
}

void RenderCommandEncoder::ExecuteDraw(DrawCommand& draw, DrawRecord& record)
{
    record = draw.record;
    const auto readStage = [](const StageBindings& stage, uint32_t vertexMask, const DrawCommand& command,
                              std::vector<BufferRead>& reads, std::vector<Binding>& textures,
                              std::vector<Binding>& samplers)
    {
        for (uint32_t i = 0; i < kMaxBufferBindings; ++i)
        {
            const BufferSlot& slot = stage.buffers[i];
            if (!slot.buffer)
                continue;
            const bool vertex = (vertexMask & (1u << i)) != 0;
            const size_t begin = vertex ? command.readBegin[i] : slot.offset;
            const size_t end = vertex ? command.readEnd[i] : slot.offset + kRecordedConstantBytes;
            reads.push_back({i, slot.buffer->Id(), slot.offset, Copy(*slot.buffer.Get(), begin, end)});
        }
        for (uint32_t i = 0; i < kTextureSlots; ++i)
            if (stage.textures[i])
                textures.push_back({i, stage.textures[i]->Id()});
        for (uint32_t i = 0; i < kSamplerSlots; ++i)
            if (stage.samplers[i])
                samplers.push_back({i, stage.samplers[i]->Id()});
    };
    readStage(draw.vertex, draw.vertexMask, draw, record.vertexBuffers, record.vertexTextures,
              record.vertexSamplers);
    readStage(draw.fragment, 0, draw, record.fragmentBuffers, record.fragmentTextures,
              record.fragmentSamplers);
    if (draw.indexBuffer)
    {
        const size_t size = draw.record.indexType == kIndexTypeUInt32 ? 4 : 2;
        record.indices =
            Copy(*draw.indexBuffer.Get(), draw.indexOffset, draw.indexOffset + draw.record.indexCount * size);
    }
}

uint64_t ExecutedDrawCount()
{
    return s_ExecutedDraws.load(std::memory_order_relaxed);
}

void RenderCommandEncoder::Execute(Pass& pass, GpuTimeline& timeline)
{
    for (Attachment& a : pass.attachments)
    {
        const uint32_t load = a.record.loadAction;
        if (load == kLoadActionClear && !a.clearTexel.empty())
            FillTexels(*a.texture.Get(), a.record.level, a.record.slice, a.clearTexel, a.texelOffset);
        else if (load != kLoadActionLoad)
            FillTexels(*a.texture.Get(), a.record.level, a.record.slice,
                       std::vector<uint8_t>(std::max<size_t>(a.clearTexel.size(), 1), kPoison),
                       a.texelOffset);
    }
    s_ExecutedDraws.fetch_add(pass.draws.size(), std::memory_order_relaxed);
    const bool recording = timeline.IsRecording();
    if (recording)
        for (DrawCommand& draw : pass.draws)
            ExecuteDraw(draw, pass.record.draws.emplace_back());
    for (Attachment& a : pass.attachments)
    {
        const uint32_t store = a.record.storeAction;
        if (store == kStoreActionMultisampleResolve || store == kStoreActionStoreAndMultisampleResolve)
            a.resolve->Storage(a.resolveLevel, a.resolveSlice) =
                a.texture->Storage(a.record.level, a.record.slice, 0);
        if (store == kStoreActionDontCare || store == kStoreActionMultisampleResolve)
            FillTexels(*a.texture.Get(), a.record.level, a.record.slice,
                       std::vector<uint8_t>(std::max<size_t>(a.clearTexel.size(), 1), kPoison),
                       a.texelOffset);
    }
    pass.draws.clear();
    if (recording)
        timeline.AddPass(std::move(pass.record));
}
} // namespace mtl
