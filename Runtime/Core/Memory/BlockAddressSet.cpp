/*
 * Implements the set as one table in which 0 marks an empty slot, so address 0 is refused.
 * Searches start at the hashed slot and step forward, wrapping round, until they meet the address
 * or an empty slot. Insert keeps the table at most half full, so that every search ends.
 */
#include "Runtime/Core/Memory/BlockAddressSet.h"

#include "Runtime/Core/Memory/LowLevelAllocator.h"

namespace
{
constexpr size_t kFirstCapacity = 16;
} // namespace

BlockAddressSet::~BlockAddressSet()
{
    LowLevelAllocator::Free(m_Slots);
}

size_t BlockAddressSet::SlotOf(uintptr_t address) const
{
    // Blocks are 16-aligned: the low bits carry nothing.
    return size_t(((address >> 4) * 0x9E3779B97F4A7C15ull) >> 32) & (m_Capacity - 1);
}

bool BlockAddressSet::Grow()
{
    size_t capacity = m_Capacity == 0 ? kFirstCapacity : m_Capacity * 2;
    auto* slots = static_cast<uintptr_t*>(LowLevelAllocator::CallocChecked(capacity, sizeof(uintptr_t)));
    if (slots == nullptr)
        return false;
    uintptr_t* old = m_Slots;
    size_t oldCapacity = m_Capacity;
    m_Slots = slots;
    m_Capacity = capacity;
    // Home slots depend on the capacity, so each address is placed anew. A failed allocation has
    // returned before this, with the old table intact.
    for (size_t i = 0; i < oldCapacity; ++i)
    {
        if (old[i] == 0)
            continue;
        size_t slot = SlotOf(old[i]);
        while (m_Slots[slot] != 0)
            slot = (slot + 1) & (m_Capacity - 1);
        m_Slots[slot] = old[i];
    }
    LowLevelAllocator::Free(old);
    return true;
}

bool BlockAddressSet::Insert(const void* p)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(p);
    if (address == 0)
        return false;
    // The ninth address in 16 slots gives 18 > 16 and doubles the table.
    if ((m_Size + 1) * 2 > m_Capacity && !Grow())
        return false;
    size_t slot = SlotOf(address);
    while (m_Slots[slot] != 0)
    {
        if (m_Slots[slot] == address)
            return true;
        slot = (slot + 1) & (m_Capacity - 1);
    }
    m_Slots[slot] = address;
    ++m_Size;
    return true;
}

bool BlockAddressSet::Contains(const void* p) const
{
    uintptr_t address = reinterpret_cast<uintptr_t>(p);
    if (m_Size == 0 || address == 0)
        return false;
    for (size_t slot = SlotOf(address); m_Slots[slot] != 0; slot = (slot + 1) & (m_Capacity - 1))
        if (m_Slots[slot] == address)
            return true;
    return false;
}

bool BlockAddressSet::Erase(const void* p)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(p);
    if (m_Size == 0 || address == 0)
        return false;
    size_t slot = SlotOf(address);
    while (m_Slots[slot] != address)
    {
        if (m_Slots[slot] == 0)
            return false;
        slot = (slot + 1) & (m_Capacity - 1);
    }
    // Backward shift: later entries of the probe run move up, so that no
    // marker of an erased slot is needed.
    size_t hole = slot;
    for (size_t next = (hole + 1) & (m_Capacity - 1); m_Slots[next] != 0;
         next = (next + 1) & (m_Capacity - 1))
    {
        size_t home = SlotOf(m_Slots[next]);
        // An entry stays when its home lies after the hole, up to and including next. With hole 5
        // and next 7, home 4 moves but home 6 stays, since a search from 6 would miss it in slot
        // 5.
        bool movable = hole <= next ? (home <= hole || home > next) : (home <= hole && home > next);
        if (movable)
        {
            m_Slots[hole] = m_Slots[next];
            hole = next;
        }
    }
    m_Slots[hole] = 0;
    --m_Size;
    return true;
}
