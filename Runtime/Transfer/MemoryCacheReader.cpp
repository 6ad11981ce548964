#include "Runtime/Transfer/MemoryCacheReader.h"

#include <algorithm>
#include <cstring>

void MemoryCacheReader::DirectRead(void* destination, uint64_t position, uint64_t size)
{
    if (size > 0)
        std::memcpy(destination, m_Data->data() + position, size);
}

void MemoryCacheReader::LockBlock(int32_t block, uint8_t** begin, uint8_t** end)
{
    // A block past the end is empty rather than null, so cursor arithmetic stays defined.
    uint64_t size = m_Data->size();
    uint64_t start = std::min<uint64_t>(static_cast<uint64_t>(block) * kBlockSize, size);
    uint8_t* data = const_cast<uint8_t*>(m_Data->data());
    *begin = data + start;
    *end = data + std::min(size, start + kBlockSize);
    ++m_LockCount;
}
