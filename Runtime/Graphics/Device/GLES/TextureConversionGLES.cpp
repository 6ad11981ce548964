/*
 * Rewrites pixels on the CPU between stored image formats and the ones GL takes or returns. For an
 * upload, UploadTargetFormat picks the format to send and ConvertUploadPixels rewrites the pixels
 * for the pairs that need it, mostly by moving channels. For a readback, each pixel is widened to
 * four RGBA floats and then narrowed to the image format, so a source kind needs no code of its
 * own per target. No state is kept between calls, and the caller sizes both buffers.
 */
#include "Runtime/Graphics/Device/GLES/TextureConversionGLES.h"

#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/TextureDecompression.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int32_t kAlpha8 = 1, kARGB4444 = 2, kRGB24 = 3, kRGBA32 = 4, kARGB32 = 5, kARGBFloat = 6,
                  kRGB565 = 7, kBGR24 = 8, kRGBA4444 = 13, kBGRA32 = 14, kRGBAHalf = 17, kRGBAFloat = 20;

// Exponent 0 holds subnormals, counted in steps of 2^-24, and 31 holds infinity and NaN. The rest
// regain their hidden leading bit: 0x3C00 has exponent 15 and mantissa 0, so 1024 * 2^-10 = 1.0.
float HalfToFloat(uint16_t half)
{
    const int32_t exponent = (half >> 10) & 0x1F;
    const int32_t mantissa = half & 0x3FF;
    float value;
    if (exponent == 0)
        value = std::ldexp(float(mantissa), -24);
    else if (exponent == 31)
        value = mantissa == 0 ? INFINITY : NAN;
    else
        value = std::ldexp(float(mantissa | 0x400), exponent - 25);
    return (half & 0x8000) != 0 ? -value : value;
}

// Rounds to nearest; out-of-range values become infinity, tiny ones zero.
uint16_t FloatToHalf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const uint16_t sign = uint16_t((bits >> 16) & 0x8000);
    const float magnitude = std::fabs(value);
    if (std::isnan(value))
        return uint16_t(sign | 0x7E00);
    // 65520 lies halfway between 65504, the largest finite half, and 65536. Just below it, 65519
    // still rounds to mantissa 2047 and gives 0x7BFF, which is 65504.
    if (magnitude >= 65520.0f)
        return uint16_t(sign | 0x7C00);
    // Below the smallest normal half the result is a plain count of 2^-24 steps. If that rounds up
    // to 1024, the bits read 0x0400, which is the smallest normal half, so the carry needs no
    // special case.
    if (magnitude < std::ldexp(1.0f, -14))
        return uint16_t(sign | uint16_t(std::lround(magnitude * std::ldexp(1.0f, 24))));
    int32_t exponent = 0;
    const float fraction = std::frexp(magnitude, &exponent);       // [0.5, 1)
    uint32_t mantissa = uint32_t(std::lround(fraction * 2048.0f)); // 11 bits with the leading one
    // Rounding can carry past 11 bits; the fraction is then halved and the exponent raised, or the
    // masking below would drop the carry and halve the value.
    if (mantissa == 2048)
    {
        mantissa = 1024;
        ++exponent;
    }
    // frexp's fraction starts at 0.5 rather than 1, so the bias is 14 instead of 15. For 1.0 it
    // gives 0.5 and exponent 1: mantissa 1024, stored exponent 15, result 0x3C00.
    return uint16_t(sign | uint16_t((exponent + 14) << 10) | uint16_t(mantissa & 0x3FF));
}

uint8_t ToByte(float value)
{
    return uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// Kinds are 0 for bytes, 1 for floats and anything else for halves. The wider channels are copied
// out with memcpy, so the source needs no alignment.
void ReadRGBA(int32_t kind, const uint8_t* source, float rgba[4])
{
    for (int i = 0; i < 4; ++i)
    {
        if (kind == 0)
            rgba[i] = float(source[i]) / 255.0f;
        else if (kind == 1)
            std::memcpy(&rgba[i], source + i * 4, 4);
        else
        {
            uint16_t half;
            std::memcpy(&half, source + i * 2, 2);
            rgba[i] = HalfToFloat(half);
        }
    }
}

// The bytes written per format must match ReadbackPixelBytes, which sets the caller's step. An
// unknown format writes nothing.
void WritePixel(int32_t format, const float rgba[4], uint8_t* out)
{
    switch (format)
    {
    case kAlpha8:
        out[0] = ToByte(rgba[3]);
        break;
    case kRGB24:
        for (int i = 0; i < 3; ++i)
            out[i] = ToByte(rgba[i]);
        break;
    case kRGBA32:
        for (int i = 0; i < 4; ++i)
            out[i] = ToByte(rgba[i]);
        break;
    // Output position i takes channel (i + 3) % 4, that is 3, 0, 1, 2: alpha first, then red,
    // green, blue.
    case kARGB32:
        for (int i = 0; i < 4; ++i)
            out[i] = ToByte(rgba[(i + 3) % 4]);
        break;
    // Float targets keep values outside 0..1; only the integer formats clamp.
    case kARGBFloat:
        for (int i = 0; i < 4; ++i)
            std::memcpy(out + i * 4, &rgba[(i + 3) % 4], 4);
        break;
    case kRGB565:
    {
        const auto bits = [&](int channel, float range)
        { return uint16_t(std::lround(std::clamp(rgba[channel], 0.0f, 1.0f) * range)); };
        // Red takes the top five bits, green the middle six and blue the low five: pure red is 31
        // << 11 = 0xF800.
        const uint16_t word = uint16_t((bits(0, 31.0f) << 11) | (bits(1, 63.0f) << 5) | bits(2, 31.0f));
        std::memcpy(out, &word, 2);
        break;
    }
    case kRGBAHalf:
        for (int i = 0; i < 4; ++i)
        {
            const uint16_t half = FloatToHalf(rgba[i]);
            std::memcpy(out + i * 2, &half, 2);
        }
        break;
    case kRGBAFloat:
        std::memcpy(out, rgba, 16);
        break;
    default:
        break;
    }
}

// Each pixel's bytes, or 4-byte words for floats, in the order `order` names.
void Reorder(const uint8_t* source, uint8_t* destination, size_t count, int32_t sourceBytes,
             const int (&order)[4], int32_t channels, int32_t channelBytes)
{
    for (size_t p = 0; p < count; ++p)
    {
        const uint8_t* in = source + p * size_t(sourceBytes);
        uint8_t* out = destination + p * size_t(channels * channelBytes);
        for (int32_t c = 0; c < channels; ++c)
            std::memcpy(out + c * channelBytes, in + order[c] * channelBytes, size_t(channelBytes));
    }
}
} // namespace

int32_t UploadTargetFormat(int32_t format, const GraphicsCaps& caps)
{
    // Tested before the switch, so a format needing software decompression goes up as RGBA32
    // whatever its case below says.
    if (NeedsSoftwareDecompression(format, caps.supportsTextureFormat, kTextureFormatCount))
        return kRGBA32;
    switch (format)
    {
    case kARGB4444:
        return kRGBA4444;
    case kARGB32:
        return kRGBA32;
    case kARGBFloat:
        return caps.supportsTextureFormat[kARGBFloat] ? kARGBFloat : kRGBA32;
    case kBGR24:
        return kRGB24;
    case kBGRA32:
        return caps.supportsTextureFormat[kBGRA32] ? kBGRA32 : kRGBA32;
    default:
        return format;
    }
}

bool ConvertUploadPixels(int32_t from, int32_t to, const uint8_t* source, uint8_t* destination, size_t count)
{
    if (from == kARGB4444 && to == kRGBA4444)
    {
        // Alpha moves from the top nibble to the bottom one.
        for (size_t i = 0; i < count; ++i)
        {
            // The word is put together low byte first. As an example, 0xF123 (alpha F) shifts to
            // 0x1230 in 16 bits, and 0xF123 >> 12 fills the bottom nibble, giving 0x123F.
            const uint16_t argb = uint16_t(source[2 * i] | (source[2 * i + 1] << 8));
            const uint16_t rgba = uint16_t((argb << 4) | (argb >> 12));
            destination[2 * i] = uint8_t(rgba & 0xFF);
            destination[2 * i + 1] = uint8_t(rgba >> 8);
        }
        return true;
    }
    // Each list gives, per output channel, the index of the source channel to copy: {1, 2, 3, 0}
    // turns A, R, G, B into R, G, B, A.
    if (from == kARGB32 && to == kRGBA32)
        Reorder(source, destination, count, 4, {1, 2, 3, 0}, 4, 1);
    else if (from == kBGRA32 && to == kRGBA32)
        Reorder(source, destination, count, 4, {2, 1, 0, 3}, 4, 1);
    else if (from == kBGR24 && to == kRGB24)
        Reorder(source, destination, count, 3, {2, 1, 0, 0}, 3, 1);
    else if (from == kARGBFloat && to == kRGBA32)
    {
        // This pair loses range as well as precision, since WritePixel clamps each channel to 0..1
        // for RGBA32.
        for (size_t p = 0; p < count; ++p)
        {
            float argb[4];
            std::memcpy(argb, source + p * 16, 16);
            const float rgba[4] = {argb[1], argb[2], argb[3], argb[0]};
            WritePixel(kRGBA32, rgba, destination + p * 4);
        }
    }
    else
        return false;
    return true;
}

// The 0 for other formats agrees with WritePixel, which writes nothing for them.
int32_t ReadbackPixelBytes(int32_t format)
{
    switch (format)
    {
    case kAlpha8:
        return 1;
    case kRGB24:
        return 3;
    case kRGBA32:
    case kARGB32:
        return 4;
    case kARGBFloat:
    case kRGBAFloat:
        return 16;
    case kRGB565:
        return 2;
    case kRGBAHalf:
        return 8;
    default:
        return 0;
    }
}

bool IsFloatReadbackFormat(int32_t format)
{
    return format == kARGBFloat || format == kRGBAHalf || format == kRGBAFloat;
}

void WriteReadbackPixels(int32_t kind, const uint8_t* source, int32_t format, uint8_t* destination,
                         size_t count)
{
    // Four channels of 1, 4 or 2 bytes, matching what ReadRGBA reads for the same kind.
    const size_t sourceBytes = kind == 0 ? 4 : kind == 1 ? 16 : 8;
    const size_t destinationBytes = size_t(ReadbackPixelBytes(format));
    for (size_t p = 0; p < count; ++p)
    {
        float rgba[4];
        ReadRGBA(kind, source + p * sourceBytes, rgba);
        WritePixel(format, rgba, destination + p * destinationBytes);
    }
}
