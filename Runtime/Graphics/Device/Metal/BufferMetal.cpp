/*
 * Decides at each update or write whether a slot's Metal buffer can be reused or must be replaced,
 * so the CPU doesn't overwrite what a draw of the same frame reads. A write runs from BeginWrite
 * through filling the returned memory to EndWrite, and MarkDrawn supplies the slot and frame that
 * the next decision checks.
 */
#include "Runtime/Graphics/Device/Metal/BufferMetal.h"

#include <cstring>

mtl::Ref<mtl::Buffer> BufferMetal::NewBuffer(uint32_t size, const void* data) const
{
    return mtl::Ref<mtl::Buffer>::Adopt(data != nullptr ? m_Device.NewBuffer(data, size)
                                                        : m_Device.NewBuffer(size));
}

void BufferMetal::Update(int32_t usage, int32_t mode, uint32_t size, const void* data, uint32_t frame)
{
    const int used = usage != 0 ? kSlots : 1;
    // m_Usage is still the previous usage here, so a switch from 1 to 2 remakes the slots.
    const bool refillable = usage == m_Usage && (usage == 1 || usage == 2);
    for (int i = 0; i < used; ++i)
    {
        Slot& slot = m_Slots[i];
        const bool keep = slot.buffer.Get() != nullptr && slot.buffer->Length() == size && refillable &&
                          !DrawnFrom(i, frame);
        if (!keep)
            slot.buffer = NewBuffer(size, data);
        else if (data != nullptr)
            std::memcpy(slot.buffer->Contents(), data, size);
    }
    for (int i = used; i < kSlots; ++i)
        m_Slots[i].buffer = {};
    SetBufferSize(size);
    // Slot 0 is the one left with a buffer, so the current index must return to it.
    if (usage == 0)
        m_Current = 0;
    m_Usage = usage;
    m_Mode = mode;
}

void* BufferMetal::BeginWrite(uint32_t offset, uint32_t size, uint32_t frame)
{
    if (IsDynamic() && frame != m_RotationFrame)
    {
        m_Current = (m_Current + 1) % kSlots;
        m_RotationFrame = frame;
    }
    else if (IsDynamic() && DrawnFrom(m_Current, frame))
    {
        // Keep what the write leaves untouched; the old copy stays with the draws that read it.
        mtl::Ref<mtl::Buffer> fresh = NewBuffer(GetBufferSize(), Current()->Contents());
        m_Slots[m_Current].buffer = fresh;
        // No draw has read the fresh copy, so later writes this frame reuse it until the next
        // MarkDrawn.
        m_DrawnSlot = -1;
    }
    Slot& slot = m_Slots[m_Current];
    // Added in 64 bits: offset 0xFFFFFFF0 plus size 0x20 would wrap to 0x10 and pass.
    if (slot.buffer.Get() == nullptr || uint64_t{offset} + size > slot.buffer->Length())
        return nullptr;
    slot.mappedOffset = offset;
    slot.mappedSize = size;
    return slot.buffer->Contents() + offset;
}

void BufferMetal::EndWrite()
{
    m_Slots[m_Current].mappedOffset = -1;
    m_Slots[m_Current].mappedSize = -1;
}

void BufferMetal::Discard()
{
    if (Current() != nullptr)
        m_Slots[m_Current].buffer = NewBuffer(GetBufferSize(), nullptr);
}
