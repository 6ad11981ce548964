/*
 * Stores written bytes in separately allocated blocks that are added when a block past the end is
 * locked. Growing, trimming at the end of a write and freeing in the destructor all go through
 * ResizeBlocks.
 */
#include "Runtime/Transfer/BlockMemoryCacheWriter.h"

#include "Runtime/Core/Memory/MemoryManager.h"

BlockMemoryCacheWriter::BlockMemoryCacheWriter(int32_t label) : m_Label(label), m_Blocks(label)
{
    m_Blocks.reserve(256);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    ResizeBlocks(0);
}

bool BlockMemoryCacheWriter::ResizeBlocks(size_t count)
{
    while (m_Blocks.size() > count)
    {
        FreeWithLabel(m_Blocks.back(), m_Label);
        m_Blocks.pop_back();
    }
    if (m_Blocks.capacity() < count)
    {
        const size_t doubled = m_Blocks.capacity() * 2;
        if (!m_Blocks.reserve(doubled > count ? doubled : count))
            return false;
    }
    // Blocks are added one by one, so after a failed allocation those already in the table stay
    // owned and usable.
    while (m_Blocks.size() < count)
    {
        auto* block = static_cast<uint8_t*>(AllocateWithLabel(kBlockSize, m_Label, 16, "", __LINE__));
        if (block == nullptr)
            return false;
        m_Blocks.push_back(block);
    }
    return true;
}

bool BlockMemoryCacheWriter::FinishWriting(uint64_t totalBytes)
{
    // 600 bytes keep 3 blocks (600 / 256 + 1), and an exact 512 also keeps 3; surplus blocks from
    // a longer earlier write are freed.
    m_Length = totalBytes;
    return ResizeBlocks(static_cast<size_t>(totalBytes / kBlockSize + 1));
}

void BlockMemoryCacheWriter::LockBlock(int32_t block, uint8_t** begin, uint8_t** end)
{
    const size_t needed = static_cast<size_t>(block) + 1;
    if (block < 0 || (needed > m_Blocks.size() && !ResizeBlocks(needed)))
    {
        *begin = *end = nullptr;
        return;
    }
    *begin = m_Blocks[static_cast<size_t>(block)];
    *end = *begin + kBlockSize;
    ++m_LockCount;
}
