#pragma once

#include <cstdint>

// A block source under CachedReader: the data is handed out one fixed-size
// block at a time, and long ranges may be copied directly.
class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() = default;

    // Copies size bytes at the absolute position without going through blocks.
    virtual void DirectRead(void* destination, uint64_t position, uint64_t size) = 0;
    // Makes block `block` available; [*begin, *end) is its data (shorter for the last block).
    virtual void LockBlock(int32_t block, uint8_t** begin, uint8_t** end) = 0;
    virtual void UnlockBlock(int32_t block) = 0;
    virtual uint64_t GetCacheBlockSize() const = 0;
    virtual const char* GetSourceName() const = 0;
    virtual uint64_t GetLength() const = 0;
    // The whole source as one range, where it has one; null (with a message) otherwise.
    virtual const uint8_t* GetAddressOfMemory();
};
