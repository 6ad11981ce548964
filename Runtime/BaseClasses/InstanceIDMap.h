#pragma once

#include "Runtime/BaseClasses/LabelledAllocator.h"
#include "Runtime/Core/Containers/PagedDirectTable.h"

#include <sparsehash/dense_hash_map>

#include <cstdint>
#include <utility>

class Object;

// Robert Jenkins' 32-bit integer hash of an instance ID.
struct InstanceIDHash
{
    size_t operator()(int32_t key) const
    {
        uint32_t h = static_cast<uint32_t>(key);
        h = (h + 0x7ed55d16u) + (h << 12);
        h = (h ^ 0xc761c23cu) ^ (h >> 19);
        h = (h + 0x165667b1u) + (h << 5);
        h = (h + 0xd3a2646cu) ^ (h << 9);
        h = (h + 0xfd7046c5u) + (h << 3);
        h = (h ^ 0xb55a4f09u) ^ (h >> 16);
        return h;
    }
};

// The table from instance ID to live object behind the object registry. It
// takes no lock: the registry lock guards it. Instance IDs come in two dense
// runs of even numbers (counting up from files, counting down from -10 for
// run-time objects, however far a long session has drawn them), so every
// even ID lives in paged direct tables, one per sign, whose pages (and the
// chunks of pages that list them) exist while they hold an entry; odd IDs
// live in a hash table with the integer hash above. A lookup is a few loads
// without a call. The IDs -1 and -2 are never instance IDs;
// inserting or erasing them is refused, and so is a null object.
//
// Iteration visits the live entries once each, in an order fixed by the
// entries alone: positive even IDs upwards, negative even IDs downwards from
// -2, then the rest in table order (the same inserts and erases give the same
// order). Erasing during iteration is allowed; inserting is not.
class InstanceIDMap
{
    using Rest = google::dense_hash_map<int32_t, Object*, InstanceIDHash, std::equal_to<int32_t>,
                                        LabelledAllocator<std::pair<const int32_t, Object*>, kMemSTL, 16>>;

public:
    static constexpr int32_t kEmptyKey = -1;
    static constexpr int32_t kDeletedKey = -2;

    using value_type = std::pair<int32_t, Object*>;

    class iterator
    {
    public:
        const value_type& operator*() const { return m_Entry; }
        const value_type* operator->() const { return &m_Entry; }
        iterator& operator++();
        bool operator==(const iterator& other) const
        {
            return m_Segment == other.m_Segment && m_Index == other.m_Index &&
                   (m_Segment != kRestSegment || m_Rest == other.m_Rest);
        }
        bool operator!=(const iterator& other) const { return !(*this == other); }

    private:
        friend class InstanceIDMap;
        iterator(const InstanceIDMap* map, uint32_t segment, uint32_t index, Rest::const_iterator rest);
        void Settle();

        const InstanceIDMap* m_Map;
        uint32_t m_Segment;
        uint32_t m_Index;
        Rest::const_iterator m_Rest;
        value_type m_Entry;
    };
    using const_iterator = iterator;

    explicit InstanceIDMap(size_t expectedEntries);
    ~InstanceIDMap();
    InstanceIDMap(const InstanceIDMap&) = delete;
    InstanceIDMap& operator=(const InstanceIDMap&) = delete;

    iterator Find(int32_t instanceID) const;
    // The object registered under the ID, or null.
    Object* FindObject(int32_t instanceID) const
    {
        const uint32_t half = static_cast<uint32_t>(instanceID >> 1);
        const uint32_t side = half >> 31;
        if ((static_cast<uint32_t>(instanceID) & 1) == 0)
            return m_Sides[side].Get(half ^ (0u - side));
        return m_Rest.empty() ? nullptr : FindInRest(instanceID);
    }

    // Inserting a present ID leaves the map unchanged and answers the existing entry.
    std::pair<iterator, bool> Insert(int32_t instanceID, Object* object);
    // Whether an entry was erased.
    bool Erase(int32_t instanceID);
    // Erases the entry only when it holds that object.
    bool EraseIfHolds(int32_t instanceID, const Object* object);

    iterator begin() const;
    iterator end() const;
    // visit(entry) for every live entry, in the iteration's order, without an iterator's search for the
    // next entry from each one; the visit must not insert or erase.
    template <typename Visit> void ForEach(Visit&& visit) const
    {
        for (uint32_t side = 0; side < 2; ++side)
            m_Sides[side].ForEach([&](uint32_t index, Object* const& object)
                                  { visit(value_type(IDOf(side, index), object)); });
        for (const auto& [instanceID, object] : m_Rest)
            visit(value_type(instanceID, object));
    }
    size_t size() const { return m_Sides[0].size() + m_Sides[1].size() + m_Rest.size(); }

private:
    // One sign's even IDs by index: the half of the ID, or the half's
    // complement below zero (30 bits).
    using Side = PagedDirectTable<Object*, 30, 12, 9, kMemSTL>;
    static constexpr uint32_t kRestSegment = 2;

    struct Slot
    {
        uint32_t side;
        uint32_t index;
    };
    // False for IDs that live in the hash table.
    static bool Locate(int32_t instanceID, Slot& slot);
    static int32_t IDOf(uint32_t side, uint32_t index)
    {
        const int32_t half = side == 0 ? static_cast<int32_t>(index) : -1 - static_cast<int32_t>(index);
        return half * 2;
    }
    Object* FindInRest(int32_t instanceID) const;

    Side m_Sides[2];
    Rest m_Rest;
};
