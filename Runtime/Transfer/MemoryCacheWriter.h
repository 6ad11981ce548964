#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Transfer/CacheWriterBase.h"

// Writes into a caller's byte array in 256-byte blocks; FinishWriting trims
// the array to exactly the bytes written.
class MemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr uint64_t kBlockSize = 256;

    explicit MemoryCacheWriter(dynamic_array<uint8_t>& data) : m_Data(&data) {}

    bool FinishWriting(uint64_t totalBytes) override;
    void LockBlock(int32_t block, uint8_t** begin, uint8_t** end) override;
    void UnlockBlock(int32_t) override { --m_LockCount; }
    uint64_t GetCacheBlockSize() const override { return kBlockSize; }
    const char* GetSourceName() const override { return "MemoryStream"; }
    uint64_t GetLength() const override { return m_Data->size(); }

private:
    dynamic_array<uint8_t>* m_Data;
    int32_t m_LockCount = 0;
};
