/*
 * Creates and frees index lists in temporary memory; Create overwrites the pointer, so a list
 * already holding a buffer must go through Free first.
 */
#include "Runtime/Camera/Culling/IndexList.h"

#include "Runtime/Core/Memory/MemoryManager.h"

void IndexList::Create(int32_t count)
{
    const size_t bytes = size_t(count > 0 ? count : 0) * sizeof(int32_t);
    indices = static_cast<int32_t*>(AllocateWithLabel(bytes, kMemTempAlloc, 16, __FILE__, __LINE__));
    size = 0;
    reservedSize = count > 0 ? count : 0;
}

void IndexList::Free()
{
    if (indices)
        FreeWithLabel(indices, kMemTempAlloc);
    indices = nullptr;
    size = 0;
    reservedSize = 0;
}
