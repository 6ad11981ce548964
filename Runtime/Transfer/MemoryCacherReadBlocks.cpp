/*
 * Maps positions in one continuous stream onto separately stored blocks, either copying a range
 * across them or exposing the used bytes of one block.
 */
#include "Runtime/Transfer/MemoryCacherReadBlocks.h"

#include <algorithm>
#include <cstring>

void MemoryCacherReadBlocks::DirectRead(void* destination, uint64_t position, uint64_t size)
{
    // Without this exit, end - 1 would wrap around at position 0.
    if (size == 0)
        return;
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t end = position + size;
    // With 256-byte blocks, 10 bytes from position 250 take 6 from block 0 and 4 from block 1.
    for (uint64_t block = position / m_BlockSize; block <= (end - 1) / m_BlockSize; ++block)
    {
        uint64_t blockStart = block * m_BlockSize;
        uint64_t from = std::max(position, blockStart);
        uint64_t to = std::min(end, blockStart + m_BlockSize);
        std::memcpy(out + (from - position), m_Blocks[block] + (from - blockStart), to - from);
    }
}

void MemoryCacherReadBlocks::LockBlock(int32_t block, uint8_t** begin, uint8_t** end)
{
    // With length 600 and 256-byte blocks, block 2 starts at 512 and exposes 88 bytes.
    uint64_t start = static_cast<uint64_t>(block) * m_BlockSize;
    *begin = m_Blocks[block];
    *end = *begin + (start < m_Length ? std::min(m_BlockSize, m_Length - start) : 0);
}
