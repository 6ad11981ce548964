#pragma once

#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstddef>
#include <cstdint>
#include <new>

// A standard-library allocator that takes its memory from the memory manager
// under a fixed label and alignment, for the registries' maps and hash tables.
template <typename T, int32_t kLabel, size_t kAlign = kDefaultMemoryAlignment> class LabelledAllocator
{
public:
    using value_type = T;
    using size_type = size_t;
    using difference_type = ptrdiff_t;
    using pointer = T*;
    using const_pointer = const T*;
    using reference = T&;
    using const_reference = const T&;

    template <typename U> struct rebind
    {
        using other = LabelledAllocator<U, kLabel, kAlign>;
    };

    LabelledAllocator() = default;
    template <typename U> LabelledAllocator(const LabelledAllocator<U, kLabel, kAlign>&) {}

    T* allocate(size_t count, const void* = nullptr)
    {
        return static_cast<T*>(AllocateWithLabel(count * sizeof(T), kLabel, kAlign, "", __LINE__));
    }
    void deallocate(T* p, size_t) { FreeWithLabel(p, kLabel); }
    size_t max_size() const { return static_cast<size_t>(-1) / sizeof(T); }

    // The hash table constructs and destroys through its allocator.
    void construct(T* p, const T& value) { new (p) T(value); }
    void destroy(T* p) { p->~T(); }

    template <typename U> bool operator==(const LabelledAllocator<U, kLabel, kAlign>&) const { return true; }
    template <typename U> bool operator!=(const LabelledAllocator<U, kLabel, kAlign>&) const { return false; }
};
