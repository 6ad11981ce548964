/*
 * Hands out space for each draw's shader constants by moving a block base and a cursor through the
 * current buffer. A block goes through BeginConstantBlock, ReserveStageConstants per stage and
 * FinishConstantReservation, is filled through StageConstantsPointer, then bound and carried
 * forward. Stage offsets are relative to the block base, so a block can move within or between
 * buffers without recomputing them.
 */
#include "Runtime/Graphics/Device/Metal/ConstantBufferRingMetal.h"

#include "Runtime/Graphics/Device/Metal/MetalContext.h"

#include <cstdio>
#include <cstring>

namespace
{
size_t AlignUp(size_t value)
{
    // Relies on the alignment being a power of two: 300 becomes 512, 256 stays 256.
    return (value + ConstantBufferRingMetal::kAlignment - 1) & ~(ConstantBufferRingMetal::kAlignment - 1);
}

// Whether the GPU may still read what frame `used` wrote: counters wrap.
bool StillInFlight(uint32_t lastCompleted, uint32_t used)
{
    // The signed difference survives the wrap: completed 0xFFFFFFFF against used 1 gives -2, still
    // in flight.
    return static_cast<int32_t>(lastCompleted - used) < 0;
}
} // namespace

ConstantBufferRingMetal::ConstantBufferRingMetal(mtl::Device& device, const MetalContext& frames)
    : m_Device(device), m_Frames(frames)
{
    // m_Index starts at the last slot, so this first step lands on slot 0.
    StartFrame();
}

void ConstantBufferRingMetal::StartFrame()
{
    NextConstantBuffer();
    m_Cursor = 0;
    m_StageOffsets.fill(0);
}

void ConstantBufferRingMetal::NextConstantBuffer()
{
    m_Index = (m_Index + 1) % kSlots;
    const uint32_t frame = m_Frames.FrameCounter();
    if (!m_Buffers[m_Index] || StillInFlight(m_Frames.LastCompletedFrame(), m_LastUse[m_Index]))
    {
        m_Buffers[m_Index] = mtl::Ref<mtl::Buffer>::Adopt(m_Device.NewBuffer(kBufferSize));
        char label[32];
        std::snprintf(label, sizeof(label), "ConstBuffer_%i", static_cast<int>(frame));
        m_Buffers[m_Index]->SetLabel(label);
    }
    m_LastUse[m_Index] = frame;
    m_Contents = m_Buffers[m_Index]->Contents();
    m_BlockBase = 0;
}

void ConstantBufferRingMetal::BeginConstantBlock()
{
    m_BlockBase += m_Cursor;
    m_Cursor = 0;
    m_StageOffsets.fill(0);
}

bool ConstantBufferRingMetal::ReserveStageConstants(int stage, size_t size)
{
    if (stage < 1 || stage >= kStages || size > kBufferSize)
        return false;
    m_StageOffsets[stage] = m_Cursor;
    m_Cursor += AlignUp(size);
    return true;
}

void ConstantBufferRingMetal::FinishConstantReservation()
{
    m_Cursor = AlignUp(m_Cursor);
    // The move copies nothing, so stage pointers must be taken and filled after this call.
    if (m_BlockBase + m_Cursor > kBufferSize)
        NextConstantBuffer();
}

void ConstantBufferRingMetal::BindStageConstants(int stage, mtl::RenderCommandEncoder& encoder)
{
    const size_t offset = m_BlockBase + m_StageOffsets[stage];
    // Only the offset moves while the encoder already reads this buffer.
    Binding& bound = m_Bound[stage == 1 ? 0 : 1];
    // Compared before the record is overwritten below; a different buffer has another id and gets
    // a full bind.
    const bool same = bound.encoder == encoder.Id() && bound.buffer == CurrentBuffer()->Id();
    bound = {encoder.Id(), CurrentBuffer()->Id()};
    if (stage == 1)
        same ? encoder.SetVertexBufferOffset(offset, 0) : encoder.SetVertexBuffer(CurrentBuffer(), offset, 0);
    else
        same ? encoder.SetFragmentBufferOffset(offset, 0)
             : encoder.SetFragmentBuffer(CurrentBuffer(), offset, 0);
}

void ConstantBufferRingMetal::CarryConstantsForward()
{
    const size_t size = m_Cursor;
    if (size == 0)
        return;
    const size_t at = m_BlockBase;
    m_BlockBase += size;
    // A 768-byte block at 523264 would have its copy at 524032, ending past 524288, so it goes to
    // the next buffer.
    if (m_BlockBase + size <= kBufferSize)
    {
        std::memmove(m_Contents + m_BlockBase, m_Contents + at, size);
        return;
    }
    // The block being copied stays alive while the next buffer is taken.
    const mtl::Ref<mtl::Buffer> from(CurrentBuffer());
    // Resets the block base to 0, so the copy lands at the new buffer's start.
    NextConstantBuffer();
    std::memcpy(m_Contents + m_BlockBase, from->Contents() + at, size);
}
