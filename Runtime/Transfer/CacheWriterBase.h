#pragma once

#include <cstdint>

// A block sink under CachedWriter: blocks are locked in increasing order and
// FinishWriting receives the total byte count once the writer ends.
class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() = default;

    virtual bool FinishWriting(uint64_t totalBytes) = 0;
    virtual void LockBlock(int32_t block, uint8_t** begin, uint8_t** end) = 0;
    virtual void UnlockBlock(int32_t block) = 0;
    virtual uint64_t GetCacheBlockSize() const = 0;
    virtual const char* GetSourceName() const = 0;
    virtual uint64_t GetLength() const = 0;
    // The written bytes as one range, where the sink has one; null (with a message) otherwise.
    virtual uint8_t* GetAddressOfMemory();
};
