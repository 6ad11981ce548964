/*
 * Hashes a byte range to 128 bits by one of two routes chosen by length. Below 192 bytes Short
 * runs a four-word state over 32-byte groups; from 192 bytes on, Mix feeds 96-byte blocks into
 * twelve words and End folds in a padded last block. Both routes start from the caller's two seeds
 * and write the result over them. No state outlives a call. The rotation amounts, the step order
 * and the constant all shape the output, so changing one changes the hashes.
 */
#include "Runtime/Core/Utilities/SpookyHash.h"

#include <cstring>

namespace
{
constexpr uint64_t kConstant = 0xDEADBEEFDEADBEEFull;
constexpr size_t kVariables = 12;
constexpr size_t kBlockSize = kVariables * 8;  // 96
constexpr size_t kShortLimit = 2 * kBlockSize; // messages below this use the short form

inline uint64_t Rot64(uint64_t x, int k)
{
    // k must lie in 1 to 63, since a shift by 64 is undefined.
    return (x << k) | (x >> (64 - k));
}

inline uint64_t Load64(const uint8_t* p)
{
    // Copying through memcpy allows any alignment; the value takes the machine's byte order.
    uint64_t v;
    memcpy(&v, p, 8);
    return v;
}

inline uint32_t Load32(const uint8_t* p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

// Each step rotates one word, adds the next and folds it into the one after.
// The steps are written out: a loop over a table of rotations and word
// pointers kept the words in memory and cost most of a short hash.
inline void ShortMixStep(uint64_t& a, uint64_t b, uint64_t& c, int k)
{
    a = Rot64(a, k);
    a += b;
    c ^= a;
}

inline void ShortMix(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3)
{
    // Twelve steps are three turns around the four words, so each word is back in its own role at
    // the end.
    ShortMixStep(h2, h3, h0, 50);
    ShortMixStep(h3, h0, h1, 52);
    ShortMixStep(h0, h1, h2, 30);
    ShortMixStep(h1, h2, h3, 41);
    ShortMixStep(h2, h3, h0, 54);
    ShortMixStep(h3, h0, h1, 48);
    ShortMixStep(h0, h1, h2, 38);
    ShortMixStep(h1, h2, h3, 37);
    ShortMixStep(h2, h3, h0, 62);
    ShortMixStep(h3, h0, h1, 34);
    ShortMixStep(h0, h1, h2, 5);
    ShortMixStep(h1, h2, h3, 36);
}

inline void ShortEndStep(uint64_t& a, uint64_t& b, int k)
{
    a ^= b;
    b = Rot64(b, k);
    a += b;
}

inline void ShortEnd(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3)
{
    ShortEndStep(h3, h2, 15);
    ShortEndStep(h0, h3, 52);
    ShortEndStep(h1, h0, 26);
    ShortEndStep(h2, h1, 51);
    ShortEndStep(h3, h2, 28);
    ShortEndStep(h0, h3, 9);
    ShortEndStep(h1, h0, 47);
    ShortEndStep(h2, h1, 54);
    ShortEndStep(h3, h2, 32);
    ShortEndStep(h0, h3, 25);
    ShortEndStep(h1, h0, 63);
}

void Short(const uint8_t* p, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    size_t remainder = length % 32;
    uint64_t a = *hash1;
    uint64_t b = *hash2;
    uint64_t c = kConstant;
    uint64_t d = kConstant;

    if (length > 15)
    {
        // Whole 32-byte groups only: for length 100 this covers 96 bytes and leaves 4 for the
        // switch. From 16 to 31 bytes the loop runs zero times.
        const uint8_t* end = p + (length / 32) * 32;
        for (; p < end; p += 32)
        {
            c += Load64(p);
            d += Load64(p + 8);
            ShortMix(a, b, c, d);
            // The second half of the group goes in after the mix and is stirred by the next
            // ShortMix or by ShortEnd.
            a += Load64(p + 16);
            b += Load64(p + 24);
        }
        if (remainder >= 16)
        {
            c += Load64(p);
            d += Load64(p + 8);
            ShortMix(a, b, c, d);
            p += 16;
            remainder -= 16;
        }
    }

    // The length takes the top byte of d. It fits, being below 192, and the tail bytes are added
    // only below bit 56.
    d += uint64_t(length) << 56;
    // Entered by tail length, falling through to the word loads: 13 adds p[12] at bit 32 of d,
    // bytes 8 to 11 below it, and bytes 0 to 7 to c.
    switch (remainder)
    {
    case 15:
        d += uint64_t(p[14]) << 48;
        [[fallthrough]];
    case 14:
        d += uint64_t(p[13]) << 40;
        [[fallthrough]];
    case 13:
        d += uint64_t(p[12]) << 32;
        [[fallthrough]];
    case 12:
        d += Load32(p + 8);
        c += Load64(p);
        break;
    case 11:
        d += uint64_t(p[10]) << 16;
        [[fallthrough]];
    case 10:
        d += uint64_t(p[9]) << 8;
        [[fallthrough]];
    case 9:
        d += uint64_t(p[8]);
        [[fallthrough]];
    case 8:
        c += Load64(p);
        break;
    case 7:
        c += uint64_t(p[6]) << 48;
        [[fallthrough]];
    case 6:
        c += uint64_t(p[5]) << 40;
        [[fallthrough]];
    case 5:
        c += uint64_t(p[4]) << 32;
        [[fallthrough]];
    case 4:
        c += Load32(p);
        break;
    case 3:
        c += uint64_t(p[2]) << 16;
        [[fallthrough]];
    case 2:
        c += uint64_t(p[1]) << 8;
        [[fallthrough]];
    case 1:
        c += uint64_t(p[0]);
        break;
    case 0:
        c += kConstant;
        d += kConstant;
    }
    ShortEnd(a, b, c, d);
    *hash1 = a;
    *hash2 = b;
}

// The long form's rounds are unrolled whole, so their indices are constants
// and the twelve words stay in registers.
inline void Mix(const uint8_t* data, uint64_t (&s)[kVariables])
{
    static constexpr int kRotations[kVariables] = {11, 32, 43, 31, 17, 28, 39, 57, 55, 54, 22, 46};
#pragma GCC unroll 12
    for (size_t i = 0; i < kVariables; ++i)
    {
        s[i] += Load64(data + 8 * i);
        s[(i + 2) % kVariables] ^= s[(i + 10) % kVariables];
        s[(i + 11) % kVariables] ^= s[i];
        s[i] = Rot64(s[i], kRotations[i]);
        s[(i + 11) % kVariables] += s[(i + 1) % kVariables];
    }
}

inline void EndPartial(uint64_t (&h)[kVariables])
{
    static constexpr int kRotations[kVariables] = {44, 15, 34, 21, 38, 33, 10, 13, 38, 53, 42, 54};
#pragma GCC unroll 12
    for (size_t i = 0; i < kVariables; ++i)
    {
        h[(i + 11) % kVariables] += h[(i + 1) % kVariables];
        h[(i + 2) % kVariables] ^= h[(i + 11) % kVariables];
        h[(i + 1) % kVariables] = Rot64(h[(i + 1) % kVariables], kRotations[i]);
    }
}

inline void End(const uint8_t* data, uint64_t (&h)[kVariables])
{
#pragma GCC unroll 12
    for (size_t i = 0; i < kVariables; ++i)
        h[i] += Load64(data + 8 * i);
    EndPartial(h);
    EndPartial(h);
    EndPartial(h);
}
} // namespace

void SpookyHash::Hash128(const void* data, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (length < kShortLimit)
    {
        Short(p, length, hash1, hash2);
        return;
    }

    uint64_t h[kVariables];
    for (size_t i = 0; i < kVariables; i += 3)
    {
        // The seeds and the constant repeat four times across the twelve words.
        h[i] = *hash1;
        h[i + 1] = *hash2;
        h[i + 2] = kConstant;
    }

    const uint8_t* end = p + (length / kBlockSize) * kBlockSize;
    for (; p < end; p += kBlockSize)
        Mix(p, h);

    // The last partial block, zero-padded, with its byte count in the final byte.
    size_t remainder = length - (length / kBlockSize) * kBlockSize;
    // The remainder is at most 95, so the count never overwrites a data byte. For length 200, two
    // blocks are mixed and this one holds 8 data bytes, 87 zeros and the value 8.
    uint8_t last[kBlockSize] = {};
    memcpy(last, end, remainder);
    last[kBlockSize - 1] = static_cast<uint8_t>(remainder);

    End(last, h);
    *hash1 = h[0];
    *hash2 = h[1];
}
