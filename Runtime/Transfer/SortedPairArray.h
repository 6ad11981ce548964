#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <algorithm>
#include <utility>

// A map kept as an array of (key, value) pairs in ascending key order, for
// tables that are filled once and then searched. The serialization passes see
// it as a "map": reading appends the stored pairs in stored order, and the
// owner calls Sort afterwards, since stored data may come in any order. A
// key stored twice keeps its first value after sorting.
template <typename Key, typename Value, typename Less = std::less<Key>> class SortedPairArray
{
public:
    using key_type = Key;
    using mapped_type = Value;
    using value_type = std::pair<Key, Value>;

    explicit SortedPairArray(int32_t label) : m_Pairs(label) {}

    void clear() { m_Pairs.clear(); }
    void emplace(Key key, Value value) { m_Pairs.push_back(value_type(std::move(key), std::move(value))); }
    size_t size() const { return m_Pairs.size(); }
    value_type* begin() { return m_Pairs.begin(); }
    value_type* end() { return m_Pairs.end(); }
    const value_type* begin() const { return m_Pairs.begin(); }
    const value_type* end() const { return m_Pairs.end(); }

    void Sort()
    {
        const Less less;
        std::stable_sort(m_Pairs.begin(), m_Pairs.end(),
                         [&](const value_type& a, const value_type& b) { return less(a.first, b.first); });
        auto last = std::unique(m_Pairs.begin(), m_Pairs.end(),
                                [&](const value_type& a, const value_type& b)
                                { return !less(a.first, b.first) && !less(b.first, a.first); });
        m_Pairs.erase(last, m_Pairs.end());
    }

    // The value under key, or null; the array must be sorted.
    const Value* Find(const Key& key) const
    {
        const Less less;
        const value_type* found =
            std::lower_bound(m_Pairs.begin(), m_Pairs.end(), key,
                             [&](const value_type& pair, const Key& k) { return less(pair.first, k); });
        return found != m_Pairs.end() && !less(key, found->first) ? &found->second : nullptr;
    }

private:
    dynamic_array<value_type> m_Pairs;
};
