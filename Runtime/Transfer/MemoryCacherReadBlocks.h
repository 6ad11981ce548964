#pragma once

#include "Runtime/Transfer/CacheReaderBase.h"

// Reads data held in a list of equal-size blocks (the last one may be partly
// used). The blocks belong to the caller.
class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    MemoryCacherReadBlocks(uint8_t* const* blocks, uint64_t length, uint64_t blockSize)
        : m_Blocks(blocks), m_Length(length), m_BlockSize(blockSize)
    {
    }

    void DirectRead(void* destination, uint64_t position, uint64_t size) override;
    void LockBlock(int32_t block, uint8_t** begin, uint8_t** end) override;
    void UnlockBlock(int32_t) override {}
    uint64_t GetCacheBlockSize() const override { return m_BlockSize; }
    const char* GetSourceName() const override { return "none"; }
    uint64_t GetLength() const override { return m_Length; }
    const uint8_t* GetAddressOfMemory() override { return m_Blocks[0]; }

private:
    uint8_t* const* m_Blocks;
    uint64_t m_Length;
    uint64_t m_BlockSize;
};
