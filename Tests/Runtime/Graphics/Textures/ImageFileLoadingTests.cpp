/*
 * Loads PNG and JPEG bytes into textures and checks the shape, format and pixels that come out,
 * then encodes images to PNG and decodes them again. The input is built in memory by the fixture
 * writers, damaged where a case needs it, and passed to LoadImageIntoTexture; the result is read
 * from the texture's data or, once that is unreadable, from the uploads the test device recorded.
 * Bytes that give no picture end in one fixed 8 x 8 image, which ExpectMissingImage compares pixel
 * by pixel.
 */
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageBuffer.h"
#include "Runtime/Graphics/Image/PngDecoder.h"
#include "Runtime/Graphics/Textures/ImageFileLoading.h"
#include "Tests/Runtime/Graphics/Image/ImageFileTestSupport.h"
#include "Tests/Runtime/Graphics/Textures/Texture2DTestSupport.h"

#include <cstring>

namespace
{
using ImageFileLoadingTest = Texture2DTest;

// The missing-image picture: rows from the first in memory.
constexpr const char* kMissing[8] = {"WWWRRWWW", "WWWRRWWW", "WWWWWWWW", "WWWRRWWW",
                                     "WWWWRRWW", "WRRWWRRW", "WRRWWRRW", "WWRRRRWW"};

// The ASSERTs return from this helper alone, so the calling test runs on after a failure. They
// come first because the loop reads 8 * 8 * 3 = 192 bytes.
void ExpectMissingImage(Texture2D& texture)
{
    ASSERT_EQ(texture.GetFormat(), kTexFormatRGB24);
    ASSERT_EQ(texture.GetDataWidth(), 8);
    ASSERT_EQ(texture.GetDataHeight(), 8);
    const uint8_t* pixels = texture.GetTextureData()->GetData();
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
        {
            const uint8_t* p = pixels + (y * 8 + x) * 3;
            const bool red = kMissing[y][x] == 'R';
            EXPECT_EQ(p[0], 255);
            EXPECT_EQ(p[1], red ? 0 : 255) << x << "," << y;
            EXPECT_EQ(p[2], red ? 0 : 255) << x << "," << y;
        }
}

TEST_F(ImageFileLoadingTest, APngBecomesARGB32AndAJpegRGB24BottomRowFirst)
{
    const PngFixture png{6, 4, PNG_COLOR_TYPE_RGB_ALPHA, 8};
    const std::vector<uint8_t> pngBytes = WritePngFixture(png);
    Texture2D* texture = NewTexture();
    ASSERT_TRUE(LoadImageIntoTexture(*texture, pngBytes.data(), pngBytes.size(), false, false));
    ASSERT_EQ(texture->GetFormat(), kTexFormatARGB32);
    ASSERT_EQ(texture->GetDataWidth(), 6);
    ASSERT_EQ(texture->GetDataHeight(), 4);
    const uint8_t* pixels = texture->GetTextureData()->GetData();
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x)
        {
            uint8_t rgba[4];
            ExpectedPngRGBA(png, x, y, rgba);
            const uint8_t* p = pixels + ((3 - y) * 6 + x) * 4; // file row 0 is the top row
            EXPECT_EQ(p[0], rgba[3]);
            EXPECT_EQ(p[1], rgba[0]);
            EXPECT_EQ(p[3], rgba[2]);
        }

    const std::vector<uint8_t> jpegBytes = WriteJpegFixture({24, 16});
    // The texture still holds the 6 x 4 ARGB32 image here, so this load has to change both its
    // size and its format.
    ASSERT_TRUE(LoadImageIntoTexture(*texture, jpegBytes.data(), jpegBytes.size(), false, false));
    ASSERT_EQ(texture->GetFormat(), kTexFormatRGB24);
    ASSERT_EQ(texture->GetDataWidth(), 24);
    // Row 15 is the last of the 16 in memory and starts at byte 15 * 24 * 3 = 1080. JPEG is lossy,
    // so the values are compared within 6.
    const uint8_t* top = texture->GetTextureData()->GetData() + 15 * 24 * 3;
    EXPECT_NEAR(top[16 * 3], 180, 6) << "file row 0, block 2, is the last row";
    EXPECT_NEAR(texture->GetTextureData()->GetData()[1], 120, 6);
}

TEST_F(ImageFileLoadingTest, BytesNoDecoderTakesGiveTheMissingImageAndTrue)
{
    std::vector<uint8_t> png = WritePngFixture({32, 32, PNG_COLOR_TYPE_RGB, 8});
    // Half the file still starts with the PNG signature, so it is the missing rest that has to
    // make the load give up.
    png.resize(png.size() / 2);
    const uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
    const uint8_t jpegStart[] = {0xFF, 0xD8, 0xFF};
    struct Case
    {
        const char* name;
        const uint8_t* bytes;
        size_t count;
    } cases[] = {
        {"null", nullptr, 0},
        {"zero bytes", gif, 0},
        {"a GIF", gif, sizeof(gif)},
        {"a cut PNG", png.data(), png.size()},
        {"a JPEG start alone", jpegStart, sizeof(jpegStart)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts as 4 x 4 RGBA32, so a load that left the texture alone would fail the shape
        // check.
        Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32);
        EXPECT_TRUE(LoadImageIntoTexture(*texture, c.bytes, c.count, false, false));
        ExpectMissingImage(*texture);
    }
}

// JPEGs that do not decode get the missing image too, and the caller can tell it from a decoded one.
TEST_F(ImageFileLoadingTest, JpegsThatDoNotDecodeGiveTheMissingImageAndSaySo)
{
    const std::vector<uint8_t> good = WriteJpegFixture({24, 16});
    const std::vector<uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(JpegFrameHeaderAt(good) + 6));
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool decodes;
    } cases[] = {
        {"a JPEG", good, true},
        {"a CMYK JPEG", WriteJpegFixture({24, 16, JCS_CMYK}), false},
        {"a JPEG cut inside its frame header", cut, false},
        {"a JPEG declaring 16384 x 16384", WithJpegSize(good, 16384, 16384), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32);
        // Starts as the opposite of the expected value, so a load that leaves the flag unwritten
        // fails the comparison below.
        bool decoded = !c.decodes;
        EXPECT_TRUE(LoadImageIntoTexture(*texture, c.bytes.data(), c.bytes.size(), false, false, &decoded));
        EXPECT_EQ(decoded, c.decodes);
        if (!c.decodes)
            ExpectMissingImage(*texture);
    }
}

// A header is believed only as far as its file's bytes could hold the image.
TEST(ImageSizeFitsFile, DeclaredPixelsAreBoundedByTheFilesBytes)
{
    // 16384 x 16384 is 268435456 pixels: from 32768 bytes that is 8192 a byte and accepted. The
    // closest refusal, 2048 x 2049 from 508 bytes, is about 8260 a byte. A zero or negative side
    // is refused even with 1000 bytes behind it.
    const struct
    {
        int32_t width, height;
        size_t bytes;
        bool fits;
    } cases[] = {
        {16384, 16384, 634, false},
        {16384, 16384, 32768, true},
        {2048, 2048, 634, true},
        {2048, 2049, 508, false},
        {1, 1, 1, true},
        {0, 4, 1000, false},
        {4, -1, 1000, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageSizeFitsFile(c.width, c.height, c.bytes), c.fits)
            << c.width << " x " << c.height << " from " << c.bytes << " bytes";
}

TEST_F(ImageFileLoadingTest, AHeaderBeyondTheTextureLimitsGetsTheMissingImageWithoutAStoreForIt)
{
    // Tiny files that name huge images: one grey row 20000 wide, and 16385 high.
    for (const PngFixture& f :
         {PngFixture{20000, 1, PNG_COLOR_TYPE_GRAY, 1}, PngFixture{1, 16385, PNG_COLOR_TYPE_GRAY, 1}})
    {
        const std::vector<uint8_t> bytes = WritePngFixture(f);
        Texture2D* texture = NewTexture();
        // Cleared so that Errors() below holds just what this load logs. The list must then be
        // exactly one message, so putting in the missing image may not log an error of its own.
        m_Log.entries.clear();
        EXPECT_TRUE(LoadImageIntoTexture(*texture, bytes.data(), bytes.size(), false, false));
        ExpectMissingImage(*texture);
        EXPECT_EQ(Errors(), std::vector<std::string>{"Texture has out of range width / height"});
    }
}

TEST_F(ImageFileLoadingTest, ATextureOfTheDecodedShapeKeepsItsStoreAndMakeUnreadableStillUploads)
{
    const std::vector<uint8_t> bytes = WritePngFixture({8, 8, PNG_COLOR_TYPE_GRAY, 1});
    Texture2D* texture = NewTexture(8, 8, kTexFormatARGB32);
    const SharedTextureData* store = texture->GetTextureData();
    ASSERT_TRUE(LoadImageIntoTexture(*texture, bytes.data(), bytes.size(), false, false));
    EXPECT_EQ(texture->GetTextureData(), store) << "not re-initialised";
    const uint8_t* p = texture->GetTextureData()->GetData();
    EXPECT_EQ(p[0], 0xFF) << "grey 1-bit gives opaque pixels";

    ASSERT_TRUE(LoadImageAndApply(*texture, bytes.data(), bytes.size(), false, true));
    EXPECT_FALSE(texture->IsReadable());
    // The pixels can no longer be looked at in the texture, so the recorded upload is checked.
    // Calling back() on an empty list would be undefined, hence the ASSERT.
    ASSERT_FALSE(m_Device->uploads.empty());
    EXPECT_EQ(m_Device->uploads.back().width, 8);
    EXPECT_EQ(m_Device->uploads.back().format, kTexFormatARGB32);
}

TEST_F(ImageFileLoadingTest, CompressingOnADeviceWithS3TCReportsFalseAndWithoutItDecodesPlainly)
{
    const std::vector<uint8_t> bytes = WritePngFixture({8, 8, PNG_COLOR_TYPE_RGB, 8});
    GraphicsCaps& caps = GetGraphicsCaps();
    // The caps are global, so the old value is put back at the end. The checks in between are
    // EXPECTs, which carry on after a failure; an ASSERT would return before the restore.
    const bool saved = caps.hasS3TC;
    caps.hasS3TC = false;
    Texture2D* plain = NewTexture();
    EXPECT_TRUE(LoadImageIntoTexture(*plain, bytes.data(), bytes.size(), true, false));
    EXPECT_EQ(plain->GetFormat(), kTexFormatARGB32);
    caps.hasS3TC = true;
    Texture2D* compressed = NewTexture();
    // False here does not mean that the image was lost: the texture did become DXT5, although the
    // PNG has no alpha.
    EXPECT_FALSE(LoadImageIntoTexture(*compressed, bytes.data(), bytes.size(), true, false));
    EXPECT_EQ(compressed->GetFormat(), kTexFormatDXT5);
    caps.hasS3TC = saved;
}

// The PNG's pixels as RGBA32, rows from the bottom as the engine keeps them.
void DecodeToRGBA(const dynamic_array<uint8_t>& file, int32_t& colorType, ImageBuffer& image)
{
    // In a PNG the colour type is byte 25, after 8 bytes of signature, 4 of chunk length, 4 of
    // chunk name, 4 of width, 4 of height and 1 of bit depth. A shorter file gives -1, which
    // matches no colour type.
    colorType = file.size() > 25 ? file[25] : -1;
    PngDecoder decoder;
    ImageMemorySource source{file.data(), file.size()};
    SetDecoderMemorySource(decoder, source);
    // The size comes from the decoder, so its source has to be set first, and the image needs its
    // store before Decode writes into it.
    image.Reset(decoder.GetWidth(), decoder.GetHeight(), kTexFormatRGBA32, true);
    decoder.Decode(image.data, image.rowBytes, ImageDecoder::kFirstRowAtBottom, kTexFormatRGBA32);
    EXPECT_FALSE(decoder.HasFailed());
}

TEST_F(ImageFileLoadingTest, EncodingConvertsToRGBOrRGBAByAlphaAndRoundTrips)
{
    const struct
    {
        int32_t format, colorType;
    } cases[] = {
        {kTexFormatRGB565, PNG_COLOR_TYPE_RGB},     {kTexFormatRGB24, PNG_COLOR_TYPE_RGB},
        {kTexFormatARGB4444, PNG_COLOR_TYPE_RGBA},  {kTexFormatRGBA32, PNG_COLOR_TYPE_RGBA},
        {kTexFormatARGB32, PNG_COLOR_TYPE_RGBA},    {kTexFormatAlpha8, PNG_COLOR_TYPE_RGBA},
        {kTexFormatBGR24, PNG_COLOR_TYPE_RGB},      {kTexFormatRGBA4444, PNG_COLOR_TYPE_RGBA},
        {kTexFormatBGRA32, PNG_COLOR_TYPE_RGBA},    {kTexFormatRHalf, PNG_COLOR_TYPE_RGB},
        {kTexFormatRGBAHalf, PNG_COLOR_TYPE_RGBA},  {kTexFormatRFloat, PNG_COLOR_TYPE_RGB},
        {kTexFormatRGBAFloat, PNG_COLOR_TYPE_RGBA},
    };
    // Widths 1, 3 and 17 give RGB rows of 3, 9 and 51 bytes, none a multiple of 4, so a mistake
    // about row padding shows up.
    for (const auto& c : cases)
        for (int32_t width : {1, 3, 17})
        {
            SCOPED_TRACE(testing::Message() << "format " << c.format << " width " << width);
            // A source whose pixels survive its own format: RGBA32 values through a blit.
            ImageBuffer rgba(width, 5, kTexFormatRGBA32);
            // The values wrap to a byte, as at x = 16, y = 4, where red is 644 - 512 = 132. Alpha
            // runs from 0 in row 0 to 240 in row 4, so no row is opaque.
            for (int32_t y = 0; y < 5; ++y)
                for (int32_t x = 0; x < width; ++x)
                {
                    uint8_t* p = rgba.GetRow(y) + x * 4;
                    p[0] = uint8_t(x * 40 + y);
                    p[1] = uint8_t(y * 50);
                    p[2] = uint8_t(255 - x);
                    p[3] = uint8_t(y * 60);
                }
            ImageBuffer source(width, 5, c.format);
            ASSERT_TRUE(source.Blit(rgba, ImageRef::kBlitCopy));
            // The expected pixels are the source blitted back, not the first values, because a
            // format such as RGB565 drops low bits. What is left to differ is what encoding and
            // decoding do.
            ImageBuffer expected(width, 5, kTexFormatRGBA32);
            ASSERT_TRUE(expected.Blit(source, ImageRef::kBlitCopy));

            dynamic_array<uint8_t> file(kMemTempAlloc);
            ASSERT_TRUE(EncodeImageToPNG(source, file));
            int32_t colorType = 0;
            ImageBuffer decoded;
            DecodeToRGBA(file, colorType, decoded);
            EXPECT_EQ(colorType, c.colorType);
            ASSERT_EQ(decoded.width, width);
            for (int32_t y = 0; y < 5; ++y)
                EXPECT_EQ(std::memcmp(decoded.GetRow(y), expected.GetRow(y), size_t(width) * 4), 0)
                    << "row " << y;
        }
    dynamic_array<uint8_t> file(kMemTempAlloc);
    EXPECT_FALSE(EncodeImageToPNG(ImageRef(), file));
    EXPECT_TRUE(file.empty());
    ImageBuffer one(1, 1, kTexFormatRGB24);
    EXPECT_FALSE(SaveImageAsPNG(one, "/nonexistent/folder/image.png"));
}
} // namespace
