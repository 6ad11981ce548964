#pragma once

#include <cstddef>

// Every allocation of the kit goes through one installed allocator, with
// a text naming what it is for (the engine files it under its GI label).
namespace lkit
{
class IMemoryAllocator
{
public:
    virtual ~IMemoryAllocator() = default;
    // Answers null when size is 0 or memory is short; alignment is a power of two.
    virtual void* Allocate(size_t size, size_t alignment, const char* what) = 0;
    virtual void Free(void* memory, const char* what) = 0;
};

// The kit's plain allocator over the C library's aligned allocation.
class AnsiAllocator final : public IMemoryAllocator
{
public:
    void* Allocate(size_t size, size_t alignment, const char* what) override;
    void Free(void* memory, const char* what) override;
};

// Null puts back the kit's own AnsiAllocator.
void SetMemoryAllocator(IMemoryAllocator* allocator);
void* AlignedMalloc(size_t size, size_t alignment, const char* what);
void AlignedFree(void* memory, const char* what);
} // namespace lkit
