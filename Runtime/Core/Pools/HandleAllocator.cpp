/*
 * Keeps the free list inside the slot array itself. A slot in use holds its own handle, so
 * validity is one comparison; a free slot holds its last generation and the index of the next free
 * slot. The list ends at the array's size, where Allocate appends a slot.
 */
#include "Runtime/Core/Pools/HandleAllocator.h"

HandleAllocator::HandleAllocator(int32_t label) : m_Slots(label)
{
    ReserveSlotZero();
}

bool HandleAllocator::ReserveSlotZero()
{
    uint32_t* slot = m_Slots.EmplaceBackUninitialized();
    if (slot == nullptr)
        return false;
    *slot = kIndexMask;
    m_FreeHead = 1;
    return true;
}

uint32_t HandleAllocator::Allocate()
{
    if (m_Slots.empty() && !ReserveSlotZero())
        return 0;
    uint32_t index = m_FreeHead;
    if (index == m_Slots.size())
    {
        uint32_t* slot = m_Slots.EmplaceBackUninitialized();
        if (slot == nullptr)
            return 0;
        *slot = (index + 1) & kIndexMask;
    }
    uint32_t value = m_Slots[index];
    m_FreeHead = value & kIndexMask;
    // A slot last used with generation 3 at index 5 yields 0x04000005; a new slot starts at
    // generation 1.
    uint32_t generation = ((value >> kGenerationShift) + 1) & 0xFF;
    uint32_t handle = index | (generation << kGenerationShift);
    m_Slots[index] = handle;
    return handle;
}

void HandleAllocator::Free(uint32_t handle)
{
    // A stale or foreign handle would thread an in-use or already free slot
    // onto the free list a second time and hand one index out twice.
    if (!IsValid(handle))
        return;
    uint32_t index = handle & kIndexMask;
    m_Slots[index] = (m_Slots[index] & ~kIndexMask) | m_FreeHead;
    m_FreeHead = index;
}

bool HandleAllocator::IsValid(uint32_t handle) const
{
    uint32_t index = handle & kIndexMask;
    return index != 0 && index < m_Slots.size() && m_Slots[index] == handle;
}

void HandleAllocator::FreeAll()
{
    for (uint32_t index = 1; index < m_Slots.size(); ++index)
        if ((m_Slots[index] & kIndexMask) == index)
            Free(m_Slots[index]);
}

void HandleAllocator::Clear()
{
    // Allocate reserves slot zero again when it finds the array empty.
    m_Slots = dynamic_array<uint32_t>(m_Slots.get_memory_label());
    m_FreeHead = 1;
}
