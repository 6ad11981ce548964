/*
 * Records the state and draws of one render pass and replays them later from a closure handed to
 * the command buffer. Setters change the current state and mark binding slots dirty; a draw that
 * passes its checks stores a snapshot plus the slots changed since the last stored draw.
 * EndEncoding moves the pass out, and Execute applies load actions, rebuilds the bindings draw by
 * draw if the timeline records, then applies store actions. Nothing is rasterised: texels change
 * through clears, poison fills and resolves. The pass retains the objects it uses, so raw pointers
 * in draws and changes stay valid until it is destroyed.
 */
#include "Platform/MetalLinux/RenderCommandEncoder.h"

#include "Platform/MetalLinux/CommandBuffer.h"
#include "Platform/MetalLinux/CommandQueue.h"
#include "Platform/MetalLinux/Validation.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace mtl
{
namespace
{
// Raised by Execute, which may run on several GPU threads at once, hence atomic.
std::atomic<uint64_t> s_ExecutedDraws{0};
}

namespace
{
// Written over attachment contents that a load or store action gives up, so a later read shows a
// fixed pattern instead of plausible old pixels.
constexpr uint8_t kPoison = 0xCD;
constexpr size_t kConstantAlignment = 256;

// Writes `bytes` into every texel of one level and slice (all samples),
// starting at `offset` within each texel.
void FillTexels(Texture& texture, uint32_t level, uint32_t slice, const std::vector<uint8_t>& bytes,
                size_t offset)
{
    // Offset plus pattern must fit in one texel. In the combined depth-stencil format the stride
    // is 8, a depth clear writes bytes 0 to 3 and a stencil clear byte 4, so neither disturbs the
    // other.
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
    // Limiting end before begin keeps begin <= end <= length, so a range past the buffer shrinks
    // or comes out empty: bytes 256 to 512 of a 300-byte buffer give 44 bytes.
    end = std::min(end, buffer.Length());
    begin = std::min(begin, end);
    return {buffer.Contents() + begin, buffer.Contents() + end};
}

// The texture must not be null; Make tests that before calling.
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
    // Execute resolves by assigning one storage vector to another, so format and level size must
    // be equal, or the resolve level would end up with storage of a different size.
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
// Spare draw storage of ended passes, so that a frame's passes reuse the
// memory of the last ones. Passes end on the GPU threads and start on the
// encoding threads, hence the lock (once a pass, not once a draw).
std::mutex s_PoolMutex;
// A storage that comes back while this many are waiting is freed with its pass.
constexpr size_t kPooledStorage = 8;

// Takes no lock itself: callers must hold s_PoolMutex for as long as they use the returned vector.
template <class Storage> std::vector<Storage>& Pool()
{
    static auto* pool = new std::vector<Storage>; // outlives passes ended at exit
    return *pool;
}
} // namespace

// Storage from the pool has empty vectors that kept their capacity; when the pool is empty the
// pass starts with no memory of its own.
RenderCommandEncoder::Pass::Pass()
{
    std::lock_guard lock(s_PoolMutex);
    std::vector<DrawStorage>& pool = Pool<DrawStorage>();
    if (!pool.empty())
    {
        storage = std::move(pool.back());
        pool.pop_back();
    }
}

RenderCommandEncoder::Pass::~Pass()
{
    storage.draws.clear();
    storage.changes.clear();
    storage.reads.clear();
    // Drops the pass's retains, which may destroy objects. It comes before the pool lock is taken,
    // so no object is destroyed under that lock.
    storage.held.clear();
    // Storage that never got room for a draw is left out, so it does not use up a place in the
    // pool.
    if (storage.draws.capacity() == 0)
        return;
    std::lock_guard lock(s_PoolMutex);
    if (Pool<DrawStorage>().size() < kPooledStorage)
        Pool<DrawStorage>().push_back(std::move(storage));
}

// Answers null if an attachment is refused, otherwise an encoder whose first retain belongs to the
// caller. m_Keep is set as the last step: an encoder dropped on a failed path has none, so its
// destructor neither reports nor ends an encoder on the command buffer.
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
        // The highest used index plus one, so gaps keep their place: textures at 0 and 2 give
        // three records, the middle one left at its defaults.
        colorCount = i + 1;
    }
    encoder->m_Pass.record.colors.resize(colorCount);
    // Must run before depth and stencil are added, while the list holds colour attachments alone.
    // The list skips unused indices, so records find their index through the texture.
    for (const Attachment& attachment : encoder->m_Pass.attachments)
        for (uint32_t i = 0; i < colorCount; ++i)
            if (pass.colorAttachments[i]->texture.Get() == attachment.texture.Get())
                encoder->m_Pass.record.colors[i] = attachment.record;
    const RenderPassDepthAttachmentDescriptor& depth = *pass.depthAttachment.Get();
    if (depth.texture)
    {
        // Encoded as plain Depth32Float even when the texture has the combined format: the four
        // bytes then cover depth and leave the stencil byte as it is.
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
        // Stencil follows the four depth bytes in the combined format and is the whole texel in
        // Stencil8.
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
        // The empty closure ends the encoder on the command buffer, and the recorded pass is
        // dropped without running. m_Keep still holds the command buffer here, as members are
        // destroyed after this body.
        m_Buffer.EndEncoder([] {});
    }
}

// After EndEncoding the pass has been moved out, so a later call could not reach what will run; it
// is reported and ignored.
bool RenderCommandEncoder::CanEncode(const char* what)
{
    if (m_Ended)
    {
        ReportValidation(std::string(what) + " on an ended render encoder");
        return false;
    }
    return true;
}

// Keeps an object alive for the pass with a single retain, however often it is set. Null answers
// true, so that a setter can clear a slot. False means the object is already destroyed, and the
// caller must leave its state unchanged.
bool RenderCommandEncoder::Hold(Object* object)
{
    // The short list of recent objects spares the set lookup when the same few are set over and
    // over. Its pointers cannot go stale: what they name stays retained by the pass, so the
    // address cannot pass to another object meanwhile.
    if (object == nullptr ||
        std::find(m_RecentlyHeld.begin(), m_RecentlyHeld.end(), object) != m_RecentlyHeld.end())
        return true;
    if (m_Held.count(object) == 0)
    {
        if (!Retain(object))
            return false;
        m_Held.insert(object);
        // Adopt takes over the retain made just above; constructing a Ref from the pointer would
        // add a second one.
        m_Pass.storage.held.push_back(Ref<Object>::Adopt(object));
    }
    // The counter keeps running and its remainder picks the entry, so the oldest one is replaced.
    m_RecentlyHeld[m_NextRecent++ % m_RecentlyHeld.size()] = object;
    return true;
}

void RenderCommandEncoder::SetRenderPipelineState(RenderPipelineState* state)
{
    if (!CanEncode("setRenderPipelineState"))
        return;
    // Null is stored as well; draws are then refused in CheckDraw until a pipeline is set.
    if (Hold(state))
        m_Pipeline = state;
}

void RenderCommandEncoder::SetDepthStencilState(DepthStencilState* state)
{
    if (!CanEncode("setDepthStencilState"))
        return;
    if (Hold(state))
        m_DepthStencil = state;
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
    // An offset equal to the length still passes. The bytes that vertex attributes read are
    // checked in CheckDraw, once the draw's vertex range is known.
    if (index >= kMaxBufferBindings || (buffer != nullptr && offset > buffer->Length()))
    {
        ReportValidation("buffer index, or offset outside its buffer");
        return false;
    }
    return true;
}

// Keeps three things in step: the pointer, the bound bit and the dirty bit. Clearing a slot marks
// it dirty too, otherwise the replay would keep the old object. For index 3 the bit is 8: binding
// ors it in, null masks it out. On false nothing has changed.
template <class T, size_t N>
bool RenderCommandEncoder::SetSlot(std::array<T*, N>& slots, uint32_t& bound, uint32_t& dirty, T* object,
                                   uint32_t index)
{
    if (index >= N || !Hold(object))
        return false;
    slots[index] = object;
    bound = object != nullptr ? bound | 1u << index : bound & ~(1u << index);
    dirty |= 1u << index;
    return true;
}

void RenderCommandEncoder::SetBuffer(StageBindings& stage, Buffer* buffer, size_t offset, uint32_t index)
{
    if (!SetBufferChecks(buffer, offset, index))
        return;
    // The offset is stored after the slot was accepted, so a refused buffer leaves the old pair of
    // buffer and offset together.
    if (SetSlot(stage.buffers, stage.boundBuffers, stage.dirtyBuffers, buffer, index))
        stage.offsets[index] = offset;
}

void RenderCommandEncoder::SetBufferOffset(StageBindings& stage, size_t offset, uint32_t index)
{
    // The index is tested before the array is read, because SetBufferChecks can refuse it only
    // after this argument has been evaluated. An empty slot passes null, which skips the
    // comparison with a length.
    if (!SetBufferChecks(index < kMaxBufferBindings ? stage.buffers[index] : nullptr, offset, index))
        return;
    stage.offsets[index] = offset;
    // The buffer is unchanged and already held, so the dirty bit is enough to carry the new offset
    // to the next draw.
    stage.dirtyBuffers |= 1u << index;
}

void RenderCommandEncoder::SetVertexBuffer(Buffer* buffer, size_t offset, uint32_t index)
{
    SetBuffer(m_Vertex, buffer, offset, index);
}

void RenderCommandEncoder::SetVertexBufferOffset(size_t offset, uint32_t index)
{
    SetBufferOffset(m_Vertex, offset, index);
}

void RenderCommandEncoder::SetFragmentBuffer(Buffer* buffer, size_t offset, uint32_t index)
{
    SetBuffer(m_Fragment, buffer, offset, index);
}

void RenderCommandEncoder::SetFragmentBufferOffset(size_t offset, uint32_t index)
{
    SetBufferOffset(m_Fragment, offset, index);
}

void RenderCommandEncoder::SetVertexTexture(Texture* texture, uint32_t index)
{
    // The answer of SetSlot is dropped in the texture and sampler setters: an index out of range
    // or a destroyed object leaves the slot as it was.
    if (CanEncode("setVertexTexture"))
        SetSlot(m_Vertex.textures, m_Vertex.boundTextures, m_Vertex.dirtyTextures, texture, index);
}

void RenderCommandEncoder::SetFragmentTexture(Texture* texture, uint32_t index)
{
    if (CanEncode("setFragmentTexture"))
        SetSlot(m_Fragment.textures, m_Fragment.boundTextures, m_Fragment.dirtyTextures, texture, index);
}

void RenderCommandEncoder::SetVertexSamplerState(SamplerState* sampler, uint32_t index)
{
    if (CanEncode("setVertexSamplerState"))
        SetSlot(m_Vertex.samplers, m_Vertex.boundSamplers, m_Vertex.dirtySamplers, sampler, index);
}

void RenderCommandEncoder::SetFragmentSamplerState(SamplerState* sampler, uint32_t index)
{
    if (CanEncode("setFragmentSamplerState"))
        SetSlot(m_Fragment.samplers, m_Fragment.boundSamplers, m_Fragment.dirtySamplers, sampler, index);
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
    // Tells a rectangle that was set from the default value of a pass that set none.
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

// Copies the current state, so later setter calls do not alter a draw already stored. Ids are 0
// where no state object is set. Bindings are not copied here; AddDraw stores them as changes.
RenderCommandEncoder::DrawCommand RenderCommandEncoder::Snapshot(uint32_t primitive,
                                                                 uint32_t instanceCount) const
{
    DrawCommand draw{};
    draw.values = m_State;
    draw.values.primitive = primitive;
    draw.values.instanceCount = instanceCount;
    draw.pipeline = m_Pipeline;
    draw.values.pipeline = m_Pipeline != nullptr ? m_Pipeline->Id() : 0;
    draw.values.depthStencil = m_DepthStencil != nullptr ? m_DepthStencil->Id() : 0;
    return draw;
}

namespace
{
// The set bits of `mask`, lowest first.
template <class F> void ForEachBit(uint32_t mask, F&& f)
{
    // mask & (mask - 1) removes the lowest set bit: 0b1010 calls f(1), becomes 0b1000, calls f(3)
    // and ends. The loop test also keeps zero from __builtin_ctz, whose result is undefined for
    // it.
    for (; mask != 0; mask &= mask - 1)
        f(uint32_t(__builtin_ctz(mask)));
}
} // namespace

// Checks a draw against the current bindings and works out which bytes of each vertex buffer it
// reads. firstVertex and lastVertex are both inclusive. It fills vertexMask and the read range of
// `draw`, which AddDraw then stores.
bool RenderCommandEncoder::CheckDraw(DrawCommand& draw, int64_t firstVertex, int64_t lastVertex,
                                     uint32_t instanceCount)
{
    if (draw.pipeline == nullptr)
    {
        ReportValidation("draw without a render pipeline state");
        return false;
    }
    const RenderPipelineValues& pipeline = draw.pipeline->Values();
    std::array<size_t, kMaxBufferBindings> readBegin, readEnd;
    for (uint32_t attributes = draw.pipeline->VertexAttributeMask(); attributes != 0;
         attributes &= attributes - 1)
    {
        const VertexAttributeValues& attribute =
            pipeline.vertexDescriptor.attributes[uint32_t(__builtin_ctz(attributes))];
        const uint32_t index = attribute.bufferIndex;
        const VertexBufferLayoutValues& layout = pipeline.vertexDescriptor.layouts[index];
        const Buffer* buffer = m_Vertex.buffers[index];
        if (buffer == nullptr)
        {
            ReportValidation("draw without the vertex buffer at index " + std::to_string(index));
            return false;
        }
        // Per-instance data advances once per stepRate instances: 10 instances at rate 4 read
        // elements 0 to 2, as 9 / 4 is 2. A rate of 0 counts as 1 to avoid dividing by zero. With
        // other step functions element 0 alone is read.
        int64_t first = 0, last = 0;
        if (layout.stepFunction == kVertexStepPerVertex)
            first = firstVertex, last = lastVertex;
        else if (layout.stepFunction == kVertexStepPerInstance)
            last = (int64_t(instanceCount) - 1) / std::max(1u, layout.stepRate);
        const int64_t offset = int64_t(m_Vertex.offsets[index]);
        // With offset 64, stride 16, vertices 2 to 5 and an 8-byte attribute at 4, begin is 64 +
        // 32 + 4 = 100 and end is 64 + 80 + 4 + 8 = 156.
        const int64_t begin = offset + first * layout.stride + attribute.offset;
        const int64_t end =
            offset + last * layout.stride + attribute.offset + VertexFormatSize(attribute.format);
        // first is negative when a negative baseVertex outweighs the lowest index; signed 64-bit
        // values keep that visible instead of wrapping round.
        if (first < 0 || end > int64_t(buffer->Length()))
        {
            ReportValidation("vertex range outside its buffer at index " + std::to_string(index));
            return false;
        }
        // readBegin and readEnd start uninitialised, and the bit in vertexMask tells whether an
        // entry was written. Attributes sharing a buffer merge into one range: 0 to 12 and 12 to
        // 20 become 0 to 20.
        const bool seen = (draw.vertexMask & (1u << index)) != 0;
        readBegin[index] = seen ? std::min(readBegin[index], size_t(begin)) : size_t(begin);
        readEnd[index] = seen ? std::max(readEnd[index], size_t(end)) : size_t(end);
        draw.vertexMask |= 1u << index;
    }
    const auto misaligned = [](const StageBindings& stage, uint32_t constants)
    {
        // kMaxBufferBindings stands for "none found". It is larger than a valid index, so std::min
        // below picks the lowest misaligned slot of the two stages.
        uint32_t found = kMaxBufferBindings;
        ForEachBit(constants,
                   [&](uint32_t index)
                   {
                       if (found == kMaxBufferBindings && stage.offsets[index] % kConstantAlignment != 0)
                           found = index;
                   });
        return found;
    };
    // Buffers read through vertex attributes are masked out, since the alignment rule is for
    // constants. The fragment stage has no such buffers, so its whole mask is tested.
    const uint32_t index = std::min(misaligned(m_Vertex, m_Vertex.boundBuffers & ~draw.vertexMask),
                                    misaligned(m_Fragment, m_Fragment.boundBuffers));
    if (index != kMaxBufferBindings)
    {
        ReportValidation("constant buffer offset not a multiple of 256 at index " + std::to_string(index));
        return false;
    }
    // Reached after the checks have passed, so a refused draw adds no reads. Draws keep an index
    // and a count rather than pointers, because the vector may move as it grows.
    std::vector<VertexRead>& reads = m_Pass.storage.reads;
    draw.firstRead = uint32_t(reads.size());
    ForEachBit(draw.vertexMask, [&](uint32_t i) { reads.push_back({i, readBegin[i], readEnd[i]}); });
    draw.readCount = uint32_t(reads.size()) - draw.firstRead;
    return true;
}

// Stores the slots touched since the last stored draw instead of a full set of bindings, so a draw
// that differs by one buffer offset adds one change. A refused draw never gets here and its dirty
// bits stay set, which hands its changes to the next stored draw.
void RenderCommandEncoder::AddDraw(DrawCommand& draw)
{
    std::vector<SlotChange>& changes = m_Pass.storage.changes;
    draw.firstChange = uint32_t(changes.size());
    for (StageBindings* stage : {&m_Vertex, &m_Fragment})
    {
        const uint8_t fragment = stage == &m_Fragment ? 1 : 0;
        ForEachBit(
            stage->dirtyBuffers,
            [&](uint32_t i) {
                changes.push_back({fragment, kSlotBuffer, uint8_t(i), stage->buffers[i], stage->offsets[i]});
            });
        ForEachBit(stage->dirtyTextures,
                   [&](uint32_t i) {
                       changes.push_back({fragment, kSlotTexture, uint8_t(i), stage->textures[i], 0});
                   });
        ForEachBit(stage->dirtySamplers,
                   [&](uint32_t i) {
                       changes.push_back({fragment, kSlotSampler, uint8_t(i), stage->samplers[i], 0});
                   });
        stage->dirtyBuffers = stage->dirtyTextures = stage->dirtySamplers = 0;
    }
    draw.changeCount = uint32_t(changes.size()) - draw.firstChange;
    m_Pass.storage.draws.push_back(draw);
}

void RenderCommandEncoder::DrawPrimitives(uint32_t primitive, uint32_t vertexStart, uint32_t vertexCount,
                                          uint32_t instanceCount)
{
    // Empty draws are dropped without a report. This also keeps lastVertex from falling below
    // firstVertex in the call below.
    if (!CanEncode("draw") || vertexCount == 0 || instanceCount == 0)
        return;
    DrawCommand draw = Snapshot(primitive, instanceCount);
    draw.values.vertexStart = vertexStart;
    draw.values.vertexCount = vertexCount;
    // Widened before the sum: start 0xFFFFFFFF with 2 vertices ends at 4294967296, where 32-bit
    // arithmetic would wrap to 0.
    if (CheckDraw(draw, vertexStart, int64_t(vertexStart) + vertexCount - 1, instanceCount))
        AddDraw(draw);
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
    // Must come before the scan below, which reads the whole range. Three 16-bit indices at offset
    // 6 need a buffer of at least 12 bytes.
    if (indexBuffer == nullptr || indexOffset + size_t(indexCount) * indexSize > indexBuffer->Length())
    {
        ReportValidation("index range outside its buffer");
        return;
    }
    DrawCommand draw = Snapshot(primitive, instanceCount);
    draw.values.indexed = true;
    draw.values.indexCount = indexCount;
    draw.values.indexType = indexType;
    draw.values.baseVertex = baseVertex;
    draw.indexBuffer = indexBuffer;
    draw.indexOffset = indexOffset;
    // The vertex range comes from the indices as they are now.
    int64_t low = INT64_MAX, high = INT64_MIN;
    // The lowest and highest index stand in for the first and last vertex. indexCount is not zero
    // here, so both get a real value. baseVertex is added afterwards in 64 bits, where a negative
    // sum stays negative.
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
    if (!CheckDraw(draw, low + baseVertex, high + baseVertex, instanceCount))
        return;
    // The index buffer goes through no setter, so it is held here, once the draw has passed its
    // checks.
    if (Hold(indexBuffer))
        AddDraw(draw);
}

void RenderCommandEncoder::EndEncoding()
{
    if (!CanEncode("endEncoding"))
        return;
    m_Ended = true;
    // The set and the recent list hold plain pointers; the retains themselves move on with the
    // pass storage.
    m_Held.clear();
    m_RecentlyHeld.fill(nullptr);
    // Copies of the closure share this one pass. When the last copy goes, ~Pass releases the held
    // objects and offers the storage to the pool. The closure refers to neither encoder nor
    // command buffer, so the encoder may be released before it runs.
    auto pass = std::make_shared<Pass>(std::move(m_Pass));
    std::shared_ptr<GpuTimeline> timeline = m_Buffer.Timeline();
    m_Buffer.EndEncoder([pass, timeline] { Execute(*pass, *timeline); });
    // Comes last because it may drop the final retain of the command buffer, after which m_Buffer
    // must not be used.
    m_Keep = {};
}

// The replay side of SetSlot: it keeps pointer and bound bit in step but needs no dirty bits. A
// null object unbinds the slot.
void RenderCommandEncoder::Apply(const SlotChange& change, StageBindings& vertex, StageBindings& fragment)
{
    StageBindings& stage = change.fragment != 0 ? fragment : vertex;
    const uint32_t bit = 1u << change.index;
    const auto place = [&](auto& slots, uint32_t& bound, auto* object)
    {
        slots[change.index] = object;
        bound = object != nullptr ? bound | bit : bound & ~bit;
    };
    // The kind alone decides the cast, so AddDraw has to pair each kind with objects of its own
    // type.
    if (change.kind == kSlotBuffer)
    {
        place(stage.buffers, stage.boundBuffers, static_cast<Buffer*>(change.object));
        stage.offsets[change.index] = change.offset;
    }
    else if (change.kind == kSlotTexture)
        place(stage.textures, stage.boundTextures, static_cast<Texture*>(change.object));
    else
        place(stage.samplers, stage.boundSamplers, static_cast<SamplerState*>(change.object));
}

// Fills the record of one draw from bindings that Apply has already brought up to this draw.
// Buffer contents are copied now, at execution, so writes made after encoding show up in the
// record.
void RenderCommandEncoder::ExecuteDraw(const DrawCommand& draw, const Pass& pass, const StageBindings& vertex,
                                       const StageBindings& fragment, DrawRecord& record)
{
    static_cast<DrawValues&>(record) = draw.values;
    if (draw.pipeline != nullptr)
        record.pipelineLabel = draw.pipeline->Label();
    const VertexRead* read = pass.storage.reads.data() + draw.firstRead;
    const VertexRead* readsEnd = read + draw.readCount;
    const auto readStage = [&](const StageBindings& stage, std::vector<BufferRead>& reads,
                               std::vector<Binding>& textures, std::vector<Binding>& samplers)
    {
        ForEachBit(stage.boundBuffers,
                   [&](uint32_t i)
                   {
                       const Buffer& buffer = *stage.buffers[i];
                       const size_t offset = stage.offsets[i];
                       // The read ranges lie in rising index order, as does this walk over the
                       // bound slots, so one cursor is enough. CheckDraw made sure that a buffer
                       // with a range is bound, so the cursor is not left waiting at a missing
                       // slot.
                       const bool vertexRead = &stage == &vertex && read != readsEnd && read->index == i;
                       const size_t begin = vertexRead ? read->begin : offset;
                       // A constant buffer has no known extent, so a fixed window from its offset
                       // is recorded, cut short by Copy at the buffer's end.
                       const size_t end = vertexRead ? read->end : offset + kRecordedConstantBytes;
                       read += vertexRead ? 1 : 0;
                       reads.push_back({i, buffer.Id(), offset, Copy(buffer, begin, end)});
                   });
        ForEachBit(stage.boundTextures,
                   [&](uint32_t i) {
                       textures.push_back({i, stage.textures[i]->Id()});
                   });
        ForEachBit(stage.boundSamplers,
                   [&](uint32_t i) {
                       samplers.push_back({i, stage.samplers[i]->Id()});
                   });
    };
    readStage(vertex, record.vertexBuffers, record.vertexTextures, record.vertexSamplers);
    readStage(fragment, record.fragmentBuffers, record.fragmentTextures, record.fragmentSamplers);
    if (draw.indexBuffer != nullptr)
    {
        const size_t size = draw.values.indexType == kIndexTypeUInt32 ? 4 : 2;
        record.indices =
            Copy(*draw.indexBuffer, draw.indexOffset, draw.indexOffset + draw.values.indexCount * size);
    }
}

uint64_t ExecutedDrawCount()
{
    // Relaxed order suffices for a plain count; reading it says nothing about whether other
    // effects of those draws are visible.
    return s_ExecutedDraws.load(std::memory_order_relaxed);
}

// Runs a finished pass: load actions, then draws, then store actions. It moves the record out at
// the end, so a pass can be executed once.
void RenderCommandEncoder::Execute(Pass& pass, GpuTimeline& timeline)
{
    for (Attachment& a : pass.attachments)
    {
        const uint32_t load = a.record.loadAction;
        // Load leaves the texels alone. A clear without an encoded texel falls to the poison
        // branch, where std::max keeps the pattern at one byte or more.
        if (load == kLoadActionClear && !a.clearTexel.empty())
            FillTexels(*a.texture.Get(), a.record.level, a.record.slice, a.clearTexel, a.texelOffset);
        else if (load != kLoadActionLoad)
            FillTexels(*a.texture.Get(), a.record.level, a.record.slice,
                       std::vector<uint8_t>(std::max<size_t>(a.clearTexel.size(), 1), kPoison),
                       a.texelOffset);
    }
    const std::vector<DrawCommand>& draws = pass.storage.draws;
    // Counted before the recording test, so the total does not depend on a timeline recording.
    s_ExecutedDraws.fetch_add(draws.size(), std::memory_order_relaxed);
    const bool recording = timeline.IsRecording();
    if (recording)
    {
        StageBindings vertex, fragment;
        pass.record.draws.reserve(draws.size());
        for (const DrawCommand& draw : draws)
        {
            // Changes build on one another from draw to draw, so the draws must be replayed from
            // the first, in order, into the same two bindings.
            for (uint32_t i = 0; i < draw.changeCount; ++i)
                Apply(pass.storage.changes[draw.firstChange + i], vertex, fragment);
            ExecuteDraw(draw, pass, vertex, fragment, pass.record.draws.emplace_back());
        }
    }
    for (Attachment& a : pass.attachments)
    {
        const uint32_t store = a.record.storeAction;
        // The resolve takes sample 0 instead of averaging; FillTexels writes the same bytes to
        // each sample. It must come before the fill below, which would otherwise poison what is
        // being copied.
        if (store == kStoreActionMultisampleResolve || store == kStoreActionStoreAndMultisampleResolve)
            a.resolve->Storage(a.resolveLevel, a.resolveSlice) =
                a.texture->Storage(a.record.level, a.record.slice, 0);
        // A plain resolve gives up the multisampled contents, while StoreAndMultisampleResolve
        // keeps them. The pattern has the clear texel's size and offset, so giving up stencil in a
        // combined texture leaves its depth bytes intact.
        if (store == kStoreActionDontCare || store == kStoreActionMultisampleResolve)
            FillTexels(*a.texture.Get(), a.record.level, a.record.slice,
                       std::vector<uint8_t>(std::max<size_t>(a.clearTexel.size(), 1), kPoison),
                       a.texelOffset);
    }
    if (recording)
        timeline.AddPass(std::move(pass.record));
}
} // namespace mtl
