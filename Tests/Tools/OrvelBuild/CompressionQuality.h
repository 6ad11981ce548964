#pragma once

#include "Runtime/Graphics/DeviceSupport/TextureDecompression.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Tools/OrvelBuild/TextureCompression.h"

#include <cmath>
#include <cstdint>
#include <vector>

// How closely the importer's block encoders keep an image, for the tests
// that pin a floor and the benchmark that compares the encoders: two opaque
// test images, a decoder for DXT5 (the engine has none; the GPU decodes it)
// and PSNR over the colour channels.

// Slow waves of colour with no edges: what a block codec should keep best.
inline std::vector<uint8_t> SmoothTestImage(int32_t width, int32_t height)
{
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = uint8_t(128 + 100 * std::sin(x * 0.05 + y * 0.02));
            p[1] = uint8_t(128 + 90 * std::cos(y * 0.04 - x * 0.01));
            p[2] = uint8_t(100 + 80 * std::sin((x + y) * 0.03));
            p[3] = 255;
        }
    return rgba;
}

// Hard-edged discs and bars of strong colours over a gradient: two-colour
// blocks where a poor choice shows as specks along the edges.
inline std::vector<uint8_t> EdgeTestImage(int32_t width, int32_t height)
{
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            const int32_t dx = x % 32 - 13, dy = y % 32 - 15;
            uint8_t colour[3] = {uint8_t(30 + x * 3), uint8_t(60 + y * 2), 90};
            if (dx * dx + dy * dy < 81)
                colour[0] = 250, colour[1] = 220, colour[2] = 20;
            else if ((x / 5) % 4 == 0)
                colour[0] = 10, colour[1] = 20, colour[2] = 160;
            p[0] = colour[0], p[1] = colour[1], p[2] = colour[2], p[3] = 255;
        }
    return rgba;
}

inline uint32_t ExpandDxtBits(uint32_t value, int bits)
{
    return (value << (8 - bits)) | (value >> (2 * bits - 8));
}

// The texel DXT5 block `block` gives at (x, y) within it.
inline void DecodeDxt5Texel(const uint8_t* block, int32_t x, int32_t y, uint8_t rgba[4])
{
    const uint32_t a0 = block[0], a1 = block[1];
    uint64_t alphaBits = 0;
    for (int i = 0; i < 6; ++i)
        alphaBits |= uint64_t(block[2 + i]) << (8 * i);
    const uint32_t ai = uint32_t(alphaBits >> (3 * (y * 4 + x))) & 7;
    uint32_t alpha = ai == 0 ? a0 : ai == 1 ? a1 : 0;
    if (ai > 1)
        alpha = a0 > a1   ? ((8 - ai) * a0 + (ai - 1) * a1) / 7
                : ai == 6 ? 0
                : ai == 7 ? 255
                          : ((6 - ai) * a0 + (ai - 1) * a1) / 5;
    const uint32_t c0 = block[8] | block[9] << 8, c1 = block[10] | block[11] << 8;
    const uint32_t bits = block[12] | block[13] << 8 | block[14] << 16 | uint32_t(block[15]) << 24;
    const uint32_t ci = (bits >> (2 * (y * 4 + x))) & 3;
    const uint32_t ends[2][3] = {
        {ExpandDxtBits(c0 >> 11, 5), ExpandDxtBits((c0 >> 5) & 63, 6), ExpandDxtBits(c0 & 31, 5)},
        {ExpandDxtBits(c1 >> 11, 5), ExpandDxtBits((c1 >> 5) & 63, 6), ExpandDxtBits(c1 & 31, 5)}};
    for (int c = 0; c < 3; ++c)
    {
        const uint32_t e0 = ends[0][c], e1 = ends[1][c];
        const uint32_t values[4] = {e0, e1, (2 * e0 + e1) / 3, (e0 + 2 * e1) / 3};
        rgba[c] = uint8_t(values[ci]);
    }
    rgba[3] = uint8_t(alpha);
}

inline std::vector<uint8_t> DecodeDxt5(const std::vector<uint8_t>& blocks, int32_t width, int32_t height)
{
    const int32_t across = (width + 3) / 4;
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            DecodeDxt5Texel(&blocks[size_t((y / 4) * across + x / 4) * 16], x % 4, y % 4,
                            &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]);
    return rgba;
}

// The image compressed into the format and decoded again; empty on failure.
inline std::vector<uint8_t> CompressAndDecode(const std::vector<uint8_t>& rgba, int32_t width, int32_t height,
                                              int32_t format)
{
    const std::vector<uint8_t> blocks = CompressTextureImage(rgba.data(), width, height, format);
    if (format == kTexFormatDXT5)
        return DecodeDxt5(blocks, width, height);
    std::vector<uint8_t> decoded(rgba.size());
    if (blocks.empty() || !DecompressTextureLevel(format, width, height, blocks.data(), decoded.data()))
        return {};
    return decoded;
}

// Peak signal-to-noise ratio in dB over red, green and blue.
inline double ColourPsnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    double squared = 0.0;
    size_t count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (i % 4 != 3)
        {
            const double d = double(a[i]) - double(b[i]);
            squared += d * d;
            ++count;
        }
    if (count == 0 || a.size() != b.size())
        return 0.0;
    if (squared == 0.0)
        return 99.0;
    return 10.0 * std::log10(255.0 * 255.0 * double(count) / squared);
}
