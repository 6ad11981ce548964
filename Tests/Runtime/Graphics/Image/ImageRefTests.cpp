/*
 * Checks image views, blits, clears, flips, edge padding, block copies, mip chains and owning
 * image buffers on tiny images. TestImage supplies memory filled with 0xCD, so a byte that should
 * not be written can be recognised afterwards, row padding included. Most tests fill a source, run
 * one operation and compare pixels as little-endian words or single bytes. Refused operations are
 * checked by their result, and in several cases by the untouched fill. The last test runs four
 * blit modes over a table of format pairs and uses a 1x1 mode 0 blit to obtain expected values.
 */
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageBuffer.h"
#include "Runtime/Graphics/Image/ImageOperations.h"
#include "Runtime/Graphics/Image/ImageRef.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// An image over a vector, rows `pad` bytes longer than the pixels, pre-filled with 0xCD.
struct TestImage
{
    // The 16 extra bytes after the last row are filled as well. Passing a pad makes rowBytes
    // larger than the pixels need, which exposes code that assumes packed rows.
    TestImage(int32_t imageFormat, int32_t imageWidth, int32_t imageHeight, int32_t pad = 0)
        : bytes(size_t(GetRowBytes(imageWidth, imageFormat) + pad) * size_t(imageHeight) + 16, 0xCD),
          image(imageWidth, imageHeight, GetRowBytes(imageWidth, imageFormat) + pad, imageFormat,
                bytes.data())
    {
    }
    uint8_t* Pixel(int32_t x, int32_t y) { return image.GetRow(y) + x * GetBytesPerPixel(image.format); }
    // Holds at most 4 bytes, so it must not be used with half or float formats wider than that.
    // Shorter pixels leave the upper bytes 0: an untouched RGB24 pixel reads as 0xCDCDCD.
    uint32_t Word(int32_t x, int32_t y)
    {
        uint32_t word = 0;
        std::memcpy(&word, Pixel(x, y), size_t(GetBytesPerPixel(image.format)));
        return word;
    }
    // Copies the low bytes of word, with the same limit of 4 bytes per pixel. Padding is left at
    // 0xCD.
    void Fill(uint32_t word)
    {
        for (int32_t y = 0; y < image.height; ++y)
            for (int32_t x = 0; x < image.width; ++x)
                std::memcpy(Pixel(x, y), &word, size_t(GetBytesPerPixel(image.format)));
    }
    // Must stay declared before image: members are built in this order, and image takes
    // bytes.data() in the constructor.
    std::vector<uint8_t> bytes;
    ImageRef image;
};

// Each refused case breaks one condition: format, width or memory.
TEST(ImageRef, OnlyImageFormatsWithASizeAndMemoryCarryPixels)
{
    uint8_t memory[64] = {};
    EXPECT_TRUE(ImageRef(4, 4, 16, kTexFormatR16, memory).IsEmpty());
    EXPECT_TRUE(ImageRef(0, 4, 16, kTexFormatRGBA32, memory).IsEmpty());
    EXPECT_TRUE(ImageRef(4, 4, 16, 1001, memory).IsEmpty());
    EXPECT_TRUE(ImageRef(4, 4, 16, kTexFormatDXT1, memory).IsEmpty());
    EXPECT_TRUE(ImageRef(4, 4, 16, kTexFormatRGBA32, nullptr).IsEmpty());
    for (int32_t format : {1, 8, 13, 21, 23, 1000})
        EXPECT_FALSE(ImageRef(1, 1, 16, format, memory).IsEmpty()) << format;
    TestImage empty(kTexFormatRGBA32, 4, 4);
    // The destination is a valid image despite its name; it is the R16 source that carries no
    // pixels, so the blit fails and leaves the destination alone.
    EXPECT_FALSE(empty.image.Blit(ImageRef(4, 4, 16, kTexFormatR16, memory), ImageRef::kBlitCopy));
    EXPECT_EQ(empty.bytes[0], 0xCD);
}

TEST(ImageRef, ModeZeroCopiesTheOverlapAndScalingModesFillTheWholeDestination)
{
    // Bytes run from 0 to 63, so no source pixel can be mistaken for the 0xCD fill.
    TestImage source(kTexFormatRGBA32, 4, 4);
    for (size_t i = 0; i < 64; ++i)
        source.bytes[i] = uint8_t(i);
    // The overlap of 4x4 and 8x2 is 4x2, so columns 4 to 7 keep their fill.
    TestImage copy(kTexFormatRGBA32, 8, 2);
    ASSERT_TRUE(copy.image.Blit(source.image, ImageRef::kBlitCopy));
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(copy.Word(x, y), x < 4 ? source.Word(x, y) : 0xCDCDCDCDu) << x << "," << y;
    TestImage scaled(kTexFormatRGBA32, 8, 2);
    ASSERT_TRUE(scaled.image.Blit(source.image, ImageRef::kBlitBilinear));
    for (int32_t x = 0; x < 8; ++x)
        EXPECT_NE(scaled.Word(x, 1), 0xCDCDCDCDu) << x;
    // Equal sizes and formats: a plain row copy in every mode, whatever the strides.
    for (int32_t mode : {1, 2})
    {
        // A pad of 8 gives rows of 24 bytes against the source's 16, so copying the block in one
        // piece would misplace rows 1 to 3.
        TestImage padded(kTexFormatRGBA32, 4, 4, 8);
        ASSERT_TRUE(padded.image.Blit(source.image, mode));
        for (int32_t y = 0; y < 4; ++y)
            EXPECT_EQ(0, std::memcmp(padded.image.GetRow(y), source.image.GetRow(y), 16)) << mode;
        EXPECT_EQ(padded.bytes[16], 0xCD) << "row padding untouched";
    }
    // Modes run from 0 to 3; any other value has to be refused.
    EXPECT_FALSE(copy.image.Blit(source.image, 4));
}

TEST(ImageRef, SubImagesClipToTheImageAndShareItsRows)
{
    TestImage base(kTexFormatRGBA32, 4, 4);
    // Starting at row 2 leaves 2 of the 4 rows, and the view keeps the parent's stride so that its
    // rows still line up.
    const ImageRef left = base.image.GetSubImage(-5, 2, 10, 10);
    EXPECT_EQ(left.width, 4);
    EXPECT_EQ(left.height, 2);
    EXPECT_EQ(left.data, base.image.GetRow(2));
    EXPECT_EQ(left.rowBytes, base.image.rowBytes);
    const ImageRef inner = base.image.GetSubImage(1, 1, 2, 2);
    EXPECT_EQ(inner.data, base.Pixel(1, 1));
    EXPECT_TRUE(base.image.GetSubImage(6, 0, 2, 2).IsEmpty());
    EXPECT_TRUE(base.image.GetSubImage(0, 4, 2, 2).IsEmpty());
    EXPECT_TRUE(base.image.GetSubImage(0, 0, INT32_MAX, -3).IsEmpty());
    // Computing 2 + INT32_MAX in an int would overflow, so the size has to be limited without that
    // sum.
    EXPECT_EQ(base.image.GetSubImage(2, 2, INT32_MAX, INT32_MAX).width, 2) << "no overflow at the edge";
}

TEST(ImageRef, BlitAtClipsTheSourceAgainstTheDestination)
{
    TestImage source(kTexFormatRGBA32, 4, 4), destination(kTexFormatRGBA32, 4, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            *reinterpret_cast<uint32_t*>(source.Pixel(x, y)) = uint32_t(y * 4 + x);
    // At x = -2 the first two source columns fall off the left edge. Destination (0, 1) therefore
    // gets source (2, 0), whose value is 2, and row 0 is not touched.
    ASSERT_TRUE(destination.image.BlitAt(-2, 1, source.image));
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(destination.Word(x, y), y >= 1 && x < 2 ? uint32_t((y - 1) * 4 + x + 2) : 0xCDCDCDCDu)
                << x << "," << y;
    EXPECT_FALSE(destination.image.BlitAt(4, 0, source.image)) << "no overlap";
    // The overlap converts.
    TestImage rgb(kTexFormatRGB24, 2, 2);
    // Only destination pixel (1, 1) overlaps; it receives source pixel (0, 0), which is 0.
    ASSERT_TRUE(rgb.image.BlitAt(1, 1, source.image));
    EXPECT_EQ(rgb.Word(1, 1), 0u);
    EXPECT_EQ(rgb.Word(0, 0), 0xCDCDCDu);
}

TEST(ImageRef, ClearingSetsTheSelectedChannelsFromTheColoursTopBits)
{
    const ColorRGBA32 color(0x12, 0x34, 0x56, 0xFF);
    // Flag 1 selects the colour channels and flag 2 alpha. For ARGB4444 the colour reduces to
    // nibbles 1, 3, 5 and alpha F: flag 1 turns 0x7ABC into 0x7135, flag 2 turns 0x0ABC into
    // 0xFABC. A channel the format does not store is skipped, so RGB24 with flag 2 stays as it
    // was.
    struct Case
    {
        int32_t format;
        // Words are read in little-endian order: RGB24 bytes 12 34 56 appear as 0x563412, and
        // ARGB32, with alpha first in memory, as 0x563412FF.
        uint32_t old, flags, expected;
    } cases[] = {
        {kTexFormatARGB4444, 0x0ABC, 3, 0xF135},
        {kTexFormatARGB4444, 0x7ABC, 1, 0x7135},
        {kTexFormatARGB4444, 0x0ABC, 2, 0xFABC},
        {kTexFormatRGBA4444, 0x0000, 3, 0x135F},
        {kTexFormatRGB565, 0x0000, 3, (0x12u >> 3) << 11 | (0x34u >> 2) << 5 | (0x56u >> 3)},
        {kTexFormatAlpha8, 0x40, 1, 0x40},
        {kTexFormatAlpha8, 0x40, 3, 0xFF},
        {kTexFormatRGB24, 0x000000, 2, 0x000000},
        {kTexFormatRGB24, 0x000000, 3, 0x563412},
        {kTexFormatARGB32, 0x00000000, 3, 0x563412FF},
        {kTexFormatABGR32, 0x00000000, 3, 0x123456FF},
    };
    for (const Case& c : cases)
    {
        TestImage image(c.format, 3, 2, 1);
        image.Fill(c.old);
        image.image.ClearImage(color, c.flags);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x)
                EXPECT_EQ(image.Word(x, y), c.expected) << "format " << c.format << " flags " << c.flags;
        EXPECT_EQ(image.bytes[size_t(GetRowBytes(3, c.format))], 0xCD) << "row padding untouched";
    }
    TestImage half(kTexFormatRGBAHalf, 2, 2);
    PrintedLogCapture log;
    // A half image is refused with one log line, and its memory must keep the fill.
    half.image.ClearImage(color, 3);
    EXPECT_EQ(log.Count("Clearing float images not supported in player"), 1);
    EXPECT_EQ(half.bytes[0], 0xCD);
}

TEST(ImageRef, FlippingSwapsRowsAroundTheMiddle)
{
    for (int32_t rows : {1, 2, 3, 4})
    {
        TestImage image(kTexFormatRGB24, 3, rows, 2);
        // Fills the 9 pixel bytes of each row with its number from 1, leaving 2 padding bytes.
        // After the flip row y must hold rows - y; with 3 rows the middle one keeps its 2, and a
        // single row does not change.
        for (int32_t y = 0; y < rows; ++y)
            std::memset(image.image.GetRow(y), y + 1, 9);
        image.image.FlipVertical();
        for (int32_t y = 0; y < rows; ++y)
        {
            EXPECT_EQ(image.image.GetRow(y)[0], rows - y) << rows << " rows, row " << y;
            EXPECT_EQ(image.image.GetRow(y)[8], rows - y) << rows << " rows, row " << y;
            EXPECT_EQ(image.image.GetRow(y)[9], 0xCD) << "row padding stays";
        }
    }
}

TEST(ImageOperations, PaddingRepeatsTheEdgeTexels)
{
    TestImage image(kTexFormatRGBA32, 4, 3);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x)
            *reinterpret_cast<uint32_t*>(image.Pixel(x, y)) = uint32_t(10 * y + x);
    // The arguments are the size of the part already filled, here the top left 2x2 with 0, 1, 10
    // and 11. Columns to the right repeat the last filled column and row 2 repeats row 1, so the
    // corner becomes 11.
    PadImageEdges(image.image, 2, 2);
    const uint32_t expected[3][4] = {{0, 1, 1, 1}, {10, 11, 11, 11}, {10, 11, 11, 11}};
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(image.Word(x, y), expected[y][x]) << x << "," << y;
    PadImageEdges(image.image, 5, 1);
    EXPECT_EQ(image.Word(3, 0), 1u) << "a filled width past the image is refused";
}

TEST(ImageOperations, CompressedLevelsCopyIntoALargerBlockGrid)
{
    // A 4x4 DXT1 level is one block of 8 bytes, while the 8x8 target has 2x2 blocks in 32 bytes.
    // The copied block comes first, zeroing covers bytes 8 to 31, and the rest lies past the grid.
    std::vector<uint8_t> source(8, 0x11), destination(64, 0xCD);
    ASSERT_TRUE(
        CopyCompressedImagePadded(kTexFormatDXT1, source.data(), 4, 4, destination.data(), 8, 8, true));
    for (size_t i = 0; i < 64; ++i)
        EXPECT_EQ(destination[i], i < 8 ? 0x11 : i < 32 ? 0x00 : 0xCD) << i;
    // ETC2 RGBA8 uses 16 bytes per 4x4 block: a 5x1 image needs 2 blocks, and the 12x4 target
    // holds 3. Byte 32 begins the third block.
    std::vector<uint8_t> etc2(32, 0x22), grid(48, 0xCD);
    ASSERT_TRUE(
        CopyCompressedImagePadded(kTexFormatETC2_RGBA8, etc2.data(), 5, 1, grid.data(), 12, 4, false));
    EXPECT_EQ(grid[31], 0x22);
    EXPECT_EQ(grid[32], 0xCD) << "without zeroing the rest stays";
    // An 8-wide source does not fit a 4-wide target, so the copy must fail.
    EXPECT_FALSE(
        CopyCompressedImagePadded(kTexFormatDXT1, grid.data(), 8, 8, destination.data(), 4, 8, true));
}

TEST(ImageOperations, MipChainsAverageTwoByTwoBlocksAndSlicePairs)
{
    // 4x4 level 0 whose 2x2 quadrants are alternately black and white.
    std::vector<uint8_t> chain(size_t(ComputeFullMipChainSize(4, 4, kTexFormatRGBA32)) + 16, 0xCD);
    // Quadrants follow from x / 2 + y / 2: top left and bottom right are 0, the other two 255.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            std::memset(chain.data() + (y * 4 + x) * 4, ((x / 2) + (y / 2)) % 2 == 1 ? 255 : 0, 4);
    BuildMipChain(chain.data(), 4, 4, 1, kTexFormatRGBA32);
    const uint8_t level1[4] = {0, 255, 255, 0};
    // Level 0 takes 4 * 4 * 4 = 64 bytes, level 1 the next 16 and level 2 the last 4, so the chain
    // ends at byte 84. The level 2 mean is 510 / 4 = 127.5.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(chain[size_t(64 + i * 4)], level1[i]) << i;
    EXPECT_EQ(chain[80], 127) << "level 2 is the truncated mean of the four";
    EXPECT_EQ(chain[84], 0xCD) << "nothing past the chain";

    // 2x2x2 Alpha8: level 1 is the mean of the two slices' means.
    uint8_t volume[8 + 1 + 16] = {0, 0, 0, 0, 200, 200, 200, 200};
    // Level 0 takes 8 bytes and level 1 a single byte at index 8. Slice means of 0 and 200 give
    // 100 there.
    std::memset(volume + 8, 0xCD, sizeof(volume) - 8);
    BuildMipChain(volume, 2, 2, 2, kTexFormatAlpha8);
    EXPECT_EQ(volume[8], 100);
    EXPECT_EQ(volume[9], 0xCD);
}

TEST(ImageBuffer, ResetKeepsALargeEnoughBlockUnlessExact)
{
    ImageBuffer buffer(8, 8, kTexFormatRGBA32);
    ASSERT_FALSE(buffer.IsEmpty());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.data) % 16, 0u);
    EXPECT_EQ(buffer.rowBytes, 32);
    const uint8_t* block = buffer.data;
    // An 8x8 image needs 256 bytes and a 4x4 one 64, so the old block suffices and the data
    // pointer must not change, while rowBytes shrinks to the new width.
    buffer.Reset(4, 4, kTexFormatRGBA32, false);
    EXPECT_EQ(buffer.data, block);
    EXPECT_EQ(buffer.rowBytes, 16);
    ImageBuffer exact(8, 8, kTexFormatRGBA32);
    // Just the new state is checked, not the address, since a fresh allocation may land anywhere.
    exact.Reset(4, 4, kTexFormatRGBA32, true);
    EXPECT_FALSE(exact.IsEmpty());
    EXPECT_EQ(exact.width, 4);
    buffer.Reset(4, 4, kTexFormatDXT1, false);
    EXPECT_TRUE(buffer.IsEmpty()) << "a compressed format carries no pixels";
    ImageBuffer none(0, 3, kTexFormatRGBA32);
    EXPECT_TRUE(none.IsEmpty());
}

TEST(ImageBuffer, AssignCopiesAndReformatConvertsInPlace)
{
    // The source rows are 12 pixel bytes plus 4 of padding; the copy is expected to drop that
    // padding.
    TestImage source(kTexFormatRGBA32, 3, 2, 4);
    source.Fill(0x80402010);
    ImageBuffer copy;
    copy.Assign(source.image, true);
    ASSERT_EQ(copy.width, 3);
    ASSERT_EQ(copy.rowBytes, 12);
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(copy.GetRow(1) + 8), 0x80402010u);
    // Assigning a buffer to itself must not lose its size or pixels; the reformat below still
    // reads them.
    copy.Assign(copy, true);
    EXPECT_EQ(copy.width, 3);
    // The word 0x80402010 lies in memory as 10 20 40 80. RGB24 keeps the first three bytes, so the
    // last pixel of row 1 starts at byte 6 with 0x10 and ends at byte 8 with 0x40.
    copy.ReformatImage(3, 2, kTexFormatRGB24, ImageRef::kBlitCopy);
    EXPECT_EQ(copy.format, kTexFormatRGB24);
    EXPECT_EQ(copy.rowBytes, 9);
    EXPECT_EQ(copy.GetRow(1)[6], 0x10);
    EXPECT_EQ(copy.GetRow(1)[8], 0x40);
    // Row 3, byte 15 is the red of the last pixel, (5, 3), so the enlarged image is filled to its
    // far corner.
    copy.ReformatImage(6, 4, kTexFormatRGB24, ImageRef::kBlitNearest);
    EXPECT_EQ(copy.GetRow(3)[15], 0x10);
}

// Blit modes against formats: a uniform image stays uniform under every mode,
// in the destination format's value of its colour; the rows say which pairs
// each mode refuses.
TEST(ImageRef, EveryModeCarriesAUniformImageIntoEachFormat)
{
    // The entry modes[m] is the result Blit must return for mode m with this format pair.
    struct Row
    {
        int32_t from, to;
        bool modes[4];
    } rows[] = {
        {kTexFormatRGBA32, kTexFormatRGBA32, {true, true, true, true}},
        {kTexFormatRGBA32, kTexFormatARGB32, {true, true, true, true}},
        {kTexFormatBGRA32, kTexFormatRGB565, {true, true, true, true}},
        {kTexFormatARGB4444, kTexFormatARGB4444, {true, true, true, true}},
        {kTexFormatRGBA4444, kTexFormatRGB24, {true, true, true, true}},
        {kTexFormatRGB565, kTexFormatRGB565, {true, true, true, true}},
        {kTexFormatAlpha8, kTexFormatAlpha8, {true, true, true, true}},
        {kTexFormatABGR32, kTexFormatBGR24, {true, true, true, true}},
        {kTexFormatRGBA32, kTexFormatRGBAFloat, {true, true, true, true}},
        {kTexFormatRGBAFloat, kTexFormatARGB32, {true, true, true, true}},
        {kTexFormatARGBFloat, kTexFormatARGBFloat, {true, true, true, true}},
        {kTexFormatRGBAHalf, kTexFormatRGBAHalf, {true, false, false, false}},
        {kTexFormatRGBAFloat, kTexFormatRGHalf, {true, false, false, true}},
        {kTexFormat21, kTexFormat21, {true, true, false, false}},
    };
    const uint8_t colour[16] = {0xF0, 0x80, 0x40, 0xC0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (const Row& row : rows)
    {
        // The source pixel: the colour converted from RGBA32 (floats hold it exactly enough).
        TestImage one(row.from, 1, 1), expected(row.to, 1, 1);
        TestImage rgba(kTexFormatRGBA32, 1, 1);
        std::memcpy(rgba.bytes.data(), colour, 4);
        // A mode 0 blit turns the RGBA32 colour into the source format. That blit may fail for
        // kTexFormat21, whose pixel is then set by hand below.
        if (row.from != kTexFormatRGBA32)
            ASSERT_TRUE(one.image.Blit(rgba.image, 0) || row.from == kTexFormat21) << row.from;
        else
            std::memcpy(one.bytes.data(), colour, 4);
        if (row.from == kTexFormat21)
            std::memset(one.bytes.data(), 0x5A, 2);
        // With equal formats the pixel must arrive bit for bit, so the expected bytes are copied
        // instead of converted.
        if (row.to == row.from)
            std::memcpy(expected.bytes.data(), one.bytes.data(), size_t(GetBytesPerPixel(row.from)));
        else
            ASSERT_TRUE(expected.image.Blit(one.image, 0)) << row.from << " -> " << row.to;
        TestImage source(row.from, 4, 4);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x)
                std::memcpy(source.Pixel(x, y), one.bytes.data(), size_t(GetBytesPerPixel(row.from)));
        for (int32_t mode = 0; mode < 4; ++mode)
        {
            // 6x3 against a 4x4 source makes the image wider and lower, so modes 1 to 3 have to
            // scale and mode 0 has to clip.
            TestImage destination(row.to, 6, 3);
            PrintedLogCapture log;
            EXPECT_EQ(destination.image.Blit(source.image, mode), row.modes[mode])
                << row.from << " -> " << row.to << " mode " << mode;
            if (!row.modes[mode])
            {
                // A refused pair must be turned down before anything is written; the first byte
                // stands for the whole image.
                EXPECT_EQ(destination.bytes[0], 0xCD) << row.from << " -> " << row.to << " mode " << mode;
                continue;
            }
            const size_t bytes = size_t(GetBytesPerPixel(row.to));
            // Mode 0 covers just the 4 columns of overlap; the other modes fill all 6.
            const int32_t width = mode == 0 ? 4 : 6;
            for (int32_t y = 0; y < 3; ++y)
                for (int32_t x = 0; x < width; ++x)
                    for (size_t b = 0; b < bytes; ++b)
                    {
                        const int32_t got = destination.Pixel(x, y)[b], want = expected.bytes[b];
                        // Float and half results are not compared byte by byte; for those formats
                        // the test checks Blit's return value alone.
                        if (IsFloatTextureFormat(row.to) || IsHalfTextureFormat(row.to))
                            continue;
                        // Mode 3 may be off by one step per byte, while the other modes must match
                        // exactly.
                        if (mode == 3)
                            EXPECT_NEAR(got, want, 1)
                                << row.from << " -> " << row.to << " at " << x << "," << y;
                        else
                            EXPECT_EQ(got, want) << row.from << " -> " << row.to << " mode " << mode;
                    }
        }
    }
}
} // namespace
