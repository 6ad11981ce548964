/*
 * Hands out bytes from an array through Take, the one place that checks the bounds and moves the
 * position; the other reads build on it.
 */
#include "Scripts/CharacterModel/Runtime/ByteReader.h"

#include "Scripts/CharacterModel/Runtime/ModelFormatException.h"

#include <cstring>

namespace Puppet
{
void ByteReader::Reflect(calvex::ClassBuilder<ByteReader>& r)
{
    r.Field("bytes", &ByteReader::m_Bytes, calvex::FA::Private);
    r.Field("position", &ByteReader::m_Position, calvex::FA::Private);
    r.Method(".ctor", &ByteReader::Ctor);
    r.Method("ReadByte", &ByteReader::ReadByte);
    r.Property("Length", &ByteReader::Length);
    r.Property("Position", &ByteReader::Position);
    r.Property("Remaining", &ByteReader::Remaining);
}

void ByteReader::Ctor(const calvex::Ref<Bytes>& bytes)
{
    if (bytes.IsNull())
        calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentNullException"), "%s",
                               "Value cannot be null.\nParameter name: bytes");
    m_Bytes = bytes;
    m_Position = 0;
}

calvex::Ref<ByteReader> ByteReader::New(const calvex::Ref<Bytes>& bytes)
{
    return calvex::New<ByteReader>(bytes);
}

const uint8_t* ByteReader::Take(size_t count)
{
    // Comparing with the remainder avoids adding count to the position, which could overflow. The
    // position never passes the length, so the cast is exact. With 10 bytes at position 8, a count
    // of 3 raises and the position stays 8.
    if (count > static_cast<uint64_t>(Remaining()))
        RaiseEndOfModelStream();
    const uint8_t* start = m_Bytes->Elements() + m_Position;
    m_Position += static_cast<int64_t>(count);
    return start;
}

int32_t ByteReader::ReadByte()
{
    // The result is 0 to 255; the end is reported by the raise, not by a special value.
    return *Take(1);
}

void ByteReader::ReadBytes(uint8_t* out, size_t count)
{
    // A zero count skips memcpy, so out may then be null.
    if (count > 0)
        std::memcpy(out, Take(count), count);
}
} // namespace Puppet
