/*
 * Computes CRC-32 along two paths that share one running 32-bit state, so either can continue
 * where the other stopped. On x86-64, CRC32Update sends the whole 16-byte blocks of inputs of at
 * least 64 bytes through carry-less multiplication and leaves the tail to the tables; shorter
 * inputs, and other processors, use the tables alone. The table path takes 16 bytes per step and
 * ends with single bytes. The final inversion is applied only by CRC32Finish, so the state between
 * pieces must be passed on unchanged.
 */
#include "Runtime/Core/Services/CRC32.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace
{
constexpr uint32_t kPolynomial = 0xEDB88320u;
constexpr size_t kSlices = 16;

using CRCTables = std::array<std::array<uint32_t, 256>, kSlices>;

// Table 0 is the byte-at-a-time table; table k advances a byte that sits k
// positions before the end of a 16-byte block, so one block folds in with
// sixteen independent look-ups instead of a serial chain.
constexpr CRCTables MakeTables()
{
    CRCTables tables{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        // Eight shift steps divide one byte by the polynomial, low bit first. For i = 128, seven
        // shifts leave 1 and the eighth gives 0xEDB88320.
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? (c >> 1) ^ kPolynomial : c >> 1;
        tables[0][i] = c;
    }
    // Each entry is the previous table's entry advanced by one more zero byte, so table 0 must be
    // complete and k must rise.
    for (size_t k = 1; k < kSlices; ++k)
        for (uint32_t i = 0; i < 256; ++i)
            tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFF];
    return tables;
}

// Evaluated at compile time, so the tables are ready even for code that runs during static
// initialisation.
constexpr CRCTables kTables = MakeTables();

inline uint32_t LoadLittleEndian32(const uint8_t* p)
{
    uint32_t value;
    // Copying instead of casting the pointer allows input at an unaligned address.
    std::memcpy(&value, p, sizeof(value));
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    value = __builtin_bswap32(value);
#endif
    return value;
}

inline uint32_t UpdateBytes(uint32_t crc, const uint8_t* p, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        crc = kTables[0][(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}
} // namespace

uint32_t CRC32UpdateTable(uint32_t crc, const void* bytes, size_t length)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    while (length >= kSlices)
    {
        // The running state enters only through the first four bytes. Byte 0 has fifteen bytes
        // after it and so uses table 15, while the last byte uses table 0.
        const uint32_t w0 = LoadLittleEndian32(p) ^ crc;
        const uint32_t w1 = LoadLittleEndian32(p + 4);
        const uint32_t w2 = LoadLittleEndian32(p + 8);
        const uint32_t w3 = LoadLittleEndian32(p + 12);
        crc = kTables[15][w0 & 0xFF] ^ kTables[14][(w0 >> 8) & 0xFF] ^ kTables[13][(w0 >> 16) & 0xFF] ^
              kTables[12][w0 >> 24] ^ kTables[11][w1 & 0xFF] ^ kTables[10][(w1 >> 8) & 0xFF] ^
              kTables[9][(w1 >> 16) & 0xFF] ^ kTables[8][w1 >> 24] ^ kTables[7][w2 & 0xFF] ^
              kTables[6][(w2 >> 8) & 0xFF] ^ kTables[5][(w2 >> 16) & 0xFF] ^ kTables[4][w2 >> 24] ^
              kTables[3][w3 & 0xFF] ^ kTables[2][(w3 >> 8) & 0xFF] ^ kTables[1][(w3 >> 16) & 0xFF] ^
              kTables[0][w3 >> 24];
        p += kSlices;
        length -= kSlices;
    }
    return UpdateBytes(crc, p, length);
}

uint32_t CRC32(const void* bytes, size_t length)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), bytes, length));
}

#if defined(__x86_64__)
namespace
{
// Folding with carry-less multiplication: four 128-bit lanes absorb 64 bytes
// per step, are folded into one lane, then to 64 bits, and reduced to the
// 32-bit remainder (Barrett). The constants are the fold distances (powers of
// x modulo the reflected polynomial) for 64-byte and 16-byte steps and the
// 64-bit step, then the polynomial and its Barrett quotient.
alignas(16) const uint64_t kFoldBy4[2] = {0x0154442bd4ull, 0x01c6e41596ull};
alignas(16) const uint64_t kFoldBy1[2] = {0x01751997d0ull, 0x00ccaa009eull};
alignas(16) const uint64_t kFold64[2] = {0x0163cd6124ull, 0};
alignas(16) const uint64_t kBarrett[2] = {0x01db710641ull, 0x01f7011641ull};

// Moves a lane forward by the distance built into the constants: the low half is multiplied by the
// first constant, the high half by the second, and the products are XORed with the data already at
// that place.
__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i lane, __m128i constants, __m128i data)
{
    __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
    __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, low), data);
}

// length is at least 64 and a multiple of 16.
__attribute__((target("pclmul,sse4.1"))) uint32_t UpdateCarrylessMultiply(uint32_t crc, const uint8_t* p,
                                                                          size_t length)
{
    const __m128i* in = reinterpret_cast<const __m128i*>(p);
    // As in the table path, the state is XORed into the first four bytes of input.
    __m128i x1 = _mm_xor_si128(_mm_loadu_si128(in + 0), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x2 = _mm_loadu_si128(in + 1);
    __m128i x3 = _mm_loadu_si128(in + 2);
    __m128i x4 = _mm_loadu_si128(in + 3);
    in += 4;
    // From here length counts the bytes not yet loaded. With 160 bytes, 96 remain: one four-lane
    // step leaves 32, which two single-lane steps absorb.
    length -= 64;

    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(kFoldBy4));
    for (; length >= 64; length -= 64, in += 4)
    {
        x1 = Fold(x1, k, _mm_loadu_si128(in + 0));
        x2 = Fold(x2, k, _mm_loadu_si128(in + 1));
        x3 = Fold(x3, k, _mm_loadu_si128(in + 2));
        x4 = Fold(x4, k, _mm_loadu_si128(in + 3));
    }

    k = _mm_load_si128(reinterpret_cast<const __m128i*>(kFoldBy1));
    // The lanes lie 16 bytes apart, so x1 must be folded onto x2, x3 and x4 in that order to keep
    // each one's distance from the end.
    x1 = Fold(x1, k, x2);
    x1 = Fold(x1, k, x3);
    x1 = Fold(x1, k, x4);
    for (; length >= 16; length -= 16, ++in)
        x1 = Fold(x1, k, _mm_loadu_si128(in));

    // 128 bits to 64.
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    // The multiplication uses the second constant of kFoldBy1, so k must not be reloaded before
    // this line.
    __m128i x = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k, 0x10));
    k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kFold64));
    x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), k, 0x00), _mm_srli_si128(x, 4));

    // Barrett reduction to 32 bits.
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(kBarrett));
    // The first product estimates the quotient and the second multiplies it by the polynomial.
    // XORing that with x cancels the low 32 bits and leaves the remainder in the next 32, which is
    // why element 1 is extracted.
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, low32), k, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), k, 0x00);
    return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(x, t), 1));
}

bool HasCarrylessMultiply()
{
    // The processor is queried once; later calls read the stored answer.
    static const bool supported = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return supported;
}
} // namespace

uint32_t CRC32Update(uint32_t crc, const void* bytes, size_t length)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    // The lower bound is required, because the folding code loads 64 bytes and subtracts 64 from
    // an unsigned length before it tests anything.
    if (length >= 64 && HasCarrylessMultiply())
    {
        // Rounds down to a multiple of 16: for 100 bytes, 96 are folded and 4 go to the tables.
        size_t blocks = length & ~size_t(15);
        crc = UpdateCarrylessMultiply(crc, p, blocks);
        p += blocks;
        length -= blocks;
    }
    return CRC32UpdateTable(crc, p, length);
}
#else
uint32_t CRC32Update(uint32_t crc, const void* bytes, size_t length)
{
    return CRC32UpdateTable(crc, bytes, length);
}
#endif
