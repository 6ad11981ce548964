/*
 * Runs image decoders and a PNG encoder over files built in memory and compares the resulting
 * bytes with values computed from the same formulas that filled the files. DecodeBytes is the
 * common path: it hands the bytes to a decoder, sizes a buffer from the reported width and height,
 * decodes, then reads the failure state. FormatLayout tells the checks where a channel lies in a
 * given output format, so one loop serves several formats. Failure cases ask the decoder for its
 * size again after decoding, because Decoded holds the size reported before it. The encoder test
 * closes the circle by decoding what was encoded.
 */
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/JpegDecoder.h"
#include "Runtime/Graphics/Image/PngDecoder.h"
#include "Runtime/Graphics/Image/PngEncoder.h"
#include "Tests/Runtime/Graphics/Image/ImageFileTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace
{
// Decodes bytes into a buffer of rows with 3 spare bytes each, which must stay untouched.
struct Decoded
{
    bool failed = true;
    int32_t width = 0, height = 0, rowBytes = 0;
    std::vector<uint8_t> pixels;
    // The stride is always width * 4 + 3, even for 3-byte formats, so bpp changes only the step
    // within a row. At width 5 a row takes 23 bytes, and pixel (2, 1) with bpp 4 starts at 23 + 8
    // = 31.
    const uint8_t* At(int32_t x, int32_t y, int32_t bpp) const
    {
        return &pixels[size_t(y * rowBytes + x * bpp)];
    }
};

// Fill value for the whole output buffer; finding it just past a row shows that the decoder
// stopped at the row's end.
constexpr uint8_t kUntouched = 0xAB;

// The order matters: the size has to be known before the buffer can be allocated, and HasFailed is
// read last so that it covers the decode as well. When the reported size is 0 by 0, the pixel
// vector stays empty and At must not be called.
Decoded DecodeBytes(ImageDecoder& decoder, const std::vector<uint8_t>& bytes, int32_t format, uint32_t flags)
{
    // Holds just a pointer and a length, so the vector behind it has to live through the Decode
    // call. A temporary passed as bytes does, as it lasts until the caller's full statement ends.
    ImageMemorySource source{bytes.data(), bytes.size()};
    SetDecoderMemorySource(decoder, source);
    Decoded out;
    out.width = decoder.GetWidth();
    out.height = decoder.GetHeight();
    out.rowBytes = out.width * 4 + 3;
    out.pixels.assign(size_t(out.rowBytes) * size_t(out.height), kUntouched);
    decoder.Decode(out.pixels.data(), out.rowBytes, flags, format);
    out.failed = decoder.HasFailed();
    return out;
}

// Where RGBA channel c sits in a pixel of each decoder format.
struct FormatLayout
{
    int32_t format;
    int32_t bytesPerPixel;
    int32_t offset[4]; // of R, G, B, A; -1: not stored
};
constexpr FormatLayout kRGBA32{kTexFormatRGBA32, 4, {0, 1, 2, 3}};
constexpr FormatLayout kARGB32{kTexFormatARGB32, 4, {1, 2, 3, 0}};
constexpr FormatLayout kBGRA32{kTexFormatBGRA32, 4, {2, 1, 0, 3}};
constexpr FormatLayout kRGB24{kTexFormatRGB24, 3, {0, 1, 2, -1}};
constexpr FormatLayout kBGR24{kTexFormatBGR24, 3, {2, 1, 0, -1}};

// Runs 15 fixtures through 3 formats and 2 flag values, 90 decodes in all, with a fresh decoder
// for each so that no state carries over.
TEST(PngDecoderTest, EveryColourTypeAndDepthDecodesIntoEachFormatEitherWayUp)
{
    const PngFixture fixtures[] = {
        {5, 3, PNG_COLOR_TYPE_GRAY, 1},
        {5, 3, PNG_COLOR_TYPE_GRAY, 2},
        {5, 3, PNG_COLOR_TYPE_GRAY, 4},
        {7, 2, PNG_COLOR_TYPE_GRAY, 8},
        {3, 4, PNG_COLOR_TYPE_GRAY, 16},
        {5, 3, PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {5, 3, PNG_COLOR_TYPE_GRAY_ALPHA, 16},
        {5, 3, PNG_COLOR_TYPE_RGB, 8},
        {6, 5, PNG_COLOR_TYPE_RGB, 16},
        {5, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {4, 4, PNG_COLOR_TYPE_RGB_ALPHA, 16},
        {5, 3, PNG_COLOR_TYPE_PALETTE, 4},
        {9, 3, PNG_COLOR_TYPE_PALETTE, 8, false, 0.0, true},
        {11, 9, PNG_COLOR_TYPE_RGB_ALPHA, 8, true}, // interlaced: every pass lands
        {3, 2, PNG_COLOR_TYPE_GRAY, 4, true},
    };
    for (const PngFixture& f : fixtures)
        for (const FormatLayout& layout : {kRGBA32, kARGB32, kBGRA32})
            for (uint32_t flags : {0u, 1u})
            {
                SCOPED_TRACE(testing::Message() << "colour type " << f.colorType << " depth " << f.bitDepth
                                                << " format " << layout.format << " flags " << flags);
                PngDecoder decoder;
                const Decoded d = DecodeBytes(decoder, WritePngFixture(f), layout.format, flags);
                ASSERT_FALSE(d.failed);
                ASSERT_EQ(d.width, f.width);
                ASSERT_EQ(d.height, f.height);
                for (int32_t y = 0; y < f.height; ++y)
                {
                    // With flags 1 the image comes out upside down: in a file of height 3, file
                    // row 0 is found in buffer row 2. The expected colour is still computed from
                    // the file's own y.
                    const int32_t row = flags != 0 ? f.height - 1 - y : y;
                    for (int32_t x = 0; x < f.width; ++x)
                    {
                        uint8_t expected[4];
                        ExpectedPngRGBA(f, x, y, expected);
                        for (int32_t c = 0; c < 4; ++c)
                            ASSERT_EQ(d.At(x, row, 4)[layout.offset[c]], expected[c])
                                << x << "," << y << " c" << c;
                    }
                    // Column f.width is one past the last pixel, so this reads the first of the
                    // row's 3 spare bytes.
                    EXPECT_EQ(d.At(f.width, row, 4)[0], kUntouched) << "nothing past the row";
                }
            }
}

TEST(PngDecoderTest, AGammaChunkIsCorrectedForAScreenGammaOfTwo)
{
    PngFixture f{16, 1, PNG_COLOR_TYPE_GRAY, 8};
    f.gamma = 1.0 / 2.2;
    PngDecoder decoder;
    const Decoded d = DecodeBytes(decoder, WritePngFixture(f), kTexFormatRGBA32, 0);
    ASSERT_FALSE(d.failed);
    for (int32_t x = 0; x < f.width; ++x)
    {
        // The exponent is 1 / (file gamma * screen gamma) = 2.2 / 2 = 1.1. Sample 37 at x = 1
        // becomes (37 / 255)^1.1 * 255, about 30.5; the tolerance leaves room for one level of
        // rounding.
        const double v = SampleOf(x, 0, 0, 8) / 255.0;
        EXPECT_NEAR(d.At(x, 0, 4)[0], std::pow(v, 2.2 / 2.0) * 255.0, 1.01) << x;
    }
}

TEST(PngDecoderTest, OtherFormatsAndCutFilesFailWithSizeZero)
{
    // The file itself is valid, so in the first loop the requested format is the sole reason to
    // fail.
    const std::vector<uint8_t> bytes = WritePngFixture({20, 20, PNG_COLOR_TYPE_RGB, 8});
    for (int32_t format : {kTexFormatRGB24, kTexFormatBGR24, kTexFormatAlpha8, kTexFormatDXT5})
    {
        PngDecoder decoder;
        const Decoded d = DecodeBytes(decoder, bytes, format, 0);
        EXPECT_TRUE(d.failed) << format;
        // Asks the decoder and not d, whose width was copied before Decode ran.
        EXPECT_EQ(decoder.GetWidth(), 0);
    }
    // In the signature, inside the header, just after it, and one byte short of the end.
    for (size_t length : {size_t(0), size_t(5), size_t(20), size_t(40), bytes.size() / 2, bytes.size() - 1})
    {
        SCOPED_TRACE(length);
        // The PNG signature takes 8 bytes and the IHDR chunk 25, so 40 bytes end 7 bytes into what
        // follows the header. The longest cut loses just the last checksum byte of the closing
        // chunk: the pixel data is complete, yet the decode must still fail.
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(length));
        PngDecoder decoder;
        const Decoded d = DecodeBytes(decoder, cut, kTexFormatRGBA32, 0);
        EXPECT_TRUE(d.failed);
        EXPECT_EQ(decoder.GetWidth(), 0);
        EXPECT_EQ(decoder.GetHeight(), 0);
    }
}

// The ASSERT macros return from this helper alone, so a caller goes on after a mismatch, though
// its test is marked as failed. They also require the helper to return void.
void ExpectJpegPixels(const Decoded& d, const JpegFixture& f, const FormatLayout& layout, bool flipped)
{
    for (int32_t y = 0; y < f.height; ++y)
        for (int32_t x = 0; x < f.width; ++x)
        {
            const int32_t row = flipped ? f.height - 1 - y : y;
            const uint8_t* p = d.At(x, row, layout.bytesPerPixel);
            // Integer division comes first, so the colour changes once per 8 pixels. In a 24x16
            // file x gives 0, 90 or 180 and y gives 0 or 120; pixel (17, 9) must be near (180,
            // 120, 60).
            const int expected[3] = {x / 8 * 90, y / 8 * 120, 60};
            for (int32_t c = 0; c < 3; ++c)
                ASSERT_LE(std::abs(int(p[layout.offset[c]]) - expected[c]), 6) << x << "," << y << " c" << c;
            // JPEG stores no alpha, so formats with an alpha byte must get 255. For RGB24 and
            // BGR24 the offset is -1, and indexing with it would read the byte before the pixel.
            if (layout.offset[3] >= 0)
            {
                ASSERT_EQ(p[layout.offset[3]], 255);
            }
        }
}

// Includes the two 3-byte formats that the PNG decoder refuses.
TEST(JpegDecoderTest, BaselineAndProgressiveFilesDecodeIntoEachFormatEitherWayUp)
{
    for (bool progressive : {false, true})
        for (const FormatLayout& layout : {kRGB24, kBGR24, kRGBA32, kARGB32, kBGRA32})
            for (uint32_t flags : {0u, 1u})
            {
                SCOPED_TRACE(testing::Message() << "progressive " << progressive << " format "
                                                << layout.format << " flags " << flags);
                JpegFixture f;
                f.progressive = progressive;
                JpegDecoder decoder;
                const Decoded d = DecodeBytes(decoder, WriteJpegFixture(f), layout.format, flags);
                ASSERT_FALSE(d.failed);
                ASSERT_EQ(d.width, f.width);
                ASSERT_EQ(d.height, f.height);
                ExpectJpegPixels(d, f, layout, flags != 0);
            }
}

TEST(JpegDecoderTest, ACutFileDecodesWithItsEndSuppliedWhileOthersFail)
{
    const JpegFixture f;
    const std::vector<uint8_t> bytes = WriteJpegFixture(f);
    // Without the end-of-image marker: the decoder supplies it.
    const std::vector<uint8_t> noEnd(bytes.begin(), bytes.end() - 2);
    JpegDecoder whole;
    const Decoded d = DecodeBytes(whole, noEnd, kTexFormatRGB24, 0);
    ASSERT_FALSE(d.failed);
    ExpectJpegPixels(d, f, kRGB24, false);
    // Cut inside the data: still decodes, at the header's size.
    JpegDecoder half;
    // Drops the last 40 bytes. The pixels are not compared here, since the blocks at the end have
    // lost their data; just success and the width are checked.
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() - 40));
    EXPECT_FALSE(DecodeBytes(half, cut, kTexFormatRGB24, 0).failed);
    EXPECT_EQ(half.GetWidth(), f.width);

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t format;
    } cases[] = {
        {"inside the header", {bytes.begin(), bytes.begin() + 30}, kTexFormatRGB24},
        {"no data", {}, kTexFormatRGB24},
        {"another format", bytes, kTexFormatRGBA4444},
        {"CMYK into RGB", WriteJpegFixture({16, 8, JCS_CMYK}), kTexFormatRGB24},
    };
    // The first 30 bytes end before the frame header that carries the size. The CMYK case is a
    // complete file that fails for its colour space.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        JpegDecoder decoder;
        EXPECT_TRUE(DecodeBytes(decoder, c.bytes, c.format, 0).failed);
        EXPECT_EQ(decoder.GetWidth(), 0);
        EXPECT_EQ(decoder.GetHeight(), 0);
    }
}

// Write callback for EncodePNG: output is the pointer the caller passed along, here the file
// vector. Appending keeps the pieces in order however many calls the encoder makes.
void AppendTo(void* output, const void* data, size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(output);
    out->insert(out->end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
}

TEST(PngEncoderTest, TheLastSourceRowIsWrittenFirstInTheFormatsColourType)
{
    // 2x2 RGBA32, rows bottom first: row 1 is the image's top row.
    const uint8_t rgba[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // The two zeros after each 6 bytes are row padding. An encoder that ignored rowBytes would
    // carry them into the second row's pixels.
    const uint8_t rgb[] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}; // rows of 8 bytes
    struct Case
    {
        const uint8_t* pixels;
        int32_t rowBytes, format, colorType;
    } cases[] = {{rgba, 8, kTexFormatRGBA32, PNG_COLOR_TYPE_RGBA},
                 {rgb, 8, kTexFormatRGB24, PNG_COLOR_TYPE_RGB}};
    for (const Case& c : cases)
    {
        std::vector<uint8_t> file;
        ASSERT_TRUE(EncodePNG(c.pixels, 2, 2, c.rowBytes, c.format, &file, AppendTo));
        // Signature and IHDR chunk together are 33 bytes, which also makes index 25 valid below.
        // The header data starts at byte 16 with width and height, 4 bytes each, then bit depth at
        // 24 and colour type at 25.
        ASSERT_GT(file.size(), 33u);
        EXPECT_EQ(file[25], c.colorType) << "IHDR colour type";
        PngDecoder decoder;
        const Decoded d = DecodeBytes(decoder, file, kTexFormatRGBA32, 0);
        ASSERT_FALSE(d.failed);
        // Serves as the source's pixel step and as the number of channels compared; RGB24 has no
        // alpha to compare with the decoded one.
        const int32_t channels = c.format == kTexFormatRGB24 ? 3 : 4;
        // For RGB24, decoded pixel (1, 0) must match source index 1 * 8 + 1 * 3 = 11, so its red
        // is 10.
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 2; ++x)
                for (int32_t ch = 0; ch < channels; ++ch)
                    EXPECT_EQ(d.At(x, y, 4)[ch], c.pixels[(1 - y) * c.rowBytes + x * channels + ch])
                        << "file row " << y << " is source row " << 1 - y;
    }
}
} // namespace
