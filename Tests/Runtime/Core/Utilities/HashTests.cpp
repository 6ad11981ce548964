/*
 * Pins the results of four hash functions to fixed tables, so that a change in any output bit is
 * caught. The SpookyHash and MurmurHash2 tests hash leading parts of one shared message, with
 * lengths picked to reach the different block and tail paths. The string hash and SHA-1 tests
 * bring their own texts. Where a function takes seeds, more than one seed is tried, because a seed
 * that was ignored could otherwise go unnoticed.
 */
#include "Runtime/Core/Utilities/MurmurHash2.h"
#include "Runtime/Core/Utilities/SHA1.h"
#include "Runtime/Core/Utilities/SpookyHash.h"
#include "Runtime/Core/Utilities/StringHash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Expected values come from a separate reference written from the published
// algorithms; its short-form results also match the published SpookyHash V2
// 32-bit test list for these messages (0x6bf50919, 0x70de1d26, ...).
namespace
{
// The published test message: byte i is i + 128.
struct Message
{
    // Must hold at least the longest length used below, which is 500.
    uint8_t bytes[512];
    Message()
    {
        // The cast wraps modulo 256: byte 127 is 255, byte 128 is 0, and the pattern repeats after
        // 256 bytes.
        for (int i = 0; i < 512; ++i)
            bytes[i] = static_cast<uint8_t>(i + 128);
    }
};
} // namespace

TEST(SpookyHash, Hash128MatchesReferenceAcrossShortAndLongForms)
{
    struct Case
    {
        size_t length;
        // The first pair is the result for seeds of zero, the second the result for the two
        // nonzero seeds set in the loop.
        uint64_t zeroSeed1, zeroSeed2, seeded1, seeded2;
    };
    // SpookyHash V2 uses its short form below 192 bytes, so 191 and 192 sit on both sides of the
    // switch. The long form works in 96-byte blocks: 287 leaves a tail one byte short of a block,
    // while 288 is exactly three blocks. The pairs 15/16 and 31/32 do the same for the steps of
    // the short form.
    const Case cases[] = {
        {0, 0x232706FC6BF50919ull, 0x8B72EE65B4E851C7ull, 0x9650BC819F542799ull, 0xF0D126948B81E07Full},
        {1, 0xA3BF77D970DE1D26ull, 0x7585C07813503B1Bull, 0xB45A80576A12350Bull, 0x08FFE1DDF4E93D1Bull},
        {3, 0x9451E1C935BC5FBFull, 0xFD23534BCC295620ull, 0xB1D7C1788441624Dull, 0xD7AEFAFE3D2664D2ull},
        {8, 0x65314472EE193982ull, 0xEF2A350432174B2Aull, 0x4BDE9C95812D61D3ull, 0x2A3AE358E60999F1ull},
        {12, 0xA8F791B35F23D1DAull, 0xA13DE5A092AD7B9Eull, 0x19961ABEE7D78E80ull, 0x7D50B521CEED4142ull},
        {15, 0x68E09C3383EC01F9ull, 0x03FC84B7E6BEB112ull, 0x21CD5DCC81B6ECC8ull, 0xAEF4984FA0C205DAull},
        {16, 0x8D4789B8F274736Cull, 0x571FC8B06E34F05Dull, 0x493FA3BF667514EAull, 0x476DE1359B21B7BDull},
        {31, 0xF99C41B7027BCA7Cull, 0xB7F22776B43A1E77ull, 0x0C387BA4037418D6ull, 0x1064F9A7D13B448Aull},
        {32, 0x8382F14FE5CFC8B6ull, 0x97BEE62A5B8D415Eull, 0xA4E3317139986223ull, 0x382FCD7743162CFFull},
        {47, 0x9429E36775728D0Aull, 0x49408DC96FE4D72Full, 0xC0BD46239D38B527ull, 0x401858AEE28A718Aull},
        {100, 0xD9368B96DE4A961Full, 0xE3ECC48683324F30ull, 0xAC4F399152604E02ull, 0x85DE321B25697025ull},
        {191, 0x57067B56E13D9E19ull, 0x2F4AF0DC8BE304D6ull, 0x00048F3F2814B6BCull, 0x714BBB0E1A7162DCull},
        {192, 0x246ED6EE77E012BDull, 0xD3AEED226839E477ull, 0x1D58C9181E4D0353ull, 0xF9BE7682EC7143C3ull},
        {200, 0x60A579A81F6F7162ull, 0xC48E23A52DAF0313ull, 0x2963091D331E2F8Full, 0x3B1371C6B6FFB6E0ull},
        {287, 0xAE8B1714C22C642Dull, 0x40C6AADCAA589C12ull, 0x2634F29F42912AC4ull, 0xA88D5B7B335E3EB6ull},
        {288, 0x4371099947880140ull, 0x34556B92BC6745A9ull, 0x2021E1B9C220E493ull, 0xEEBCA5E8EB845679ull},
        {500, 0x14B28C74D1169F87ull, 0x3C5D484AC930E8A4ull, 0x119BAAD09B6D064Full, 0x751AEE7C7F6AB72Cull},
    };
    Message message;
    for (const Case& c : cases)
    {
        // Both words are input and output: they hold the seeds before the call and the hash after
        // it. They must therefore be set again before the second call, or it would be seeded with
        // the first result.
        uint64_t h1 = 0, h2 = 0;
        SpookyHash::Hash128(message.bytes, c.length, &h1, &h2);
        EXPECT_EQ(h1, c.zeroSeed1) << c.length;
        EXPECT_EQ(h2, c.zeroSeed2) << c.length;
        h1 = 0x0123456789ABCDEFull;
        h2 = 0xFEDCBA9876543210ull;
        SpookyHash::Hash128(message.bytes, c.length, &h1, &h2);
        EXPECT_EQ(h1, c.seeded1) << c.length;
        EXPECT_EQ(h2, c.seeded2) << c.length;
    }
}

TEST(SpookyHash, UnalignedInputAndChainingGiveTheSameResults)
{
    Message message;
    // With the array aligned to 8, the address three bytes in is certain to be misaligned for
    // 64-bit reads. The longest copy ends at 3 + 250 = 253, well inside the array.
    alignas(8) uint8_t shifted[520];
    // The lengths 13 and 40 take the short form, 250 the long one.
    for (size_t length : {13, 40, 250})
    {
        memcpy(shifted + 3, message.bytes, length);
        uint64_t a1 = 0, a2 = 0, b1 = 0, b2 = 0;
        SpookyHash::Hash128(message.bytes, length, &a1, &a2);
        SpookyHash::Hash128(shifted + 3, length, &b1, &b2);
        EXPECT_EQ(a1, b1) << length;
        EXPECT_EQ(a2, b2) << length;
    }
    // Chaining two fields through the pair equals seeding the second call with the first result.
    uint64_t c1 = 0, c2 = 0;
    SpookyHash::Hash128(message.bytes, 8, &c1, &c2);
    uint64_t s1 = c1, s2 = c2;
    // The pair still holds the hash of the first 8 bytes, which now seeds the hash of the next 4.
    // The final inequality shows that this second call really changed the pair.
    SpookyHash::Hash128(message.bytes + 8, 4, &c1, &c2);
    uint64_t d1 = s1, d2 = s2;
    SpookyHash::Hash128(message.bytes + 8, 4, &d1, &d2);
    EXPECT_EQ(c1, d1);
    EXPECT_NE(c1, s1);
}

TEST(MurmurHash2, IncrementalFormMatchesReferenceForEveryTailLength)
{
    struct Case
    {
        size_t length;
        uint32_t keywordSeed; // 0x9747B28C
        uint32_t cacheSeed;   // 0xD00DD00D
    };
    // The hash reads four bytes at a time, so the tail is the length modulo 4. Lengths 0 to 3 are
    // tail only, 4, 8 and 64 have no tail, and 13 is three words and one byte.
    const Case cases[] = {
        {0, 0xE37C4F59, 0xE4263F0F},  {1, 0x6E6D59A3, 0xD9B38918}, {2, 0xC526BBAC, 0xA8456792},
        {3, 0x8C0063DD, 0x84ACA2D1},  {4, 0x49D2C587, 0x63FAC7BC}, {5, 0xDAF14823, 0x814DF833},
        {7, 0xFB5988CE, 0xE8812B19},  {8, 0xFF87305E, 0x19137A3F}, {13, 0xE937462B, 0x44FD8C4D},
        {64, 0x8C8B2A5D, 0xF911B64F},
    };
    Message message;
    for (const Case& c : cases)
    {
        EXPECT_EQ(MurmurHash2(message.bytes, c.length, 0x9747B28C), c.keywordSeed) << c.length;
        EXPECT_EQ(MurmurHash2(message.bytes, c.length, 0xD00DD00D), c.cacheSeed) << c.length;
    }
}

TEST(HashCString, SignedFnv1aWithFinalMix)
{
    struct Case
    {
        const char* text;
        uint32_t hash;
    };
    const Case cases[] = {
        {"", 0x5902879E}, // the mix of the offset basis
        {"a", 0xD94AA0CF},
        {"Horizontal", 0xF9FFCCC3},
        {"Mouse ScrollWheel", 0x906BB07E},
        {"\xC3\xA9t\xC3\xA9", 0xE8E3898F}, // bytes above 0x7F are sign-extended
        {"\xFF", 0x7E54F6CA},
    };
    // The expected values are fixed, so the last two rows would fail on a platform where plain
    // char is unsigned if the function relied on its signedness.
    for (const Case& c : cases)
        EXPECT_EQ(HashCString(c.text), c.hash) << c.text;
}

TEST(SHA1Hex, FortyLowerCaseDigitsOfTheDigest)
{
    struct Case
    {
        // A std::string keeps its own length, so the row with a zero byte inside is hashed whole;
        // a C string would end there.
        std::string bytes;
        const char* hex;
    };
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        // Past one 64-byte block, with a zero byte inside.
        {std::string(100, 'a') + std::string(1, '\0') + "z", "ec0603bfe7cbfe7fd60e86c3260c6524ec599ec5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeSHA1Hex(c.bytes.data(), c.bytes.size()), c.hex) << c.bytes.size();
    // A null pointer is accepted with length zero and gives the digest of the empty message.
    EXPECT_EQ(ComputeSHA1Hex(nullptr, 0), cases[0].hex);
}
