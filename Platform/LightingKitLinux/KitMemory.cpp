/*
 * Routes allocations to one replaceable allocator held in an atomic pointer. Memory is freed
 * through whichever allocator is installed at that moment, so change it only while no block from
 * the previous one is outstanding.
 */
#include "Platform/LightingKitLinux/KitMemory.h"

#include <atomic>
#include <cstdlib>

namespace lkit
{
namespace
{
AnsiAllocator g_AnsiAllocator;
std::atomic<IMemoryAllocator*> g_Allocator{&g_AnsiAllocator};
} // namespace

void* AnsiAllocator::Allocate(size_t size, size_t alignment, const char*)
{
    if (size == 0 || alignment == 0 || (alignment & (alignment - 1)) != 0)
        return nullptr;
    // Raised to pointer size, the least that POSIX aligned allocation takes.
    if (alignment < sizeof(void*))
        alignment = sizeof(void*);
    // aligned_alloc wants the size a multiple of the alignment.
    const size_t rounded = (size + alignment - 1) & ~(alignment - 1);
    // Rounding 20 bytes up to alignment 16 gives 32; a size near the maximum wraps to a small
    // number and is refused.
    if (rounded < size)
        return nullptr;
    return std::aligned_alloc(alignment, rounded);
}

void AnsiAllocator::Free(void* memory, const char*)
{
    std::free(memory);
}

void SetMemoryAllocator(IMemoryAllocator* allocator)
{
    g_Allocator.store(allocator ? allocator : &g_AnsiAllocator);
}

void* AlignedMalloc(size_t size, size_t alignment, const char* what)
{
    return g_Allocator.load()->Allocate(size, alignment, what);
}

void AlignedFree(void* memory, const char* what)
{
    if (memory)
        g_Allocator.load()->Free(memory, what);
}
} // namespace lkit
