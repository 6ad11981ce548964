#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstddef>
#include <cstdint>

// The bytes of a model file as the reader consumes them: a byte array and a
// position that only moves forward. Every read is whole or raises the
// end-of-stream error (EndOfModelStreamException) and consumes nothing, so
// nothing past the last byte is ever read or kept. The array is the caller's
// and must not change while it is read.
namespace Puppet
{
class ByteReader : public calvex::MObject
{
    CALVEX_CLASS(ByteReader, calvex::MObject);

    using Bytes = calvex::Array<uint8_t>;

    // A null array raises ArgumentNullException.
    void Ctor(const calvex::Ref<Bytes>& bytes);
    static calvex::Ref<ByteReader> New(const calvex::Ref<Bytes>& bytes);

    int32_t ReadByte();
    void ReadBytes(uint8_t* out, size_t count);
    // The next count bytes in place, then past them; the pointer lives as long as the array.
    const uint8_t* Take(size_t count);

    int64_t Length() const { return static_cast<int64_t>(m_Bytes->Length()); }
    int64_t Position() const { return m_Position; }
    int64_t Remaining() const { return Length() - m_Position; }

private:
    calvex::Ref<Bytes> m_Bytes;
    int64_t m_Position;
};
} // namespace Puppet
