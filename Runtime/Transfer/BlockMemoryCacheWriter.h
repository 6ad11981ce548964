#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Transfer/CacheWriterBase.h"

#include <cstdint>

// A memory sink that grows in separately allocated 256-byte blocks: data
// already written never moves, only the table of block pointers grows. The
// blocks are not one range (GetAddressOfMemory answers null). One writer can
// serve many objects in turn: each write starts again at block 0.
class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr uint64_t kBlockSize = 256;

    explicit BlockMemoryCacheWriter(int32_t label);
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    // Keeps totalBytes / 256 + 1 blocks.
    bool FinishWriting(uint64_t totalBytes) override;
    void LockBlock(int32_t block, uint8_t** begin, uint8_t** end) override;
    void UnlockBlock(int32_t) override { --m_LockCount; }
    uint64_t GetCacheBlockSize() const override { return kBlockSize; }
    const char* GetSourceName() const override { return "MemoryStream"; }
    uint64_t GetLength() const override { return m_Length; }

    uint8_t* const* GetBlocks() const { return m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }

private:
    // False (nothing lost) when memory ran out.
    bool ResizeBlocks(size_t count);

    uint64_t m_Length = 0;
    int32_t m_LockCount = 0;
    int32_t m_Label;
    dynamic_array<uint8_t*> m_Blocks;
};
