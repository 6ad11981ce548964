#pragma once

#include "Runtime/Transfer/CacheWriterBase.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// A forward-only write cursor over the blocks of a CacheWriterBase. Values
// that fit before the block end are stored inline; the cursor always rests
// strictly inside a locked block.
class CachedWriter
{
public:
    void Start(CacheWriterBase* sink);
    // Unlocks the block and lets the sink finish with the final position.
    bool End();

    template <typename T> void WriteValue(const T& value)
    {
        if (m_CacheEnd - m_Cache > static_cast<ptrdiff_t>(sizeof(T)))
        {
            std::memcpy(m_Cache, &value, sizeof(T));
            m_Cache += sizeof(T);
        }
        else
            Write(&value, sizeof(T));
    }

    // The block-crossing copy; a request longer than one block writes nothing.
    void Write(const void* source, uint64_t size);
    // Any length, in pieces of at most one block.
    void WriteBytes(const void* source, uint64_t size);
    // Zero bytes up to the next 4-byte boundary.
    void Align();
    uint64_t GetPosition() const
    {
        return static_cast<uint64_t>(m_Block) * m_BlockSize + static_cast<uint64_t>(m_Cache - m_CacheBegin);
    }
    CacheWriterBase* GetSink() const { return m_Sink; }

private:
    void LockBlock(int32_t block);

    uint8_t* m_Cache = nullptr;
    uint8_t* m_CacheBegin = nullptr;
    uint8_t* m_CacheEnd = nullptr;
    int32_t m_Block = -1;
    CacheWriterBase* m_Sink = nullptr;
    uint64_t m_BlockSize = 0;
};
