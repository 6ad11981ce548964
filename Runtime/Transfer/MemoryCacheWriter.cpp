/*
 * Grows the caller's array as blocks are locked and cuts it to the final length at the end; growth
 * can move the storage, so pointers from an earlier lock must not be reused.
 */
#include "Runtime/Transfer/MemoryCacheWriter.h"

#include <algorithm>
#include <utility>

bool MemoryCacheWriter::FinishWriting(uint64_t totalBytes)
{
    m_Data->resize_uninitialized(totalBytes);
    // Resizing down leaves spare capacity, so an array that owns its storage is copied into one
    // reserved for totalBytes.
    if (m_Data->owns_data() && m_Data->capacity() != totalBytes)
    {
        dynamic_array<uint8_t> exact(m_Data->get_memory_label());
        exact.reserve(totalBytes);
        exact.assign(m_Data->begin(), m_Data->end());
        *m_Data = std::move(exact);
    }
    return true;
}

void MemoryCacheWriter::LockBlock(int32_t block, uint8_t** begin, uint8_t** end)
{
    uint64_t needed = kBlockSize * (static_cast<uint64_t>(block) + 1);
    if (m_Data->size() < needed)
    {
        // With capacity 512, block 2 needs 768 bytes and 1024 are reserved, which keeps regrowth
        // rare.
        if (m_Data->capacity() < needed)
            m_Data->reserve(std::max<uint64_t>(m_Data->capacity() * 2, needed));
        m_Data->resize_uninitialized(needed);
    }
    *begin = m_Data->data() + kBlockSize * static_cast<uint64_t>(block);
    *end = *begin + kBlockSize;
    ++m_LockCount;
}
