/*
 * Moves big-endian integers, raw bytes and zero-terminated strings between an archive and memory.
 * The integer readers go through ReadBytes, which stops touching the source once a failure flag is
 * set, so a caller can read a run of fields and test Failed once at the end. The writer half keeps
 * no failure state and only appends to the caller's array.
 */
#include "Runtime/Files/Archive/ArchiveByteCursor.h"

#include <cstring>

namespace
{
uint64_t FromBigEndian(const uint8_t* bytes, int size)
{
    uint64_t value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}
} // namespace

bool ArchiveByteCursor::ReadBytes(void* buffer, uint64_t size)
{
    if (Failed())
    {
        std::memset(buffer, 0, size);
        return false;
    }
    uint64_t count = 0;
    if (!m_Source.ReadAt(m_Position, size, buffer, count))
        m_IOError = true;
    else if (count < size)
        m_Short = true;
    if (Failed())
    {
        // Zeroing the buffer lets the integer readers ignore the result and return 0. The position
        // stays where it was.
        std::memset(buffer, 0, size);
        return false;
    }
    m_Position += size;
    return true;
}

uint8_t ArchiveByteCursor::ReadU8()
{
    uint8_t value = 0;
    ReadBytes(&value, 1);
    return value;
}

uint16_t ArchiveByteCursor::ReadU16()
{
    uint8_t bytes[2];
    ReadBytes(bytes, 2);
    return static_cast<uint16_t>(FromBigEndian(bytes, 2));
}

uint32_t ArchiveByteCursor::ReadU32()
{
    uint8_t bytes[4];
    ReadBytes(bytes, 4);
    return static_cast<uint32_t>(FromBigEndian(bytes, 4));
}

uint64_t ArchiveByteCursor::ReadU64()
{
    uint8_t bytes[8];
    ReadBytes(bytes, 8);
    return FromBigEndian(bytes, 8);
}

bool ArchiveByteCursor::ReadCString(String& text, uint32_t maxLength)
{
    text.clear();
    while (!Failed())
    {
        char chunk[64];
        uint64_t count = 0;
        if (!m_Source.ReadAt(m_Position, sizeof(chunk), chunk, count))
        {
            m_IOError = true;
            break;
        }
        // The chunk may run past the string or the data; a short count matters only when it holds
        // no zero.
        const void* zero = std::memchr(chunk, 0, count);
        uint64_t length = zero ? static_cast<uint64_t>(static_cast<const char*>(zero) - chunk) : count;
        // The limit excludes the terminator, so a text of exactly maxLength bytes passes.
        if (text.size() + length > maxLength)
        {
            m_TooLong = true;
            break;
        }
        text.append(chunk, length);
        if (zero)
        {
            // Steps past the text and its zero only: "abc" moves the position by 4, whatever else
            // the chunk held.
            m_Position += length + 1;
            return true;
        }
        if (count < sizeof(chunk))
        {
            m_Short = true;
            break;
        }
        m_Position += count;
    }
    text.clear();
    return false;
}

void ArchiveByteWriter::WriteBytes(const void* bytes, size_t size)
{
    const uint8_t* first = static_cast<const uint8_t*>(bytes);
    m_Bytes.insert(m_Bytes.end(), first, first + size);
}

void ArchiveByteWriter::WriteBigEndian(uint64_t value, int size)
{
    uint8_t bytes[8];
    // Highest byte first: 0x0102 with size 2 is shifted by 8, then by 0. The size must not exceed
    // 8.
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * (size - 1 - i)));
    WriteBytes(bytes, static_cast<size_t>(size));
}
