#pragma once

#include <cstddef>
#include <cstdint>

// The 8-byte header in front of blocks that the heap allocators take straight
// from the system heap. The system block has size + alignment - 1 + 8 bytes;
// the word before the user pointer holds (size << 1) | (padding > 0); padding
// bytes read 0xAA and the 4 bytes before the word hold the padding length.
namespace AllocationHeader
{
constexpr size_t SystemSize(size_t size, size_t alignment)
{
    return size + alignment - 1 + 8;
}
size_t Padding(const void* systemBlock, size_t alignment);
// Writes the header into a system block and answers the user pointer.
void* Write(void* systemBlock, size_t size, size_t alignment);
size_t GetSize(const void* user);
size_t GetPadding(const void* user);
void* GetSystemBlock(void* user);
} // namespace AllocationHeader
