#include "Runtime/Core/Memory/LowLevelAllocator.h"

#include "Runtime/Core/Logging/LogString.h"

#include <cstdlib>

void* LowLevelAllocator::Malloc(size_t size)
{
    return malloc(size);
}

void* LowLevelAllocator::Realloc(void* p, size_t size)
{
    return realloc(p, size);
}

void LowLevelAllocator::Free(void* p)
{
    if (p != nullptr)
        free(p);
}

void* LowLevelAllocator::CallocChecked(size_t count, size_t size)
{
    size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total))
    {
        ORVEL_LOG_ERROR("Size overflow in allocator.");
        return nullptr;
    }
    return calloc(1, total);
}
