/*
 * Maps instance IDs to objects, with even IDs in two directly indexed sides (one for non-negative,
 * one for negative IDs) and odd IDs in a hash table. Locate makes that choice for Find, Insert and
 * Erase. In a side a null pointer means a free slot, which is why null objects are never stored.
 * Iteration walks the first side, the second side and then the hash table, with Settle skipping
 * the free slots.
 */
#include "Runtime/BaseClasses/InstanceIDMap.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <algorithm>

namespace
{
// The hash table holds only IDs outside the direct runs: it starts small.
constexpr size_t kRestEntries = 32;

bool IsReservedKey(int32_t instanceID)
{
    return instanceID == InstanceIDMap::kEmptyKey || instanceID == InstanceIDMap::kDeletedKey;
}
} // namespace

InstanceIDMap::InstanceIDMap(size_t expectedEntries) : m_Rest(std::min(expectedEntries, kRestEntries))
{
    // Empty first, then deleted, so that erasing works from the start.
    m_Rest.set_empty_key(kEmptyKey);
    m_Rest.set_deleted_key(kDeletedKey);
}

InstanceIDMap::~InstanceIDMap() = default;

bool InstanceIDMap::Locate(int32_t instanceID, Slot& slot)
{
    // Halving drops the lowest bit, and the XOR flips negative halves so that both sides count up
    // from 0: 6 gives side 0, index 3; -2 gives side 1, index 0; -6 gives side 1, index 2. For odd
    // IDs the slot is filled in too but must be ignored: 7 would land on the slot of 6.
    const uint32_t half = static_cast<uint32_t>(instanceID >> 1);
    slot.side = half >> 31;
    slot.index = half ^ (0u - slot.side);
    return (static_cast<uint32_t>(instanceID) & 1) == 0;
}

Object* InstanceIDMap::FindInRest(int32_t instanceID) const
{
    Rest::const_iterator it = m_Rest.find(instanceID);
    return it == m_Rest.end() ? nullptr : it->second;
}

InstanceIDMap::iterator InstanceIDMap::Find(int32_t instanceID) const
{
    Slot slot;
    if (Locate(instanceID, slot))
    {
        if (m_Sides[slot.side].Get(slot.index) == nullptr)
            return end();
        return iterator(this, slot.side, slot.index, m_Rest.end());
    }
    // Reserved keys mark buckets in the table, not entries, so they are answered before the
    // lookup.
    if (IsReservedKey(instanceID))
        return end();
    Rest::const_iterator it = m_Rest.find(instanceID);
    return it == m_Rest.end() ? end() : iterator(this, kRestSegment, 0, it);
}

std::pair<InstanceIDMap::iterator, bool> InstanceIDMap::Insert(int32_t instanceID, Object* object)
{
    // A reserved key stored as a value would corrupt the table's bucket markers.
    if (IsReservedKey(instanceID) || object == nullptr)
        return {end(), false};
    Slot slot;
    if (!Locate(instanceID, slot))
    {
        auto inserted = m_Rest.insert(std::make_pair(instanceID, object));
        return {iterator(this, kRestSegment, 0, inserted.first), inserted.second};
    }
    Side& side = m_Sides[slot.side];
    // An existing entry is kept, not overwritten; the caller gets its position and false.
    if (side.Get(slot.index) != nullptr)
        return {iterator(this, slot.side, slot.index, m_Rest.end()), false};
    // When Fill gives null, the result is end() with false, which tells this failure apart from a
    // duplicate.
    if (side.Fill(slot.index, object) == nullptr)
        return {end(), false};
    return {iterator(this, slot.side, slot.index, m_Rest.end()), true};
}

bool InstanceIDMap::Erase(int32_t instanceID)
{
    Slot slot;
    if (!Locate(instanceID, slot))
        return !IsReservedKey(instanceID) && m_Rest.erase(instanceID) != 0;
    if (m_Sides[slot.side].Get(slot.index) == nullptr)
        return false;
    m_Sides[slot.side].Clear(slot.index);
    return true;
}

// Leaves the entry alone when the ID now belongs to a different object; a null object never
// matches.
bool InstanceIDMap::EraseIfHolds(int32_t instanceID, const Object* object)
{
    return object != nullptr && FindObject(instanceID) == object && Erase(instanceID);
}

InstanceIDMap::iterator InstanceIDMap::begin() const
{
    iterator it(this, 0, 0, m_Rest.end());
    // Index 0 of the first side may be free, and the constructor does not skip free slots.
    it.Settle();
    return it;
}

InstanceIDMap::iterator InstanceIDMap::end() const
{
    return iterator(this, kRestSegment, 0, m_Rest.end());
}

InstanceIDMap::iterator::iterator(const InstanceIDMap* map, uint32_t segment, uint32_t index,
                                  Rest::const_iterator rest)
    : m_Map(map), m_Segment(segment), m_Index(index), m_Rest(rest), m_Entry(0, nullptr)
{
    if (m_Segment != kRestSegment)
        m_Entry = {IDOf(m_Segment, m_Index), m_Map->m_Sides[m_Segment].Get(m_Index)};
    else if (m_Rest != m_Map->m_Rest.end())
        m_Entry = {m_Rest->first, m_Rest->second};
}

// Moves forward from the current position to the first live entry (or the end).
void InstanceIDMap::iterator::Settle()
{
    while (m_Segment != kRestSegment)
    {
        const Side& side = m_Map->m_Sides[m_Segment];
        // The search includes m_Index itself, so callers step past the current entry first.
        m_Index = side.NextFull(m_Index);
        if (m_Index != Side::kIndexCount)
        {
            m_Entry = {IDOf(m_Segment, m_Index), side.Get(m_Index)};
            return;
        }
        ++m_Segment;
        // Resetting the index makes a finished walk end on the same segment, index and table
        // position that end() builds.
        m_Index = 0;
        if (m_Segment == kRestSegment)
            m_Rest = m_Map->m_Rest.begin();
    }
    if (m_Rest != m_Map->m_Rest.end())
        m_Entry = {m_Rest->first, m_Rest->second};
}

InstanceIDMap::iterator& InstanceIDMap::iterator::operator++()
{
    if (m_Segment == kRestSegment)
    {
        // Incrementing an iterator already at the end leaves it there.
        if (m_Rest != m_Map->m_Rest.end())
            ++m_Rest;
    }
    else
    {
        ++m_Index;
    }
    Settle();
    return *this;
}
