/*
 * Keeps keys and values in two parallel lists, where position i in one belongs to position i in
 * the other, and adds a hash index once the map is large enough. Look-ups go through IndexOf,
 * which scans the keys or asks the index; Set is the one place that appends, and it updates lists
 * and index together. No method removes a key, so a stored position stays valid.
 */
#include "Scripts/CharacterModel/Runtime/OrderedMap.h"

namespace Puppet
{
namespace
{
void CheckKey(const calvex::Ref<calvex::String>& key)
{
    if (key.IsNull())
        calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentNullException"), "%s",
                               "Value cannot be null.\nParameter name: key");
}
} // namespace

void OrderedMap::Reflect(calvex::ClassBuilder<OrderedMap>& r)
{
    using SetByString =
        void (OrderedMap::*)(const calvex::Ref<calvex::String>&, const calvex::Ref<calvex::MObject>&);
    r.Field("m_Keys", &OrderedMap::m_Keys, calvex::FA::Private);
    r.Field("m_Values", &OrderedMap::m_Values, calvex::FA::Private);
    r.Native(&OrderedMap::m_Index);
    r.Method(".ctor", &OrderedMap::Ctor);
    r.Method("get_Count", &OrderedMap::Count, calvex::MA::Public);
    r.Method("ContainsKey", &OrderedMap::ContainsKey, calvex::MA::Public);
    r.Method("get_Item", &OrderedMap::Get, calvex::MA::Public);
    r.Method("set_Item", static_cast<SetByString>(&OrderedMap::Set), calvex::MA::Public);
    r.Method("GetKeyAt", &OrderedMap::KeyAt, calvex::MA::Public);
    r.Method("GetValueAt", &OrderedMap::ValueAt, calvex::MA::Public);
    r.Method("GetKeys", &OrderedMap::GetKeys, calvex::MA::Public);
}

calvex::Ref<OrderedMap> OrderedMap::New()
{
    return calvex::New<OrderedMap>();
}

void OrderedMap::Ctor()
{
    m_Keys = Keys::New();
    m_Values = Values::New();
}

bool OrderedMap::ContainsKey(const calvex::Ref<calvex::String>& key) const
{
    CheckKey(key);
    return Contains(key->View());
}

int32_t OrderedMap::IndexOf(std::u16string_view key) const
{
    // An empty index means the map is still small, not that it has no keys, so the keys themselves
    // are compared.
    if (m_Index.empty())
    {
        for (int32_t i = 0; i < Count(); ++i)
            if (m_Keys->Elements()[i]->View() == key)
                return i;
        return -1;
    }
    const auto found = m_Index.find(key);
    return found == m_Index.end() ? -1 : found->second;
}

calvex::MObject* OrderedMap::Find(std::u16string_view key) const
{
    const int32_t index = IndexOf(key);
    // Null can also be a stored value; Contains tells the two cases apart.
    return index < 0 ? nullptr : m_Values->Elements()[index].Get();
}

calvex::Ref<calvex::MObject> OrderedMap::Get(const calvex::Ref<calvex::String>& key) const
{
    CheckKey(key);
    return calvex::Ref<calvex::MObject>(Find(key->View()));
}

void OrderedMap::Set(const calvex::Ref<calvex::String>& key, const calvex::Ref<calvex::MObject>& value)
{
    CheckKey(key);
    const int32_t index = IndexOf(key->View());
    if (index >= 0)
    {
        m_Values->Elements()[index] = value;
        return;
    }
    m_Keys->Add(key);
    m_Values->Add(value);
    // The twelfth key finds the index empty and the count at kIndexedFrom, so all twelve are
    // entered; the thirteenth is added alone, at position 12. The views come from the strings held
    // in m_Keys, which must outlive them.
    if (!m_Index.empty())
        m_Index.emplace(key->View(), Count() - 1);
    else if (Count() == kIndexedFrom)
        for (int32_t i = 0; i < Count(); ++i)
            m_Index.emplace(m_Keys->Elements()[i]->View(), i);
}

void OrderedMap::Set(std::u16string_view key, const calvex::Ref<calvex::MObject>& value)
{
    // Looked up first so that replacing a value creates no string. A new key is copied into a
    // string of its own, since the index can't keep a view of the caller's buffer.
    const int32_t index = IndexOf(key);
    if (index >= 0)
        m_Values->Elements()[index] = value;
    else
        Set(calvex::NewString(key), value);
}

const calvex::Ref<calvex::String>& OrderedMap::KeyAt(int32_t index) const
{
    return m_Keys->At(index);
}

const calvex::Ref<calvex::MObject>& OrderedMap::ValueAt(int32_t index) const
{
    return m_Values->At(index);
}

calvex::Ref<OrderedMap::Keys> OrderedMap::GetKeys() const
{
    // Callers get a separate list, so adding to it or removing from it leaves the map's keys and
    // index in step.
    calvex::Ref<Keys> keys = Keys::New();
    for (int32_t i = 0; i < Count(); ++i)
        keys->Add(m_Keys->At(i));
    return keys;
}
} // namespace Puppet
