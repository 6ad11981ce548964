#pragma once

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

// The engine's growable array. Its storage carries a memory label, and it may
// borrow memory it does not own (AssignExternal) until it first has to grow.
// Growth doubles the capacity; nothing shrinks the storage.
//
// When storage cannot be had (the memory manager has reported it) the
// operation changes nothing: reserve, resize and assign answer false, the
// appending and inserting calls null. A value passed by reference may be an
// element of the array itself; an inserted range may not.
template <typename T> class dynamic_array
{
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;
    using size_type = size_t;

    explicit dynamic_array(int32_t label = kMemDynamicArray) : m_Label(label) {}
    dynamic_array(std::initializer_list<T> values, int32_t label = kMemDynamicArray) : m_Label(label)
    {
        assign(values.begin(), values.end());
    }
    dynamic_array(size_t count, const T& value, int32_t label = kMemDynamicArray) : m_Label(label)
    {
        resize(count, value);
    }
    dynamic_array(const dynamic_array& other) : m_Label(other.m_Label) { assign(other.begin(), other.end()); }
    dynamic_array(dynamic_array&& other) noexcept
        : m_Data(other.m_Data), m_Label(other.m_Label), m_Size(other.m_Size), m_Capacity(other.m_Capacity)
    {
        other.m_Data = nullptr;
        other.m_Size = 0;
        other.m_Capacity = 0;
    }
    ~dynamic_array() { release(); }

    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            release();
            m_Data = other.m_Data;
            m_Label = other.m_Label;
            m_Size = other.m_Size;
            m_Capacity = other.m_Capacity;
            other.m_Data = nullptr;
            other.m_Size = 0;
            other.m_Capacity = 0;
        }
        return *this;
    }

    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    T* begin() { return m_Data; }
    T* end() { return m_Data + m_Size; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + m_Size; }
    T& operator[](size_t i) { return m_Data[i]; }
    const T& operator[](size_t i) const { return m_Data[i]; }
    T& front() { return m_Data[0]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& front() const { return m_Data[0]; }
    const T& back() const { return m_Data[m_Size - 1]; }

    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    size_t capacity() const { return m_Capacity & ~kExternalBit; }
    bool owns_data() const { return (m_Capacity & kExternalBit) == 0; }
    int32_t get_memory_label() const { return m_Label; }
    // Only before the array first allocates: storage keeps the label it was made with.
    void set_memory_label(int32_t label) { m_Label = label; }

    // Grows the storage to hold count elements; answers false when out of memory.
    bool reserve(size_t count)
    {
        if (count <= capacity())
            return true;
        return relocate(count);
    }

    T* EmplaceBackUninitialized()
    {
        if (m_Size == capacity() && !grow_by_one())
            return nullptr;
        return m_Data + m_Size++;
    }

    T* push_back(const T& value) { return emplace_back(value); }
    T* push_back(T&& value) { return emplace_back(std::move(value)); }
    // The new last element, or null when the array could not grow.
    template <typename... Args> T* emplace_back(Args&&... args)
    {
        if (m_Size < capacity())
            return new (m_Data + m_Size++) T(std::forward<Args>(args)...);
        // The arguments may refer to elements that growth moves: build the value first.
        T value(std::forward<Args>(args)...);
        if (!grow_by_one())
            return nullptr;
        return new (m_Data + m_Size++) T(std::move(value));
    }
    void pop_back()
    {
        --m_Size;
        destroy_range(m_Size, m_Size + 1);
    }

    bool resize(size_t count, const T& value = T(), bool doubleOnGrowth = false)
    {
        if (count <= capacity())
        {
            construct_to(count, value);
            return true;
        }
        T copy(value);
        if (!grow_for(count, doubleOnGrowth))
            return false;
        construct_to(count, copy);
        return true;
    }
    bool resize_uninitialized(size_t count)
    {
        static_assert(std::is_trivially_copyable_v<T>, "uninitialized elements must be plain data");
        if (!grow_for(count, true))
            return false;
        m_Size = count;
        return true;
    }

    void clear()
    {
        destroy_range(0, m_Size);
        m_Size = 0;
    }

    // The array holds a copy of the range; false (and empty) when it could not grow.
    template <typename It> bool assign(It first, It last)
    {
        clear();
        size_t count = static_cast<size_t>(last - first);
        if (!reserve(count))
            return false;
        for (size_t i = 0; i < count; ++i, ++first)
            new (m_Data + i) T(*first);
        m_Size = count;
        return true;
    }

    // Points the array at memory it does not own; it copies the elements into
    // labelled storage of its own on first growth.
    void AssignExternal(T* first, T* last)
    {
        release();
        m_Data = first;
        m_Size = static_cast<size_t>(last - first);
        m_Capacity = m_Size | kExternalBit;
    }

    // The first inserted element, or null when the array could not grow.
    template <typename It> T* insert(T* position, It first, It last)
    {
        size_t index = static_cast<size_t>(position - m_Data);
        size_t count = static_cast<size_t>(last - first);
        if (!grow_for(m_Size + count, true))
            return nullptr;
        shift_back(index, count);
        for (size_t i = 0; i < count; ++i, ++first)
            new (m_Data + index + i) T(*first);
        m_Size += count;
        return m_Data + index;
    }
    T* insert(T* position, const T& value)
    {
        T copy(value);
        return insert(position, &copy, &copy + 1);
    }

    T* erase(T* first, T* last)
    {
        size_t index = static_cast<size_t>(first - m_Data);
        size_t count = static_cast<size_t>(last - first);
        for (size_t i = index; i + count < m_Size; ++i)
            m_Data[i] = std::move(m_Data[i + count]);
        destroy_range(m_Size - count, m_Size);
        m_Size -= count;
        return m_Data + index;
    }
    T* erase(T* position) { return erase(position, position + 1); }

private:
    static constexpr size_t kExternalBit = size_t(1) << 63;
    static constexpr size_t kAlignment = alignof(T) > 16 ? alignof(T) : 16;
    static constexpr size_t kMaxCount =
        SIZE_MAX / sizeof(T) < kExternalBit - 1 ? SIZE_MAX / sizeof(T) : kExternalBit - 1;

    bool grow_for(size_t count, bool doubleOnGrowth)
    {
        if (count <= capacity())
            return true;
        size_t doubled = capacity() * 2;
        return reserve(doubleOnGrowth && doubled >= count ? doubled : count);
    }

    bool grow_by_one() { return relocate(capacity() == 0 ? 1 : capacity() * 2); }

    // Grows or shrinks the elements in use to count, new ones copied from value; the capacity suffices.
    void construct_to(size_t count, const T& value)
    {
        for (size_t i = m_Size; i < count; ++i)
            new (m_Data + i) T(value);
        destroy_range(count, m_Size);
        m_Size = count;
    }

    bool relocate(size_t count)
    {
        // A byte count past the address space would wrap to a small block.
        if (count > kMaxCount)
        {
            ORVEL_LOG_ERROR("dynamic_array: requested capacity exceeds the address space");
            return false;
        }
        T* fresh = nullptr;
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            if (owns_data() && m_Data != nullptr)
                fresh = static_cast<T*>(ReallocateWithLabel(m_Data, count * sizeof(T), kAlignment, m_Label,
                                                            kAllocateOptionNone, "", __LINE__));
            else if ((fresh = alloc(count)) != nullptr && m_Size != 0)
                std::memcpy(static_cast<void*>(fresh), m_Data, m_Size * sizeof(T));
        }
        else
        {
            if ((fresh = alloc(count)) != nullptr)
            {
                for (size_t i = 0; i < m_Size; ++i)
                {
                    if (owns_data())
                    {
                        new (fresh + i) T(std::move(m_Data[i]));
                        m_Data[i].~T();
                    }
                    else
                        new (fresh + i) T(m_Data[i]);
                }
                if (owns_data())
                    FreeWithLabel(m_Data, m_Label);
            }
        }
        if (fresh == nullptr)
            return false;
        m_Data = fresh;
        m_Capacity = count;
        return true;
    }

    T* alloc(size_t count)
    {
        return static_cast<T*>(
            AllocateMemory(count * sizeof(T), kAlignment, m_Label, kAllocateOptionNone, "", __LINE__));
    }

    void shift_back(size_t index, size_t count)
    {
        if constexpr (std::is_trivially_copyable_v<T>)
        {
            if (m_Size > index)
                std::memmove(static_cast<void*>(m_Data + index + count), m_Data + index,
                             (m_Size - index) * sizeof(T));
        }
        else
        {
            for (size_t i = m_Size; i > index; --i)
            {
                new (m_Data + i - 1 + count) T(std::move(m_Data[i - 1]));
                m_Data[i - 1].~T();
            }
        }
    }

    // Borrowed elements belong to the lender, who destroys them.
    void destroy_range(size_t from, size_t to)
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
            if (owns_data())
                for (size_t i = from; i < to; ++i)
                    m_Data[i].~T();
    }

    void release()
    {
        if (owns_data())
        {
            destroy_range(0, m_Size);
            if (m_Data != nullptr)
                FreeWithLabel(m_Data, m_Label);
        }
        m_Data = nullptr;
        m_Size = 0;
        m_Capacity = 0;
    }

    T* m_Data = nullptr;
    int32_t m_Label;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
};
