// The engine's global operator new and delete: plain new/delete go through
// the memory manager under label NewDelete. Nothing throws; exhaustion is
// reported and answers null.
#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <new>

namespace
{
// While the manager is active, blocks of the NewDelete heap are made and
// freed here inline; everything else (start-up, shutdown, over-aligned or
// empty requests, exhaustion, blocks of other allocators) takes the manager's
// full path.
[[gnu::always_inline]] inline void* NewBlock(size_t size, size_t alignment, const char* file)
{
    IphoneNewLabelAllocator* heap = g_InlinedNewDeleteHeap;
    if (heap != nullptr && alignment <= kDefaultMemoryAlignment && size - 1 < kInlinedRequestLimit)
        if (void* p = heap->AllocateBlock(size, kDefaultMemoryAlignment))
            return p;
    return AllocateMemory(size, alignment, kMemNewDelete, kAllocateOptionNone, file, 0);
}

[[gnu::always_inline]] inline void DeleteBlock(void* p)
{
    if (p == nullptr)
        return;
    IphoneNewLabelAllocator* heap = g_InlinedNewDeleteHeap;
    if (heap == nullptr)
        return FreeWithLabelNothrow(p, kMemNewDelete);
    if (heap->OwnsBlock(p))
        return heap->ReleaseBlock(p);
    // Made before start-up, by the fallback heap: the NewDelete heap was asked already.
    GetMemoryManager().DeallocateByOwner(p);
}
} // namespace

void* operator new(size_t size)
{
    return NewBlock(size ? size : 4, 16, "Overloaded New");
}

void* operator new[](size_t size)
{
    return NewBlock(size ? size : 4, 16, "Overloaded New[]");
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return NewBlock(size, 16, "Overloaded New");
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return NewBlock(size, 16, "Overloaded New[]");
}

void* operator new(size_t size, std::align_val_t alignment)
{
    return NewBlock(size ? size : 4, size_t(alignment), "Overloaded New");
}

void* operator new[](size_t size, std::align_val_t alignment)
{
    return NewBlock(size ? size : 4, size_t(alignment), "Overloaded New[]");
}

void operator delete(void* p) noexcept
{
    DeleteBlock(p);
}
void operator delete[](void* p) noexcept
{
    DeleteBlock(p);
}
void operator delete(void* p, size_t) noexcept
{
    DeleteBlock(p);
}
void operator delete[](void* p, size_t) noexcept
{
    DeleteBlock(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    DeleteBlock(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    DeleteBlock(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    DeleteBlock(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    DeleteBlock(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept
{
    DeleteBlock(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept
{
    DeleteBlock(p);
}
