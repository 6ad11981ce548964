#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The 16-byte header in front of blocks that the heap allocators take straight
// from the system heap. The system block has size + alignment - 1 + 16 bytes.
// Before the user pointer: the owner's tag word (0 once freed), then the word
// (size << 1) | (padding > 0). Padding bytes read 0xAA; the 4 bytes before the
// tag hold the padding length. Inline: every heap block passes through here.
namespace AllocationHeader
{
constexpr size_t kHeaderSize = 16;
constexpr size_t SystemSize(size_t size, size_t alignment)
{
    return size + alignment - 1 + kHeaderSize;
}
inline size_t Padding(const void* systemBlock, size_t alignment)
{
    return (alignment - 1) & (0 - reinterpret_cast<uintptr_t>(systemBlock) - kHeaderSize);
}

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

// Fills the padding in front of the header (padding > 0 only).
void WritePadding(char* systemBlock, size_t padding);

// Writes the header into a system block and answers the user pointer.
inline void* Write(void* systemBlock, size_t size, size_t alignment, uint64_t tag)
{
    char* start = static_cast<char*>(systemBlock);
    size_t padding = Padding(systemBlock, alignment);
    char* user = start + padding + kHeaderSize;
    if (padding > 0)
        WritePadding(start, padding);
    uint64_t word = (uint64_t(size) << 1) | (padding > 0 ? 1 : 0);
    memcpy(user - 8, &word, sizeof(word));
    SetTag(user, tag);
    return user;
}

// Write for a system block that needs no padding (Padding() == 0).
inline void* WriteUnpadded(void* systemBlock, size_t size, uint64_t tag)
{
    char* user = static_cast<char*>(systemBlock) + kHeaderSize;
    uint64_t word = uint64_t(size) << 1;
    memcpy(user - 8, &word, sizeof(word));
    SetTag(user, tag);
    return user;
}

inline uint64_t GetSizeWord(const void* user)
{
    uint64_t word;
    memcpy(&word, static_cast<const char*>(user) - 8, sizeof(word));
    return word;
}
inline size_t SizeOf(uint64_t sizeWord)
{
    return size_t(sizeWord >> 1);
}
inline bool IsPadded(uint64_t sizeWord)
{
    return (sizeWord & 1) != 0;
}
inline size_t GetSize(const void* user)
{
    return SizeOf(GetSizeWord(user));
}

inline size_t GetPadding(const void* user)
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

inline void* GetSystemBlock(void* user)
{
    return static_cast<char*>(user) - GetPadding(user) - kHeaderSize;
}
} // namespace AllocationHeader
