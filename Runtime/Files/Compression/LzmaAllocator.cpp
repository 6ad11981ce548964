/*
 * Holds the single stateless pair of hooks shared by the LZMA encoder and decoder.
 */
#include "Runtime/Files/Compression/LzmaAllocator.h"

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
void* LzmaAlloc(void*, size_t size)
{
    // Null for an empty request is harmless later, as LzmaFree skips it.
    return size == 0 ? nullptr : ORVEL_MALLOC_ALIGNED(kMemFile, size, 16);
}

void LzmaFree(void*, void* address)
{
    if (address != nullptr)
        ORVEL_FREE(kMemFile, address);
}

ISzAlloc gLzmaAllocator = {LzmaAlloc, LzmaFree};
} // namespace

ISzAlloc* GetLzmaAllocator()
{
    return &gLzmaAllocator;
}
