#include "Runtime/Graphics/Textures/TextureDecompression.h"
#include "Runtime/Graphics/Textures/TextureFormat.h"
#include "Tools/OrvelBuild/TextureCompression.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
// A smooth image with varying alpha, so every block codec keeps it closely.
std::vector<uint8_t> Gradient(int32_t width, int32_t height)
{
    std::vector<uint8_t> rgba(size_t(width * height * 4));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            uint8_t* p = &rgba[size_t(y * width + x) * 4];
            p[0] = uint8_t(40 + x * 8);
            p[1] = uint8_t(200 - y * 6);
            p[2] = uint8_t(90 + (x + y) * 2);
            p[3] = uint8_t(255 - x * 5);
        }
    return rgba;
}

uint32_t Expand(uint32_t value, int bits)
{
    return (value << (8 - bits)) | (value >> (2 * bits - 8));
}

// The texel DXT5 block `block` gives at (x, y) within it.
void DecodeDxt5Texel(const uint8_t* block, int32_t x, int32_t y, uint8_t rgba[4])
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
    const uint32_t ends[2][3] = {{Expand(c0 >> 11, 5), Expand((c0 >> 5) & 63, 6), Expand(c0 & 31, 5)},
                                 {Expand(c1 >> 11, 5), Expand((c1 >> 5) & 63, 6), Expand(c1 & 31, 5)}};
    for (int c = 0; c < 3; ++c)
    {
        const uint32_t e0 = ends[0][c], e1 = ends[1][c];
        const uint32_t values[4] = {e0, e1, (2 * e0 + e1) / 3, (e0 + 2 * e1) / 3};
        rgba[c] = uint8_t(values[ci]);
    }
    rgba[3] = uint8_t(alpha);
}

std::vector<uint8_t> DecodeDxt5(const std::vector<uint8_t>& blocks, int32_t width, int32_t height)
{
    const int32_t across = (width + 3) / 4;
    std::vector<uint8_t> rgba(size_t(width * height * 4));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            DecodeDxt5Texel(&blocks[size_t((y / 4) * across + x / 4) * 16], x % 4, y % 4,
                            &rgba[size_t(y * width + x) * 4]);
    return rgba;
}

TEST(TextureCompression, EveryFormatKeepsTheImageCloselyAtEverySizeAndTwiceGivesTheSameBlocks)
{
    const struct
    {
        int32_t format;
        int32_t side;
    } formats[] = {{kTexFormatDXT5, 4},
                   {kTexFormatASTC_RGBA_4x4, 4},
                   {kTexFormatASTC_RGBA_6x6, 6},
                   {kTexFormatASTC_RGBA_8x8, 8},
                   {kTexFormatETC2_RGBA8, 4}};
    const int32_t sizes[][2] = {{1, 1}, {4, 4}, {5, 3}, {7, 9}, {13, 8}, {16, 17}};
    for (const auto& f : formats)
        for (const auto& size : sizes)
        {
            const int32_t width = size[0], height = size[1];
            SCOPED_TRACE(testing::Message() << "format " << f.format << ", " << width << "x" << height);
            ASSERT_TRUE(CanCompressTextureFormat(f.format));
            const std::vector<uint8_t> source = Gradient(width, height);
            const std::vector<uint8_t> blocks = CompressTextureImage(source.data(), width, height, f.format);
            const size_t blockCount =
                size_t((width + f.side - 1) / f.side) * size_t((height + f.side - 1) / f.side);
            ASSERT_EQ(blocks.size(), blockCount * 16);
            EXPECT_EQ(blocks, CompressTextureImage(source.data(), width, height, f.format));
            std::vector<uint8_t> decoded(source.size());
            if (f.format == kTexFormatDXT5)
                decoded = DecodeDxt5(blocks, width, height);
            else
                ASSERT_TRUE(DecompressTextureLevel(f.format, width, height, blocks.data(), decoded.data()));
            int worst = 0;
            for (size_t i = 0; i < source.size(); ++i)
                worst = std::max(worst, std::abs(int(decoded[i]) - int(source[i])));
            EXPECT_LE(worst, 16);
        }
    EXPECT_FALSE(CanCompressTextureFormat(kTexFormatRGBA32));
    EXPECT_FALSE(CanCompressTextureFormat(kTexFormatETC2_RGB));
}
} // namespace
