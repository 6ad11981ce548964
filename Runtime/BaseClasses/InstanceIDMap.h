#pragma once

#include "Runtime/BaseClasses/LabelledAllocator.h"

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

// The hash table from instance ID to live object behind the object registry.
// It takes no lock: the registry lock guards it. The IDs -1 and -2 mark empty
// and erased buckets and are never instance IDs; inserting or erasing them is
// refused.
class InstanceIDMap
{
    using Table = google::dense_hash_map<int32_t, Object*, InstanceIDHash, std::equal_to<int32_t>,
                                         LabelledAllocator<std::pair<const int32_t, Object*>, kMemSTL, 16>>;

public:
    static constexpr int32_t kEmptyKey = -1;
    static constexpr int32_t kDeletedKey = -2;

    using iterator = Table::iterator;
    using const_iterator = Table::const_iterator;

    explicit InstanceIDMap(size_t expectedEntries);

    iterator Find(int32_t instanceID) { return m_Table.find(instanceID); }
    const_iterator Find(int32_t instanceID) const { return m_Table.find(instanceID); }
    // The object registered under the ID, or null.
    Object* FindObject(int32_t instanceID) const;

    // Inserting a present ID leaves the map unchanged and answers the existing entry.
    std::pair<iterator, bool> Insert(int32_t instanceID, Object* object);
    // Whether an entry was erased.
    bool Erase(int32_t instanceID);

    // Iteration visits the live entries only; erasing during iteration is allowed.
    iterator begin() { return m_Table.begin(); }
    iterator end() { return m_Table.end(); }
    const_iterator begin() const { return m_Table.begin(); }
    const_iterator end() const { return m_Table.end(); }

    size_t size() const { return m_Table.size(); }
    size_t bucket_count() const { return m_Table.bucket_count(); }

private:
    Table m_Table;
};
