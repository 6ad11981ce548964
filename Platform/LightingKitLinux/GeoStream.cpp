/*
 * Implements a stream over a growing byte vector, with one position shared by reading and writing.
 * A short read or a refused write clears m_Ok, and nothing here sets it again, so a caller can
 * check once after many calls.
 */
#include "Platform/LightingKitLinux/GeoStream.h"

#include <cstring>

namespace lkit
{
size_t MemoryGeoStream::Write(const void* data, size_t elementSize, size_t count)
{
    if (elementSize == 0 || count == 0)
        return 0;
    if (count > SIZE_MAX / elementSize || m_Position < 0)
    {
        m_Ok = false;
        return 0;
    }
    const size_t n = elementSize * count;
    const size_t end = size_t(m_Position) + n;
    // A position past the end is allowed; the gap is filled with zeros. Writing 2 bytes at 10 into
    // 4 bytes gives 12, with 4 to 9 zero.
    if (end > m_Bytes.size())
        m_Bytes.resize(end);
    std::memcpy(m_Bytes.data() + m_Position, data, n);
    m_Position = int64_t(end);
    return count;
}

size_t MemoryGeoStream::Read(void* data, size_t elementSize, size_t count)
{
    if (elementSize == 0 || count == 0)
        return 0;
    const int64_t left = GetBytesLeft();
    // Only whole elements move: with 10 bytes left, asking for three of 4 bytes yields two,
    // advances by 8 and clears m_Ok.
    size_t whole = size_t(left) / elementSize;
    if (whole < count)
        m_Ok = false;
    else
        whole = count;
    const size_t n = whole * elementSize;
    if (n > 0)
        std::memcpy(data, m_Bytes.data() + m_Position, n);
    m_Position += int64_t(n);
    return whole;
}

bool MemoryGeoStream::SetPosition(int64_t position)
{
    if (position < 0)
        return false;
    m_Position = position;
    return true;
}

int64_t MemoryGeoStream::GetBytesLeft() const
{
    const int64_t size = int64_t(m_Bytes.size());
    return m_Position >= size ? 0 : size - m_Position;
}
} // namespace lkit
