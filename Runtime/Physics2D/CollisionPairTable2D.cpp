/*
 * Finds, adds and drops collision records by collider pair in one flat slot array. Probe does the
 * searching for lookups, insertions and rehashes alike, and it stops at an empty slot, so
 * FindOrInsert keeps live and deleted slots together to at most half. Insertion and ShrinkIfSparse
 * may rebuild the array, which makes earlier record pointers and slot numbers invalid.
 */
#include "Runtime/Physics2D/CollisionPairTable2D.h"

#include <utility>

namespace
{
Collider2D* const kDeletedCollider = reinterpret_cast<Collider2D*>(~uintptr_t(0));

bool IsEmptyKey(const CollisionPairKey2D& key)
{
    return key.first == nullptr && key.second == nullptr;
}

bool IsDeletedKey(const CollisionPairKey2D& key)
{
    return key.first == kDeletedCollider && key.second == kDeletedCollider;
}
} // namespace

CollisionPairKey2D CollisionPairKey2D::Make(Collider2D* a, int32_t idA, Collider2D* b, int32_t idB)
{
    // Ordering by ID gives one key whichever way round the pair comes: IDs 7 and -3 are stored as
    // -3, 7 in both cases.
    if (idB < idA)
    {
        std::swap(a, b);
        std::swap(idA, idB);
    }
    return CollisionPairKey2D{a, b, idA, idB};
}

CollisionPairTable2D::CollisionPairTable2D() : m_Slots(kMinimumSlots)
{
}

uint32_t CollisionPairTable2D::Hash(int32_t firstID, int32_t secondID)
{
    const uint32_t id1 = static_cast<uint32_t>(firstID);
    const uint32_t id2 = static_cast<uint32_t>(secondID);
    const uint32_t a = id1 + (id1 << 12) + 0x7ED55D16u;
    const uint32_t b = (a ^ id2) ^ (a >> 19) ^ 0xC761C23Cu;
    const uint32_t c = b + (b << 5) + 0x165667B1u;
    return (c + 0xD3A2646Cu) ^ (c << 9);
}

uint32_t CollisionPairTable2D::Probe(const CollisionPairKey2D& key, bool& found) const
{
    const uint32_t mask = GetSlotCount() - 1;
    uint32_t slot = Hash(key.firstID, key.secondID) & mask;
    uint32_t firstDeleted = ~0u;
    for (uint32_t step = 1;; ++step)
    {
        const CollisionPairKey2D& held = m_Slots[slot].key;
        if (held == key)
        {
            found = true;
            return slot;
        }
        if (IsEmptyKey(held))
        {
            found = false;
            return firstDeleted != ~0u ? firstDeleted : slot;
        }
        // The search goes on past a deleted slot, as the key may lie behind it, but an insertion
        // takes the first one seen.
        if (IsDeletedKey(held) && firstDeleted == ~0u)
            firstDeleted = slot;
        // The growing step reaches all slots because their number is a power of two. From slot 5
        // the search goes to 6, 8, 11 and so on.
        slot = (slot + step) & mask;
    }
}

bool CollisionPairTable2D::IsOccupied(uint32_t slot) const
{
    const CollisionPairKey2D& key = m_Slots[slot].key;
    return !IsEmptyKey(key) && !IsDeletedKey(key);
}

CollisionRecord2D* CollisionPairTable2D::Find(const CollisionPairKey2D& key)
{
    bool found = false;
    const uint32_t slot = Probe(key, found);
    return found ? &m_Slots[slot].record : nullptr;
}

CollisionRecord2D& CollisionPairTable2D::FindOrInsert(const CollisionPairKey2D& key)
{
    bool found = false;
    uint32_t slot = Probe(key, found);
    if (found)
        return m_Slots[slot].record;
    // With 32 slots the 17th used one triggers a rebuild. If 3 are live and 13 deleted, the size
    // stays 32; with 16 live it becomes 64. Slots move either way, so the key is probed again.
    if ((m_Count + m_Deleted + 1) * 2 > GetSlotCount())
    {
        // Deleted slots are dropped by the rehash; grow only when live keys need it.
        uint32_t slots = GetSlotCount();
        while ((m_Count + 1) * 2 > slots)
            slots *= 2;
        Rehash(slots);
        slot = Probe(key, found);
    }
    if (IsDeletedKey(m_Slots[slot].key))
        --m_Deleted;
    m_Slots[slot].key = key;
    m_Slots[slot].record = CollisionRecord2D();
    ++m_Count;
    return m_Slots[slot].record;
}

void CollisionPairTable2D::EraseAt(uint32_t slot)
{
    if (!IsOccupied(slot))
        return;
    m_Slots[slot].key = CollisionPairKey2D{kDeletedCollider, kDeletedCollider, -1, -1};
    m_Slots[slot].record = CollisionRecord2D();
    --m_Count;
    ++m_Deleted;
}

bool CollisionPairTable2D::Erase(const CollisionPairKey2D& key)
{
    bool found = false;
    const uint32_t slot = Probe(key, found);
    if (found)
        EraseAt(slot);
    return found;
}

void CollisionPairTable2D::ShrinkIfSparse()
{
    uint32_t slots = GetSlotCount();
    // Ten live records in 128 slots shrink the table to 64 and then to 32, where the minimum stops
    // it.
    while (slots > kMinimumSlots && m_Count * 5 < slots)
        slots /= 2;
    if (slots != GetSlotCount())
        Rehash(slots);
}

void CollisionPairTable2D::Rehash(uint32_t slotCount)
{
    std::vector<Slot> old(slotCount);
    old.swap(m_Slots);
    m_Count = 0;
    m_Deleted = 0;
    for (Slot& slot : old)
    {
        if (IsEmptyKey(slot.key) || IsDeletedKey(slot.key))
            continue;
        bool found = false;
        const uint32_t target = Probe(slot.key, found);
        m_Slots[target] = slot;
        ++m_Count;
    }
}
