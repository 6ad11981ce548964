/*
 * Turns blocks of ETC1 and ETC2 data into RGBA32 rows. DecompressETCImage walks the blocks, reads
 * each 8-byte half as a big-endian word, lets DecodeColourBlock fill a 4 x 4 scratch block and
 * copies the part that fits to the destination. DecodeColourBlock picks one of five layouts from a
 * flag bit and from whether a base colour plus its delta leaves the 5-bit range. Scratch texels
 * lie column by column but destination texels row by row, so the final copy transposes them.
 */
#include "Runtime/Graphics/DeviceSupport/ETCDecompression.h"

#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"

#include <algorithm>
#include <array>

namespace
{
using Texel = std::array<uint8_t, 4>;
using BlockTexels = std::array<Texel, 16>; // indexed x * 4 + y, as the pixel indices are

// The row is a sub-block's 3-bit table number, the column the low bit of the texel index. Only
// magnitudes are stored; the high index bit supplies the sign.
constexpr int32_t kModifiers[8][2] = {{2, 8},   {5, 17},  {9, 29},   {13, 42},
                                      {18, 60}, {24, 80}, {33, 106}, {47, 183}};
constexpr int32_t kDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};
// The row comes from the alpha word's 4-bit table number, the column from a texel's 3-bit index.
// Signs are part of the table here, with columns 0 to 3 negative.
constexpr int32_t kAlphaModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8}};

uint64_t ReadBigEndian(const uint8_t* bytes)
{
    // Shifting bytes in one at a time puts byte 0 in bits 56 to 63 on a host of either byte order
    // and needs no alignment of the source.
    uint64_t word = 0;
    for (int32_t i = 0; i < 8; ++i)
        word = word << 8 | bytes[i];
    return word;
}

// count must stay below 32, or the shift that builds the mask is undefined; the largest field read
// here has 8 bits.
uint32_t Bits(uint64_t word, int32_t low, int32_t count)
{
    return uint32_t(word >> low) & ((1u << count) - 1);
}

uint8_t Clamp255(int32_t value)
{
    return uint8_t(std::clamp(value, 0, 255));
}

// Multiplying by 17 repeats the four bits: 0xA becomes 0xAA, and 15 reaches the full 255.
int32_t Extend4(uint32_t v)
{
    return int32_t(v * 17);
}
// The top bits are repeated at the bottom so that the range ends at 255: 31 gives 248 | 7 = 255,
// 16 gives 128 | 4 = 132. Extend6 and Extend7 do the same for their widths.
int32_t Extend5(uint32_t v)
{
    return int32_t((v << 3) | (v >> 2));
}
int32_t Extend6(uint32_t v)
{
    return int32_t((v << 2) | (v >> 4));
}
int32_t Extend7(uint32_t v)
{
    return int32_t((v << 1) | (v >> 6));
}

// The 2-bit index of texel i: most significant bit at 16 + i, least at i.
uint32_t TexelIndex(uint64_t word, int32_t i)
{
    return (Bits(word, 16 + i, 1) << 1) | Bits(word, i, 1);
}

Texel Opaque(int32_t r, int32_t g, int32_t b)
{
    return {Clamp255(r), Clamp255(g), Clamp255(b), 255};
}

// Individual and differential modes: two sub-blocks, each a base colour moved by a modifier.
void DecodeSubBlocks(uint64_t word, const int32_t base[2][3], bool punchThrough, bool opaque,
                     BlockTexels& out)
{
    // Set, the sub-blocks are the upper and lower halves (split on y); clear, the left and right
    // halves (split on x).
    const bool flip = Bits(word, 32, 1) != 0;
    const uint32_t tables[2] = {Bits(word, 37, 3), Bits(word, 34, 3)};
    for (int32_t x = 0; x < 4; ++x)
        for (int32_t y = 0; y < 4; ++y)
        {
            const int32_t i = x * 4 + y;
            const int32_t sub = (flip ? y : x) >= 2 ? 1 : 0;
            const uint32_t index = TexelIndex(word, i);
            const int32_t* entry = kModifiers[tables[sub]];
            if (punchThrough && !opaque && index == 2)
            {
                out[size_t(i)] = {0, 0, 0, 0};
                continue;
            }
            int32_t modifier = (index & 1) != 0 ? entry[1] : entry[0];
            // Without the opaque flag index 0 means the unmodified base colour, so just the large
            // steps of indices 1 and 3 remain.
            if (punchThrough && !opaque && (index & 1) == 0)
                modifier = 0;
            if ((index & 2) != 0)
                modifier = -modifier;
            out[size_t(i)] =
                Opaque(base[sub][0] + modifier, base[sub][1] + modifier, base[sub][2] + modifier);
        }
}

// T and H modes: four paint colours picked by the texel index; with
// punch-through alpha and the opaque bit clear, index 2 is transparent.
void DecodePaint(uint64_t word, const Texel paint[4], bool transparentTwo, BlockTexels& out)
{
    for (int32_t i = 0; i < 16; ++i)
    {
        const uint32_t index = TexelIndex(word, i);
        out[size_t(i)] = transparentTwo && index == 2 ? Texel{0, 0, 0, 0} : paint[index];
    }
}

void DecodeTMode(uint64_t word, bool transparentTwo, BlockTexels& out)
{
    const int32_t r1 = Extend4(Bits(word, 59, 2) << 2 | Bits(word, 56, 2));
    const int32_t g1 = Extend4(Bits(word, 52, 4)), b1 = Extend4(Bits(word, 48, 4));
    const int32_t r2 = Extend4(Bits(word, 44, 4)), g2 = Extend4(Bits(word, 40, 4)),
                  b2 = Extend4(Bits(word, 36, 4));
    // The index skips bit 33, which holds the flag: bits 35 and 34 = 10 with bit 32 = 1 give entry
    // 5, a distance of 32.
    const int32_t d = kDistances[Bits(word, 34, 2) << 1 | Bits(word, 32, 1)];
    const Texel paint[4] = {Opaque(r1, g1, b1), Opaque(r2 + d, g2 + d, b2 + d), Opaque(r2, g2, b2),
                            Opaque(r2 - d, g2 - d, b2 - d)};
    DecodePaint(word, paint, transparentTwo, out);
}

void DecodeHMode(uint64_t word, bool transparentTwo, BlockTexels& out)
{
    const uint32_t r1 = Bits(word, 59, 4), g1 = Bits(word, 56, 3) << 1 | Bits(word, 52, 1);
    const uint32_t b1 = Bits(word, 51, 1) << 3 | Bits(word, 47, 3);
    const uint32_t r2 = Bits(word, 43, 4), g2 = Bits(word, 39, 4), b2 = Bits(word, 35, 4);
    // The lowest bit of the distance index is not stored but implied by the order of the two
    // colours, compared as 12-bit RGB numbers before widening. 0x124 against 0x123 gives 1,
    // swapped they give 0.
    const uint32_t order = (r1 << 8 | g1 << 4 | b1) >= (r2 << 8 | g2 << 4 | b2) ? 1u : 0u;
    const int32_t d = kDistances[Bits(word, 34, 1) << 2 | Bits(word, 32, 1) << 1 | order];
    const int32_t c1[3] = {Extend4(r1), Extend4(g1), Extend4(b1)},
                  c2[3] = {Extend4(r2), Extend4(g2), Extend4(b2)};
    const Texel paint[4] = {Opaque(c1[0] + d, c1[1] + d, c1[2] + d), Opaque(c1[0] - d, c1[1] - d, c1[2] - d),
                            Opaque(c2[0] + d, c2[1] + d, c2[2] + d), Opaque(c2[0] - d, c2[1] - d, c2[2] - d)};
    DecodePaint(word, paint, transparentTwo, out);
}

// Three colours span a gradient: the origin at texel (0, 0) and the values it would reach at x = 4
// and at y = 4. There are no texel indices and the result is opaque even with punch-through alpha.
void DecodePlanar(uint64_t word, BlockTexels& out)
{
    const int32_t ro = Extend6(Bits(word, 57, 6));
    const int32_t go = Extend7(Bits(word, 56, 1) << 6 | Bits(word, 49, 6));
    const int32_t bo = Extend6(Bits(word, 48, 1) << 5 | Bits(word, 43, 2) << 3 | Bits(word, 39, 3));
    const int32_t rh = Extend6(Bits(word, 34, 5) << 1 | Bits(word, 32, 1));
    const int32_t gh = Extend7(Bits(word, 25, 7)), bh = Extend6(Bits(word, 19, 6));
    const int32_t rv = Extend6(Bits(word, 13, 6)), gv = Extend7(Bits(word, 6, 7)),
                  bv = Extend6(Bits(word, 0, 6));
    // Adding 2 before the shift rounds to nearest: with ro = 100 and rh = 110, x = 1, y = 0 gives
    // 412 >> 2 = 103. Sums can run outside 0 to 255, so Opaque clamps them.
    for (int32_t x = 0; x < 4; ++x)
        for (int32_t y = 0; y < 4; ++y)
            out[size_t(x * 4 + y)] = Opaque((x * (rh - ro) + y * (rv - ro) + 4 * ro + 2) >> 2,
                                            (x * (gh - go) + y * (gv - go) + 4 * go + 2) >> 2,
                                            (x * (bh - bo) + y * (bv - bo) + 4 * bo + 2) >> 2);
}

// One ETC1 or ETC2 colour block (ETC1 blocks are the ETC2 blocks without overflow). Bit 33 is the
// differential flag, or with punch-through alpha the opaque flag (such blocks are always differential).
void DecodeColourBlock(uint64_t word, bool punchThrough, BlockTexels& out)
{
    const bool differential = punchThrough || Bits(word, 33, 1) != 0;
    const bool opaque = !punchThrough || Bits(word, 33, 1) != 0;
    int32_t base[2][3];
    if (!differential)
    {
        for (int32_t c = 0; c < 3; ++c)
        {
            base[0][c] = Extend4(Bits(word, 60 - 8 * c, 4));
            base[1][c] = Extend4(Bits(word, 56 - 8 * c, 4));
        }
        DecodeSubBlocks(word, base, false, true, out);
        return;
    }
    int32_t second[3];
    for (int32_t c = 0; c < 3; ++c)
    {
        const int32_t first = int32_t(Bits(word, 59 - 8 * c, 5));
        const int32_t delta = int32_t(Bits(word, 56 - 8 * c, 3) ^ 4u) - 4; // 3-bit two's complement
        second[c] = first + delta;
        base[0][c] = Extend5(uint32_t(first));
        // The mask keeps a negative or too large sum from reaching Extend5. It changes nothing for
        // DecodeSubBlocks, which gets these colours only when all three sums are in range.
        base[1][c] = Extend5(uint32_t(second[c] & 31));
    }
    // The test order matters: the first channel out of range decides, and later channels' bits
    // then belong to that layout. Red 30 with delta 3 gives 33 and selects T mode whatever green
    // and blue hold.
    if (second[0] < 0 || second[0] > 31)
        DecodeTMode(word, punchThrough && !opaque, out);
    else if (second[1] < 0 || second[1] > 31)
        DecodeHMode(word, punchThrough && !opaque, out);
    else if (second[2] < 0 || second[2] > 31)
        DecodePlanar(word, out);
    else
        DecodeSubBlocks(word, base, punchThrough, opaque, out);
}

// Overwrites only the alpha of texels already decoded. Texel 0 has the highest index bits, 45 to
// 47, and texel 15 the lowest; a multiplier of 0 gives all of them the base value.
void DecodeAlphaBlock(uint64_t word, BlockTexels& out)
{
    const int32_t base = int32_t(Bits(word, 56, 8)), multiplier = int32_t(Bits(word, 52, 4));
    const int32_t* table = kAlphaModifiers[Bits(word, 48, 4)];
    for (int32_t i = 0; i < 16; ++i)
        out[size_t(i)][3] = Clamp255(base + table[Bits(word, 45 - 3 * i, 3)] * multiplier);
}
} // namespace

bool DecompressETCImage(int32_t format, int32_t width, int32_t height, const uint8_t* source,
                        int32_t dstWidth, int32_t dstHeight, uint8_t* destination)
{
    const bool punchThrough = format == kTexFormatETC2_RGBA1, withAlpha = format == kTexFormatETC2_RGBA8;
    if (!(format == kTexFormatETC_RGB4 || format == kTexFormatETC2_RGB || punchThrough || withAlpha))
        return false;
    const int32_t blocksWide = (width + 3) / 4, blocksHigh = (height + 3) / 4;
    const bool wholeBlocks = width % 4 == 0 && height % 4 == 0;
    const int32_t blockBytes = withAlpha ? 16 : 8;
    BlockTexels texels;
    for (int32_t by = 0; by < blocksHigh; ++by)
        for (int32_t bx = 0; bx < blocksWide; ++bx, source += blockBytes)
        {
            // Colour must come first, since it writes all four channels and would undo the alpha.
            // With an alpha block the colour word is the second half of the 16 bytes.
            DecodeColourBlock(ReadBigEndian(source + (withAlpha ? 8 : 0)), punchThrough, texels);
            if (withAlpha)
                DecodeAlphaBlock(ReadBigEndian(source), texels);
            // A block past the destination's edge gives a count of zero or less, so nothing is
            // copied while source still advances. For a 6-wide destination block 1 copies min(4, 6
            // - 4) = 2 columns.
            const int32_t columns = wholeBlocks ? 4 : std::min(4, dstWidth - 4 * bx);
            const int32_t rows = wholeBlocks ? 4 : std::min(4, dstHeight - 4 * by);
            for (int32_t y = 0; y < rows; ++y)
            {
                uint8_t* row = destination + (size_t(by) * 4 + size_t(y)) * size_t(dstWidth) * 4;
                for (int32_t x = 0; x < columns; ++x)
                {
                    const Texel& texel = texels[size_t(x * 4 + y)];
                    std::copy(texel.begin(), texel.end(), row + (size_t(bx) * 4 + size_t(x)) * 4);
                }
            }
        }
    return true;
}
