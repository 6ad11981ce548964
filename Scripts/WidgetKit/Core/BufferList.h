#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Mono/EngineValueTypes.h"

#include <cstdint>
#include <type_traits>
#include <utility>

// The kit's growable list: a managed array plus a count, so per-frame
// geometry code can clear and refill the same storage without releasing it.
// Callers read and write `items` and `count` directly and may hand `items`
// itself to a mesh: the capacity is visible to them. Clearing keeps the
// array and its stale slots; removals write the default value into the slot
// they free. Growth doubles from 32. Get/Set check against the array's
// length, not the count. Object elements compare by the engine's equality;
// a null element is unequal to everything in Contains and IndexOf.
namespace WidgetKit
{
namespace detail
{
template <class T> bool ElementsEqual(const T& a, const T& b)
{
    if constexpr (calvex::IsRef<T>::value || std::is_arithmetic_v<T>)
        return a == b;
    else if constexpr (std::is_same_v<T, OrvelEngine::Vector2>)
        return a.x == b.x && a.y == b.y;
    else if constexpr (std::is_same_v<T, OrvelEngine::Vector3>)
        return a.x == b.x && a.y == b.y && a.z == b.z;
    else if constexpr (std::is_same_v<T, OrvelEngine::Vector4>)
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    else if constexpr (std::is_same_v<T, OrvelEngine::Color>)
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    else if constexpr (std::is_same_v<T, OrvelEngine::Color32>)
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    else
        return a == b; // records of the kit define their member-wise ==
}

template <class T> bool IsNullElement(const T& value)
{
    if constexpr (calvex::IsRef<T>::value)
        return value.IsNull();
    else
        return false;
}
} // namespace detail

template <class T> class BufferList : public calvex::MObject
{
    CALVEX_CLASS(BufferList, calvex::MObject)
    {
        r.Field("items", &BufferList::items, calvex::FA::Public);
        r.Field("count", &BufferList::count, calvex::FA::Public);
        r.Method(".ctor", &BufferList::Ctor);
        r.Method("Clear", &BufferList::Clear);
        r.Method("FreeStorage", &BufferList::FreeStorage);
        r.Method("RemoveAt", &BufferList::RemoveAt);
    }

public:
    using Elements = calvex::Array<T>;

    calvex::Ref<Elements> items;
    int32_t count;

    void Ctor() {}

    int32_t Size() const { return count; }
    int32_t Capacity() const { return items.IsNull() ? 0 : items->GetLength(); }

    T& Get(int32_t i) { return items->At(i); }
    void Set(int32_t i, const T& value) { items->At(i) = value; }

    void Grow()
    {
        const int32_t capacity = items.IsNull() ? 32 : (Capacity() * 2 > 32 ? Capacity() * 2 : 32);
        calvex::Ref<Elements> grown = Elements::New(capacity);
        if (!items.IsNull() && count > 0)
            for (int32_t i = 0; i < Capacity(); ++i)
                (*grown)[static_cast<uint32_t>(i)] = (*items)[static_cast<uint32_t>(i)];
        items = grown;
    }

    void Shrink()
    {
        if (count <= 0)
        {
            items = nullptr;
            return;
        }
        if (count >= Capacity())
            return;
        calvex::Ref<Elements> shrunk = Elements::New(count);
        for (int32_t i = 0; i < count; ++i)
            (*shrunk)[static_cast<uint32_t>(i)] = Slot(i);
        items = shrunk;
    }

    void Clear() { count = 0; }
    void FreeStorage()
    {
        count = 0;
        items = nullptr;
    }

    void Add(const T& value)
    {
        if (items.IsNull() || count == Capacity())
            Grow();
        Slot(count++) = value;
    }
    // Moved in: a reference handed over costs no count of its own.
    void Add(T&& value)
    {
        if (items.IsNull() || count == Capacity())
            Grow();
        Slot(count++) = std::move(value);
    }

    // Appends n slots at once (n >= 1) and returns the first, for plain values written in place: the
    // pointer is good until the list next grows.
    T* Extend(int32_t n)
    {
        while (items.IsNull() || Capacity() - count < n)
            Grow();
        T* first = &Slot(count);
        count += n;
        return first;
    }

    void Insert(int32_t index, const T& value)
    {
        if (items.IsNull() || count == Capacity())
            Grow();
        if (index < 0 || index >= count)
        {
            Slot(count++) = value;
            return;
        }
        for (int32_t i = count; i > index; --i)
            Slot(i) = Slot(i - 1);
        Slot(index) = value;
        ++count;
    }

    bool Contains(const T& value) const { return IndexOf(value) >= 0; }

    int32_t IndexOf(const T& value) const
    {
        if (items.IsNull())
            return -1;
        for (int32_t i = 0; i < count; ++i)
            if (!detail::IsNullElement(Slot(i)) && detail::ElementsEqual(Slot(i), value))
                return i;
        return -1;
    }

    bool Remove(const T& value)
    {
        if (items.IsNull())
            return false;
        for (int32_t i = 0; i < count; ++i)
            if (detail::ElementsEqual(Slot(i), value))
            {
                RemoveAt(i);
                return true;
            }
        return false;
    }

    void RemoveAt(int32_t index)
    {
        if (items.IsNull() || index < 0 || index >= count)
            return;
        --count;
        Slot(index) = T{};
        for (int32_t i = index; i < count; ++i)
            Slot(i) = Slot(i + 1);
        Slot(count) = T{};
    }

    T Pop()
    {
        if (items.IsNull() || count == 0)
            return T{};
        --count;
        T value = Slot(count);
        Slot(count) = T{};
        return value;
    }

    // The storage itself, shrunk to the count: null for an empty list.
    calvex::Ref<Elements> ToArray()
    {
        Shrink();
        return items;
    }

    // An exchange sort that restarts each pass just before the first
    // out-of-order pair of the last one; stable, as it swaps only when
    // compare(left, right) > 0.
    template <class Compare> void Sort(Compare compare)
    {
        const int32_t limit = count - 1;
        int32_t start = 0;
        for (;;)
        {
            int32_t nextStart = 0;
            bool exchanged = false;
            for (int32_t i = start; i < limit; ++i)
            {
                if (compare(Slot(i), Slot(i + 1)) > 0)
                {
                    T left = Slot(i);
                    Slot(i) = Slot(i + 1);
                    Slot(i + 1) = left;
                    exchanged = true;
                }
                else if (!exchanged)
                    nextStart = i == 0 ? 0 : i - 1;
            }
            if (!exchanged)
                return;
            start = nextStart;
        }
    }

    // Iteration reads the live count and array on every step, so elements
    // added or removed meanwhile are seen or skipped as the indices fall.
    class Iterator
    {
    public:
        Iterator(BufferList* list, int32_t index) : m_List(list), m_Index(index) {}
        T& operator*() const { return m_List->Slot(m_Index); }
        Iterator& operator++()
        {
            ++m_Index;
            return *this;
        }
        bool operator!=(const Iterator&) const { return !m_List->items.IsNull() && m_Index < m_List->count; }

    private:
        BufferList* m_List;
        int32_t m_Index;
    };
    Iterator begin() { return Iterator(this, 0); }
    Iterator end() { return Iterator(this, 0); }

private:
    T& Slot(int32_t i) const { return (*items)[static_cast<uint32_t>(i)]; }
};

template <class T> calvex::Ref<BufferList<T>> NewBufferList()
{
    return calvex::New<BufferList<T>>();
}

// Registers the generic definition "BufferList`1" and the instances the core
// uses; a class of the kit that keeps a list of its own element type
// registers that instance with RegisterBufferListOf after declaring the type.
const calvex::ClassInfo* RegisterBufferLists(calvex::AssemblyBuilder& a);

template <class T>
void RegisterBufferListOf(calvex::AssemblyBuilder& a, const calvex::ClassInfo* definition,
                          const calvex::ClassInfo* argument)
{
    calvex::ClassInfo* klass = a.Class<BufferList<T>>("", "BufferList`1");
    klass->genericDefinitionClass = definition;
    klass->genericArguments = {argument};
}
} // namespace WidgetKit
