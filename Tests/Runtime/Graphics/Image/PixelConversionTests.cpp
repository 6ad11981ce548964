/*
 * Checks pixel format conversion and scaling by blitting small images and comparing the
 * destination bytes with results worked out separately. The integer tests rebuild the expected
 * pixel from the format description tables, going through four 8-bit channels in alpha, red,
 * green, blue order. The half-float tests compare the conversions with plain exponent arithmetic,
 * and the sampler tests compare scaled pixels with hand-computed positions and means. Buffers
 * start filled with 0xCD, so a byte that still holds it shows where a blit did not write.
 */
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/HalfConversion.h"
#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/Image/PixelConversion.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
// The pair loops run over this list in both directions, which gives 90 ordered pairs of different
// formats. A format added here is also covered by the sampler test.
constexpr int32_t kIntegerFormats[] = {
    kTexFormatAlpha8, kTexFormatARGB4444, kTexFormatRGB24,    kTexFormatRGBA32, kTexFormatARGB32,
    kTexFormatRGB565, kTexFormatBGR24,    kTexFormatRGBA4444, kTexFormatBGRA32, kTexFormatABGR32};

// A single-row image over a byte vector sized for `width` pixels plus the padding.
struct Row
{
    // The image points into the vector's storage, so bytes has to stay declared before image and
    // must not be resized afterwards. A copied Row would have an image that still refers to the
    // first Row's buffer. The 16 spare bytes lie after the last row and keep 0xCD unless something
    // writes past the end.
    Row(int32_t rowFormat, int32_t rowWidth, int32_t rows = 1)
        : bytes(size_t(GetRowBytes(rowWidth, rowFormat)) * size_t(rows) + 16, 0xCD),
          image(rowWidth, rows, GetRowBytes(rowWidth, rowFormat), rowFormat, bytes.data())
    {
    }
    std::vector<uint8_t> bytes;
    ImageRef image;
};

// Takes pixels of up to four bytes. The word starts at zero so that the unused high bytes of a
// one-, two- or three-byte pixel compare equal, and memcpy allows the odd addresses that
// three-byte pixels have.
uint32_t LoadPixel(const uint8_t* p, int32_t bytes)
{
    uint32_t word = 0;
    std::memcpy(&word, p, size_t(bytes));
    return word;
}

// The channel rule written from the description tables, independently of the converters.
std::array<uint32_t, 4> ReferenceDecode(int32_t format, uint32_t pixel)
{
    const TextureFormatDescription& d = GetTextureFormatDescription(format);
    // Widens a field to 8 bits by repeating its bits downwards, so that a full field becomes
    // exactly 255. A 5-bit 16 gives 128, then 128 >> 5 adds 4, for 132; a 4-bit 8 gives 0x88. A
    // field of no bits takes the missing value instead: 255 for alpha, 0 for a colour.
    auto widen = [pixel](const TextureFormatDescription::Channel& c, uint32_t missing)
    {
        if (c.bits == 0)
            return missing;
        const uint32_t v = (pixel & c.mask) >> c.shift;
        uint32_t wide = v << (8 - c.bits);
        for (uint32_t filled = c.bits; filled < 8; filled += c.bits)
            wide |= v << (8 - c.bits) >> filled;
        return wide & 255u;
    };
    return {widen(d.alpha, 255), widen(d.red, 0), widen(d.green, 0), widen(d.blue, 0)};
}

// Narrows by dropping low bits without rounding, so a 5-bit field turns 132 back into 16. The argb
// indices must follow the order that ReferenceDecode returns, and a channel the format lacks is
// dropped.
uint32_t ReferenceEncode(int32_t format, const std::array<uint32_t, 4>& argb)
{
    const TextureFormatDescription& d = GetTextureFormatDescription(format);
    const TextureFormatDescription::Channel channels[4] = {d.alpha, d.red, d.green, d.blue};
    uint32_t pixel = 0;
    for (int32_t c = 0; c < 4; ++c)
        if (channels[c].bits != 0)
            pixel |= ((argb[c] >> (8 - channels[c].bits)) << channels[c].shift) & channels[c].mask;
    return pixel;
}

TEST(PixelConversion, EveryIntegerPairEqualsTheChannelRuleThroughARGB32)
{
    // The fixed seed gives the same pixels on each run, so a failing pair and pixel index can be
    // reproduced.
    std::mt19937 random(7);
    constexpr int32_t kPixels = 67; // odd, so no pair passes by row alignment
    for (int32_t from : kIntegerFormats)
    {
        Row source(from, kPixels);
        for (uint8_t& byte : source.bytes)
            byte = uint8_t(random());
        for (int32_t to : kIntegerFormats)
        {
            // An equal pair has no converter, as the next test checks with RGBA32, so only
            // differing formats are compared with the rule.
            if (from == to)
                continue;
            Row destination(to, kPixels);
            ASSERT_TRUE(destination.image.Blit(source.image, ImageRef::kBlitCopy)) << from << " -> " << to;
            const int32_t inBytes = GetBytesPerPixel(from), outBytes = GetBytesPerPixel(to);
            for (int32_t i = 0; i < kPixels; ++i)
            {
                const uint32_t expected = ReferenceEncode(
                    to, ReferenceDecode(from, LoadPixel(source.bytes.data() + i * inBytes, inBytes)));
                ASSERT_EQ(LoadPixel(destination.bytes.data() + i * outBytes, outBytes), expected)
                    << from << " -> " << to << " pixel " << i;
            }
            // This is the first byte after the last pixel. It belongs either to the row's
            // alignment padding or to the spare bytes, and in both cases a converter must leave it
            // alone.
            EXPECT_EQ(destination.bytes[size_t(kPixels * outBytes)], 0xCD) << "wrote past the row";
        }
    }
}

// Pins which pairs have a direct function and which need a second stage. The pixel values alone
// would not show a change here, because both routes have to give the same result for integer
// formats.
TEST(PixelConversion, DirectPairsRunInOneStageAndTheRestThroughARGB32)
{
    EXPECT_FALSE(MakePixelConverter(kTexFormatARGB4444, kTexFormatRGB565).IsTwoStage());
    EXPECT_FALSE(MakePixelConverter(kTexFormatRGBA32, kTexFormatABGR32).IsTwoStage());
    EXPECT_TRUE(MakePixelConverter(kTexFormatRGBA32, kTexFormatBGRA32).IsTwoStage());
    EXPECT_TRUE(MakePixelConverter(kTexFormatAlpha8, kTexFormatRGB24).IsTwoStage());
    EXPECT_NE(GetPixelRowFunction(kTexFormatARGB32, kTexFormatBGRA32, 0), nullptr);
    EXPECT_EQ(GetPixelRowFunction(kTexFormatBGRA32, kTexFormatRGBA32, 0), nullptr);
    EXPECT_FALSE(MakePixelConverter(kTexFormat21, kTexFormatRGBA32).IsValid());
    EXPECT_FALSE(MakePixelConverter(kTexFormatRGBA32, kTexFormatRGBA32).IsValid());
    EXPECT_TRUE(MakePixelConverter(kTexFormatRGB565, kTexFormatRGHalf).IsTwoStage());
    EXPECT_FALSE(MakePixelConverter(kTexFormatRGBAHalf, kTexFormatARGB32).IsTwoStage());
    // Each ordered pair of these eight format numbers must have its own float converter, and only
    // a format paired with itself has none.
    for (int32_t from : {18, 19, 23, 20, 6, 15, 16, 17})
        for (int32_t to : {18, 19, 23, 20, 6, 15, 16, 17})
            EXPECT_EQ(GetFloatPixelConverter(from, to) != nullptr, from != to) << from << " -> " << to;
}

// In and Out must have the size of one pixel of their format. The pixel goes through memcpy, so
// the array types state channels in memory order. The check is EXPECT_TRUE because ASSERT_TRUE
// cannot be used in a function that returns a value; after a failed blit the result is just
// whatever the destination holds.
template <typename In, typename Out> Out ConvertOne(int32_t from, In value, int32_t to)
{
    Row source(from, 1), destination(to, 1);
    std::memcpy(source.bytes.data(), &value, sizeof(In));
    EXPECT_TRUE(destination.image.Blit(source.image, ImageRef::kBlitCopy)) << from << " -> " << to;
    Out result;
    std::memcpy(&result, destination.bytes.data(), sizeof(Out));
    return result;
}

using Bytes4 = std::array<uint8_t, 4>;
using Floats4 = std::array<float, 4>;

TEST(PixelConversion, SinglePixelsOfEachKindOfPair)
{
    EXPECT_EQ((ConvertOne<uint16_t, Bytes4>(kTexFormatRGB565, 0xF800, kTexFormatARGB32)),
              (Bytes4{255, 255, 0, 0}));
    // The fields are alpha 8, red 4, green 2, blue 1. Red widens to 68 and narrows to 8, green to
    // 34 and then 8, blue to 17 and then 2, so the pixel is 8 << 11 | 8 << 5 | 2 = 0x4102.
    EXPECT_EQ((ConvertOne<uint16_t, uint16_t>(kTexFormatARGB4444, 0x8421, kTexFormatRGB565)), 0x4102);
    EXPECT_EQ((ConvertOne<uint16_t, Bytes4>(kTexFormatARGB4444, 0x8421, kTexFormatARGB32)),
              (Bytes4{0x88, 0x44, 0x22, 0x11}));
    EXPECT_EQ((ConvertOne<uint8_t, Bytes4>(kTexFormatAlpha8, 200, kTexFormatRGBA32)), (Bytes4{0, 0, 0, 200}));
    EXPECT_EQ((ConvertOne<std::array<uint8_t, 3>, uint8_t>(kTexFormatRGB24, {10, 20, 30}, kTexFormatAlpha8)),
              255);
    EXPECT_EQ(
        (ConvertOne<std::array<uint8_t, 3>, uint16_t>(kTexFormatRGB24, {10, 20, 30}, kTexFormatRGBA4444)) &
            15,
        15)
        << "an opaque source gives a 4-bit alpha of 15";
    // Floats are clamped to 0..1 and then rounded to nearest: 2 becomes 255, -1 becomes 0, 0.5 *
    // 255 = 127.5 becomes 128 and 0.25 * 255 = 63.75 becomes 64. The result is in ARGB order, so
    // alpha comes first.
    EXPECT_EQ(
        (ConvertOne<Floats4, Bytes4>(kTexFormatRGBAFloat, {2.0f, -1.0f, 0.5f, 0.25f}, kTexFormatARGB32)),
        (Bytes4{64, 255, 0, 128}));
    // Float sources fill missing channels with 1, colours included, whereas a missing colour in an
    // integer source is 0.
    EXPECT_EQ((ConvertOne<float, Bytes4>(kTexFormatRFloat, 0.5f, kTexFormatARGB32)),
              (Bytes4{255, 128, 255, 255}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ((ConvertOne<Floats4, Bytes4>(kTexFormatRGBAFloat, {nan, 1.0f, -nan, nan}, kTexFormatRGBA32)),
              (Bytes4{0, 255, 0, 0}))
        << "NaN gives 0";
    EXPECT_EQ((ConvertOne<uint16_t, Floats4>(kTexFormatRHalf, 0x3C00, kTexFormatRGBAFloat)),
              (Floats4{1, 1, 1, 1}));
    // 65520 lies halfway between 65504, the largest finite half, and 65536, so it rounds up to
    // infinity.
    EXPECT_EQ((ConvertOne<float, uint16_t>(kTexFormatRFloat, 65520.0f, kTexFormatRHalf)), 0x7C00);
    EXPECT_EQ((ConvertOne<float, uint16_t>(kTexFormatRFloat, -0.0f, kTexFormatRHalf)), 0x0000);
    // The smallest half denormal is 2^-24. A quarter of it rounds to zero, while exactly half of
    // it is a tie and rounds up to one step.
    EXPECT_EQ((ConvertOne<float, uint16_t>(kTexFormatRFloat, std::ldexp(1.0f, -26), kTexFormatRHalf)),
              0x0000);
    EXPECT_EQ((ConvertOne<float, uint16_t>(kTexFormatRFloat, std::ldexp(1.0f, -25), kTexFormatRHalf)),
              0x0001);
    // Integer -> float scales by 1/255 (as a float); missing destination channels are dropped.
    const Floats4 opaque =
        ConvertOne<Bytes4, Floats4>(kTexFormatRGBA32, {255, 51, 0, 128}, kTexFormatARGBFloat);
    // The comparison is exact, so the converter has to multiply by this float; dividing by 255
    // could differ in the last bit.
    EXPECT_EQ(opaque[0], 128.0f * std::bit_cast<float>(0x3B808081u));
    EXPECT_EQ(opaque[1], 255.0f * std::bit_cast<float>(0x3B808081u));
    // The source is alpha 0.5, red 2, green -3, blue 9. Red and green survive as 2.0 and -3.0,
    // which shows that float to half does not clamp to 0..1.
    EXPECT_EQ((ConvertOne<Floats4, std::array<uint16_t, 2>>(kTexFormatARGBFloat, {0.5f, 2.0f, -3.0f, 9.0f},
                                                            kTexFormatRGHalf)),
              (std::array<uint16_t, 2>{0x4000, 0xC200}));
    EXPECT_EQ((ConvertOne<uint16_t, std::array<float, 3>>(kTexFormatRHalf, 0xC000, kTexFormatRGBFloat)),
              (std::array<float, 3>{-2.0f, 1.0f, 1.0f}))
        << "missing float channels become 1";
}

// The source is 3 by 2 and the destination 2 by 3, so the shared area is 2 by 2. Source pixels 0,
// 1, 3 and 4 arrive, of which only red is kept: 1, 4, -1 and 0.5. Copying the values in one block
// relies on rows that have no padding, 36 bytes each.
TEST(PixelConversion, AModeZeroBlitBetweenFloatFormatsCropsToTheSmallerImage)
{
    Row source(kTexFormatRGBFloat, 3, 2), destination(kTexFormatRHalf, 2, 3);
    const float values[6][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {-1, -2, -3}, {0.5f, 0, 0}, {0.25f, 0, 0}};
    std::memcpy(source.bytes.data(), values, sizeof(values));
    ASSERT_TRUE(destination.image.Blit(source.image, ImageRef::kBlitCopy));
    uint16_t halves[6];
    std::memcpy(halves, destination.bytes.data(), sizeof(halves));
    EXPECT_EQ(halves[0], 0x3C00);
    EXPECT_EQ(halves[1], 0x4400);
    EXPECT_EQ(halves[2], 0xBC00) << "row 1 starts at source pixel 3";
    EXPECT_EQ(halves[3], 0x3800);
    EXPECT_EQ(halves[4], 0xCDCD) << "the third destination row has no source row";
}

// Computes the value from the 5-bit exponent and 10-bit mantissa without any table. A normal half
// is (1024 + mantissa) * 2^(exponent - 25), so 0x3C00 with exponent 15 is 1024 * 2^-10 = 1.
// Exponent 0 has no implied leading bit, and multiplying by the sign keeps negative zero distinct.
float ReferenceHalf(uint16_t half)
{
    const int32_t exponent = (half >> 10) & 31, mantissa = half & 0x3FF;
    const float sign = (half & 0x8000) != 0 ? -1.0f : 1.0f;
    if (exponent == 31)
        return mantissa == 0 ? sign * std::numeric_limits<float>::infinity()
                             : std::numeric_limits<float>::quiet_NaN();
    if (exponent == 0)
        return sign * std::ldexp(float(mantissa), -24);
    return sign * std::ldexp(float(1024 + mantissa), exponent - 25);
}

TEST(HalfConversion, AllHalvesWidenExactlyAndComeBackUnchanged)
{
    BuildHalfConversionTables();
    for (uint32_t half = 0; half < 65536; ++half)
    {
        const float wide = HalfToFloat(uint16_t(half));
        const float expected = ReferenceHalf(uint16_t(half));
        // A NaN never compares equal, so its payload is checked instead: the ten half bits must
        // sit at the top of the float's 23-bit mantissa, hence the shift by 13. The other values
        // are compared as bits, because == would treat -0.0 and 0.0 as the same.
        if (std::isnan(expected))
        {
            ASSERT_TRUE(std::isnan(wide)) << std::hex << half;
            ASSERT_EQ(std::bit_cast<uint32_t>(wide) >> 13 & 0x3FF, half & 0x3FF) << "the payload is kept";
        }
        else
            ASSERT_EQ(std::bit_cast<uint32_t>(wide), std::bit_cast<uint32_t>(expected)) << std::hex << half;
        const uint16_t back = FloatToHalf(wide);
        if (half == 0x8000)
            ASSERT_EQ(back, 0) << "negative zero narrows to 0x0000";
        else
            ASSERT_EQ(back, half) << std::hex << half;
    }
}

// Halves between 1 and 2 are 2^-10 apart, so 1 + 2^-11 is a tie. Rounding ties to even would give
// 0x3C00 there, and the expected 0x3C01 tells the two rules apart. Around 2047.5 the step is 1, so
// that tie carries into 2048, which is 0x6800.
TEST(HalfConversion, NarrowingRoundsToNearestWithTiesAwayFromZero)
{
    struct Case
    {
        float value;
        uint16_t half;
    } cases[] = {
        {1.0f + std::ldexp(1.0f, -11), 0x3C01}, // a tie, away from zero
        {-(1.0f + std::ldexp(1.0f, -11)), 0xBC01},
        {1.0f + std::ldexp(1.0f, -12), 0x3C00}, // below the tie
        {1.0f + std::ldexp(3.0f, -12), 0x3C01}, // above the tie: nearest
        {1.0f + std::ldexp(3.0f, -11), 0x3C02}, // a tie, away from zero
        {2047.5f, 0x6800},                      // a carry out of the mantissa raises the exponent
        {65504.0f, 0x7BFF},
        {65519.0f, 0x7BFF},
        {65520.0f, 0x7C00},
        {32768.0f, 0x7800},
        {-1e10f, 0xFC00},
        {std::numeric_limits<float>::infinity(), 0x7C00},
        {std::ldexp(1.0f, -24), 0x0001},
        {std::ldexp(1.0f, -25), 0x0001}, // half the smallest denormal: a tie
        {std::ldexp(0.99f, -25), 0x0000},
        {std::ldexp(3.0f, -25), 0x0002},    // 1.5 denormal steps: a tie
        {std::ldexp(2047.0f, -25), 0x0400}, // the largest denormal's tie becomes the smallest normal
        {-std::ldexp(1.0f, -26), 0x0000},   // underflow drops the sign
        {std::ldexp(1.0f, -14), 0x0400},
        {std::ldexp(-1.0f, -20), 0x8010},
        {1e-40f, 0x0000}, // a float denormal
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToHalf(c.value), c.half) << c.value;
    // The only payload bit here is the lowest, below the ten bits a half can hold. Plain
    // truncation would leave an empty mantissa, which means infinity.
    const uint16_t nan = FloatToHalf(std::bit_cast<float>(0x7F800001u));
    EXPECT_TRUE((nan & 0x7C00) == 0x7C00 && (nan & 0x3FF) != 0) << "a NaN with a low payload stays a NaN";
    EXPECT_EQ(FloatToHalf(std::bit_cast<float>(0xFFC00000u)), 0xFE00);
}

// Going from 4 pixels to 2, the destination centres fall at 1 and 3 in the source, so nearest
// takes pixels 1 and 3. Bilinear positions are half a pixel lower, 0.5 and 2.5, which makes means
// of neighbours. Going from 2 to 3, the outer positions fall outside the source centres and clamp
// to the end pixels, while the middle one is at 0.5.
TEST(PixelSamplers, NearestPicksCentresAndBilinearTruncatesMeansInEveryFormat)
{
    std::mt19937 random(3);
    for (int32_t format : kIntegerFormats)
    {
        const int32_t bytes = GetBytesPerPixel(format);
        Row four(format, 4);
        for (uint8_t& byte : four.bytes)
            byte = uint8_t(random());
        Row nearest(format, 2), halved(format, 2);
        ASSERT_TRUE(nearest.image.Blit(four.image, ImageRef::kBlitNearest)) << format;
        EXPECT_EQ(0, std::memcmp(nearest.bytes.data(), four.bytes.data() + bytes, size_t(bytes))) << format;
        EXPECT_EQ(0, std::memcmp(nearest.bytes.data() + bytes, four.bytes.data() + 3 * bytes, size_t(bytes)))
            << format;
        ASSERT_TRUE(halved.image.Blit(four.image, ImageRef::kBlitBilinear)) << format;
        Row two(format, 2), three(format, 3);
        std::memcpy(two.bytes.data(), four.bytes.data(), size_t(2 * bytes));
        ASSERT_TRUE(three.image.Blit(two.image, ImageRef::kBlitBilinear)) << format;
        EXPECT_EQ(0, std::memcmp(three.bytes.data(), two.bytes.data(), size_t(bytes))) << format;
        EXPECT_EQ(0, std::memcmp(three.bytes.data() + 2 * bytes, two.bytes.data() + bytes, size_t(bytes)))
            << format;
        // Each field of a mean pixel is the truncated mean of the two fields.
        const TextureFormatDescription& d = GetTextureFormatDescription(format);
        const TextureFormatDescription::Channel fields[4] = {d.alpha, d.red, d.green, d.blue};
        // Each field is shifted down before adding, so a carry cannot spill into its neighbour.
        // The halving truncates: 5-bit fields of 31 and 30 give 30.
        auto mean = [&fields](uint32_t p, uint32_t q)
        {
            uint32_t result = 0;
            for (const auto& field : fields)
                if (field.bits != 0)
                    result |= ((((p & field.mask) >> field.shift) + ((q & field.mask) >> field.shift)) >> 1)
                              << field.shift;
            return result;
        };
        const uint8_t* p = four.bytes.data();
        EXPECT_EQ(LoadPixel(three.bytes.data() + bytes, bytes),
                  mean(LoadPixel(p, bytes), LoadPixel(p + bytes, bytes)))
            << format;
        EXPECT_EQ(LoadPixel(halved.bytes.data(), bytes),
                  mean(LoadPixel(p, bytes), LoadPixel(p + bytes, bytes)))
            << "positions 0.5 and 2.5, format " << format;
        EXPECT_EQ(LoadPixel(halved.bytes.data() + bytes, bytes),
                  mean(LoadPixel(p + 2 * bytes, bytes), LoadPixel(p + 3 * bytes, bytes)))
            << format;
    }
}

TEST(PixelSamplers, ScalingWithConversionSamplesInTheWorkingFormat)
{
    // RGB24 -> RGB565 halves in RGB24 (bilinear) and then narrows.
    Row source(kTexFormatRGB24, 2, 2), destination(kTexFormatRGB565, 1, 1);
    const uint8_t pixels[12] = {0, 100, 255, 10, 50, 255, 200, 0, 255, 100, 2, 255};
    std::memcpy(source.bytes.data(), pixels, sizeof(pixels));
    ASSERT_TRUE(destination.image.Blit(source.image, ImageRef::kBlitBilinear));
    // Each row is averaged first and then the two rows, truncating each time. Red is 5 and 150,
    // giving 77, and green is 75 and 1, giving 38. Both narrow to 9, and blue stays full at 31.
    const uint32_t r = ((0 + 10) / 2 + (200 + 100) / 2) / 2, g = ((100 + 50) / 2 + (0 + 2) / 2) / 2;
    EXPECT_EQ(LoadPixel(destination.bytes.data(), 2), (r >> 3) << 11 | (g >> 2) << 5 | 31u);
    // Nearest, shrinking: sampled in the source format, the two picked pixels converted.
    Row wide(kTexFormatARGB32, 4), narrow(kTexFormatAlpha8, 2);
    // Only the alpha bytes differ from zero, numbered 1 to 4, so the output shows directly which
    // source pixels were picked.
    const uint8_t argb[16] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0};
    std::memcpy(wide.bytes.data(), argb, sizeof(argb));
    ASSERT_TRUE(narrow.image.Blit(wide.image, ImageRef::kBlitNearest));
    EXPECT_EQ(narrow.bytes[0], 2);
    EXPECT_EQ(narrow.bytes[1], 4);
}

TEST(PixelSamplers, FloatScalingIsBilinearOnlyForRGBAFloatFormats)
{
    Row source(kTexFormatRGBAFloat, 2), destination(kTexFormatRGBAFloat, 3);
    const float pixels[8] = {0, 1, 2, 3, 1, 3, 6, 7};
    std::memcpy(source.bytes.data(), pixels, sizeof(pixels));
    ASSERT_TRUE(destination.image.Blit(source.image, ImageRef::kBlitNearest))
        << "mode 1 is bilinear for floats";
    float out[12];
    std::memcpy(out, destination.bytes.data(), sizeof(out));
    // The middle pixel is the mean of both ends: red (0 + 1) / 2 and alpha (3 + 7) / 2. True
    // nearest sampling would have returned a source value here instead.
    EXPECT_EQ(out[4], 0.5f);
    EXPECT_EQ(out[7], 5.0f);
    EXPECT_EQ(out[11], 7.0f);

    Row halves(kTexFormatRGBAHalf, 2), halvesOut(kTexFormatRGBAHalf, 3);
    Row argb(kTexFormatARGBFloat, 3), rgbHalfTarget(kTexFormatRGHalf, 3);
    // The entries hold references, so the rows above must outlive the table. Their contents do not
    // matter, since these blits are refused.
    const struct
    {
        const Row& from;
        Row& to;
        const char* message;
    } refused[] = {
        {halves, halvesOut, "Bilinear floating-point blitter is only supported for RGBA float formats"},
        {source, argb, "Bilinear floating-point blitter is not supported for different pixel formats"},
        {source, rgbHalfTarget,
         "Bilinear floating-point blitter is not supported for different pixel formats"},
    };
    for (const auto& row : refused)
    {
        // Made anew for each case, so the count of 1 covers that case's message alone.
        PrintedLogCapture log;
        EXPECT_FALSE(row.to.image.Blit(row.from.image, ImageRef::kBlitBilinear));
        EXPECT_EQ(log.Count(row.message), 1) << row.message;
        EXPECT_EQ(row.to.bytes[0], 0xCD) << "nothing written";
    }
}

TEST(PixelSamplers, ScalingAcrossTheFamiliesGoesThroughRGBAFloat)
{
    Row bytes(kTexFormatRGBA32, 2), floats(kTexFormatRGBAFloat, 3);
    const uint8_t pixels[8] = {0, 255, 0, 255, 255, 255, 51, 255};
    std::memcpy(bytes.bytes.data(), pixels, sizeof(pixels));
    ASSERT_TRUE(floats.image.Blit(bytes.image, ImageRef::kBlitBilinear));
    float out[12];
    std::memcpy(out, floats.bytes.data(), sizeof(out));
    EXPECT_FLOAT_EQ(out[4], 0.5f);
    EXPECT_FLOAT_EQ(out[6], 0.1f);
    Row back(kTexFormatARGB32, 2);
    ASSERT_TRUE(back.image.Blit(floats.image, ImageRef::kBlitBilinear));
    // Going from 3 pixels to 2, the first centre is 0.5 * 1.5 - 0.5 = 0.25. Red is a quarter of
    // 0.5, or 31.875 after scaling, and rounds to 32; blue is a quarter of 0.1, or 6.375, and
    // rounds to 6.
    EXPECT_EQ((Bytes4{back.bytes[0], back.bytes[1], back.bytes[2], back.bytes[3]}), (Bytes4{255, 32, 255, 6}))
        << "the first pixel at 0.25 of the way from pixel 0 to pixel 1";
    Row halfTarget(kTexFormatRGBAHalf, 3);
    PrintedLogCapture log;
    // Passing through RGBAFloat does not help when the target is a half format: the scaled blit is
    // still refused, with a single message.
    EXPECT_FALSE(halfTarget.image.Blit(bytes.image, ImageRef::kBlitBilinear));
    EXPECT_EQ(log.Count("only supported for RGBA float formats"), 1);
}
} // namespace
