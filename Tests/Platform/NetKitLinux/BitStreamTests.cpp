/*
 * Pins down the bit layout of netkit::BitStream and of the strings coded on top of it. Values are
 * written at chosen bit positions and read back, with the packed bytes compared where their layout
 * matters. A stream keeps its read offset apart from what was written, so one object can serve for
 * both directions. Much of the checking is about short input: a read that asks for more than is
 * left must return false and keep to set rules about the offset and the output.
 */
#include "Platform/NetKitLinux/BitStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Copies the used bytes, with a partly filled last byte counted whole. Comparisons therefore also
// cover the unused low bits of that byte, which the expected values have as zero.
std::vector<uint8_t> Bytes(const netkit::BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// Right-aligned fields: whole low bytes first, then the low bits of the next, most significant first.
TEST(NetKitBitStream, FieldsLieRightAlignedFromTheirMemoryForm)
{
    struct Case
    {
        uint32_t value;
        uint32_t bits;
        std::vector<uint8_t> expected;
    } cases[] = {
        {0x2AB, 10, {0xAB, 0x80}},                 // 10101011, then 10
        {0x5, 4, {0x50}},                          // 0101
        {0x3FFF, 14, {0xFF, 0xFC}},                // 8 ones, then 6 ones
        {0x1234567, 29, {0x67, 0x45, 0x23, 0x08}}, // three bytes, then 00001 of 0x01
    };
    for (const Case& c : cases)
    {
        netkit::BitStream stream;
        uint8_t memory[4];
        // Lays the value out low byte first whatever the host's own byte order, so 0x2AB becomes
        // AB 02 00 00.
        for (int i = 0; i < 4; ++i)
            memory[i] = static_cast<uint8_t>(c.value >> (8 * i));
        stream.WriteBits(memory, c.bits);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits);
        EXPECT_EQ(Bytes(stream), c.expected) << c.value;
        // The filler shows up if the read leaves old bits in a partial byte: for 10 bits, back[1]
        // must come out as exactly 0x02, with nothing of 0xEE above it.
        uint8_t back[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        uint32_t read = 0;
        ASSERT_TRUE(stream.ReadBits(back, c.bits));
        for (uint32_t i = 0; i < (c.bits + 7) / 8; ++i)
            read |= static_cast<uint32_t>(back[i]) << (8 * i);
        EXPECT_EQ(read, c.value);
    }
}

TEST(NetKitBitStream, TypedValuesGoInNetworkOrderAfterAnyBit)
{
    netkit::BitStream stream;
    stream.WriteBit(true);
    stream.WriteNetworkOrder(uint16_t{0x1234});
    stream.WriteNetworkOrder(uint32_t{0x89ABCDEF});
    stream.WriteNetworkOrder(uint64_t{0x0102030405060708});
    // One bit shifts every byte: 1, then 0x12 0x34 ...
    EXPECT_EQ(Bytes(stream)[0], 0x89);
    // The second byte takes the last bit of 0x12, a 0, and the top seven of 0x34, 0011010, which
    // gives 0x1A.
    EXPECT_EQ(Bytes(stream)[1], 0x1A);
    bool bit = false;
    uint16_t a = 0;
    uint32_t b = 0;
    uint64_t c = 0;
    ASSERT_TRUE(stream.ReadBit(bit));
    ASSERT_TRUE(stream.ReadNetworkOrder(a));
    ASSERT_TRUE(stream.ReadNetworkOrder(b));
    ASSERT_TRUE(stream.ReadNetworkOrder(c));
    EXPECT_TRUE(bit);
    EXPECT_EQ(a, 0x1234);
    EXPECT_EQ(b, 0x89ABCDEFu);
    EXPECT_EQ(c, 0x0102030405060708u);
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
}

TEST(NetKitBitStream, ReadsBeyondTheEndFailAndLeaveTheDestination)
{
    const uint8_t data[3] = {0xFF, 0xFF, 0xFF};
    netkit::BitStream stream(data, sizeof(data));
    uint32_t value = 7;
    // 32 bits are asked of 24. A partial read would show in value, which must still be 7.
    EXPECT_FALSE(stream.ReadNetworkOrder(value));
    EXPECT_EQ(value, 7u);
    uint8_t bytes[4] = {1, 2, 3, 4};
    EXPECT_FALSE(stream.ReadBits(bytes, 25));
    EXPECT_EQ(bytes[0], 1);
    EXPECT_FALSE(stream.IgnoreBits(25));
    EXPECT_EQ(stream.GetReadOffset(), 0u);
    EXPECT_TRUE(stream.IgnoreBits(20));
    // Besides failing, this read must not use up the 4 bits left, since the loop below still reads
    // them one by one.
    EXPECT_FALSE(stream.ReadBytes(bytes, 1)); // 4 bits left
    bool bit = false;
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(stream.ReadBit(bit));
    EXPECT_FALSE(stream.ReadBit(bit));
}

// The one-word read must leave the stream and its outputs as the two reads it stands for, whether the
// stream holds a clear bit, a set bit with its value, or ends anywhere inside either.
TEST(NetKitBitStream, AFlaggedValueReadsAsItsBitThenItsValue)
{
    netkit::BitStream written;
    written.WriteBit(false);
    written.WriteBitAndNetworkOrder(0x89ABCDEF);
    written.WriteBit(false);
    written.WriteBit(false);
    written.WriteBitAndNetworkOrder(0x01020304);
    // With 33 bits for each flagged value the total is 1 + 33 + 1 + 1 + 33 = 69, so the cuts below
    // fall on each boundary and inside both values.
    const uint32_t total = written.GetNumberOfBitsUsed();
    for (uint32_t end = 0; end <= total; ++end)
    {
        // The first end bits of what was written.
        netkit::BitStream one, two;
        // The source is already packed from the top bit down, hence false for right alignment.
        // With end = 10, a right-aligned write would take the low two bits of the second byte
        // instead of its first two.
        one.WriteBits(written.GetData(), end, false);
        two.WriteBits(written.GetData(), end, false);
        ASSERT_EQ(one.GetNumberOfBitsUsed(), end);
        // Reading goes on after a failure, so the offset left by a failed read counts too. With
        // end = 2 the second read finds the set bit but no value: it fails, yet the bit is
        // reported and the offset moves to 2.
        for (int read = 0; read < 5; ++read)
        {
            bool bitOne = false, bitTwo = false;
            uint32_t valueOne = 7, valueTwo = 7;
            const bool okOne = one.ReadBitAndNetworkOrder(bitOne, valueOne);
            const bool okTwo = two.ReadBit(bitTwo) && (!bitTwo || two.ReadNetworkOrder(valueTwo));
            EXPECT_EQ(okOne, okTwo) << end << " bits, read " << read;
            EXPECT_EQ(bitOne, bitTwo) << end << " bits, read " << read;
            EXPECT_EQ(valueOne, valueTwo) << end << " bits, read " << read;
            EXPECT_EQ(one.GetReadOffset(), two.GetReadOffset()) << end << " bits, read " << read;
        }
    }
}

TEST(NetKitStringCompressor, CutsLongTextsAndRefusesBadLengths)
{
    netkit::BitStream stream;
    netkit::EncodeString(std::string(5000, 'x'), stream);
    // A two-byte length and then the text, cut to 4095 characters.
    EXPECT_EQ(stream.GetNumberOfBytesUsed(), 2u + 4095u);
    std::string text;
    ASSERT_TRUE(netkit::DecodeString(text, stream));
    EXPECT_EQ(text, std::string(4095, 'x'));

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } bad[] = {
        {"length beyond the limit", {0x10, 0x00, 'a'}},
        {"length beyond the bytes", {0x00, 0x03, 'a', 'b'}},
        {"no length", {0x00}},
    };
    // The first length is 0x1000 = 4096, one more than the longest text; the second promises three
    // bytes and has two. A refusal empties the old text and puts the read offset back to the
    // start.
    for (const Case& c : bad)
    {
        netkit::BitStream in(c.bytes.data(), c.bytes.size());
        text = "old";
        EXPECT_FALSE(netkit::DecodeString(text, in)) << c.what;
        EXPECT_EQ(text, "") << c.what;
        EXPECT_EQ(in.GetReadOffset(), 0u) << c.what;
    }
}
} // namespace
