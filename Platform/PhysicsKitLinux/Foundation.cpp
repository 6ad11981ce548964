/*
 * Routes the kit's and Bullet's memory, and the kit's error reports, through the callbacks of a
 * single global foundation. Creating it installs the Bullet hooks and releasing it takes them out,
 * so Bullet's blocks have to be freed before the release.
 */
#include "Platform/PhysicsKitLinux/Foundation.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace pkit
{
namespace
{
Foundation* s_Foundation = nullptr;

// Bullet asks for alignments above 16 too: each of its blocks is padded and
// carries the callback's pointer just before the aligned address, so one free
// routine serves every alignment.
struct Header
{
    void* raw;
    size_t padded;
};

void* AllocateMarked(size_t size, int alignment)
{
    const size_t align = alignment > 16 ? size_t(alignment) : 16;
    uint8_t* raw = static_cast<uint8_t*>(KitAllocate(size + align + sizeof(Header), "Bullet"));
    if (raw == nullptr)
        return nullptr;
    // Assumes a power-of-two alignment. With a 16-byte Header, raw 0x1000 and alignment 64 give
    // 0x1040, and the header sits at 0x1030.
    uintptr_t aligned =
        (reinterpret_cast<uintptr_t>(raw) + sizeof(Header) + align - 1) & ~(uintptr_t(align) - 1);
    reinterpret_cast<Header*>(aligned)[-1] = Header{raw, align};
    return reinterpret_cast<void*>(aligned);
}

void FreeMarked(void* pointer)
{
    if (pointer != nullptr)
        KitFree(static_cast<Header*>(pointer)[-1].raw);
}

void* AllocateUnaligned(size_t size)
{
    return AllocateMarked(size, 16);
}
} // namespace

void* KitAllocate(size_t size, const char* typeName)
{
    // aligned_alloc wants a multiple of the alignment, so 20 bytes become 32.
    if (s_Foundation == nullptr)
        return std::aligned_alloc(16, (size + 15) & ~size_t(15));
    return s_Foundation->getAllocator().allocate(size, typeName, __FILE__, __LINE__);
}

// A block must be freed in the state it was allocated in, with or without a foundation, since that
// picks the heap.
void KitFree(void* pointer)
{
    if (s_Foundation == nullptr)
        std::free(pointer);
    else
        s_Foundation->getAllocator().deallocate(pointer);
}

Foundation* CreateFoundation(uint32_t version, AllocatorCallback& allocator, ErrorCallback& errors)
{
    if (version != kKitVersion || s_Foundation != nullptr)
        return nullptr;
    // Taken straight from the callback, because KitAllocate would still use the C heap here.
    void* storage = allocator.allocate(sizeof(Foundation), "Foundation", __FILE__, __LINE__);
    if (storage == nullptr)
        return nullptr;
    s_Foundation = new (storage) Foundation(allocator, errors);
    btAlignedAllocSetCustomAligned(AllocateMarked, FreeMarked);
    btAlignedAllocSetCustom(AllocateUnaligned, FreeMarked);
    return s_Foundation;
}

Foundation* GetFoundation()
{
    return s_Foundation;
}

void Foundation::release()
{
    btAlignedAllocSetCustomAligned(nullptr, nullptr);
    btAlignedAllocSetCustom(nullptr, nullptr);
    // Copied out first, as the destructor ends the member's life before the storage is returned.
    AllocatorCallback& allocator = m_Allocator;
    s_Foundation = nullptr;
    this->~Foundation();
    allocator.deallocate(this);
}

// Without a foundation, or with the code's bit off in the error level, the message is dropped.
void ReportError(ErrorCode code, const char* message, const char* file, int line)
{
    if (s_Foundation != nullptr && (s_Foundation->getErrorLevel() & code) != 0)
        s_Foundation->getErrorCallback().reportError(code, message, file, line);
}
} // namespace pkit
