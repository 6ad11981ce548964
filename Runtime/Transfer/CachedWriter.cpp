/*
 * Feeds a sequential byte stream into a sink one locked block at a time, locking the next block as
 * soon as the current one fills. Start must come first, and End takes the position before it drops
 * the block index that the position is computed from.
 */
#include "Runtime/Transfer/CachedWriter.h"

#include <algorithm>

void CachedWriter::Start(CacheWriterBase* sink)
{
    m_Sink = sink;
    m_BlockSize = sink->GetCacheBlockSize();
    m_Block = -1;
    LockBlock(0);
}

bool CachedWriter::End()
{
    uint64_t position = GetPosition();
    m_Sink->UnlockBlock(m_Block);
    m_Block = -1;
    m_Cache = m_CacheBegin = m_CacheEnd = nullptr;
    return m_Sink->FinishWriting(position);
}

void CachedWriter::LockBlock(int32_t block)
{
    if (m_Block >= 0)
        m_Sink->UnlockBlock(m_Block);
    m_Sink->LockBlock(block, &m_CacheBegin, &m_CacheEnd);
    m_Block = block;
    m_Cache = m_CacheBegin;
}

void CachedWriter::Write(const void* source, uint64_t size)
{
    if (size > m_BlockSize)
        return;
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t first = std::min<uint64_t>(size, static_cast<uint64_t>(m_CacheEnd - m_Cache));
    std::memcpy(m_Cache, in, first);
    m_Cache += first;
    // Filling a block exactly also moves on: 256 bytes into an empty 256-byte block lock block 1
    // and copy zero more.
    if (m_Cache != m_CacheEnd)
        return;
    LockBlock(m_Block + 1);
    std::memcpy(m_Cache, in + first, size - first);
    m_Cache += size - first;
}

void CachedWriter::WriteBytes(const void* source, uint64_t size)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    while (size > 0)
    {
        uint64_t piece = std::min(size, m_BlockSize);
        Write(in, piece);
        in += piece;
        size -= piece;
    }
}

void CachedWriter::Align()
{
    const uint8_t zero = 0;
    // From offset 254 of a 256-byte block, the second zero locks the next block, whose offset 0
    // ends the loop.
    while ((m_Cache - m_CacheBegin) % 4 != 0)
        Write(&zero, 1);
}
