#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/EngineUI/Core/UITexts.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

// A list of managed references without duplicates that maps each item (by identity) to its index, so
// membership, index and removal take constant time. Removal swaps the last item into the freed place, so
// the order is not kept: callers walk the list by index from 0 to Count() - 1 (there is no iteration and
// no insertion at a position). Add of a present item raises ArgumentException before changing anything;
// an index outside 0..Count()-1 raises ArgumentOutOfRangeException.
namespace OrvelEngine::UI
{
template <class T> class IndexedUniqueList
{
public:
    using Item = calvex::Ref<T>;

    void Add(Item item)
    {
        if (Contains(item))
            calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentException"), "%s", kAddPresentItem);
        Append(std::move(item));
    }
    bool AddUnique(Item item)
    {
        if (Contains(item))
            return false;
        Append(std::move(item));
        return true;
    }
    bool Remove(const Item& item)
    {
        const int32_t index = IndexOf(item);
        if (index < 0)
            return false;
        RemoveAt(index);
        return true;
    }
    void RemoveAt(int32_t index)
    {
        CheckIndex(index);
        m_Positions.erase(m_Items[index].Object());
        const int32_t last = Count() - 1;
        if (index != last)
        {
            m_Items[index] = std::move(m_Items[last]);
            m_Positions[m_Items[index].Object()] = index;
        }
        m_Items.pop_back();
    }
    bool Contains(const Item& item) const { return m_Positions.count(item.Object()) != 0; }
    int32_t IndexOf(const Item& item) const
    {
        const auto found = m_Positions.find(item.Object());
        return found == m_Positions.end() ? -1 : found->second;
    }
    void Clear()
    {
        m_Items.clear();
        m_Positions.clear();
    }
    int32_t Count() const { return static_cast<int32_t>(m_Items.size()); }

    const Item& operator[](int32_t index) const
    {
        CheckIndex(index);
        return m_Items[index];
    }
    void Set(int32_t index, Item item)
    {
        CheckIndex(index);
        m_Positions.erase(m_Items[index].Object());
        m_Positions[item.Object()] = index;
        m_Items[index] = std::move(item);
    }
    void CopyTo(Item* array, int32_t start) const
    {
        std::copy(m_Items.begin(), m_Items.end(), array + start);
    }

    // Tests the item at an index again after removing it: it now holds the former last item.
    void RemoveAll(const std::function<bool(const Item&)>& predicate)
    {
        int32_t i = 0;
        while (i < Count())
        {
            if (predicate(m_Items[i]))
                RemoveAt(i);
            else
                ++i;
        }
    }
    // Not stable; every index is entered again afterwards.
    void Sort(const std::function<int32_t(const Item&, const Item&)>& comparison)
    {
        std::sort(m_Items.begin(), m_Items.end(),
                  [&](const Item& a, const Item& b) { return comparison(a, b) < 0; });
        for (int32_t i = 0; i < Count(); ++i)
            m_Positions[m_Items[i].Object()] = i;
    }

private:
    void Append(Item item)
    {
        m_Positions.emplace(item.Object(), Count());
        m_Items.push_back(std::move(item));
    }
    void CheckIndex(int32_t index) const
    {
        if (index < 0 || index >= Count())
            calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentOutOfRangeException"), "%s",
                                   "Index was out of range. Must be non-negative and less than the size of "
                                   "the collection.");
    }

    std::vector<Item> m_Items;
    std::unordered_map<const calvex::MObject*, int32_t> m_Positions;
};
} // namespace OrvelEngine::UI
