/*
 * Zeroed blocks come straight from calloc, not from a reservation, once the size product passes an
 * overflow check.
 */
#include "Runtime/Core/Memory/LowLevelAllocator.h"

#include "Runtime/Core/Logging/LogString.h"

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
