#include "Runtime/Graphics/DeviceSupport/PVRTCDecompression.h"

#include "Runtime/Core/Strings/TempAllocPtr.h"

#include <algorithm>
#include <cstring>

namespace
{
// One colour in 5-bit channels with a 4-bit alpha.
struct Colour
{
    int32_t r, g, b, a;
};

struct Word
{
    uint32_t modulation;
    uint32_t colour;
};

// A block's word with its two colours decoded once.
struct Block
{
    uint32_t modulation;
    uint32_t colour;
    Colour a, b;
};

Colour ColourA(uint32_t data)
{
    if ((data & 0x8000u) != 0)
        return {int32_t((data & 0x7C00u) >> 10), int32_t((data & 0x3E0u) >> 5),
                int32_t((data & 0x1Eu) | ((data & 0x1Eu) >> 4)), 0xF};
    return {int32_t(((data & 0xF00u) >> 7) | ((data & 0xF00u) >> 11)),
            int32_t(((data & 0xF0u) >> 3) | ((data & 0xF0u) >> 7)),
            int32_t(((data & 0xEu) << 1) | ((data & 0xEu) >> 2)), int32_t((data & 0x7000u) >> 11)};
}

Colour ColourB(uint32_t data)
{
    if ((data & 0x80000000u) != 0)
        return {int32_t((data & 0x7C000000u) >> 26), int32_t((data & 0x3E00000u) >> 21),
                int32_t((data & 0x1F0000u) >> 16), 0xF};
    return {int32_t(((data & 0xF000000u) >> 23) | ((data & 0xF000000u) >> 27)),
            int32_t(((data & 0xF00000u) >> 19) | ((data & 0xF00000u) >> 23)),
            int32_t(((data & 0xF0000u) >> 15) | ((data & 0xF0000u) >> 19)),
            int32_t((data & 0x70000000u) >> 27)};
}

class PVRTCImage
{
public:
    // `blocks` holds xBlocks x yBlocks entries, row by row.
    PVRTCImage(bool twoBitsPerPixel, int32_t xBlocks, int32_t yBlocks, const Block* blocks)
        : m_TwoBpp(twoBitsPerPixel), m_BlockWidth(twoBitsPerPixel ? 8 : 4), m_XBlocks(xBlocks),
          m_YBlocks(yBlocks), m_Blocks(blocks)
    {
    }

    // The texel at (x, y) of the whole block grid, as 8-bit RGBA.
    void Decode(int32_t x, int32_t y, uint8_t* out) const
    {
        // The four blocks whose centres surround the texel, and its place between them.
        const int32_t cx = x - m_BlockWidth / 2, cy = y - kBlockHeight / 2;
        const int32_t bx = FloorDiv(cx, m_BlockWidth), by = FloorDiv(cy, kBlockHeight);
        const int32_t fx = cx - bx * m_BlockWidth, fy = cy - by * kBlockHeight;
        const Block& p = BlockAt(bx, by);
        const Block& q = BlockAt(bx + 1, by);
        const Block& r = BlockAt(bx, by + 1);
        const Block& s = BlockAt(bx + 1, by + 1);
        const Colour a = Upscale(p.a, q.a, r.a, s.a, fx, fy);
        const Colour b = Upscale(p.b, q.b, r.b, s.b, fx, fy);
        int32_t weight = Modulation(x, y);
        const bool punchThrough = weight > 10;
        if (punchThrough)
            weight -= 10;
        out[0] = uint8_t((a.r * (8 - weight) + b.r * weight) / 8);
        out[1] = uint8_t((a.g * (8 - weight) + b.g * weight) / 8);
        out[2] = uint8_t((a.b * (8 - weight) + b.b * weight) / 8);
        out[3] = punchThrough ? uint8_t(0) : uint8_t((a.a * (8 - weight) + b.a * weight) / 8);
    }

private:
    static constexpr int32_t kBlockHeight = 4;

    static int32_t FloorDiv(int32_t value, int32_t divisor)
    {
        return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
    }

    // The block grid wraps around at its edges.
    const Block& BlockAt(int32_t bx, int32_t by) const
    {
        const int32_t x = (bx % m_XBlocks + m_XBlocks) % m_XBlocks;
        const int32_t y = (by % m_YBlocks + m_YBlocks) % m_YBlocks;
        return m_Blocks[size_t(y) * size_t(m_XBlocks) + size_t(x)];
    }

    // Bilinear upscale of the four blocks' colours, expanded to 8 bits as the reference decoder does.
    Colour Upscale(Colour p, Colour q, Colour r, Colour s, int32_t fx, int32_t fy) const
    {
        const int32_t w = m_BlockWidth;
        auto mix = [&](int32_t cp, int32_t cq, int32_t cr, int32_t cs)
        { return (kBlockHeight - fy) * (cp * (w - fx) + cq * fx) + fy * (cr * (w - fx) + cs * fx); };
        const int32_t red = mix(p.r, q.r, r.r, s.r), green = mix(p.g, q.g, r.g, s.g);
        const int32_t blue = mix(p.b, q.b, r.b, s.b), alpha = mix(p.a, q.a, r.a, s.a);
        if (m_TwoBpp)
            return {(red >> 7) + (red >> 2), (green >> 7) + (green >> 2), (blue >> 7) + (blue >> 2),
                    (alpha >> 5) + (alpha >> 1)};
        return {(red >> 6) + (red >> 1), (green >> 6) + (green >> 1), (blue >> 6) + (blue >> 1),
                (alpha >> 4) + alpha};
    }

    // The modulation weight 0..8 of texel (x, y); 4 bpp punch-through texels add 10.
    int32_t Modulation(int32_t x, int32_t y) const
    {
        const int32_t bx = FloorDiv(x, m_BlockWidth), by = FloorDiv(y, kBlockHeight);
        const Block& word = BlockAt(bx, by);
        const int32_t lx = x - bx * m_BlockWidth, ly = y - by * kBlockHeight;
        const bool modeFlag = (word.colour & 1u) != 0;
        if (!m_TwoBpp)
        {
            const uint32_t bits = (word.modulation >> (2 * (ly * 4 + lx))) & 3u;
            static constexpr int32_t kStandard[4] = {0, 3, 5, 8}, kPunchThrough[4] = {0, 4, 14, 8};
            return modeFlag ? kPunchThrough[bits] : kStandard[bits];
        }
        if (!modeFlag)
            return ((word.modulation >> (ly * 8 + lx)) & 1u) != 0 ? 8 : 0;
        if (((lx ^ ly) & 1) == 0)
            return Stored(word.modulation, lx, ly);
        // Between stored texels: the mean of the neighbours the block's mode names.
        const uint32_t mode =
            (word.modulation & 1u) == 0 ? 1u : ((word.modulation & (1u << 20)) != 0 ? 3u : 2u);
        const int32_t left = StoredAt(x - 1, y), right = StoredAt(x + 1, y);
        const int32_t up = StoredAt(x, y - 1), down = StoredAt(x, y + 1);
        if (mode == 1)
            return (left + right + up + down + 2) / 4;
        if (mode == 2)
            return (left + right + 1) / 2;
        return (up + down + 1) / 2;
    }

    // The weight of a stored texel of the 2 bpp interpolated mode, or of any
    // texel of a direct-mode block, found in its own block.
    int32_t StoredAt(int32_t x, int32_t y) const
    {
        const int32_t bx = FloorDiv(x, m_BlockWidth), by = FloorDiv(y, kBlockHeight);
        const Block& word = BlockAt(bx, by);
        const int32_t lx = x - bx * m_BlockWidth, ly = y - by * kBlockHeight;
        if ((word.colour & 1u) == 0)
            return ((word.modulation >> (ly * 8 + lx)) & 1u) != 0 ? 8 : 0;
        return Stored(word.modulation, lx, ly);
    }

    // Stored texels take two bits each in row order; texel 0 repeats its
    // high bit and, in the vertical-only mode, so does the texel at bits 20-21.
    static int32_t Stored(uint32_t modulation, int32_t lx, int32_t ly)
    {
        if ((modulation & 1u) != 0)
            modulation = (modulation & ~(1u << 20)) | ((modulation >> 1) & (1u << 20));
        modulation = (modulation & ~1u) | ((modulation >> 1) & 1u);
        const int32_t index = (ly * 8 + lx) / 2;
        static constexpr int32_t kValues[4] = {0, 3, 5, 8};
        return kValues[(modulation >> (2 * index)) & 3u];
    }

    bool m_TwoBpp;
    int32_t m_BlockWidth;
    int32_t m_XBlocks;
    int32_t m_YBlocks;
    const Block* m_Blocks;
};
} // namespace

uint32_t PVRTCBlockAddress(uint32_t xBlocks, uint32_t yBlocks, uint32_t x, uint32_t y)
{
    const uint32_t minimum = std::min(xBlocks, yBlocks);
    uint32_t larger = yBlocks > xBlocks ? y : x;
    uint32_t address = 0;
    uint32_t shift = 0;
    for (uint32_t bit = 1; bit < minimum; bit <<= 1, ++shift)
    {
        if ((y & bit) != 0)
            address |= 1u << (2 * shift);
        if ((x & bit) != 0)
            address |= 2u << (2 * shift);
    }
    larger >>= shift;
    return address | (larger << (2 * shift));
}

bool DecompressPVRTCImage(bool twoBitsPerPixel, int32_t width, int32_t height, const uint8_t* source,
                          int32_t dstWidth, uint8_t* destination)
{
    if (width <= 0 || height <= 0 || dstWidth < width)
        return false;
    const int32_t xBlocks = std::max(2, width / (twoBitsPerPixel ? 8 : 4)), yBlocks = std::max(2, height / 4);
    // Morton addresses over counts that are not powers of two can leave holes
    // and reach past the level: refuse such a grid before reading. Addresses
    // grow with either index, so the last block has the highest.
    const uint64_t count = uint64_t(xBlocks) * uint64_t(yBlocks);
    if (PVRTCBlockAddress(uint32_t(xBlocks), uint32_t(yBlocks), uint32_t(xBlocks - 1),
                          uint32_t(yBlocks - 1)) >= count)
        return false;
    // The blocks unswizzled into row order, their colours decoded once.
    TempAllocPtr<Block> blocks{size_t(count)};
    if (blocks.get() == nullptr)
        return false;
    for (int32_t y = 0; y < yBlocks; ++y)
        for (int32_t x = 0; x < xBlocks; ++x)
        {
            Word word;
            std::memcpy(&word,
                        source + size_t(PVRTCBlockAddress(uint32_t(xBlocks), uint32_t(yBlocks), uint32_t(x),
                                                          uint32_t(y))) *
                                     8,
                        8);
            blocks[size_t(y) * size_t(xBlocks) + size_t(x)] = {word.modulation, word.colour,
                                                               ColourA(word.colour), ColourB(word.colour)};
        }
    const PVRTCImage image(twoBitsPerPixel, xBlocks, yBlocks, blocks.get());
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            image.Decode(x, y, destination + (size_t(y) * size_t(dstWidth) + size_t(x)) * 4);
    return true;
}
