#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// The 16-byte header in front of blocks that the heap allocators take straight
// from the system heap. The system block has size + alignment - 1 + 16 bytes.
// Before the user pointer: the owner's tag word (0 once freed), then the word
// (size << 1) | (padding > 0). Padding bytes read 0xAA; the 4 bytes before the
// tag hold the padding length.
namespace AllocationHeader
{
constexpr size_t kHeaderSize = 16;
constexpr size_t SystemSize(size_t size, size_t alignment)
{
    return size + alignment - 1 + kHeaderSize;
}
size_t Padding(const void* systemBlock, size_t alignment);
// Writes the header into a system block and answers the user pointer.
void* Write(void* systemBlock, size_t size, size_t alignment, uint64_t tag);
size_t GetSize(const void* user);
size_t GetPadding(const void* user);
void* GetSystemBlock(void* user);

// The tag is read by any thread asking whether it owns the block.
inline uint64_t GetTag(const void* user)
{
    auto* word = reinterpret_cast<uint64_t*>(const_cast<char*>(static_cast<const char*>(user)) - kHeaderSize);
    return std::atomic_ref<uint64_t>(*word).load(std::memory_order_relaxed);
}
inline void SetTag(void* user, uint64_t tag)
{
    auto* word = reinterpret_cast<uint64_t*>(static_cast<char*>(user) - kHeaderSize);
    std::atomic_ref<uint64_t>(*word).store(tag, std::memory_order_relaxed);
}
} // namespace AllocationHeader
