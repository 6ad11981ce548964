#pragma once

#include "Platform/Calvex/List.h"

#include <cstdint>

namespace calvex
{
// System.Collections.Generic.HashSet`1 over a value type: an element is present once, two elements being the
// same when the type's own equality (a value record's, field by field) says so. Elements are enumerated in
// the order they were added; a removal keeps the order of the others. A lookup walks the elements.
class HashSetBase : public MObject
{
public:
    explicit HashSetBase(NoInit tag) noexcept : MObject(tag) {}

    int32_t Count() const noexcept { return _slots.IsNull() ? 0 : _slots->Count(); }

    Ref<ListBase> _slots;
    int32_t _version;
};

HashSetBase* NewHashSetOfClass(const ClassInfo* setClass);
// "HashSet`1" instantiated over an element class, made on first use.
const ClassInfo* HashSetClassOf(const ClassInfo* elementClass);
// Declares the generic definition in the core library; its instances are made on first use.
void RegisterHashSet(Image& image, const ClassInfo* object);

template <class T> class HashSet;

// ClassOf<HashSet<T>>: the instance is looked up when asked for, after the core library declared the
// definition.
template <class T> struct TypeSlot<HashSet<T>>
{
    struct Lookup
    {
        operator const ClassInfo*() const { return HashSetClassOf(ElementClassOf<T>()); }
    };
    static constexpr Lookup klass{};
};

template <class T> class HashSet : public HashSetBase
{
public:
    explicit HashSet(NoInit tag) noexcept : HashSetBase(tag) {}

    bool Contains(const T& value) const { return IndexOf(value) >= 0; }
    // False, and the set unchanged, when an equal element is present.
    bool Add(const T& value)
    {
        if (IndexOf(value) >= 0)
            return false;
        if (_slots.IsNull())
            _slots = Ref<ListBase>(List<T>::New().Get());
        Slots()->Add(value);
        ++_version;
        return true;
    }
    bool Remove(const T& value)
    {
        const int32_t i = IndexOf(value);
        if (i < 0)
            return false;
        Slots()->RemoveAt(i);
        ++_version;
        return true;
    }
    // The element at a place in enumeration order, 0..Count-1 (unchecked).
    const T& At(int32_t i) const { return Slots()->Elements()[i]; }
    // Changes with every addition and removal: an enumeration that finds it moved must stop.
    int32_t Version() const noexcept { return _version; }

    static Ref<HashSet> New()
    {
        return Ref<HashSet>(static_cast<HashSet*>(NewHashSetOfClass(ClassOf<HashSet>())));
    }

private:
    List<T>* Slots() const { return static_cast<List<T>*>(_slots.Get()); }
    int32_t IndexOf(const T& value) const
    {
        for (int32_t i = 0; i < Count(); ++i)
            if (Slots()->Elements()[i] == value)
                return i;
        return -1;
    }
};
} // namespace calvex
