#pragma once

#include "Runtime/Physics2D/CollisionRecord2D.h"

#include <cstdint>
#include <vector>

class Collider2D;

// The key of a collider pair: the collider with the lower instance ID
// (signed) first. The IDs are kept in the key so the table never looks at
// the colliders themselves.
struct CollisionPairKey2D
{
    Collider2D* first = nullptr;
    Collider2D* second = nullptr;
    int32_t firstID = 0;
    int32_t secondID = 0;

    static CollisionPairKey2D Make(Collider2D* a, int32_t idA, Collider2D* b, int32_t idB);
    bool operator==(const CollisionPairKey2D& other) const
    {
        return first == other.first && second == other.second;
    }
};

// Open-addressing map from collider pairs to their records. The slot of a
// key comes from its hash, probing on by 1, 2, 3 ... slots, so a walk in
// slot order (the callback pass's order) is fixed for a given history.
// Erasing only marks the slot deleted: the table grows on insertion past
// half full, and shrinks (below one fifth) only in ShrinkIfSparse, which
// callers run when no walk is in progress, so a walk never skips or repeats
// a record.
class CollisionPairTable2D
{
public:
    static constexpr uint32_t kMinimumSlots = 32;

    CollisionPairTable2D();

    static uint32_t Hash(int32_t firstID, int32_t secondID);

    CollisionRecord2D* Find(const CollisionPairKey2D& key);
    // The key's record, made in state 0 when absent.
    CollisionRecord2D& FindOrInsert(const CollisionPairKey2D& key);
    bool Erase(const CollisionPairKey2D& key);
    void EraseAt(uint32_t slot);
    void ShrinkIfSparse();

    uint32_t GetSlotCount() const { return static_cast<uint32_t>(m_Slots.size()); }
    uint32_t GetCount() const { return m_Count; }
    // Whether slot holds a live key; its key and record.
    bool IsOccupied(uint32_t slot) const;
    const CollisionPairKey2D& KeyAt(uint32_t slot) const { return m_Slots[slot].key; }
    CollisionRecord2D& RecordAt(uint32_t slot) { return m_Slots[slot].record; }

private:
    struct Slot
    {
        CollisionPairKey2D key;
        CollisionRecord2D record;
    };

    // The key's slot, or (when absent) the slot an insertion would take.
    uint32_t Probe(const CollisionPairKey2D& key, bool& found) const;
    void Rehash(uint32_t slotCount);

    std::vector<Slot> m_Slots;
    uint32_t m_Count = 0;
    uint32_t m_Deleted = 0;
};
