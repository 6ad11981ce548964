#include "Tools/SerializedFileWriter/CompressedBlockBuilder.h"

#include <cstddef>

namespace
{
Block8 BigEndian(uint64_t word)
{
    Block8 block;
    for (int32_t i = 0; i < 8; ++i)
        block[size_t(i)] = uint8_t(word >> (56 - 8 * i));
    return block;
}

uint64_t Field(uint64_t value, int32_t low)
{
    return value << low;
}

int32_t Signed3(uint32_t v)
{
    return int32_t(v ^ 4u) - 4;
}
} // namespace

uint32_t PackEtcIndices(const std::array<uint8_t, 16>& values)
{
    uint32_t word = 0;
    for (int32_t i = 0; i < 16; ++i)
        word |= uint32_t(values[size_t(i)] >> 1 & 1u) << (16 + i) | uint32_t(values[size_t(i)] & 1u) << i;
    return word;
}

Block8 BuildEtcIndividualBlock(std::array<uint8_t, 3> first, std::array<uint8_t, 3> second, uint32_t table1,
                               uint32_t table2, bool flip, uint32_t indices)
{
    uint64_t word = Field(table1, 37) | Field(table2, 34) | Field(flip ? 1 : 0, 32) | indices;
    for (int32_t c = 0; c < 3; ++c)
        word |= Field(first[size_t(c)] & 15u, 60 - 8 * c) | Field(second[size_t(c)] & 15u, 56 - 8 * c);
    return BigEndian(word);
}

Block8 BuildEtcDifferentialBlock(std::array<uint8_t, 3> base, std::array<int8_t, 3> delta, uint32_t table1,
                                 uint32_t table2, bool flip, uint32_t indices, bool bit33)
{
    uint64_t word =
        Field(table1, 37) | Field(table2, 34) | Field(bit33 ? 1 : 0, 33) | Field(flip ? 1 : 0, 32) | indices;
    for (int32_t c = 0; c < 3; ++c)
        word |= Field(base[size_t(c)] & 31u, 59 - 8 * c) | Field(uint32_t(delta[size_t(c)]) & 7u, 56 - 8 * c);
    return BigEndian(word);
}

namespace
{
// ETC2 tells its modes apart by which differential channel (a 5-bit value at
// `valueLow`, a signed 3-bit delta below it) leaves 0..31; the bits those
// modes do not use are set here to steer it.
//
// Sets the free bits of a channel's value (its top `freeTop` bits) and the
// delta's sign bit so that value + delta overflows: all free bits set with
// a positive delta, or all clear with a negative one.
uint64_t Overflow(uint64_t word, int32_t valueLow, int32_t freeTop, int32_t signBit)
{
    const uint32_t kept = uint32_t(word >> valueLow) & ((1u << (5 - freeTop)) - 1);
    const uint32_t deltaLow = uint32_t(word >> (signBit - 2)) & 3u;
    const uint64_t freeMask = uint64_t((1u << freeTop) - 1) << (valueLow + 5 - freeTop);
    word &= ~freeMask & ~Field(1, signBit);
    const uint32_t top = 32u - (1u << (5 - freeTop)); // the value with every free bit set
    if (top + kept + deltaLow > 31)
        return word | freeMask;
    return word | Field(1, signBit); // free bits clear, negative delta: kept + deltaLow - 4 < 0
}

// Makes value + delta stay within 0..31 by choosing the value's one free top bit.
uint64_t Keep(uint64_t word, int32_t valueLow, int32_t deltaLow)
{
    const int32_t low4 = int32_t(word >> valueLow) & 15;
    const int32_t delta = Signed3(uint32_t(word >> deltaLow) & 7u);
    word &= ~Field(1, valueLow + 4);
    return low4 + delta < 0 ? word | Field(1, valueLow + 4) : word;
}
} // namespace

Block8 BuildEtc2TBlock(std::array<uint8_t, 3> first, std::array<uint8_t, 3> second, uint32_t distance,
                       uint32_t indices, bool bit33)
{
    uint64_t word = Field(first[0] >> 2 & 3u, 59) | Field(first[0] & 3u, 56) | Field(first[1] & 15u, 52) |
                    Field(first[2] & 15u, 48) | Field(second[0] & 15u, 44) | Field(second[1] & 15u, 40) |
                    Field(second[2] & 15u, 36) | Field(distance >> 1 & 3u, 34) | Field(bit33 ? 1 : 0, 33) |
                    Field(distance & 1u, 32) | indices;
    // Red overflows: bits 63..61 free, bit 58 the delta's sign.
    return BigEndian(Overflow(word, 59, 3, 58));
}

Block8 BuildEtc2HBlock(std::array<uint8_t, 3> first, std::array<uint8_t, 3> second, uint32_t distanceHigh,
                       uint32_t indices, bool bit33)
{
    uint64_t word = Field(first[0] & 15u, 59) | Field(first[1] >> 1 & 7u, 56) | Field(first[1] & 1u, 52) |
                    Field(first[2] >> 3 & 1u, 51) | Field(first[2] & 7u, 47) | Field(second[0] & 15u, 43) |
                    Field(second[1] & 15u, 39) | Field(second[2] & 15u, 35) |
                    Field(distanceHigh >> 1 & 1u, 34) | Field(bit33 ? 1 : 0, 33) |
                    Field(distanceHigh & 1u, 32) | indices;
    // Red stays in range (bit 63 free), green overflows (bits 55..53 free, bit 50 the sign).
    return BigEndian(Overflow(Keep(word, 59, 56), 51, 3, 50));
}

Block8 BuildEtc2PlanarBlock(std::array<uint8_t, 3> origin, std::array<uint8_t, 3> horizontal,
                            std::array<uint8_t, 3> vertical, bool bit33)
{
    uint64_t word = Field(origin[0] & 63u, 57) | Field(origin[1] >> 6 & 1u, 56) | Field(origin[1] & 63u, 49) |
                    Field(origin[2] >> 5 & 1u, 48) | Field(origin[2] >> 3 & 3u, 43) |
                    Field(origin[2] & 7u, 39) | Field(horizontal[0] >> 1 & 31u, 34) |
                    Field(bit33 ? 1 : 0, 33) | Field(horizontal[0] & 1u, 32) |
                    Field(horizontal[1] & 127u, 25) | Field(horizontal[2] & 63u, 19) |
                    Field(vertical[0] & 63u, 13) | Field(vertical[1] & 127u, 6) | Field(vertical[2] & 63u, 0);
    // Red and green stay in range (bits 63 and 55 free), blue overflows (bits 47..45 free, bit 42 the sign).
    return BigEndian(Overflow(Keep(Keep(word, 59, 56), 51, 48), 43, 3, 42));
}

Block8 BuildEacBlock(uint8_t base, uint32_t multiplier, uint32_t table,
                     const std::array<uint8_t, 16>& indices)
{
    uint64_t word = Field(base, 56) | Field(multiplier & 15u, 52) | Field(table & 15u, 48);
    for (int32_t i = 0; i < 16; ++i)
        word |= Field(indices[size_t(i)] & 7u, 45 - 3 * i);
    return BigEndian(word);
}

Block8 BuildPvrtcWord(uint32_t modulation, uint32_t colourA, uint32_t colourB, bool modeFlag)
{
    const uint32_t colour = (colourB & 0xFFFFu) << 16 | (colourA & 0x7FFFu) << 1 | (modeFlag ? 1u : 0u);
    Block8 block;
    for (int32_t i = 0; i < 4; ++i)
    {
        block[size_t(i)] = uint8_t(modulation >> (8 * i));
        block[size_t(4 + i)] = uint8_t(colour >> (8 * i));
    }
    return block;
}

Block16 BuildAstcConstantBlock(uint16_t red, uint16_t green, uint16_t blue, uint16_t alpha)
{
    // 0x1FC: void extent, 2D, LDR; the two reserved bits and every extent coordinate set.
    Block16 block = {0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const uint16_t colour[4] = {red, green, blue, alpha};
    for (int32_t c = 0; c < 4; ++c)
    {
        block[size_t(8 + 2 * c)] = uint8_t(colour[c]);
        block[size_t(9 + 2 * c)] = uint8_t(colour[c] >> 8);
    }
    return block;
}
