/*
 * Makes, frees, reads and writes a table whose object and value array are two separate GI memory
 * blocks, so the array goes first in Destroy, while the object still holds its pointer.
 */
#include "Runtime/GI/Enlighten/TexelGroupMap.h"

#include "Runtime/Core/Memory/MemoryManager.h"

#include <new>

TexelGroupMap* TexelGroupMap::Create()
{
    void* memory = ORVEL_MALLOC_ALIGNED(kMemGI, sizeof(TexelGroupMap), 16);
    return memory ? new (memory) TexelGroupMap() : nullptr;
}

void TexelGroupMap::Destroy(TexelGroupMap* map)
{
    if (!map)
        return;
    ORVEL_FREE(kMemGI, map->data);
    map->~TexelGroupMap();
    ORVEL_FREE(kMemGI, map);
}

bool TexelGroupMap::ReadFrom(lkit::IGeoStream& stream)
{
    int32_t sides[2] = {};
    if (stream.Read(sides, sizeof(int32_t), 2) != 2)
        return false;
    // In 64 bits: two i32 sides overflow an i32 product.
    const int64_t count = int64_t(sides[0]) * int64_t(sides[1]);
    if (sides[0] <= 0 || sides[1] <= 0)
        return true;
    // Comparing against the bytes left, divided by four, stops a bad header before it allocates:
    // 40 bytes left admit at most 10 values. A negative answer skips the test, and a short read
    // then fails below.
    const int64_t left = stream.GetBytesLeft();
    if (left >= 0 && count > left / int64_t(sizeof(uint32_t)))
        return false;
    ORVEL_FREE(kMemGI, data);
    data = static_cast<uint32_t*>(ORVEL_MALLOC_ALIGNED(kMemGI, size_t(count) * sizeof(uint32_t), 16));
    width = 0;
    height = 0;
    if (!data)
        return false;
    if (stream.Read(data, sizeof(uint32_t), size_t(count)) != size_t(count))
    {
        ORVEL_FREE(kMemGI, data);
        data = nullptr;
        return false;
    }
    // Set only after every value has arrived, so a failed read leaves both sides 0 beside the null
    // data.
    width = sides[0];
    height = sides[1];
    return true;
}

bool TexelGroupMap::WriteTo(lkit::IGeoStream& stream) const
{
    const int32_t sides[2] = {width, height};
    if (stream.Write(sides, sizeof(int32_t), 2) != 2)
        return false;
    if (!data || width <= 0 || height <= 0)
        return stream.IsOk();
    const size_t count = size_t(width) * size_t(height);
    return stream.Write(data, sizeof(uint32_t), count) == count && stream.IsOk();
}
