#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Transfer/CacheReaderBase.h"

// Reads a caller's byte array in 256-byte blocks. The array must outlive the
// reader and must not change while a block is locked.
class MemoryCacheReader : public CacheReaderBase
{
public:
    static constexpr uint64_t kBlockSize = 256;

    explicit MemoryCacheReader(const dynamic_array<uint8_t>& data) : m_Data(&data) {}

    void DirectRead(void* destination, uint64_t position, uint64_t size) override;
    void LockBlock(int32_t block, uint8_t** begin, uint8_t** end) override;
    void UnlockBlock(int32_t) override { --m_LockCount; }
    uint64_t GetCacheBlockSize() const override { return kBlockSize; }
    const char* GetSourceName() const override { return "MemoryStream"; }
    uint64_t GetLength() const override { return m_Data->size(); }
    const uint8_t* GetAddressOfMemory() override { return m_Data->data(); }

private:
    const dynamic_array<uint8_t>* m_Data;
    int32_t m_LockCount = 0;
};
