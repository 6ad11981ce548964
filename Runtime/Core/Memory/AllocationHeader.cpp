#include "Runtime/Core/Memory/AllocationHeader.h"

#include <cstring>

namespace AllocationHeader
{
size_t Padding(const void* systemBlock, size_t alignment)
{
    return (alignment - 1) & (0 - reinterpret_cast<uintptr_t>(systemBlock) - kHeaderSize);
}

void* Write(void* systemBlock, size_t size, size_t alignment, uint64_t tag)
{
    char* start = static_cast<char*>(systemBlock);
    size_t padding = Padding(systemBlock, alignment);
    char* user = start + padding + kHeaderSize;
    if (padding > 0)
    {
        memset(start, 0xAA, padding);
        uint32_t length = uint32_t(padding);
        memcpy(user - kHeaderSize - 4, &length, sizeof(length));
    }
    uint64_t word = (uint64_t(size) << 1) | (padding > 0 ? 1 : 0);
    memcpy(user - 8, &word, sizeof(word));
    SetTag(user, tag);
    return user;
}

size_t GetSize(const void* user)
{
    uint64_t word;
    memcpy(&word, static_cast<const char*>(user) - 8, sizeof(word));
    return size_t(word >> 1);
}

size_t GetPadding(const void* user)
{
    const char* p = static_cast<const char*>(user);
    uint64_t word;
    memcpy(&word, p - 8, sizeof(word));
    if ((word & 1) == 0)
        return 0;
    uint32_t length;
    memcpy(&length, p - kHeaderSize - 4, sizeof(length));
    return length;
}

void* GetSystemBlock(void* user)
{
    return static_cast<char*>(user) - GetPadding(user) - kHeaderSize;
}
} // namespace AllocationHeader
