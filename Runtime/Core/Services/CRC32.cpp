#include "Runtime/Core/Services/CRC32.h"

#include <array>
#include <cstring>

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
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? (c >> 1) ^ kPolynomial : c >> 1;
        tables[0][i] = c;
    }
    for (size_t k = 1; k < kSlices; ++k)
        for (uint32_t i = 0; i < 256; ++i)
            tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFF];
    return tables;
}

constexpr CRCTables kTables = MakeTables();

inline uint32_t LoadLittleEndian32(const uint8_t* p)
{
    uint32_t value;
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

uint32_t CRC32Update(uint32_t crc, const void* bytes, size_t length)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    while (length >= kSlices)
    {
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
