#pragma once

#include "Runtime/Transfer/CacheReaderBase.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// A read cursor over the blocks of a CacheReaderBase, limited to the range
// [start, start + size) given to Start. Values inside the locked block are
// copied inline; block crossings go out of line. A read that leaves the
// range or the source logs one "corrupted" message, sets the out-of-bounds
// flag and yields zero bytes; the caller compares End()'s position with the
// size it expected.
class CachedReader
{
public:
    void Start(CacheReaderBase* source, uint64_t position, uint64_t size);
    // Unlocks the block and answers the final absolute position.
    uint64_t End();

    template <typename T> void ReadValue(T& value)
    {
        if (m_CacheEnd - m_Cache >= static_cast<ptrdiff_t>(sizeof(T)))
        {
            std::memcpy(&value, m_Cache, sizeof(T));
            m_Cache += sizeof(T);
        }
        else
            Read(&value, sizeof(T));
    }

    // Copies the value at an absolute position and leaves the cursor after it.
    template <typename T> void ReadAt(T& value, uint64_t position)
    {
        uint64_t blockStart = static_cast<uint64_t>(m_Block) * m_BlockSize;
        if (position >= m_MinimumPosition && position >= blockStart &&
            position - blockStart + sizeof(T) <= static_cast<uint64_t>(m_CacheEnd - m_CacheBlockBegin))
        {
            m_Cache = m_CacheBlockBegin + (position - blockStart);
            std::memcpy(&value, m_Cache, sizeof(T));
            m_Cache += sizeof(T);
            return;
        }
        SetPosition(position);
        Read(&value, sizeof(T));
    }

    // The next size bytes when they lie in the locked block, with the cursor
    // moved past them; null otherwise (the cursor stays).
    const uint8_t* TakeInBlock(uint64_t size)
    {
        if (m_CacheEnd - m_Cache < static_cast<ptrdiff_t>(size))
            return nullptr;
        const uint8_t* bytes = m_Cache;
        m_Cache += size;
        return bytes;
    }

    // Out-of-line copy of any length starting at the cursor.
    void Read(void* destination, uint64_t size);
    // Like Read, but copies whole blocks of a long range straight from the source.
    void ReadBytes(void* destination, uint64_t size);
    void Skip(uint64_t size);
    // Moves the cursor to the next 4-byte boundary of the absolute position.
    void Align() { m_Cache = m_CacheBlockBegin + ((m_Cache - m_CacheBlockBegin + 3) & ~ptrdiff_t(3)); }
    void SetPosition(uint64_t position);
    uint64_t GetPosition() const
    {
        return static_cast<uint64_t>(m_Block) * m_BlockSize +
               static_cast<uint64_t>(m_Cache - m_CacheBlockBegin);
    }

    // Bytes between a position and the end of the readable range; 0 once flagged.
    uint64_t GetRemainingBytesFrom(uint64_t position) const;
    uint64_t GetRemainingBytes() const { return GetRemainingBytesFrom(GetPosition()); }
    uint64_t GetEndPosition() const { return m_MaximumPosition; }
    bool IsOutOfBounds() const { return m_OutOfBounds; }
    // Flags the data as damaged (an impossible count, say), with the same single message.
    void MarkCorrupted();
    CacheReaderBase* GetSource() const { return m_Source; }

private:
    bool CheckBounds(uint64_t position, uint64_t size);
    void MoveTo(uint64_t position);
    void LockBlock(int32_t block);
    void ReadRange(uint8_t* destination, uint64_t position, uint64_t size);

    uint8_t* m_Cache = nullptr;
    uint8_t* m_CacheBlockBegin = nullptr;
    uint8_t* m_CacheEnd = nullptr;
    CacheReaderBase* m_Source = nullptr;
    int32_t m_Block = -1;
    uint64_t m_BlockSize = 0;
    uint64_t m_Length = 0;
    uint64_t m_MinimumPosition = 0;
    uint64_t m_MaximumPosition = 0;
    bool m_OutOfBounds = false;
    // The serialized file's resource record; nothing in the stream layer reads it.
    uint64_t m_ResourceRecord[3] = {};
};
