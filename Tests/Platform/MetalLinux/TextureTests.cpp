/*
 * Checks how textures lay out their storage, which descriptors and regions they refuse, and how
 * bytes move in and out through ReplaceRegion, GetBytes and blits. Storage gives the raw bytes of
 * one level, slice and sample, and the tests use it both to plant data and to look behind the
 * public calls. A refusal leaves one validation report, which the test must take before it ends.
 */
#include "Platform/MetalLinux/BlitCommandEncoder.h"
#include "Platform/MetalLinux/CommandBuffer.h"
#include "Tests/Platform/MetalLinux/MetalFixture.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;
using TextureTest = MetalFixture;

Bytes Counting(size_t count, uint8_t first = 1)
{
    Bytes bytes(count);
    // The value would wrap to 0 after 255, but the longest run used here is 64 bytes, so the bytes
    // of one run all differ.
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

TEST_F(TextureTest, EveryLevelSliceAndSampleIsKeptWithItsSize)
{
    struct Case
    {
        uint32_t format, type, width, height, levels, samples;
        uint32_t slices;
        size_t lastLevelBytes;
    };
    // Levels halve and round down, never below 1: 5 by 3 becomes 2 by 1, then 1 by 1, which is 4
    // bytes. A compressed level keeps at least one whole block, so the 1 by 1 end of the 64 by 64
    // cube still takes 8 bytes. The last case counts one sample: 4 * 4 texels of 8 bytes make 128.
    const Case cases[] = {
        {mtl::kPixelFormatRGBA8Unorm, mtl::kTextureType2D, 5, 3, 3, 1, 1, 4},
        {mtl::kPixelFormatPVRTC_RGBA_4BPP, mtl::kTextureTypeCube, 64, 64, 7, 1, 6, 8},
        {mtl::kPixelFormatPVRTC_RGB_2BPP, mtl::kTextureType2D, 16, 8, 2, 1, 1, 8},
        {mtl::kPixelFormatRGBA16Float, mtl::kTextureType2DMultisample, 4, 4, 1, 4, 1, 128},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        auto texture = MakeTexture(c.format, c.width, c.height, c.levels, c.type, c.samples);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->SliceCount(), c.slices);
        EXPECT_EQ(texture->Storage(c.levels - 1, c.slices - 1, c.samples - 1).size(), c.lastLevelBytes);
    }
}

TEST_F(TextureTest, DescriptorsOutsideWhatATextureCanBeAreRefused)
{
    struct Case
    {
        const char* name;
        uint32_t format, type, width, height, levels, samples;
    };
    // Each entry breaks one rule. A 4 by 4 texture, for example, has the levels 4, 2 and 1, so
    // asking for a fourth is refused.
    const Case cases[] = {
        {"unknown format", 9999, mtl::kTextureType2D, 4, 4, 1, 1},
        {"zero width", mtl::kPixelFormatRGBA8Unorm, mtl::kTextureType2D, 0, 4, 1, 1},
        {"levels past the chain", mtl::kPixelFormatRGBA8Unorm, mtl::kTextureType2D, 4, 4, 4, 1},
        {"samples on a plain 2D texture", mtl::kPixelFormatRGBA8Unorm, mtl::kTextureType2D, 4, 4, 1, 4},
        {"three samples", mtl::kPixelFormatRGBA8Unorm, mtl::kTextureType2DMultisample, 4, 4, 1, 3},
        {"cube not square", mtl::kPixelFormatRGBA8Unorm, mtl::kTextureTypeCube, 4, 2, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(MakeTexture(c.format, c.width, c.height, c.levels, c.type, c.samples));
        EXPECT_EQ(TakeReports().size(), 1u);
    }
}

TEST_F(TextureTest, ReplacedRegionsReadBackAndLeaveTheRestAlone)
{
    struct Case
    {
        uint32_t format, width, height, level;
        mtl::Region region;
        size_t bytesPerRow; // 0: tight
    };
    // The first case has 3 texels of 4 bytes in a stride of 16, so 4 bytes of padding a row. The
    // second fills level 1 of a 5 by 3 texture, which is 2 by 1. The PVRTC case is one block wide
    // and two high, the right half of the texture.
    const Case cases[] = {
        {mtl::kPixelFormatRGBA8Unorm, 5, 3, 0, {{1, 1, 0}, {3, 2, 1}}, 16},
        {mtl::kPixelFormatRGBA8Unorm, 5, 3, 1, {{0, 0, 0}, {2, 1, 1}}, 0},
        {mtl::kPixelFormatR8Unorm, 7, 7, 0, {{6, 0, 0}, {1, 7, 1}}, 3},
        {mtl::kPixelFormatPVRTC_RGBA_4BPP, 8, 8, 0, {{4, 0, 0}, {4, 8, 1}}, 0},
        // A compressed region may end at the level's edge off the block grid.
        {mtl::kPixelFormatETC2_RGB8, 6, 6, 0, {{4, 4, 0}, {2, 2, 1}}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        auto texture = MakeTexture(c.format, c.width, c.height, 2);
        const mtl::PixelFormatInfo info = mtl::GetPixelFormatInfo(c.format);
        // Rounds up to whole blocks: the ETC2 region is 2 texels wide with blocks of 4, so (2 + 4
        // - 1) / 4 = 1 block.
        const size_t rowBytes =
            (c.region.size.width + info.blockWidth - 1) / info.blockWidth * info.bytesPerBlock;
        const size_t rows = (c.region.size.height + info.blockHeight - 1) / info.blockHeight;
        const size_t stride = c.bytesPerRow != 0 ? c.bytesPerRow : rowBytes;
        const Bytes source = Counting(stride * rows);
        // A copy of the level that is not written, taken first, so that a write landing in the
        // wrong level shows up.
        const Bytes untouched = texture->Storage(c.level == 0 ? 1 : 0, 0);
        texture->ReplaceRegion(c.region, c.level, 0, source.data(), c.bytesPerRow);
        Bytes read(rowBytes * rows, 0);
        texture->GetBytes(read.data(), 0, 0, c.region, c.level, 0);
        for (size_t row = 0; row < rows; ++row)
            EXPECT_TRUE(std::equal(read.begin() + row * rowBytes, read.begin() + (row + 1) * rowBytes,
                                   source.begin() + row * stride))
                << "row " << row;
        EXPECT_EQ(texture->Storage(c.level == 0 ? 1 : 0, 0), untouched);
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(TextureTest, RegionsOffTheLevelOrTheBlockGridAreRefused)
{
    auto plain = MakeTexture(mtl::kPixelFormatRGBA8Unorm, 4, 4, 3);
    auto compressed = MakeTexture(mtl::kPixelFormatPVRTC_RGBA_4BPP, 8, 8);
    const Bytes bytes(1024);
    // Six refusals follow: 5 texels on a width of 4; origin (1, 1) in level 2, which is 1 by 1;
    // level 3 where the last is 2; slice 1 of a plain 2D texture; x = 2 off the 4-texel block
    // grid; and a stride of 8 where 4 texels need 16 bytes.
    plain->ReplaceRegion({{0, 0, 0}, {5, 1, 1}}, 0, 0, bytes.data(), 0);
    plain->ReplaceRegion({{1, 1, 0}, {1, 1, 1}}, 2, 0, bytes.data(), 0);
    plain->ReplaceRegion({{0, 0, 0}, {1, 1, 1}}, 3, 0, bytes.data(), 0);
    plain->ReplaceRegion({{0, 0, 0}, {1, 1, 1}}, 0, 1, bytes.data(), 0);
    compressed->ReplaceRegion({{2, 0, 0}, {4, 4, 1}}, 0, 0, bytes.data(), 0);
    plain->ReplaceRegion({{0, 0, 0}, {4, 1, 1}}, 0, 0, bytes.data(), 8);
    EXPECT_EQ(TakeReports().size(), 6u);
    EXPECT_EQ(plain->Storage(0, 0), Bytes(64, 0));
}

TEST_F(TextureTest, BlitsCopyRegionsAndGenerateMipmaps)
{
    auto queue = Adopt(m_Device->NewCommandQueue());
    auto source = MakeTexture(mtl::kPixelFormatRGBA8Unorm, 4, 4, 3);
    // Counting from 0 makes a byte's value its position, y * 16 + x * 4 + channel. The copy from
    // (2, 2) must therefore start at 2 * 16 + 2 * 4 = 40 and its second row at 56.
    source->Storage(0, 0) = Counting(64, 0);
    auto copy = MakeTexture(mtl::kPixelFormatRGBA8Unorm, 2, 2);
    auto staging = Adopt(m_Device->NewBuffer(16));
    auto buffer = Adopt(queue->NewCommandBuffer());
    auto blit = Adopt(buffer->NewBlitCommandEncoder());
    blit->GenerateMipmaps(source.Get());
    blit->CopyFromTexture(source.Get(), 0, 0, {2, 2, 0}, {2, 2, 1}, copy.Get(), 0, 0, {});
    // Reads level 2, which GenerateMipmaps fills, so that call has to be encoded first. The single
    // texel goes to bytes 4 to 7 of the staging buffer.
    blit->CopyFromTexture(source.Get(), 0, 2, {}, {1, 1, 1}, staging.Get(), 4, 4, 0);
    blit->EndEncoding();
    buffer->Commit();
    buffer->WaitUntilCompleted();
    // Level 1 texel 0 averages texels (0,0), (1,0), (0,1), (1,1) of level 0.
    const Bytes& level1 = source->Storage(1, 0);
    // The added 2 is half the divisor and rounds to the nearest value: (40 + 2) / 4 = 10.
    EXPECT_EQ(level1[0], (0 + 4 + 16 + 20 + 2) / 4);
    EXPECT_EQ(level1[7], (11 + 15 + 27 + 31 + 2) / 4);
    EXPECT_EQ(copy->Storage(0, 0), (Bytes{40, 41, 42, 43, 44, 45, 46, 47, 56, 57, 58, 59, 60, 61, 62, 63}));
    EXPECT_EQ(Bytes(staging->Contents() + 4, staging->Contents() + 8), Bytes(source->Storage(2, 0)));
}
} // namespace
