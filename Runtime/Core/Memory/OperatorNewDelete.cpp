// The engine's global operator new and delete: plain new/delete go through
// the memory manager under label NewDelete. Nothing throws; exhaustion is
// reported and answers null.
#include "Runtime/Core/Memory/MemoryManager.h"

#include <new>

void* operator new(size_t size)
{
    return AllocateMemory(size ? size : 4, 16, kMemNewDelete, kAllocateOptionNone, "Overloaded New", 0);
}

void* operator new[](size_t size)
{
    return AllocateMemory(size ? size : 4, 16, kMemNewDelete, kAllocateOptionNone, "Overloaded New[]", 0);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return AllocateMemory(size, 16, kMemNewDelete, kAllocateOptionNone, "Overloaded New", 0);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return AllocateMemory(size, 16, kMemNewDelete, kAllocateOptionNone, "Overloaded New[]", 0);
}

void* operator new(size_t size, std::align_val_t alignment)
{
    return AllocateMemory(size ? size : 4, size_t(alignment), kMemNewDelete, kAllocateOptionNone,
                          "Overloaded New", 0);
}

void* operator new[](size_t size, std::align_val_t alignment)
{
    return AllocateMemory(size ? size : 4, size_t(alignment), kMemNewDelete, kAllocateOptionNone,
                          "Overloaded New[]", 0);
}

void operator delete(void* p) noexcept
{
    FreeWithLabelNothrow(p, kMemNewDelete);
}
void operator delete[](void* p) noexcept
{
    FreeWithLabelNothrow(p, kMemNewDelete);
}
void operator delete(void* p, size_t) noexcept
{
    FreeWithLabelNothrow(p, kMemNewDelete);
}
void operator delete[](void* p, size_t) noexcept
{
    FreeWithLabelNothrow(p, kMemNewDelete);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    FreeWithLabelNothrow(p, kMemNewDelete);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    FreeWithLabelNothrow(p, kMemNewDelete);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    FreeWithLabelNothrow(p, kMemNewDelete);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    FreeWithLabelNothrow(p, kMemNewDelete);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept
{
    FreeWithLabelNothrow(p, kMemNewDelete);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept
{
    FreeWithLabelNothrow(p, kMemNewDelete);
}
