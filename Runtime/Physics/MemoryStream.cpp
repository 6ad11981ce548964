/*
 * Keeps a run of bytes that is either written into an owned, growing block or read from memory the
 * caller keeps, which must outlive the stream. Writing and reading advance separate positions, so
 * bytes written to an owned stream can be read back from the start.
 */
#include "Runtime/Physics/MemoryStream.h"

#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstring>

MemoryStream::MemoryStream(const uint8_t* bytes, uint32_t length)
    : m_OwnsBuffer(bytes == nullptr), m_Capacity(length), m_Buffer(const_cast<uint8_t*>(bytes))
{
    if (m_OwnsBuffer)
    {
        m_Buffer = length > 0 ? static_cast<uint8_t*>(ORVEL_MALLOC_ALIGNED(kMemFile, length, 16)) : nullptr;
        if (m_Buffer == nullptr)
            m_Capacity = 0;
    }
    else
        // The caller's bytes are all there is to read.
        m_Written = length;
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBuffer && m_Buffer != nullptr)
        ORVEL_FREE(kMemFile, m_Buffer);
}

uint32_t MemoryStream::write(const void* source, uint32_t count)
{
    if (!m_OwnsBuffer)
        return 0;
    // Grows even when the write would fill the block exactly.
    if (uint64_t(m_Written) + count >= m_Capacity)
    {
        // With capacity 4096 and 100 bytes written, a write of 5000 bytes gives 4096 + 10000 =
        // 14096. The 64-bit sum lets the next check catch a size past 32 bits.
        const uint64_t grown = uint64_t(m_Capacity) + (count <= 4096 ? 4096 : 2 * uint64_t(count));
        if (grown > UINT32_MAX)
            return 0;
        // The old block is freed after the new one exists, so a failed allocation leaves the
        // earlier bytes readable.
        auto* block = static_cast<uint8_t*>(ORVEL_MALLOC_ALIGNED(kMemFile, size_t(grown), 16));
        if (block == nullptr)
            return 0;
        if (m_Written > 0)
            std::memcpy(block, m_Buffer, m_Written);
        if (m_Buffer != nullptr)
            ORVEL_FREE(kMemFile, m_Buffer);
        m_Buffer = block;
        m_Capacity = uint32_t(grown);
    }
    if (count > 0)
        std::memcpy(m_Buffer + m_Written, source, count);
    m_Written += count;
    return count;
}

uint32_t MemoryStream::read(void* destination, uint32_t count)
{
    const uint32_t left = m_Written - m_ReadPosition;
    const uint32_t n = count < left ? count : left;
    if (n > 0)
        std::memcpy(destination, m_Buffer + m_ReadPosition, n);
    m_ReadPosition += n;
    return n;
}
