#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Services/Hash128.h"
#include "Runtime/Core/Utilities/SpookyHash.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

// A set of GI items keyed by the Hash128 every item begins with, kept as a
// plain array that is sorted (and freed of duplicate keys) only when read,
// with a cached hash of its keys so two sets compare by one 128-bit value.
// Keys order by their first 64-bit word, then the second, both unsigned.
//
// Reads (iteration, Find, the content hash, differences) sort first, so they
// are not const. Insertions and removals mark the set unsorted and its hash
// stale. An empty set that was never changed hashes to (0, 0).

// The 64-bit words a key orders by: its bytes in order, first word first.
inline void GetHash128Words(const Hash128& key, uint64_t& first, uint64_t& second)
{
    std::memcpy(&first, key.bytes, 8);
    std::memcpy(&second, key.bytes + 8, 8);
}

inline bool Hash128KeyLess(const Hash128& a, const Hash128& b)
{
    uint64_t a1, a2, b1, b2;
    GetHash128Words(a, a1, a2);
    GetHash128Words(b, b1, b2);
    return a1 != b1 ? a1 < b1 : a2 < b2;
}

// The item types of the GI runtime: plain keys (Hash128 itself), light
// entries and registrations.
struct GILightEntry
{
    Hash128 m_LightHash;
    int32_t m_InstanceID = 0;
    int32_t m_Padding = 0;
};
static_assert(sizeof(GILightEntry) == 24, "a light entry is 24 bytes");

struct GIRegistration
{
    Hash128 m_DataKey;
    Hash128 m_KitGuid;
};
static_assert(sizeof(GIRegistration) == 32, "a registration is 32 bytes");

template <typename Item> class HashedSortedSet
{
    static_assert(std::is_trivially_copyable_v<Item> && std::is_standard_layout_v<Item> && sizeof(Item) >= 16,
                  "an item is plain data beginning with its Hash128 key");

public:
    explicit HashedSortedSet(int32_t label = kMemGI) : m_Items(label) {}

    static const Hash128& KeyOf(const Item& item) { return *reinterpret_cast<const Hash128*>(&item); }

    // False when the array could not grow (the set is unchanged).
    bool Insert(const Item& item)
    {
        if (!m_Items.push_back(item))
            return false;
        MarkChanged();
        return true;
    }

    // The last item takes the removed one's place; absent keys are ignored.
    bool Remove(const Hash128& key)
    {
        Item* found = FindItem(key);
        if (!found)
            return false;
        *found = m_Items.back();
        m_Items.pop_back();
        MarkChanged();
        return true;
    }

    const Item* Find(const Hash128& key) { return FindItem(key); }
    bool Contains(const Hash128& key) { return FindItem(key) != nullptr; }

    void MakeSorted()
    {
        if (!m_Unsorted)
            return;
        m_Unsorted = false;
        if (m_Items.size() < 2)
            return;
        const auto less = [](const Item& a, const Item& b) { return Hash128KeyLess(KeyOf(a), KeyOf(b)); };
        // Items that are their key alone are equal when their keys are, so
        // their order needs no stable sort (and its scratch buffer); others
        // keep the first inserted of a key.
        if constexpr (sizeof(Item) == sizeof(Hash128))
            std::sort(m_Items.begin(), m_Items.end(), less);
        else
            std::stable_sort(m_Items.begin(), m_Items.end(), less);
        Item* last = std::unique(m_Items.begin(), m_Items.end(),
                                 [](const Item& a, const Item& b) { return KeyOf(a) == KeyOf(b); });
        m_Items.erase(last, m_Items.end());
    }

    const Hash128& GetContentHash()
    {
        if (!m_HashStale)
            return m_ContentHash;
        MakeSorted();
        uint64_t hash1 = 0, hash2 = 0;
        for (const Item& item : m_Items)
            SpookyHash::Hash128(KeyOf(item).bytes, 16, &hash1, &hash2);
        std::memcpy(m_ContentHash.bytes, &hash1, 8);
        std::memcpy(m_ContentHash.bytes + 8, &hash2, 8);
        m_HashStale = false;
        return m_ContentHash;
    }

    // Appends every item of other (unsorted, as insertions are); when the
    // capacity is short it grows to the larger of twice itself and the need.
    bool Append(HashedSortedSet& other)
    {
        other.MakeSorted();
        const size_t needed = m_Items.size() + other.m_Items.size();
        if (needed > m_Items.capacity() && !m_Items.reserve(std::max(m_Items.capacity() * 2, needed)))
            return false;
        for (const Item& item : other.m_Items)
            m_Items.push_back(item);
        MarkChanged();
        return true;
    }

    // Frees the array when the set owns it and marks the set changed.
    void Clear()
    {
        m_Items = dynamic_array<Item>(m_Items.get_memory_label());
        MarkChanged();
    }

    size_t size() const { return m_Items.size(); }
    bool empty() const { return m_Items.empty(); }
    size_t capacity() const { return m_Items.capacity(); }
    bool IsUnsorted() const { return m_Unsorted; }
    bool IsHashStale() const { return m_HashStale; }

    const Item* begin()
    {
        MakeSorted();
        return m_Items.begin();
    }
    const Item* end()
    {
        MakeSorted();
        return m_Items.end();
    }
    const Item& operator[](size_t index)
    {
        MakeSorted();
        return m_Items[index];
    }

private:
    void MarkChanged()
    {
        m_Unsorted = true;
        m_HashStale = true;
    }

    Item* FindItem(const Hash128& key)
    {
        MakeSorted();
        Item* found = std::lower_bound(m_Items.begin(), m_Items.end(), key,
                                       [](const Item& item, const Hash128& k)
                                       { return Hash128KeyLess(KeyOf(item), k); });
        return found != m_Items.end() && KeyOf(*found) == key ? found : nullptr;
    }

    dynamic_array<Item> m_Items;
    bool m_Unsorted = false;
    Hash128 m_ContentHash;
    bool m_HashStale = false;
};

// What turns current into wanted: keys only in wanted go to added, items
// only in current to removed. Equal content hashes answer 0 with both lists
// empty; else the count of added plus removed.
template <typename Item>
size_t ComputeSetDifference(HashedSortedSet<Item>& current, HashedSortedSet<Hash128>& wanted,
                            dynamic_array<Hash128>& added, dynamic_array<Item>& removed)
{
    added.clear();
    removed.clear();
    if (current.GetContentHash() == wanted.GetContentHash())
        return 0;
    const Item* have = current.begin();
    const Item* haveEnd = current.end();
    const Hash128* want = wanted.begin();
    const Hash128* wantEnd = wanted.end();
    while (have != haveEnd || want != wantEnd)
    {
        const Hash128* haveKey = have != haveEnd ? &HashedSortedSet<Item>::KeyOf(*have) : nullptr;
        if (want == wantEnd || (haveKey && Hash128KeyLess(*haveKey, *want)))
            removed.push_back(*have++);
        else if (!haveKey || Hash128KeyLess(*want, *haveKey))
            added.push_back(*want++);
        else
        {
            ++have;
            ++want;
        }
    }
    return added.size() + removed.size();
}
