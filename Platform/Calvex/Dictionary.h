#pragma once

#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/List.h"
#include "Platform/Calvex/String.h"

#include <cstdint>

namespace calvex
{
// System.Collections.Generic.Dictionary`2 over Int32 or String keys (strings compare by their text): the
// keys and values in two lists, enumerated in the order they were added; a removal keeps the order of the
// others. A lookup walks the keys, which suits the few dozen entries the game keeps.
class DictionaryBase : public MObject
{
public:
    explicit DictionaryBase(NoInit tag) noexcept : MObject(tag) {}

    int32_t Count() const noexcept { return _keys.IsNull() ? 0 : _keys->Count(); }

    Ref<ListBase> _keys;
    Ref<ListBase> _values;
    int32_t _version;
};

DictionaryBase* NewDictionaryOfClass(const ClassInfo* dictionaryClass);
// "Dictionary`2" instantiated over a key class (Int32 or String) and a value class, made on first use.
const ClassInfo* DictionaryClassOf(const ClassInfo* keyClass, const ClassInfo* valueClass);
[[noreturn]] void RaiseDuplicateKey();
[[noreturn]] void RaiseNullKey();
// Declares the generic definition in the core library; its instances are made on first use.
void RegisterDictionary(Image& image, const ClassInfo* object);

template <class K, class V> class Dictionary;

// ClassOf<Dictionary<K, V>>: the instance is looked up when asked for, after the core library declared
// the definition.
template <class K, class V> struct TypeSlot<Dictionary<K, V>>
{
    struct Lookup
    {
        operator const ClassInfo*() const
        {
            return DictionaryClassOf(ElementClassOf<K>(), ElementClassOf<V>());
        }
    };
    static constexpr Lookup klass{};
};

template <class K, class V> class Dictionary : public DictionaryBase
{
public:
    explicit Dictionary(NoInit tag) noexcept : DictionaryBase(tag) {}

    // The entry's place in enumeration order, -1 when absent.
    int32_t IndexOf(const K& key) const
    {
        CheckKey(key);
        for (int32_t i = 0; i < Count(); ++i)
            if (SameKey(Keys()->Elements()[i], key))
                return i;
        return -1;
    }
    bool ContainsKey(const K& key) const { return IndexOf(key) >= 0; }
    // False and value untouched when absent.
    bool TryGetValue(const K& key, V& value) const
    {
        const int32_t i = IndexOf(key);
        if (i < 0)
            return false;
        value = Values()->Elements()[i];
        return true;
    }
    // Raises ArgumentException for a key already present.
    void Add(const K& key, const V& value)
    {
        if (IndexOf(key) >= 0)
            RaiseDuplicateKey();
        if (_keys.IsNull())
        {
            _keys = Ref<ListBase>(List<K>::New().Get());
            _values = Ref<ListBase>(List<V>::New().Get());
        }
        Keys()->Add(key);
        Values()->Add(value);
        ++_version;
    }
    // The indexer's set: replaces the value of a key present, else adds the pair at the end.
    void Set(const K& key, const V& value)
    {
        if (const int32_t i = IndexOf(key); i >= 0)
        {
            Values()->Elements()[i] = value;
            ++_version;
            return;
        }
        Add(key, value);
    }
    bool Remove(const K& key)
    {
        const int32_t i = IndexOf(key);
        if (i < 0)
            return false;
        Keys()->RemoveAt(i);
        Values()->RemoveAt(i);
        ++_version;
        return true;
    }
    void Clear()
    {
        if (_keys.IsNull())
            return;
        Keys()->Clear();
        Values()->Clear();
        ++_version;
    }
    // The entry at a place in enumeration order, 0..Count-1 (unchecked).
    const K& KeyAt(int32_t i) const { return Keys()->Elements()[i]; }
    const V& ValueAt(int32_t i) const { return Values()->Elements()[i]; }

    static Ref<Dictionary> New()
    {
        return Ref<Dictionary>(static_cast<Dictionary*>(NewDictionaryOfClass(ClassOf<Dictionary>())));
    }

private:
    List<K>* Keys() const { return static_cast<List<K>*>(_keys.Get()); }
    List<V>* Values() const { return static_cast<List<V>*>(_values.Get()); }
    static void CheckKey(const K& key)
    {
        if constexpr (IsRef<K>::value)
            if (key.IsNull())
                RaiseNullKey();
    }
    static bool SameKey(const K& a, const K& b)
    {
        if constexpr (IsRef<K>::value)
            return a->View() == b->View();
        else
            return a == b;
    }
};
} // namespace calvex
