#pragma once

#include <array>
#include <cstdint>

// Builds compressed texture blocks field by field, for the decoder tests,
// the benchmarks and the fuzz seeds: ETC1 and ETC2 colour blocks (the
// Khronos layout: 64-bit big-endian words, texel indices column by column)
// with EAC alpha, PVRTC words and ASTC constant-colour blocks.

using Block8 = std::array<uint8_t, 8>;
using Block16 = std::array<uint8_t, 16>;

// Texel index words: `values[x * 4 + y]` (0..3) packed as most significant
// bits at 16 + i, least significant at i.
uint32_t PackEtcIndices(const std::array<uint8_t, 16>& values);

// Individual mode: two 4-bit colours, table codewords 0..7, flip (sub-blocks
// on top of each other). Bit 33 is clear.
Block8 BuildEtcIndividualBlock(std::array<uint8_t, 3> first, std::array<uint8_t, 3> second, uint32_t table1,
                               uint32_t table2, bool flip, uint32_t indices);
// Differential mode: a 5-bit colour and a delta of -4..3 per channel that must
// stay within 0..31 (else the block is one of ETC2's other modes). Bit 33 is
// set unless `bit33` says otherwise (punch-through: the opaque flag).
Block8 BuildEtcDifferentialBlock(std::array<uint8_t, 3> base, std::array<int8_t, 3> delta, uint32_t table1,
                                 uint32_t table2, bool flip, uint32_t indices, bool bit33 = true);
// ETC2 T mode: two 4-bit colours and a distance index 0..7.
Block8 BuildEtc2TBlock(std::array<uint8_t, 3> first, std::array<uint8_t, 3> second, uint32_t distance,
                       uint32_t indices, bool bit33 = true);
// ETC2 H mode: two 4-bit colours and the two stored bits of the distance
// index (0..3); the colours' order gives the lowest bit.
Block8 BuildEtc2HBlock(std::array<uint8_t, 3> first, std::array<uint8_t, 3> second, uint32_t distanceHigh,
                       uint32_t indices, bool bit33 = true);
// ETC2 planar mode: origin, horizontal and vertical colours of 6, 7 and 6 bits.
Block8 BuildEtc2PlanarBlock(std::array<uint8_t, 3> origin, std::array<uint8_t, 3> horizontal,
                            std::array<uint8_t, 3> vertical, bool bit33 = true);
// EAC: base value, multiplier 0..15, modifier table 0..15, 3-bit indices per texel (x * 4 + y).
Block8 BuildEacBlock(uint8_t base, uint32_t multiplier, uint32_t table,
                     const std::array<uint8_t, 16>& indices);

// PVRTC word: modulation bits, colour A (15 bits: bit 14 opaque), colour B
// (16 bits: bit 15 opaque) and the mode flag, little-endian.
Block8 BuildPvrtcWord(uint32_t modulation, uint32_t colourA, uint32_t colourB, bool modeFlag);

// ASTC 2D LDR void-extent block: one UNORM16 colour for every texel.
Block16 BuildAstcConstantBlock(uint16_t red, uint16_t green, uint16_t blue, uint16_t alpha);
