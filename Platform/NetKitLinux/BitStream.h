#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The kit's bit stream: what every networked message is written into and read
// from. Bits run in stream order, most significant bit of a byte first. An
// N-bit field is written right-aligned from its little-endian memory form:
// the whole low bytes first, then the low N mod 8 bits of the next byte.
// Typed 16-, 32- and 64-bit values go in network byte order. Every read
// checks the unread bits first: a read that does not fit returns false and
// leaves its destination untouched, so bytes from a peer can never be
// over-read.
namespace netkit
{
class BitStream
{
public:
    BitStream() = default;
    // A stream to read from, holding a copy of the bytes.
    BitStream(const uint8_t* data, size_t length);

    void WriteBit(bool bit);
    // Writes bitCount bits of input; right-aligned takes the last partial byte's low bits.
    void WriteBits(const uint8_t* input, uint32_t bitCount, bool rightAligned = true);
    // length bytes, bit by bit from the write position (a byte copy when aligned).
    void WriteBytes(const void* input, uint32_t length);
    void WriteUInt8(uint8_t value) { WriteBytes(&value, 1); }
    void WriteNetworkOrder(uint16_t value);
    void WriteNetworkOrder(uint32_t value);
    void WriteNetworkOrder(uint64_t value);
    // A set bit, then value in network order: one write of 33 bits.
    void WriteBitAndNetworkOrder(uint32_t value)
    {
        AppendWord((uint64_t{1} << 63) | (uint64_t{value} << 31), 33);
    }
    void AlignWriteToByteBoundary();
    // Appends the top count bits of value; count <= 56. Callers that gather
    // several short fields write them with one call.
    void AppendWord(uint64_t value, uint32_t count);

    bool ReadBit(bool& bit);
    // Reading a right-aligned field zeroes the high bits of its last byte that it does not fill.
    bool ReadBits(uint8_t* output, uint32_t bitCount, bool rightAligned = true);
    bool ReadBytes(void* output, uint32_t length);
    bool ReadUInt8(uint8_t& value) { return ReadBytes(&value, 1); }
    bool ReadNetworkOrder(uint16_t& value);
    bool ReadNetworkOrder(uint32_t& value);
    bool ReadNetworkOrder(uint64_t& value);
    // Reads a bit and, when it is set, a value in network order after it: the
    // reverse of a clear WriteBit or of WriteBitAndNetworkOrder. The same bits
    // and outcome as ReadBit, then ReadNetworkOrder when the bit was set.
    bool ReadBitAndNetworkOrder(bool& bit, uint32_t& value);
    // False (and nothing skipped) when fewer bits are left.
    bool IgnoreBits(uint32_t bitCount);
    void AlignReadToByteBoundary();

    uint32_t GetNumberOfBitsUsed() const { return m_BitsUsed; }
    uint32_t GetNumberOfBytesUsed() const { return (m_BitsUsed + 7) / 8; }
    uint32_t GetReadOffset() const { return m_ReadOffset; }
    void SetReadOffset(uint32_t bitOffset) { m_ReadOffset = bitOffset < m_BitsUsed ? bitOffset : m_BitsUsed; }
    uint32_t GetNumberOfUnreadBits() const { return m_BitsUsed - m_ReadOffset; }
    const uint8_t* GetData() const { return m_Data.data(); }
    void Reset();

private:
    // The next count bits (count <= 56, checked by the caller) in the top bits of the result.
    uint64_t TakeWord(uint32_t count);
    // Appends the top count bits of value; count <= 8.
    void AppendTopBits(uint8_t value, uint32_t count);
    // The next count bits (count <= 8, checked by the caller) in the top bits of the result.
    uint8_t TakeTopBits(uint32_t count);

    std::vector<uint8_t> m_Data;
    uint32_t m_BitsUsed = 0;
    uint32_t m_ReadOffset = 0;
};

// The hot paths stay inline: state packing writes and reads a value at a time.
inline void BitStream::AppendWord(uint64_t value, uint32_t count)
{
    if (count == 0)
        return;
    value &= ~uint64_t{0} << (64 - count);
    const uint32_t shift = m_BitsUsed % 8;
    const size_t first = m_BitsUsed / 8;
    value >>= shift;
    if (shift != 0)
        value |= static_cast<uint64_t>(m_Data[first]) << 56;
    m_BitsUsed += count;
    // The buffer runs at least 8 bytes ahead of the bits used: every write is one
    // 8-byte store, its bits past the field zero.
    if (m_Data.size() < first + 8)
        m_Data.resize(first * 2 > 64 ? first * 2 : 64);
    const uint64_t bigEndian = __builtin_bswap64(value);
    std::memcpy(m_Data.data() + first, &bigEndian, 8);
}

inline uint64_t BitStream::TakeWord(uint32_t count)
{
    const uint32_t shift = m_ReadOffset % 8;
    const size_t first = m_ReadOffset / 8;
    uint64_t value = 0;
    if (first + 8 <= m_Data.size())
    {
        std::memcpy(&value, m_Data.data() + first, 8);
        value = __builtin_bswap64(value);
    }
    else
    {
        const size_t end = (m_ReadOffset + count + 7) / 8;
        for (size_t i = first; i < end; ++i)
            value |= static_cast<uint64_t>(m_Data[i]) << (56 - 8 * (i - first));
    }
    m_ReadOffset += count;
    return (value << shift) & (~uint64_t{0} << (64 - count));
}

inline void BitStream::WriteBit(bool bit)
{
    AppendWord(bit ? uint64_t{1} << 63 : 0, 1);
}

inline bool BitStream::ReadBit(bool& bit)
{
    if (m_ReadOffset >= m_BitsUsed)
        return false;
    bit = TakeWord(1) != 0;
    return true;
}

inline void BitStream::WriteNetworkOrder(uint32_t value)
{
    AppendWord(static_cast<uint64_t>(value) << 32, 32);
}

inline bool BitStream::ReadNetworkOrder(uint32_t& value)
{
    if (GetNumberOfUnreadBits() < 32)
        return false;
    value = static_cast<uint32_t>(TakeWord(32) >> 32);
    return true;
}

inline bool BitStream::ReadBitAndNetworkOrder(bool& bit, uint32_t& value)
{
    if (GetNumberOfUnreadBits() < 33)
        return ReadBit(bit) && (!bit || ReadNetworkOrder(value));
    // One word for both; a clear bit gives back the 32 bits it took past itself.
    const uint64_t word = TakeWord(33);
    bit = (word >> 63) != 0;
    if (bit)
        value = static_cast<uint32_t>(word >> 31);
    else
        m_ReadOffset -= 32;
    return true;
}

// The string compressor's form: a 16-bit length in network order, then the
// bytes. At most kMaxStringLength characters go out; longer texts are cut.
constexpr uint32_t kMaxStringLength = 4095;
void EncodeString(const std::string& text, BitStream& stream);
// False, with the text empty and the read position where it was, when the
// length is beyond maxLength or beyond the unread bits.
bool DecodeString(std::string& text, BitStream& stream, uint32_t maxLength = kMaxStringLength);
} // namespace netkit
