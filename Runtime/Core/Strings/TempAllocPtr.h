#pragma once

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Scope holder of one block of count elements in memory labelled TempAlloc
// (uninitialised plain data); the block is freed when the holder goes out of
// scope. get() is null when the block could not be allocated.
template <typename T> class TempAllocPtr
{
    static_assert(std::is_trivially_destructible_v<T>, "the block holds plain data");

public:
    explicit TempAllocPtr(size_t count)
    {
        if (count > SIZE_MAX / sizeof(T))
        {
            ORVEL_LOG_ERROR("Temporary block size overflows");
            return;
        }
        constexpr size_t alignment = alignof(T) > 16 ? alignof(T) : 16;
        m_Data =
            static_cast<T*>(AllocateWithLabel(count * sizeof(T), kMemTempAlloc, alignment, "", __LINE__));
    }
    ~TempAllocPtr()
    {
        if (m_Data != nullptr)
            FreeWithLabel(m_Data, kMemTempAlloc);
    }
    TempAllocPtr(const TempAllocPtr&) = delete;
    TempAllocPtr& operator=(const TempAllocPtr&) = delete;

    T* get() const { return m_Data; }
    operator T*() const { return m_Data; }

private:
    T* m_Data = nullptr;
};
