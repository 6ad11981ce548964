#include "Runtime/GI/Enlighten/OrvelGeoStream.h"

#include "Runtime/Files/FileAccessor.h"

#include <algorithm>
#include <cstring>

OrvelGeoStream::OrvelGeoStream(FileAccessor& file) : m_File(file), m_FileLength(int64_t(file.GetFileLength()))
{
}

OrvelGeoStream::~OrvelGeoStream()
{
    FlushWriteBuffer();
}

bool OrvelGeoStream::RequestIsBuffered(int64_t n) const
{
    return m_Position >= m_BufferStart && m_Position + n <= m_BufferStart + m_BufferFill;
}

size_t OrvelGeoStream::Read(void* data, size_t elementSize, size_t count)
{
    if (elementSize == 0 || count == 0 || count > size_t(INT64_MAX) / elementSize)
        return 0;
    const int64_t n = int64_t(elementSize * count);
    if (m_Position < 0)
    {
        m_Ok = false;
        return 0;
    }
    if (!RequestIsBuffered(n))
    {
        const int64_t blockStart = m_Position / kBufferSize * kBufferSize;
        if (blockStart + kBufferSize >= m_Position + n)
        {
            // Buffered writes go out before the buffer is reused for reading. Asking for no
            // more than the file holds spares the file layer a read that only finds its end.
            const int64_t ahead = std::clamp(m_FileLength - blockStart, int64_t(0), kBufferSize);
            uint64_t got = 0;
            if (!FlushWriteBuffer() ||
                !m_File.ReadPositioned(uint64_t(blockStart), uint64_t(ahead), m_Buffer, &got))
            {
                m_BufferFill = 0;
                m_Ok = false;
                return 0;
            }
            m_BufferStart = blockStart;
            m_BufferFill = int64_t(got);
        }
    }
    if (RequestIsBuffered(n))
        std::memcpy(data, m_Buffer + (m_Position - m_BufferStart), size_t(n));
    else
    {
        uint64_t got = 0;
        if (!m_File.ReadPositioned(uint64_t(m_Position), uint64_t(n), data, &got) || got < uint64_t(n))
        {
            m_Ok = false;
            return size_t(got) / elementSize;
        }
    }
    m_Position += n;
    return count;
}

size_t OrvelGeoStream::Write(const void* data, size_t elementSize, size_t count)
{
    if (count != 0 && elementSize > size_t(INT64_MAX) / count)
    {
        m_Ok = false;
        return 0;
    }
    const int64_t n = int64_t(elementSize * count);
    if (m_Position < m_BufferStart || m_Position + n > m_BufferStart + kBufferSize ||
        m_Position > m_BufferStart + m_BufferFill)
    {
        if (!FlushWriteBuffer())
        {
            m_Ok = false;
            return 0;
        }
        // The buffer now starts at the position and holds nothing yet.
        m_BufferStart = m_Position;
        m_BufferFill = 0;
    }
    if (m_Position + n <= m_BufferStart + kBufferSize)
    {
        std::memcpy(m_Buffer + (m_Position - m_BufferStart), data, size_t(n));
        m_BufferFill = std::max(m_BufferFill, m_Position + n - m_BufferStart);
        m_WritePending = true;
    }
    else
    {
        uint64_t written = 0;
        if (!m_File.WriteAt(uint64_t(m_Position), uint64_t(n), data, &written) || written < uint64_t(n))
        {
            m_Ok = false;
            return 0;
        }
    }
    m_Position += n;
    m_FileLength = std::max(m_FileLength, m_Position);
    return count;
}

bool OrvelGeoStream::SetPosition(int64_t position)
{
    m_Position = position;
    return true;
}

int64_t OrvelGeoStream::GetBytesLeft() const
{
    return m_Position >= m_FileLength ? 0 : m_FileLength - m_Position;
}

bool OrvelGeoStream::FlushWriteBuffer()
{
    if (!m_WritePending || m_BufferFill == 0)
        return true;
    uint64_t written = 0;
    if (!m_File.WriteAt(uint64_t(m_BufferStart), uint64_t(m_BufferFill), m_Buffer, &written) ||
        written < uint64_t(m_BufferFill))
        return false;
    m_WritePending = false;
    m_BufferFill = 0;
    return true;
}
