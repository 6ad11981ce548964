#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>

// The library's dictionary: text keys to objects, iterated in the order the
// keys were first added. Setting a present key replaces its value in place.
// Keys compare by contents. Every JSON map, setting member table, expression
// and motion dictionary is one of these. Keys and values sit in calvex lists
// the collector traces; only the look-up index is native. Main thread only.
namespace Puppet
{
class OrderedMap : public calvex::MObject
{
    CALVEX_CLASS(OrderedMap, calvex::MObject);

    using Keys = calvex::List<calvex::Ref<calvex::String>>;
    using Values = calvex::List<calvex::Ref<calvex::MObject>>;

    static calvex::Ref<OrderedMap> New();
    void Ctor();

    int32_t Count() const { return m_Keys->Count(); }
    bool Contains(std::u16string_view key) const { return IndexOf(key) >= 0; }
    bool ContainsKey(const calvex::Ref<calvex::String>& key) const;
    // The value under the key; null when the key is absent (or null).
    calvex::MObject* Find(std::u16string_view key) const;
    calvex::Ref<calvex::MObject> Get(const calvex::Ref<calvex::String>& key) const;
    // Appends a new key, or replaces the value of a present one; a null key
    // raises ArgumentNullException.
    void Set(const calvex::Ref<calvex::String>& key, const calvex::Ref<calvex::MObject>& value);
    void Set(std::u16string_view key, const calvex::Ref<calvex::MObject>& value);
    // The pair at a position in insertion order; outside 0..Count-1 raises
    // ArgumentOutOfRangeException.
    const calvex::Ref<calvex::String>& KeyAt(int32_t index) const;
    const calvex::Ref<calvex::MObject>& ValueAt(int32_t index) const;
    // A new list of the keys in order.
    calvex::Ref<Keys> GetKeys() const;

private:
    // Below this many keys a scan beats hashing; the index is built when the map reaches it.
    static constexpr int32_t kIndexedFrom = 12;

    // The key's position, or -1.
    int32_t IndexOf(std::u16string_view key) const;

    calvex::Ref<Keys> m_Keys;
    calvex::Ref<Values> m_Values;
    // Views into the key strings above, which are immutable and kept alive by
    // m_Keys; empty while the map is smaller than kIndexedFrom.
    std::unordered_map<std::u16string_view, int32_t> m_Index;
};
} // namespace Puppet
