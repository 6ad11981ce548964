/*
 * Checks reading and writing of single pixels, bilinear samples and pixel rectangles against
 * stored bytes and exact log messages. Small arrays on the stack or in vectors serve as images, so
 * a test sees precisely which bytes changed. The fixture captures log entries, and tests compare
 * them to tell a silent success from a refused call. Compressed rectangles are compared with a
 * full decode of the same blocks, as the encoding loses detail.
 */
#include "Runtime/Graphics/DeviceSupport/TextureDecompression.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/HalfConversion.h"
#include "Runtime/Graphics/Image/ImagePixelAccess.h"
#include "Runtime/Math/FloatToHalf.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Graphics/Textures/AstcTestSupport.h"

#include <cmath>
#include <cstring>

namespace
{
class ImagePixelAccessTest : public LogTest
{
protected:
    // Takes the message of each captured entry without looking at its kind, so an unexpected
    // message of another kind also makes a check for no errors fail.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> errors;
        for (const LogCapture::Entry& entry : m_Capture.entries)
            errors.push_back(entry.message);
        return errors;
    }
};

constexpr const char* kUnpackError =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, "
    "Alpha8, RGBAFloat, RGBAHalf or one of supported compressed formats.";
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST_F(ImagePixelAccessTest, PackingStoresEachFormatsBitsAndUnpackingReadsThemBack)
{
    // RGB565 worked through: red 1.5 clamps to 31, green 0.5 * 63 = 31.5 rounds to 32, blue clamps
    // to 0, giving 0xFC00, stored low byte first. Reading widens green 32 to 8 bits by repeating
    // its top bits: 128 + 2 = 130.
    const struct
    {
        int32_t format;
        ColorRGBAf color;
        // The bytes in memory order. For ARGB4444 the alpha 0.6 is 9, red 15, green 0 and blue 3,
        // so the word 0x9F03 is stored as 0x03, 0x9F.
        std::vector<uint8_t> stored;
        // Can differ from the packed colour: channels a format lacks read as 255, so the RGB24
        // case packs alpha 0 and reads it as opaque.
        ColorRGBA32 read;
    } cases[] = {
        {kTexFormatRGB565, {1.5f, 0.5f, -1.0f, 1.0f}, {0x00, 0xFC}, {255, 130, 0, 255}},
        {kTexFormatARGB4444, {1.0f, 0.0f, 0.2f, 0.6f}, {0x03, 0x9F}, {255, 0, 51, 153}},
        {kTexFormatRGBA4444, {1.0f, 0.0f, 0.2f, 0.6f}, {0x39, 0xF0}, {255, 0, 51, 153}},
        {kTexFormatAlpha8, {0.0f, 0.0f, 0.0f, 0.2f}, {51}, {255, 255, 255, 51}},
        {kTexFormatRGB24, {1.0f, 0.5f, 0.0f, 0.0f}, {255, 128, 0}, {255, 128, 0, 255}},
        {kTexFormatBGR24, {1.0f, 0.5f, 0.0f, 0.0f}, {0, 128, 255}, {255, 128, 0, 255}},
        {kTexFormatRGBA32, {0.2f, 0.4f, 0.6f, 0.8f}, {51, 102, 153, 204}, {51, 102, 153, 204}},
        {kTexFormatARGB32, {0.2f, 0.4f, 0.6f, 0.8f}, {204, 51, 102, 153}, {51, 102, 153, 204}},
        {kTexFormatBGRA32, {0.2f, 0.4f, 0.6f, 0.8f}, {153, 102, 51, 204}, {51, 102, 153, 204}},
        // NaN is no value: 0, never an undefined conversion.
        {kTexFormatRGBA32, {kNaN, 1.0f, kNaN, 0.0f}, {0, 255, 0, 0}, {0, 255, 0, 0}},
        {kTexFormatRGB565, {kNaN, kNaN, 1.0f, 1.0f}, {0x1F, 0x00}, {0, 0, 255, 255}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        // Large enough for four floats, the widest pixel; only as many bytes as the case lists are
        // compared.
        uint8_t pixel[16] = {};
        PackPixelColor(pixel, c.color, c.format);
        EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + c.stored.size()), c.stored);
        EXPECT_EQ(UnpackPixelColor32(pixel, c.format), c.read);
    }
    uint8_t alpha = 51;
    const ColorRGBAf a = UnpackPixelColor(&alpha, kTexFormatAlpha8);
    EXPECT_EQ(a.r, 1.0f);
    EXPECT_FLOAT_EQ(a.a, 0.2f);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ImagePixelAccessTest, FloatAndHalfPixelsKeepTheirValuesAndFillMissingChannelsWithOne)
{
    // These values are exact in half precision as well as in float, which is why the comparisons
    // need no tolerance.
    const ColorRGBAf color{0.25f, -2.0f, 7.5f, 0.5f};
    for (int32_t format : {kTexFormatARGBFloat, kTexFormatRGBAFloat, kTexFormatRGBAHalf})
    {
        uint8_t pixel[16];
        PackPixelColor(pixel, color, format);
        EXPECT_EQ(UnpackPixelColor(pixel, format), color) << format;
    }
    uint8_t pixel[16];
    PackPixelColor(pixel, color, kTexFormatRGFloat);
    EXPECT_EQ(UnpackPixelColor(pixel, kTexFormatRGFloat), ColorRGBAf(0.25f, -2.0f, 1.0f, 1.0f));
    PackPixelColor(pixel, color, kTexFormatRHalf);
    EXPECT_EQ(UnpackPixelColor(pixel, kTexFormatRHalf), ColorRGBAf(0.25f, 1.0f, 1.0f, 1.0f));
    // 8-bit reads of float pixels clamp, and NaN reads as 0.
    PackPixelColor(pixel, {kNaN, 2.0f, -1.0f, 0.5f}, kTexFormatRGBAFloat);
    // Alpha 0.5 * 255 = 127.5 rounds up to 128.
    EXPECT_EQ(UnpackPixelColor32(pixel, kTexFormatRGBAFloat), ColorRGBA32(0, 255, 0, 128));
    // The 32-bit packer writes bytes / 255 into halves.
    PackPixelColor32(pixel, {255, 0, 51, 255}, kTexFormatRGBAHalf);
    // 51 / 255 is 0.2, which a half cannot hold exactly, so the expected value takes the same trip
    // through a half.
    EXPECT_EQ(UnpackPixelColor(pixel, kTexFormatRGBAHalf).b,
              HalfToFloat(FloatToHalf(SharedFloatToHalfTables(), 0.2f)));
    // Half pixels truncate toward zero where the blit would round: 1.0007 lies
    // nearer the half after 1, and 65530 nearer infinity than the largest finite half.
    PackPixelColor(pixel, {1.0007f, -1.0007f, 65530.0f, 1.0f}, kTexFormatRGBAHalf);
    // Halves just above 1 are 1/1024 apart, so 1.0007 falls between 1 and about 1.00098 and is cut
    // back to 1. The negative value moves toward zero too, and 65530 stays at the largest finite
    // half.
    EXPECT_EQ(UnpackPixelColor(pixel, kTexFormatRGBAHalf), ColorRGBAf(1.0f, -1.0f, 65504.0f, 1.0f));
}

// Four calls are refused and each must log once: two packs, one unpack and one image read, in that
// order. Entries 2 and 3 share a message because both are reads.
TEST_F(ImagePixelAccessTest, UnsupportedFormatsLogAndGiveWhiteOrChangeNothing)
{
    uint8_t pixel[16] = {9, 9, 9, 9};
    PackPixelColor(pixel, {0, 0, 0, 0}, kTexFormatDXT5);
    // The 32-bit packer refuses ARGBFloat, although PackPixelColor accepts that format in the test
    // above.
    PackPixelColor32(pixel, {0, 0, 0, 0}, kTexFormatARGBFloat);
    EXPECT_EQ(pixel[0], 9);
    EXPECT_EQ(UnpackPixelColor32(pixel, kTexFormatABGR32), ColorRGBA32(255, 255, 255, 255));
    const uint8_t dxt[16] = {};
    EXPECT_EQ(GetImagePixel(dxt, 4, 4, kTexFormatDXT5, 0, 1, 1), ColorRGBAf(1, 1, 1, 1));
    const std::vector<std::string> errors = Errors();
    // An ASSERT, because the indexing below needs the entries to exist.
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(
        errors[0],
        "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats");
    EXPECT_EQ(errors[2], kUnpackError);
    EXPECT_EQ(errors[3], kUnpackError);
}

TEST_F(ImagePixelAccessTest, WritesOutsideTheImageRepeatOrClamp)
{
    // Wrap 0 repeats and wrap 1 clamps. Repeating needs a remainder that is not negative: -9 is
    // column 3, as -9 + 12 = 3, while % in C++ gives -1. The smallest int is a multiple of 4, so
    // it lands in column 0, and negating it would overflow.
    const struct
    {
        int32_t x, wrap, column;
    } cases[] = {{-1, 0, 3},
                 {-1, 1, 0},
                 {5, 0, 1},
                 {5, 1, 3},
                 {-4, 0, 0},
                 {-9, 0, 3},
                 {std::numeric_limits<int32_t>::min(), 0, 0}};
    for (const auto& c : cases)
    {
        uint8_t pixels[4 * 2 * 4] = {};
        // Rows are 16 bytes; the write goes to row 1, so the checks below start at byte 16.
        const ImageRef image(4, 2, 16, kTexFormatRGBA32, pixels);
        SetImagePixel(image, c.x, 1, c.wrap, {1, 1, 1, 1});
        for (int32_t column = 0; column < 4; ++column)
            EXPECT_EQ(pixels[16 + column * 4], column == c.column ? 255 : 0)
                << "x " << c.x << " wrap " << c.wrap;
    }
}

TEST_F(ImagePixelAccessTest, BilinearSamplesHaveNoHalfTexelOffsetAndWrapAcrossTheEdge)
{
    // One row of 4 grey levels 0, 60, 120, 240.
    const uint8_t row[4] = {0, 60, 120, 240};
    // Samples at v = 0 and returns alpha, the one channel Alpha8 stores. A position is u * 4, so u
    // = 0.5 / 4 lies midway between columns 0 and 1 and gives 30.
    const auto at = [&](float u, int32_t wrap)
    { return SampleImageBilinear(row, 4, 1, kTexFormatAlpha8, wrap, u, 0.0f).a; };
    EXPECT_FLOAT_EQ(at(0.0f, 0), 0.0f);
    EXPECT_FLOAT_EQ(at(0.5f / 4, 0), 30 / 255.0f);
    // Position -0.25 lies a quarter of the way from column 0 to column 3 across the edge: 0.75 * 0
    // + 0.25 * 240 = 60.
    EXPECT_FLOAT_EQ(at(-0.25f / 4, 0), 0.25f * 240 / 255.0f) << "blends the last and first column";
    EXPECT_FLOAT_EQ(at(3.5f / 4, 1), 240 / 255.0f) << "clamped";
    // Red is 1 at any position in an Alpha8 image, so this checks that a NaN and a huge coordinate
    // still end in a valid read.
    EXPECT_EQ(SampleImageBilinear(row, 4, 1, kTexFormatAlpha8, 0, kNaN, 1e30f).r, 1.0f)
        << "no undefined conversion";
}

TEST_F(ImagePixelAccessTest, RectanglesOutsideTheLevelLogTheLastMessageThatAppliesAndWriteNothing)
{
    // One message per call: with x = -1 and y = 3 both axes are wrong, and the y message is the
    // one expected. In the last case 2147483600 + 100 exceeds the int range, so a plain int sum
    // would overflow; the message prints the operands.
    const struct
    {
        int32_t x, y, w, h;
        const char* error;
    } cases[] = {
        {-1, 0, 2, 2, "Texture rectangle is out of bounds (-1 < 0)"},
        {3, 0, 2, 2, "Texture rectangle is out of bounds (3 + 2 > 4)"},
        {-1, 3, 2, 2, "Texture rectangle is out of bounds (3 + 2 > 4)"},
        {0, -1, 1, 2, "Texture rectangle is out of bounds (-1 < 0)"},
        {0, -2, 1, 1, "Texture rectangle is out of bounds (-2 + 1 > 4)"}, // a sum below 0
        {0, 0, 0, 1, "Width and height must be positive"},
        {2147483600, 0, 100, 1, "Texture rectangle is out of bounds (2147483600 + 100 > 4)"},
    };
    // Non-zero pixels, so a rectangle read by mistake would show up in out.
    const std::vector<uint8_t> pixels(4 * 4 * 4, 7);
    for (const auto& c : cases)
    {
        m_Capture.entries.clear();
        ColorRGBAf out[4] = {};
        EXPECT_FALSE(GetImagePixelsFloat(pixels.data(), 4, 4, kTexFormatRGBA32, c.x, c.y, c.w, c.h, out));
        EXPECT_EQ(Errors(), std::vector<std::string>{c.error});
        EXPECT_EQ(out[0].r, 0.0f);
    }
    m_Capture.entries.clear();
    ColorRGBA32 out[4];
    // The first test reads ARGB4444 pixel by pixel, but the rectangle read must refuse it.
    EXPECT_FALSE(GetImagePixels(pixels.data(), 2, 2, kTexFormatARGB4444, 0, 0, 2, 2, out));
    EXPECT_EQ(Errors(), std::vector<std::string>{kUnpackError}) << "single-pixel reads only for ARGB4444";
}

TEST_F(ImagePixelAccessTest, CompressedRectanglesAreTheDecodedImagesTexelsAlongTheirBlockFootprint)
{
    // Neither side is a multiple of 4, 6 or 12, so the right and bottom blocks are partly outside
    // the image.
    constexpr int32_t kWidth = 19, kHeight = 14;
    std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = uint8_t(i * 7 % 251);
    for (int32_t format : {kTexFormatASTC_RGBA_6x6, kTexFormatASTC_RGB_4x4, kTexFormatASTC_RGBA_12x12})
    {
        const int32_t side = format == kTexFormatASTC_RGBA_6x6  ? 6
                             : format == kTexFormatASTC_RGB_4x4 ? 4
                                                                : 12;
        const std::vector<uint8_t> blocks = EncodeAstcLevel(side, kWidth, kHeight, rgba);
        ASSERT_FALSE(blocks.empty());
        // Rounds up to whole blocks: with side 6, 19x14 becomes 24x18; with side 4, 20x16.
        const int32_t paddedWidth = (kWidth + side - 1) / side * side;
        const int32_t paddedHeight = (kHeight + side - 1) / side * side;
        std::vector<uint8_t> whole(size_t(paddedWidth) * paddedHeight * 4);
        // The decoded image, not rgba, is the reference, because ASTC does not reproduce its input
        // exactly.
        ASSERT_TRUE(DecompressTextureImage(format, kWidth, kHeight, blocks.data(), paddedWidth, paddedHeight,
                                           whole.data()));
        // Rectangles inside one block, across block edges, and touching each image edge.
        const struct
        {
            // The 2x2 rectangle at (5, 5) covers the corner where four 6x6 blocks meet. The last
            // one starts at column 12, a block edge for all three sizes.
            int32_t x, y, w, h;
        } rects[] = {{0, 0, 1, 1},
                     {5, 5, 2, 2},
                     {3, 1, 10, 9},
                     {0, 0, kWidth, kHeight},
                     {kWidth - 1, kHeight - 1, 1, 1},
                     {kWidth - 7, 0, 7, kHeight}};
        for (const auto& r : rects)
        {
            SCOPED_TRACE(testing::Message()
                         << "format " << format << " rect " << r.x << "," << r.y << " " << r.w << "x" << r.h);
            std::vector<ColorRGBA32> out(size_t(r.w) * r.h);
            ASSERT_TRUE(
                GetImagePixels(blocks.data(), kWidth, kHeight, format, r.x, r.y, r.w, r.h, out.data()));
            for (int32_t y = 0; y < r.h; ++y)
                for (int32_t x = 0; x < r.w; ++x)
                {
                    // The reference has rows of paddedWidth texels while out is packed at r.w, so
                    // the two indexes use different strides.
                    const uint8_t* expected = &whole[(size_t(r.y + y) * paddedWidth + size_t(r.x + x)) * 4];
                    ASSERT_EQ(out[size_t(y * r.w + x)],
                              ColorRGBA32(expected[0], expected[1], expected[2], expected[3]))
                        << x << "," << y;
                }
        }
        // Column -1 with wrap 0 becomes column 18. It lies in row 0, so the padded stride does not
        // enter the index.
        const ColorRGBAf one = GetImagePixel(blocks.data(), kWidth, kHeight, format, 0, -1, 0);
        EXPECT_FLOAT_EQ(one.g, whole[(kWidth - 1) * 4 + 1] / 255.0f) << "repeat reaches the last column";
    }
    EXPECT_TRUE(Errors().empty());
}
} // namespace
