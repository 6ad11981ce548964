/*
 * Walks each class's list into LowLevelAllocator::Free, reading the link first because it lies
 * inside the block.
 */
#include "Runtime/Core/Memory/ThreadBlockCache.h"

#include "Runtime/Core/Memory/LowLevelAllocator.h"

void ThreadBlockCache::Flush()
{
    for (size_t c = 0; c < kClassCount; ++c)
    {
        while (void* system = heads[c])
        {
            heads[c] = NextOf(system);
            LowLevelAllocator::Free(system);
        }
        counts[c] = 0;
    }
}
