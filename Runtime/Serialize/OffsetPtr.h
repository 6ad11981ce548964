#pragma once

#include <cstddef>
#include <cstdint>

// A pointer stored as the distance from itself to its target, so a block of
// such structures works wherever it is copied; 0 means null. Copying one on
// its own would break that distance, so it cannot be copied.
template <typename T> class OffsetPtr
{
public:
    OffsetPtr() = default;
    OffsetPtr(const OffsetPtr&) = delete;
    OffsetPtr& operator=(const OffsetPtr&) = delete;

    T* Get() const
    {
        return m_Offset == 0 ? nullptr : reinterpret_cast<T*>(reinterpret_cast<intptr_t>(this) + m_Offset);
    }
    void Set(T* target)
    {
        m_Offset =
            target == nullptr ? 0 : reinterpret_cast<intptr_t>(target) - reinterpret_cast<intptr_t>(this);
    }
    bool IsNull() const { return m_Offset == 0; }
    T& operator*() const { return *Get(); }
    T* operator->() const { return Get(); }
    T& operator[](size_t i) const { return Get()[i]; }

private:
    int64_t m_Offset = 0;
};
