/*
 * Checks the text form of two 16-byte identifiers: both print as 32 lowercase hex digits but order
 * their bytes differently.
 */
#include "Runtime/Core/Services/Hash128.h"
#include "Runtime/Core/Services/UUID.h"

#include <gtest/gtest.h>

TEST(IdentifierFormatting, UUIDWordsAreWrittenMostSignificantDigitFirst)
{
    UUID uuid;
    for (int i = 0; i < 16; ++i)
        uuid.bytes[i] = static_cast<uint8_t>(i);
    // Bytes 00 01 02 03 form the little-endian word 0x03020100, so each group of four appears
    // reversed.
    EXPECT_EQ("03020100070605040b0a09080f0e0d0c", UUIDToString(uuid).view());
}

TEST(IdentifierFormatting, GeneratedUUIDsDifferAndAreVersion4)
{
    UUID a;
    UUID b;
    ASSERT_TRUE(GenerateUUID(a));
    ASSERT_TRUE(GenerateUUID(b));
    EXPECT_NE(UUIDToString(a).view(), UUIDToString(b).view());
    // The high nibble of byte 6 carries the version, and the top two bits of byte 8 carry the
    // variant.
    EXPECT_EQ(0x40, a.bytes[6] & 0xF0);
    EXPECT_EQ(0x80, a.bytes[8] & 0xC0);
}

TEST(IdentifierFormatting, Hash128IsBytesInOrder)
{
    Hash128 hash;
    EXPECT_EQ("00000000000000000000000000000000", Hash128ToString(hash).view());
    hash.bytes[0] = 0xAB;
    hash.bytes[15] = 0x01;
    EXPECT_EQ("ab000000000000000000000000000001", Hash128ToString(hash).view());
    // Each integer is written lowest byte first: 0x12345678 gives 78563412.
    EXPECT_EQ("01000000ffffffff7856341200000080",
              Hash128FromIntsToString(1, -1, 0x12345678, static_cast<int32_t>(0x80000000u)).view());
}
