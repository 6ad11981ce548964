#pragma once

#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

// A short-lived growable array for one transfer (label TempAlloc, 16-byte
// aligned). It holds at most 2^31-1 elements: a larger size is refused
// (false, nothing changed) rather than thrown. Appending grows to the larger
// of twice the capacity and the needed size; ResizeExact leaves no spare
// capacity when the size changes, as after reading a stored count.
template <typename T> class TempVector
{
public:
    using value_type = T;
    static constexpr size_t kMaxSize = 0x7FFFFFFF;

    TempVector() = default;
    TempVector(const TempVector&) = delete;
    TempVector& operator=(const TempVector&) = delete;
    ~TempVector() { Release(); }

    size_t size() const { return m_Size; }
    size_t capacity() const { return m_Capacity; }
    bool empty() const { return m_Size == 0; }
    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    T* begin() { return m_Data; }
    T* end() { return m_Data + m_Size; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + m_Size; }
    T& operator[](size_t i) { return m_Data[i]; }
    const T& operator[](size_t i) const { return m_Data[i]; }

    // New elements are value-initialised; shrinking keeps the capacity.
    bool TryResize(size_t size)
    {
        if (size > kMaxSize)
            return false;
        if (size > m_Capacity)
            Reallocate(GrownCapacity(size));
        Resize(size);
        return true;
    }
    void resize(size_t size) { TryResize(size); }

    // Exactly size elements; when the size changes the capacity becomes size.
    bool ResizeExact(size_t size)
    {
        if (size > kMaxSize)
            return false;
        if (size == m_Size)
            return true;
        if (size != m_Capacity)
            Reallocate(size);
        Resize(size);
        return true;
    }

private:
    size_t GrownCapacity(size_t needed) const
    {
        if (m_Capacity >= kMaxSize / 2)
            return kMaxSize;
        return needed > m_Capacity * 2 ? needed : m_Capacity * 2;
    }
    void Resize(size_t size)
    {
        for (size_t i = m_Size; i < size; ++i)
            ::new (m_Data + i) T();
        for (size_t i = size; i < m_Size; ++i)
            m_Data[i].~T();
        m_Size = size;
    }
    // Moves the elements that fit into new storage of the capacity.
    void Reallocate(size_t capacity)
    {
        T* data = capacity == 0 ? nullptr
                                : static_cast<T*>(AllocateWithLabel(capacity * sizeof(T), kMemTempAlloc, 16,
                                                                    __FILE__, __LINE__));
        const size_t kept = m_Size < capacity ? m_Size : capacity;
        for (size_t i = 0; i < kept; ++i)
            ::new (data + i) T(std::move(m_Data[i]));
        Release();
        m_Data = data;
        m_Size = kept;
        m_Capacity = capacity;
    }
    void Release()
    {
        for (size_t i = 0; i < m_Size; ++i)
            m_Data[i].~T();
        if (m_Data != nullptr)
            FreeWithLabel(m_Data, kMemTempAlloc);
        m_Data = nullptr;
        m_Size = 0;
        m_Capacity = 0;
    }

    T* m_Data = nullptr;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
};
