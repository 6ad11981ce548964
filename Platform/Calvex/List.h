#pragma once

#include "Platform/Calvex/Array.h"

#include <cstdint>

namespace calvex
{
// System.Collections.Generic.List`1 of the core library. Its declared fields
// are a constant, then _items (the backing array), _size and _version, so the
// backing array is the second field and the three instance fields come first.
// Every instantiation shares this layout.
class ListBase : public MObject
{
public:
    explicit ListBase(NoInit tag) noexcept : MObject(tag) {}

    int32_t Count() const noexcept { return _size; }
    ArrayBase* Items() const noexcept { return _items.Get(); }
    const ClassInfo* ElementClass() const noexcept;

    Ref<ArrayBase> _items;
    int32_t _size;
    int32_t _version;

protected:
    // Grows the backing array to hold at least minimum elements.
    void EnsureCapacity(int32_t minimum)
    {
        if (!_items || static_cast<int64_t>(_items->Length()) < minimum)
            Grow(minimum);
    }
    // Raises ArgumentOutOfRangeException unless 0 <= index < Count().
    void CheckIndex(int64_t index) const
    {
        if (index < 0 || index >= _size)
            RaiseIndexOutOfRange();
    }

private:
    // The slow halves, out of line: every element access tests the index.
    void Grow(int32_t minimum);
    [[noreturn]] static void RaiseIndexOutOfRange();
};

ListBase* NewListOfClass(const ClassInfo* listClass);

template <class T> class List : public ListBase
{
public:
    explicit List(NoInit tag) noexcept : ListBase(tag) {}

    T& At(int64_t i)
    {
        CheckIndex(i);
        return Elements()[i];
    }
    void Add(const T& value)
    {
        EnsureCapacity(_size + 1);
        Elements()[_size++] = value;
        ++_version;
    }
    // Moves the later elements down one place; the freed last slot is cleared.
    void RemoveAt(int64_t i)
    {
        CheckIndex(i);
        for (int64_t j = i; j + 1 < _size; ++j)
            Elements()[j] = Elements()[j + 1];
        Elements()[--_size] = T{};
        ++_version;
    }
    void Clear()
    {
        for (int32_t i = 0; i < _size; ++i)
            Elements()[i] = T{};
        _size = 0;
        ++_version;
    }
    // Null while the list has never held an element (no backing array yet).
    T* Elements() noexcept
    {
        ArrayBase* items = _items.Get();
        return items == nullptr ? nullptr : reinterpret_cast<T*>(items->Data());
    }

    static Ref<List> New() { return Ref<List>(static_cast<List*>(NewListOfClass(ClassOf<List>()))); }
};
} // namespace calvex
