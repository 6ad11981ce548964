#pragma once

#include "Platform/Calvex/Array.h"
#include "Platform/Calvex/DateTime.h"
#include "Platform/Calvex/Ref.h"
#include "Platform/Calvex/Types.h"

#include <cstdint>

namespace calvex
{
// System.Collections.ArrayList: boxed or reference elements in a growable
// object[], kept in the order they were added.
class ArrayList final : public MObject
{
public:
    explicit ArrayList(NoInit tag) noexcept : MObject(tag) {}

    int32_t get_Count() const { return _size; }
    // Raises ArgumentOutOfRangeException outside 0..Count-1.
    Ref<MObject> get_Item(int32_t index) const;
    // The index the element was added at.
    int32_t Add(Ref<MObject> value);

    static Ref<ArrayList> New();

    // The elements, unchecked (Count of them are set).
    Ref<MObject>* Elements() const noexcept { return reinterpret_cast<Ref<MObject>*>(_items->Data()); }

    Ref<ArrayBase> _items; // an object[]
    int32_t _size;
    int32_t _version;
};

// System.Collections.Stack: last in, first out over an ArrayList. Pop and
// Peek on an empty stack raise InvalidOperationException "Stack empty.".
// Engine classes may derive from it (the GUI layout's ObjectStack).
class Stack : public MObject
{
public:
    explicit Stack(NoInit tag) noexcept : MObject(tag) {}

    int32_t get_Count() const { return _list ? _list->get_Count() : 0; }
    void Push(Ref<MObject> value);
    Ref<MObject> Pop();
    Ref<MObject> Peek() const;

    static Ref<Stack> New();

    Ref<ArrayList> _list;
};

// System.Collections.Hashtable, as far as the engine builds and reads one:
// pairs kept in the order they were added. Add raises ArgumentException for a
// null key or one already present (same object, or a string of equal text).
class Hashtable final : public MObject
{
public:
    explicit Hashtable(NoInit tag) noexcept : MObject(tag) {}

    int32_t get_Count() const { return _keys ? _keys->get_Count() : 0; }
    void Add(Ref<MObject> key, Ref<MObject> value);
    // The pair at an index, 0..Count-1 (unchecked).
    MObject* KeyAt(int32_t index) const { return _keys->Elements()[index].Get(); }
    MObject* ValueAt(int32_t index) const { return _values->Elements()[index].Get(); }
    // The value under a string key of this text, or null.
    MObject* FindByText(std::u16string_view key) const;

    static Ref<Hashtable> New();

    Ref<ArrayList> _keys;
    Ref<ArrayList> _values;
};

void RegisterCollections(Image& image, const ClassInfo* object, const ClassInfo* valueType);
} // namespace calvex
