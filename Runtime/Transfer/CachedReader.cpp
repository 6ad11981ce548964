/*
 * Reads a byte range of a block source through one locked block at a time, with the cursor as a
 * pointer into that block. Start locks the first block, reads and seeks move the lock along, and
 * End releases it and reports the final position. Requests that fit the held block are served
 * straight from it; others are first checked against the range and the source length. A failed
 * check marks the stream corrupted, and the read that failed it fills its destination with zeros.
 */
#include "Runtime/Transfer/CachedReader.h"

#include "Runtime/Core/Logging/LogString.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr uint32_t kCorruptedFileLogMode = 0x8011;
}

void CachedReader::Start(CacheReaderBase* source, uint64_t position, uint64_t size)
{
    m_Source = source;
    m_BlockSize = source->GetCacheBlockSize();
    m_MinimumPosition = position;
    // A sum that would overflow is clamped: position 16 with size UINT64_MAX gives a maximum of
    // UINT64_MAX.
    m_MaximumPosition = position + size < position ? UINT64_MAX : position + size;
    m_OutOfBounds = false;
    m_Block = -1;
    m_Cache = m_CacheBlockBegin = m_CacheEnd = nullptr;
    // A source does not change length while it is read: asking once spares a call on every bounds check.
    m_Length = source->GetLength();
    // Clamped so that a block is locked even for a start past the end, which is marked corrupted
    // just after.
    MoveTo(std::min(position, m_Length));
    if (position > m_Length)
        MarkCorrupted();
}

uint64_t CachedReader::End()
{
    if (m_Source == nullptr || m_Block < 0)
        return 0;
    // Taken before the block and the cursor are cleared below.
    uint64_t position = GetPosition();
    CheckBounds(position, 0);
    m_Source->UnlockBlock(m_Block);
    m_Block = -1;
    m_Cache = m_CacheBlockBegin = m_CacheEnd = nullptr;
    return position;
}

void CachedReader::MarkCorrupted()
{
    // Only the first failure since Start is logged; later ones find the flag set.
    if (m_OutOfBounds)
        return;
    m_OutOfBounds = true;
    char message[1024];
    std::snprintf(message, sizeof(message),
                  "The file '%s' is corrupted! Remove it and launch orvel again!\n[Position out of bounds!]",
                  m_Source != nullptr ? m_Source->GetSourceName() : "");
    LogString(message, 0, "", __LINE__, kCorruptedFileLogMode, 0, 0, nullptr);
}

bool CachedReader::CheckBounds(uint64_t position, uint64_t size)
{
    if (m_OutOfBounds)
        return false;
    const uint64_t length = m_Length;
    // Each size is compared before it is subtracted because the values are unsigned: with length
    // 100 and size 200, length - size would wrap to a huge limit.
    bool inside = size <= length && position <= length - size && size <= m_MaximumPosition &&
                  position <= m_MaximumPosition - size && position >= m_MinimumPosition;
    if (!inside)
        MarkCorrupted();
    return inside;
}

uint64_t CachedReader::GetRemainingBytesFrom(uint64_t position) const
{
    if (m_OutOfBounds || m_Source == nullptr)
        return 0;
    uint64_t limit = std::min(m_MaximumPosition, m_Length);
    return position < limit ? limit - position : 0;
}

void CachedReader::LockBlock(int32_t block)
{
    if (m_Block >= 0)
        m_Source->UnlockBlock(m_Block);
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    m_Source->LockBlock(block, &begin, &end);
    m_Block = block;
    // Every block ends at the range's maximum, so the inline paths never read past it.
    uint64_t blockStart = static_cast<uint64_t>(block) * m_BlockSize;
    uint64_t available = static_cast<uint64_t>(end - begin);
    // With 256-byte blocks and a maximum of 300, block 1 starts at 256 and keeps 44 readable
    // bytes.
    if (blockStart >= m_MaximumPosition)
        available = 0;
    else if (m_MaximumPosition - blockStart < available)
        available = m_MaximumPosition - blockStart;
    m_CacheBlockBegin = begin;
    m_CacheEnd = begin + available;
}

void CachedReader::MoveTo(uint64_t position)
{
    // The end of the source stays in the last block rather than locking one past it.
    const uint64_t length = m_Length;
    // With 256-byte blocks and a length of 512, position 512 maps to block 1 at offset 256, its
    // end, and not to block 2.
    uint64_t block =
        (position == length && position > 0) ? (position - 1) / m_BlockSize : position / m_BlockSize;
    if (static_cast<int64_t>(block) != m_Block)
        LockBlock(static_cast<int32_t>(block));
    m_Cache = m_CacheBlockBegin + (position - block * m_BlockSize);
}

void CachedReader::SetPosition(uint64_t position)
{
    if (m_OutOfBounds)
        return;
    // A position equal to the maximum or to the length is accepted: it is the end, with nothing
    // left to read.
    if (position < m_MinimumPosition || position > m_MaximumPosition || position > m_Length)
    {
        MarkCorrupted();
        return;
    }
    MoveTo(position);
}

void CachedReader::ReadRange(uint8_t* destination, uint64_t position, uint64_t size)
{
    while (size > 0)
    {
        // Each pass copies at most to the end of a block, and this move then locks the next one.
        MoveTo(position);
        ptrdiff_t available = m_CacheEnd - m_Cache;
        if (available <= 0)
        {
            // The source gave a shorter block than its length promised.
            MarkCorrupted();
            std::memset(destination, 0, size);
            return;
        }
        uint64_t count = std::min<uint64_t>(size, static_cast<uint64_t>(available));
        std::memcpy(destination, m_Cache, count);
        m_Cache += count;
        destination += count;
        position += count;
        size -= count;
    }
}

void CachedReader::Read(void* destination, uint64_t size)
{
    uint64_t position = GetPosition();
    if (!CheckBounds(position, size))
    {
        std::memset(destination, 0, size);
        return;
    }
    ReadRange(static_cast<uint8_t*>(destination), position, size);
}

void CachedReader::ReadBytes(void* destination, uint64_t size)
{
    if (size == 0)
        return;
    if (m_CacheEnd - m_Cache >= static_cast<ptrdiff_t>(size))
    {
        std::memcpy(destination, m_Cache, size);
        m_Cache += size;
        return;
    }
    uint64_t position = GetPosition();
    if (!CheckBounds(position, size))
    {
        std::memset(destination, 0, size);
        return;
    }
    uint8_t* out = static_cast<uint8_t*>(destination);
    // The request is split at block borders: with 256-byte blocks, 700 bytes from position 200
    // become a head of 56, a direct read of 512 from position 256 and a tail of 132 from position
    // 768.
    uint64_t inBlock = position % m_BlockSize;
    if (inBlock != 0)
    {
        uint64_t head = std::min(size, m_BlockSize - inBlock);
        ReadRange(out, position, head);
        out += head;
        position += head;
        size -= head;
    }
    uint64_t whole = size / m_BlockSize * m_BlockSize;
    if (whole > 0)
    {
        m_Source->DirectRead(out, position, whole);
        out += whole;
        position += whole;
        size -= whole;
    }
    // The direct read leaves the cursor behind, so it must be moved on, by the tail copy or, with
    // no tail, on its own.
    if (size > 0)
        ReadRange(out, position, size);
    else
        MoveTo(position);
}

void CachedReader::Skip(uint64_t size)
{
    if (m_CacheEnd - m_Cache >= static_cast<ptrdiff_t>(size))
    {
        m_Cache += size;
        return;
    }
    uint64_t position = GetPosition();
    // The whole distance is checked before moving, so a skip that does not fit leaves the cursor
    // in place.
    if (CheckBounds(position, size))
        MoveTo(position + size);
}
