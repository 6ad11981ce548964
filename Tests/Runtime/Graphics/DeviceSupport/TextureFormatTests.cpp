/*
 * Pins down the texture format helpers: level and mip chain sizes in bytes, mip counts, the sets
 * each format code belongs to, block geometry, channel layouts and the size a device texture gets.
 * Expected values are written out as literals rather than computed with the helpers under test, so
 * a change of rule shows up as a changed number. Most tests depend on their arguments alone. The
 * exception is ComputeGLTextureSize, whose result follows the shared GraphicsCaps, so its test
 * runs in a fixture that puts the changed fields back.
 */
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"

#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace
{
// Square sides covering every remainder of the 4, 5, 8 and 12 texel blocks,
// empty and the largest texture.
constexpr std::array<int32_t, 12> kSides = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 16384};

// One format's expected sizes: bytes[i] belongs to a square level of side kSides[i], so adding or
// moving a side means editing the same column in each row.
struct LevelSizeRow
{
    int32_t format;
    std::array<uint64_t, kSides.size()> bytes;
};

TEST(TextureFormat, LevelSizesFollowEachFamilysRuleForEverySide)
{
    // Block formats round each axis up to whole blocks: DXT1 at side 5 is 2x2 blocks of 8 bytes,
    // 32, and ASTC 5x5 at 16384 is 3277x3277 blocks of 16. PVRTC instead has a minimum extent,
    // 16x8 texels at 2 bits and 8x8 at 4 bits, then grows by texel with the bytes rounded up:
    // RGBA4 at side 9 is 81 * 4 / 8 = 40.5, so 41. Rows with empty braces expect 0 for each side.
    const LevelSizeRow rows[] = {
        {kTexFormatRGBA32, {0, 4, 16, 36, 64, 100, 144, 196, 256, 324, 576, 1073741824}},
        {kTexFormatRGB24, {0, 3, 12, 27, 48, 75, 108, 147, 192, 243, 432, 805306368}},
        {kTexFormat21, {0, 2, 8, 18, 32, 50, 72, 98, 128, 162, 288, 536870912}},
        {kTexFormatRGBAFloat, {0, 16, 64, 144, 256, 400, 576, 784, 1024, 1296, 2304, 4294967296}},
        {kTexFormatDXT1, {0, 8, 8, 8, 8, 32, 32, 32, 32, 72, 72, 134217728}},
        {kTexFormatATC_RGB4, {0, 8, 8, 8, 8, 32, 32, 32, 32, 72, 72, 134217728}},
        {kTexFormatDXT5, {0, 16, 16, 16, 16, 64, 64, 64, 64, 144, 144, 268435456}},
        // ETC, ETC2 and EAC levels are whole 4x4 blocks, as the decoders and GL ES read them.
        {kTexFormatETC_RGB4, {0, 8, 8, 8, 8, 32, 32, 32, 32, 72, 72, 134217728}},
        {kTexFormatEAC_R, {0, 8, 8, 8, 8, 32, 32, 32, 32, 72, 72, 134217728}},
        {kTexFormatETC2_RGBA1, {0, 8, 8, 8, 8, 32, 32, 32, 32, 72, 72, 134217728}},
        {kTexFormatEAC_RG_SIGNED, {0, 16, 16, 16, 16, 64, 64, 64, 64, 144, 144, 268435456}},
        {kTexFormatETC2_RGBA8, {0, 16, 16, 16, 16, 64, 64, 64, 64, 144, 144, 268435456}},
        {kTexFormatPVRTC_RGB2, {0, 32, 32, 32, 32, 32, 32, 32, 32, 36, 48, 67108864}},
        {kTexFormatPVRTC_RGBA4, {0, 32, 32, 32, 32, 32, 32, 32, 32, 41, 72, 134217728}},
        {kTexFormatASTC_RGB_4x4, {0, 16, 16, 16, 16, 64, 64, 64, 64, 144, 144, 268435456}},
        {kTexFormatASTC_RGB_5x5, {0, 16, 16, 16, 16, 16, 64, 64, 64, 64, 144, 171819664}},
        {kTexFormatASTC_RGBA_8x8, {0, 16, 16, 16, 16, 16, 16, 16, 16, 64, 64, 67108864}},
        {kTexFormatASTC_RGBA_12x12, {0, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 29855296}},
        {kTexFormatCrunch28, {}},
        {kTexFormat22, {}},
        {kTexFormat61, {}},
        {24, {}},
    };
    for (const LevelSizeRow& row : rows)
        for (size_t i = 0; i < kSides.size(); ++i)
            EXPECT_EQ(ComputeTextureLevelSize(kSides[i], kSides[i], row.format), row.bytes[i])
                << "format " << row.format << ", side " << kSides[i];
    EXPECT_EQ(ComputeTextureLevelSize(7, 1, kTexFormatDXT1), 16u) << "two blocks across, one down";
    // A negative side counts as empty instead of wrapping to a huge unsigned size.
    EXPECT_EQ(ComputeTextureLevelSize(-4, 4, kTexFormatRGBA32), 0u);
}

TEST(TextureFormat, MipChainsSumTheirLevelsInSixtyFourBits)
{
    // The expected total is 64 bits wide because two rows exceed 32 bits. For the plain case, 4x4
    // RGBA32 with 3 levels is 64 + 16 + 4 = 84; a zero or negative count, or an empty side, gives
    // 0.
    struct Row
    {
        int32_t width, height, format, count;
        uint64_t bytes;
    } rows[] = {
        {4, 4, kTexFormatRGBA32, 3, 84},
        {4, 4, kTexFormatRGBA32, 0, 0},
        {4, 4, kTexFormatRGBA32, -1, 0},
        {0, 4, kTexFormatRGBA32, 3, 0},
        {1, 1, kTexFormatRGBA32, 5, 20},                     // past the full chain: more 1x1 levels
        {8, 2, kTexFormatRGB24, 4, 48 + 12 + 6 + 3},         // the short side stays at 1
        {6, 6, kTexFormatETC_RGB4, 2, 32 + 8},               // level 1 starts after whole blocks
        {16384, 16384, kTexFormatRGBAFloat, 15, 5726623056}, // past 32 bits
        {1, 1, kTexFormatDXT1, INT32_MAX, 8ull * INT32_MAX}, // a count from a damaged file
    };
    for (const Row& row : rows)
        EXPECT_EQ(ComputeMipChainSize(row.width, row.height, row.format, row.count), row.bytes)
            << row.width << "x" << row.height << " format " << row.format << " count " << row.count;
    // The full chain runs down to 1x1, so 4x4 has 3 levels and must match the explicit count of 3
    // above.
    EXPECT_EQ(ComputeFullMipChainSize(4, 4, kTexFormatRGBA32), 84u);
    EXPECT_EQ(ComputeFullMipChainSize(16384, 16384, kTexFormatRGBAFloat), 5726623056u);
}

TEST(TextureFormat, MipCountsAndTargetLevels)
{
    EXPECT_EQ(ComputeMipCount(0, 0, 0), 0);
    EXPECT_EQ(ComputeMipCount(1, 1, 1), 1);
    EXPECT_EQ(ComputeMipCount(3, 1, 1), 2);
    EXPECT_EQ(ComputeMipCount(1024, 512, 1), 11);
    // Halving rounds down, so sides that are not powers of two count like the power below them:
    // 1000 goes 500, 250, 125, 62, 31, 15, 7, 3, 1, which makes 10 levels.
    EXPECT_EQ(ComputeMipCount(1000, 1, 1), 10);
    EXPECT_EQ(ComputeMipCount(16384, 1, 1), 15);
    // The third extent counts as well: 33, 16, 8, 4, 2, 1 is 6 levels although width and height
    // are already 1.
    EXPECT_EQ(ComputeMipCount(1, 1, 33), 6);
    // Level 1 is still 512 wide, above the target of 256, so level 2 is chosen even though the
    // height already fits at level 1.
    EXPECT_EQ(ComputeMipLevelForTargetSize(1024, 512, 256, 256), 2);
    // A target larger than the texture gives level 0, not a negative level.
    EXPECT_EQ(ComputeMipLevelForTargetSize(100, 100, 200, 200), 0);
    // The height is 125 at level 3 and 62 at level 4, the first to fit in 64.
    EXPECT_EQ(ComputeMipLevelForTargetSize(100, 1000, 64, 64), 4) << "the taller axis decides";
}

TEST(TextureFormat, SetsAndPixelSizesPerCode)
{
    // A compressed texel has no byte size of its own, so both per-pixel queries return 0. Code
    // that multiplies by them has to handle compressed formats first.
    for (int32_t format : {10, 11, 12, 28, 29, 30, 33, 34, 35, 36, 41, 47, 48, 59})
    {
        EXPECT_TRUE(IsCompressedTextureFormat(format)) << format;
        EXPECT_EQ(GetBytesPerPixel(format), 0) << format;
        EXPECT_EQ(GetBytesPerPixelUncompressed(format), 0) << format;
    }
    for (int32_t format : {0, 1, 9, 21, 23, 37, 60, 64, 1000, -1})
        EXPECT_FALSE(IsCompressedTextureFormat(format)) << format;
    EXPECT_FALSE(IsValidTextureFormat(23)) << "RGBFloat has a size but is no texture format";
    // Codes 28 and 29 count as compressed above and yet are not valid here, so neither predicate
    // can stand in for the other.
    for (int32_t format : {0, 24, 27, 28, 29, 37, 40, 62, 1000, -5})
        EXPECT_FALSE(IsValidTextureFormat(format)) << format;
    for (int32_t format : {1, 21, 22, 30, 36, 41, 60, 61})
        EXPECT_TRUE(IsValidTextureFormat(format)) << format;
    // Together with the next list this fixes the edges between neighbouring codes: 46 has alpha
    // and 45 does not, 47 has and 48 does not, 54 has and 53 does not.
    for (int32_t format : {1, 2, 9, 11, 31, 36, 46, 47, 54, 59})
        EXPECT_TRUE(HasAlphaTextureFormat(format)) << format;
    for (int32_t format : {3, 7, 10, 30, 45, 48, 53, 1000})
        EXPECT_FALSE(HasAlphaTextureFormat(format)) << format;
    EXPECT_TRUE(IsHalfTextureFormat(17));
    EXPECT_FALSE(IsHalfTextureFormat(18));
    EXPECT_TRUE(IsFloatTextureFormat(23));
    EXPECT_TRUE(IsFloatTextureFormat(6));
    EXPECT_FALSE(IsFloatTextureFormat(15));
    EXPECT_EQ(GetBytesPerPixel(kTexFormatRGBFloat), 12);
    EXPECT_EQ(GetBytesPerPixel(kTexFormatABGR32), 4);
    EXPECT_EQ(GetBytesPerPixel(62), 0);
    // Rows are tightly packed: 5 texels of 3 bytes are 15, with no rounding up to a multiple of 4.
    EXPECT_EQ(GetRowBytes(5, kTexFormatRGB24), 15);
    EXPECT_EQ(GetImageAllocationPadding(), 16);
}

TEST(TextureFormat, BlockGeometryPerFamily)
{
    // PVRTC reports a block width of 1 and puts its minimum width, 16 or 8 texels, in the block
    // size. ASTC reports 1 and 1 like an uncompressed format, so level sizes cannot be derived
    // from these two values alone.
    struct Row
    {
        int32_t format, blockWidth, blockSize;
    } rows[] = {
        {kTexFormatRGBA32, 1, 1},      {kTexFormatDXT1, 4, 4},         {kTexFormatETC_RGB4, 4, 4},
        {kTexFormatATC_RGBA8, 4, 4},   {kTexFormatEAC_R, 4, 4},        {kTexFormatETC2_RGBA8, 4, 4},
        {kTexFormatPVRTC_RGB2, 1, 16}, {kTexFormatPVRTC_RGBA2, 1, 16}, {kTexFormatPVRTC_RGB4, 1, 8},
        {kTexFormatPVRTC_RGBA4, 1, 8}, {kTexFormatASTC_RGB_6x6, 1, 1}, {38, 1, 1},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(GetTextureFormatBlockWidth(row.format), row.blockWidth) << row.format;
        EXPECT_EQ(GetTextureFormatBlockSize(row.format), row.blockSize) << row.format;
    }
}

TEST(TextureFormat, DescriptionsGiveEachChannelsPlace)
{
    const TextureFormatDescription& argb4444 = GetTextureFormatDescription(kTexFormatARGB4444);
    EXPECT_EQ(argb4444.kind, 1u);
    EXPECT_EQ(argb4444.bytesPerPixel, 2u);
    EXPECT_EQ(argb4444.alpha.mask, 0xF000u);
    EXPECT_EQ(argb4444.blue.shift, 0u);
    const TextureFormatDescription& abgr = GetTextureFormatDescription(kTexFormatABGR32);
    EXPECT_EQ(abgr.red.mask, 0xFF000000u);
    EXPECT_EQ(abgr.alpha.shift, 0u);
    // For this kind, shift and mask describe a channel's index rather than its bits within a
    // pixel: alpha is channel 3, and its mask is 1 << 3 = 8.
    const TextureFormatDescription& rgbaHalf = GetTextureFormatDescription(kTexFormatRGBAHalf);
    EXPECT_EQ(rgbaHalf.kind, 65536u);
    EXPECT_EQ(rgbaHalf.alpha.shift, 3u);
    EXPECT_EQ(rgbaHalf.alpha.mask, 8u);
    const TextureFormatDescription& rgFloat = GetTextureFormatDescription(kTexFormatRGFloat);
    EXPECT_EQ(rgFloat.blue.bits, 0u) << "an absent channel is zeros";
    // Compressed code 12 and unknown code 999 get the same four-byte layout as the others, red in
    // the low byte and alpha in the high one. A description therefore does not prove that a format
    // is known, and its bytesPerPixel can differ from GetBytesPerPixel, which is 0 for code 12.
    for (int32_t format : {4, 9, 21, 12, 999})
    {
        const TextureFormatDescription& description = GetTextureFormatDescription(format);
        EXPECT_EQ(description.bytesPerPixel, 4u) << format;
        EXPECT_EQ(description.alpha.mask, 0xFF000000u) << format;
        EXPECT_EQ(description.red.mask, 0xFFu) << format;
    }
}

// GetGraphicsCaps hands out shared state that outlives a test, so the fixture saves the two fields
// its test changes and restores them afterwards, even when an expectation fails.
class TextureFormatCaps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Npot = GetGraphicsCaps().npotSupport;
        m_CompressedPot = GetGraphicsCaps().compressedTexturesNeedPowerOfTwo;
    }
    void TearDown() override
    {
        GetGraphicsCaps().npotSupport = m_Npot;
        GetGraphicsCaps().compressedTexturesNeedPowerOfTwo = m_CompressedPot;
    }

private:
    int32_t m_Npot = 0;
    bool m_CompressedPot = false;
};

TEST_F(TextureFormatCaps, DeviceSizesFollowNonPowerOfTwoSupport)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // At support level 2 an uncompressed 30 is kept despite the true flag, while DXT1 still goes
    // up to 32.
    caps.npotSupport = 2;
    EXPECT_EQ(ComputeGLTextureSize(30, true, kTexFormatRGBA32), 30);
    EXPECT_EQ(ComputeGLTextureSize(30, true, kTexFormatDXT1), 32);
    // At level 1 the flag decides for uncompressed formats: true rounds 30 up to 32, false keeps
    // it.
    caps.npotSupport = 1;
    EXPECT_EQ(ComputeGLTextureSize(30, true, kTexFormatRGBA32), 32);
    EXPECT_EQ(ComputeGLTextureSize(30, true, kTexFormatDXT1), 32);
    EXPECT_EQ(ComputeGLTextureSize(30, false, kTexFormatRGBA32), 30);
    // Whole blocks are enough here, so 18 becomes 20, the next multiple of 4. This expects
    // compressedTexturesNeedPowerOfTwo to be false on entry, as the test has not set it yet.
    EXPECT_EQ(ComputeGLTextureSize(18, false, kTexFormatDXT1), 20);
    // The limit touches compressed formats only: DXT1 now goes from 18 to 32, while RGBA32 stays
    // at 18.
    caps.compressedTexturesNeedPowerOfTwo = true;
    EXPECT_EQ(ComputeGLTextureSize(18, false, kTexFormatDXT1), 32);
    EXPECT_EQ(ComputeGLTextureSize(18, false, kTexFormatRGBA32), 18);
    // Without support, 30 is rounded up even when the flag is false. A side of 1 is already a
    // power of two and stays, but DXT1 still needs one whole block of 4.
    caps.npotSupport = 0;
    EXPECT_EQ(ComputeGLTextureSize(30, false, kTexFormatRGBA32), 32);
    EXPECT_EQ(ComputeGLTextureSize(1, false, kTexFormatRGBA32), 1);
    EXPECT_EQ(ComputeGLTextureSize(1, false, kTexFormatDXT1), 4);
}

TEST(TextureFormat, RenderTextureFormatPredicates)
{
    // Render texture codes are numbered apart from texture formats: 12 is a float format here but
    // a compressed one above.
    EXPECT_TRUE(IsDepthRTFormat(1));
    EXPECT_TRUE(IsDepthRTFormat(3));
    EXPECT_FALSE(IsDepthRTFormat(2));
    // Code 2 belongs to this wider set without being a depth format, so the set is more than the
    // depth codes plus 13 and 15.
    for (int32_t format : {1, 2, 3, 13, 15})
        EXPECT_TRUE(IsHalfOrDepthRTFormat(format)) << format;
    EXPECT_FALSE(IsHalfOrDepthRTFormat(14));
    for (int32_t format : {11, 12, 14})
        EXPECT_TRUE(IsFloatRTFormat(format)) << format;
    EXPECT_FALSE(IsFloatRTFormat(13));
}
} // namespace
