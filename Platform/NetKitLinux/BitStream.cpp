/*
 * Packs fields of arbitrary bit length one behind another and reads them back in the same order.
 * Writes advance m_BitsUsed and reads advance m_ReadOffset, so the two positions are independent.
 * Fields pass through the top bits of a 64-bit word, while whole bytes at a byte boundary are
 * copied directly. Reads test the unread bits before taking anything, so a failed read moves
 * nothing.
 */
#include "Platform/NetKitLinux/BitStream.h"

#include <cstring>

namespace netkit
{
// Copies the bytes, so the caller's buffer need not outlive the stream.
BitStream::BitStream(const uint8_t* data, size_t length) : m_Data(data, data + length)
{
    // Packets beyond 512 MB do not exist on the wire; cap the count rather than wrap it.
    m_BitsUsed = static_cast<uint32_t>(length > (UINT32_MAX / 8) ? UINT32_MAX / 8 * 8 : length * 8);
}

void BitStream::Reset()
{
    m_Data.clear();
    m_BitsUsed = 0;
    m_ReadOffset = 0;
}

// The bits wanted are the high ones of value, moved here to the top of the word.
void BitStream::AppendTopBits(uint8_t value, uint32_t count)
{
    AppendWord(static_cast<uint64_t>(value) << 56, count);
}

uint8_t BitStream::TakeTopBits(uint32_t count)
{
    return static_cast<uint8_t>(TakeWord(count) >> 56);
}

void BitStream::WriteBits(const uint8_t* input, uint32_t bitCount, bool rightAligned)
{
    // Whole bytes at a byte boundary are one copy (none at all for a shorter field).
    if (bitCount >= 8 && m_BitsUsed % 8 == 0)
    {
        const size_t first = m_BitsUsed / 8;
        if (m_Data.size() < first + bitCount / 8)
            m_Data.resize(first + bitCount / 8);
        std::memcpy(m_Data.data() + first, input, bitCount / 8);
        m_BitsUsed += bitCount / 8 * 8;
    }
    else
        for (uint32_t byte = 0; byte < bitCount / 8; ++byte)
            AppendTopBits(input[byte], 8);
    const uint32_t rest = bitCount % 8;
    if (rest != 0)
    {
        const uint8_t last = input[bitCount / 8];
        // A right-aligned remainder sits in the low bits and has to move up first: for 11 bits,
        // rest is 3 and a last byte of 00000101 becomes 10100000. ReadBits shifts it back down by
        // the same 5.
        AppendTopBits(rightAligned ? static_cast<uint8_t>(last << (8 - rest)) : last, rest);
    }
}

void BitStream::WriteBytes(const void* input, uint32_t length)
{
    WriteBits(static_cast<const uint8_t*>(input), length * 8, true);
}

void BitStream::WriteNetworkOrder(uint16_t value)
{
    // The shift puts the high byte first: 0x1234 is sent as 0x12, then 0x34.
    AppendWord(static_cast<uint64_t>(value) << 48, 16);
}

void BitStream::WriteNetworkOrder(uint64_t value)
{
    // High half first, then the low half lifted into the top 32 bits.
    AppendWord(value & 0xFFFFFFFF00000000u, 32);
    AppendWord(value << 32, 32);
}

void BitStream::AlignWriteToByteBoundary()
{
    // 13 bits become 16, while 16 stay 16.
    m_BitsUsed = (m_BitsUsed + 7) / 8 * 8;
}

bool BitStream::ReadBits(uint8_t* output, uint32_t bitCount, bool rightAligned)
{
    if (bitCount > GetNumberOfUnreadBits())
        return false;
    if (bitCount >= 8 && m_ReadOffset % 8 == 0)
    {
        std::memcpy(output, m_Data.data() + m_ReadOffset / 8, bitCount / 8);
        m_ReadOffset += bitCount / 8 * 8;
    }
    else
        for (uint32_t byte = 0; byte < bitCount / 8; ++byte)
            output[byte] = TakeTopBits(8);
    const uint32_t rest = bitCount % 8;
    if (rest != 0)
    {
        const uint8_t last = TakeTopBits(rest);
        output[bitCount / 8] = rightAligned ? static_cast<uint8_t>(last >> (8 - rest)) : last;
    }
    return true;
}

bool BitStream::ReadBytes(void* output, uint32_t length)
{
    // Dividing the unread bits, rather than multiplying length, keeps a huge length from wrapping
    // past the test; after it, length * 8 fits.
    if (length > GetNumberOfUnreadBits() / 8)
        return false;
    return ReadBits(static_cast<uint8_t*>(output), length * 8, true);
}

bool BitStream::ReadNetworkOrder(uint16_t& value)
{
    if (GetNumberOfUnreadBits() < 16)
        return false;
    value = static_cast<uint16_t>(TakeWord(16) >> 48);
    return true;
}

bool BitStream::ReadNetworkOrder(uint64_t& value)
{
    if (GetNumberOfUnreadBits() < 64)
        return false;
    const uint64_t high = TakeWord(32);
    value = high | (TakeWord(32) >> 32);
    return true;
}

bool BitStream::IgnoreBits(uint32_t bitCount)
{
    if (bitCount > GetNumberOfUnreadBits())
        return false;
    m_ReadOffset += bitCount;
    return true;
}

void BitStream::AlignReadToByteBoundary()
{
    // Capped at the end of the data: with 13 bits used, offset 9 rounds to 16 but stops at 13.
    const uint32_t aligned = (m_ReadOffset + 7) / 8 * 8;
    m_ReadOffset = aligned < m_BitsUsed ? aligned : m_BitsUsed;
}

// Writes a 16-bit byte count and then the bytes, with no terminator. Text over kMaxStringLength is
// cut to that length.
void EncodeString(const std::string& text, BitStream& stream)
{
    const uint32_t length =
        text.size() > kMaxStringLength ? kMaxStringLength : static_cast<uint32_t>(text.size());
    stream.WriteNetworkOrder(static_cast<uint16_t>(length));
    stream.WriteBytes(text.data(), length);
}

bool DecodeString(std::string& text, BitStream& stream, uint32_t maxLength)
{
    text.clear();
    const uint32_t start = stream.GetReadOffset();
    uint16_t length = 0;
    // The length is checked against the bytes really left before the resize, so a false length
    // cannot cause a large allocation and the ReadBytes below has enough data.
    if (!stream.ReadNetworkOrder(length) || length > maxLength || length > stream.GetNumberOfUnreadBits() / 8)
    {
        // Gives back the length field too, leaving the stream where it was; text stays empty.
        stream.SetReadOffset(start);
        return false;
    }
    text.resize(length);
    stream.ReadBytes(text.data(), length);
    return true;
}
} // namespace netkit
