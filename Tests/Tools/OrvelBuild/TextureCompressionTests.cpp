/*
 * Compresses generated images, decodes the blocks again and measures how far the result is from
 * the source. The first test goes through the block formats at awkward sizes and bounds the
 * largest error of a single channel; the second holds ETC2 to a PSNR floor on a smooth and on an
 * edged image.
 */
#include "Runtime/Graphics/DeviceSupport/TextureDecompression.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Tests/Tools/OrvelBuild/CompressionQuality.h"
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
            // No channel wraps at the sizes used, at most 16 wide and 17 high: red ends at 160,
            // green at 104, blue at 152 and alpha at 180. A much larger image would overflow a
            // byte and put a hard edge into the gradient.
            p[0] = uint8_t(40 + x * 8);
            p[1] = uint8_t(200 - y * 6);
            p[2] = uint8_t(90 + (x + y) * 2);
            p[3] = uint8_t(255 - x * 5);
        }
    return rgba;
}

TEST(TextureCompression, EveryFormatKeepsTheImageCloselyAtEverySizeAndTwiceGivesTheSameBlocks)
{
    const struct
    {
        int32_t format;
        // The block's edge in texels, from which the expected number of blocks is worked out.
        int32_t side;
    } formats[] = {{kTexFormatDXT5, 4},
                   {kTexFormatASTC_RGBA_4x4, 4},
                   {kTexFormatASTC_RGBA_6x6, 6},
                   {kTexFormatASTC_RGBA_8x8, 8},
                   {kTexFormatETC2_RGBA8, 4}};
    // Mostly not multiples of a block's edge, so that partly filled blocks at the right and the
    // top are tried too.
    const int32_t sizes[][2] = {{1, 1}, {4, 4}, {5, 3}, {7, 9}, {13, 8}, {16, 17}};
    for (const auto& f : formats)
        for (const auto& size : sizes)
        {
            const int32_t width = size[0], height = size[1];
            SCOPED_TRACE(testing::Message() << "format " << f.format << ", " << width << "x" << height);
            ASSERT_TRUE(CanCompressTextureFormat(f.format));
            const std::vector<uint8_t> source = Gradient(width, height);
            const std::vector<uint8_t> blocks = CompressTextureImage(source.data(), width, height, f.format);
            // Rounded up on each axis: 7x9 needs 2 x 3 = 6 blocks of edge 4 but 1 x 2 = 2 of edge
            // 8. Each of these formats takes 16 bytes a block, so that is 96 and 32 bytes.
            const size_t blockCount =
                size_t((width + f.side - 1) / f.side) * size_t((height + f.side - 1) / f.side);
            ASSERT_EQ(blocks.size(), blockCount * 16);
            EXPECT_EQ(blocks, CompressTextureImage(source.data(), width, height, f.format));
            // Sized beforehand because DecompressTextureLevel writes through the bare pointer;
            // DXT5 goes through the tests' own decoder instead.
            std::vector<uint8_t> decoded(source.size());
            if (f.format == kTexFormatDXT5)
                decoded = DecodeDxt5(blocks, width, height);
            else
                ASSERT_TRUE(DecompressTextureLevel(f.format, width, height, blocks.data(), decoded.data()));
            // The largest difference over all four channels, alpha included, so one bad texel
            // fails where an average would hide it.
            int worst = 0;
            for (size_t i = 0; i < source.size(); ++i)
                worst = std::max(worst, std::abs(int(decoded[i]) - int(source[i])));
            EXPECT_LE(worst, 16);
        }
    EXPECT_FALSE(CanCompressTextureFormat(kTexFormatRGBA32));
    EXPECT_FALSE(CanCompressTextureFormat(kTexFormatETC2_RGB));
}
} // namespace

// ETC2 searches its modes per block: planar keeps slow gradients, T and H
// keep two-colour edges without dark specks. A fixed split of each block
// gave about 38 dB on the smooth image and 20 dB on the edges.
TEST(TextureCompression, Etc2KeepsSmoothAndEdgedImagesAboveItsFloor)
{
    constexpr int32_t kSide = 64;
    const struct
    {
        const char* name;
        std::vector<uint8_t> image;
        // In dB, higher being closer. By the usual formula with a peak of 255, 45 dB is a root
        // mean square error of about 1.4 and 30 dB one of about 8.
        double floor;
    } images[] = {{"smooth", SmoothTestImage(kSide, kSide), 45.0},
                  {"edges", EdgeTestImage(kSide, kSide), 30.0}};
    for (const auto& image : images)
        EXPECT_GE(ColourPsnr(image.image, CompressAndDecode(image.image, kSide, kSide, kTexFormatETC2_RGBA8)),
                  image.floor)
            << image.name;
}
