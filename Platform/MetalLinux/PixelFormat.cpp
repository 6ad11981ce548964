/*
 * Describes the block layout of pixel formats and turns a clear value into the bytes of one texel.
 * One switch over the format number yields the layout, another picks component order and packing
 * helper. The helpers append to a byte vector, so the order of the calls is the order in memory. A
 * colour encoding that is not empty must be exactly bytesPerBlock long, because the render encoder
 * steps through a texture by the one and copies the other at each step.
 */
#include "Platform/MetalLinux/PixelFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mtl
{
namespace
{
// Clamping first makes out-of-range input saturate, so the result fits a field whose largest value
// is maxValue. lround takes halves away from zero: 0.5 with 255 gives 127.5 and so 128.
uint32_t Unorm(double value, uint32_t maxValue)
{
    return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0, 1.0) * maxValue));
}

// Rounds to nearest even; values past the largest half become infinity.
uint16_t ToHalf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const uint32_t sign = (bits >> 16) & 0x8000u;
    const uint32_t biased = (bits >> 23) & 0xFF;
    const uint32_t mantissa = bits & 0x7FFFFFu;
    // Infinity keeps an empty mantissa, while a NaN gets the 0x200 bit; without it a NaN would
    // turn into infinity here.
    if (biased == 0xFF)
        return static_cast<uint16_t>(sign | 0x7C00u | (mantissa != 0 ? 0x200u : 0u));
    // Moves the exponent from a bias of 127 to one of 15: 1.0 has 127, becomes 15 and ends as
    // 0x3C00.
    const int32_t exponent = static_cast<int32_t>(biased) - 127 + 15;
    if (exponent >= 31)
        return static_cast<uint16_t>(sign | 0x7C00u);
    // The implicit leading one is written out for the subnormal case, since a subnormal half has
    // none and must carry it in its mantissa bits.
    uint32_t full = mantissa | 0x800000u;
    uint32_t shift = 13;
    uint32_t half = static_cast<uint32_t>(exponent) << 10;
    if (exponent <= 0)
    {
        // Below 2^-25 even rounding up cannot reach the smallest half, 2^-24, so the sign alone is
        // left. Float zeros and float subnormals end here too.
        if (exponent < -10)
            return static_cast<uint16_t>(sign);
        // The smaller the value, the larger the shift: 2^-15 has exponent 0, is shifted by 14 and
        // becomes 0x200.
        shift = static_cast<uint32_t>(14 - exponent);
        half = 0;
    }
    else
        full = mantissa;
    half += full >> shift;
    const uint32_t rest = full & ((1u << shift) - 1);
    const uint32_t midway = 1u << (shift - 1);
    // For 65520 half is 0x7BFF and the remainder lies exactly midway; 0x7BFF is odd, so it rounds
    // up to 0x7C00, which is infinity.
    if (rest > midway || (rest == midway && (half & 1u) != 0))
        ++half; // a carry moves into the exponent, up to infinity
    return static_cast<uint16_t>(sign | half);
}

// A straight line near black and a power curve above it. Linear 0.5 becomes about 0.7354, which is
// stored as 188 in eight bits.
double ToSRGB(double linear)
{
    linear = std::clamp(linear, 0.0, 1.0);
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

// Appends the value's bytes in the host's order. The argument's type fixes the width, hence the
// casts at the calls.
template <class T> void Append(std::vector<uint8_t>& bytes, T value)
{
    const size_t at = bytes.size();
    bytes.resize(at + sizeof(T));
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

void AppendUnorm8(std::vector<uint8_t>& bytes, std::initializer_list<double> values)
{
    for (double value : values)
        bytes.push_back(static_cast<uint8_t>(Unorm(value, 255)));
}

void AppendHalves(std::vector<uint8_t>& bytes, std::initializer_list<double> values)
{
    for (double value : values)
        Append(bytes, ToHalf(static_cast<float>(value)));
}

void AppendFloats(std::vector<uint8_t>& bytes, std::initializer_list<double> values)
{
    for (double value : values)
        Append(bytes, static_cast<float>(value));
}

// The cast cuts the fraction off towards zero instead of rounding as Unorm does: 2.9 is stored as
// 2 and -1.5 as -1.
void AppendInts(std::vector<uint8_t>& bytes, std::initializer_list<double> values)
{
    for (double value : values)
        Append(bytes, static_cast<int32_t>(value));
}
} // namespace

PixelFormatInfo GetPixelFormatInfo(uint32_t format)
{
    switch (format)
    {
    case kPixelFormatA8Unorm:
    case kPixelFormatR8Unorm:
    case kPixelFormatR8Unorm_sRGB:
    case kPixelFormatStencil8:
        // One row serves four one-byte formats, so the stencil flag is worked out from the number.
        return {1, 1, 1, false, false, format == kPixelFormatStencil8};
    case kPixelFormatR16Float:
    case kPixelFormatRG8Unorm:
    case kPixelFormatB5G6R5Unorm:
    case kPixelFormatA1BGR5Unorm:
    case kPixelFormatABGR4Unorm:
        return {1, 1, 2};
    case kPixelFormatR32Float:
    case kPixelFormatR32Sint:
    case kPixelFormatRG16Float:
    case kPixelFormatRGBA8Unorm:
    case kPixelFormatRGBA8Unorm_sRGB:
    case kPixelFormatBGRA8Unorm:
    case kPixelFormatBGRA8Unorm_sRGB:
    case kPixelFormatRGB10A2Unorm:
    case kPixelFormatRG11B10Float:
        return {1, 1, 4};
    case kPixelFormatDepth32Float:
        return {1, 1, 4, false, true, false};
    case kPixelFormatRG32Float:
    case kPixelFormatRG32Sint:
    case kPixelFormatRGBA16Float:
        return {1, 1, 8};
    case kPixelFormatDepth32Float_Stencil8:
        return {1, 1, 8, false, true, true};
    case kPixelFormatRGBA32Float:
    case kPixelFormatRGBA32Sint:
        return {1, 1, 16};
    case kPixelFormatPVRTC_RGB_2BPP:
    case kPixelFormatPVRTC_RGB_2BPP_sRGB:
    case kPixelFormatPVRTC_RGBA_2BPP:
    case kPixelFormatPVRTC_RGBA_2BPP_sRGB:
        // 8 x 4 texels at 2 bits make 64 bits, the same 8 bytes as 4 x 4 texels at 4 bits in the
        // next group.
        return {8, 4, 8, true};
    case kPixelFormatPVRTC_RGB_4BPP:
    case kPixelFormatPVRTC_RGB_4BPP_sRGB:
    case kPixelFormatPVRTC_RGBA_4BPP:
    case kPixelFormatPVRTC_RGBA_4BPP_sRGB:
    case kPixelFormatETC2_RGB8:
    case kPixelFormatETC2_RGB8_sRGB:
    case kPixelFormatETC2_RGB8A1:
    case kPixelFormatETC2_RGB8A1_sRGB:
        return {4, 4, 8, true};
    case kPixelFormatEAC_RGBA8:
    case kPixelFormatEAC_RGBA8_sRGB:
    case kPixelFormatASTC_4x4_sRGB:
    case kPixelFormatASTC_4x4_LDR:
        return {4, 4, 16, true};
    default:
        return {1, 1, 0};
    }
}

// Depth and stencil formats pass as well; an unknown number fails through its zero bytesPerBlock.
bool IsRenderable(uint32_t format)
{
    const PixelFormatInfo info = GetPixelFormatInfo(format);
    return info.bytesPerBlock != 0 && !info.compressed;
}

std::vector<uint8_t> EncodeClearColor(uint32_t format, const ClearColor& c)
{
    std::vector<uint8_t> bytes;
    switch (format)
    {
    case kPixelFormatA8Unorm:
        AppendUnorm8(bytes, {c.alpha});
        break;
    case kPixelFormatR8Unorm:
        AppendUnorm8(bytes, {c.red});
        break;
    case kPixelFormatR8Unorm_sRGB:
        AppendUnorm8(bytes, {ToSRGB(c.red)});
        break;
    case kPixelFormatRG8Unorm:
        AppendUnorm8(bytes, {c.red, c.green});
        break;
    case kPixelFormatRGBA8Unorm:
        AppendUnorm8(bytes, {c.red, c.green, c.blue, c.alpha});
        break;
    case kPixelFormatRGBA8Unorm_sRGB:
        // Alpha is stored linearly in the sRGB formats; the curve applies to the three colours.
        AppendUnorm8(bytes, {ToSRGB(c.red), ToSRGB(c.green), ToSRGB(c.blue), c.alpha});
        break;
    case kPixelFormatBGRA8Unorm:
        AppendUnorm8(bytes, {c.blue, c.green, c.red, c.alpha});
        break;
    case kPixelFormatBGRA8Unorm_sRGB:
        AppendUnorm8(bytes, {ToSRGB(c.blue), ToSRGB(c.green), ToSRGB(c.red), c.alpha});
        break;
    // Blue sits in the lowest bits here, so pure red gives 31 << 11, or 0xF800.
    case kPixelFormatB5G6R5Unorm:
        Append(bytes,
               static_cast<uint16_t>(Unorm(c.blue, 31) | Unorm(c.green, 63) << 5 | Unorm(c.red, 31) << 11));
        break;
    // Red is lowest here and alpha is the single top bit, which Unorm sets from 0.5 upwards.
    case kPixelFormatA1BGR5Unorm:
        Append(bytes, static_cast<uint16_t>(Unorm(c.red, 31) | Unorm(c.green, 31) << 5 |
                                            Unorm(c.blue, 31) << 10 | Unorm(c.alpha, 1) << 15));
        break;
    case kPixelFormatABGR4Unorm:
        Append(bytes, static_cast<uint16_t>(Unorm(c.red, 15) | Unorm(c.green, 15) << 4 |
                                            Unorm(c.blue, 15) << 8 | Unorm(c.alpha, 15) << 12));
        break;
    case kPixelFormatRGB10A2Unorm:
        Append(bytes, Unorm(c.red, 1023) | Unorm(c.green, 1023) << 10 | Unorm(c.blue, 1023) << 20 |
                          Unorm(c.alpha, 3) << 30);
        break;
    // From here on nothing is clamped to 0..1, so a red of 2.0 stays 2.0 in the half and float
    // formats.
    case kPixelFormatR16Float:
        AppendHalves(bytes, {c.red});
        break;
    case kPixelFormatRG16Float:
        AppendHalves(bytes, {c.red, c.green});
        break;
    case kPixelFormatRGBA16Float:
        AppendHalves(bytes, {c.red, c.green, c.blue, c.alpha});
        break;
    case kPixelFormatR32Float:
        AppendFloats(bytes, {c.red});
        break;
    case kPixelFormatRG32Float:
        AppendFloats(bytes, {c.red, c.green});
        break;
    case kPixelFormatRGBA32Float:
        AppendFloats(bytes, {c.red, c.green, c.blue, c.alpha});
        break;
    case kPixelFormatR32Sint:
        AppendInts(bytes, {c.red});
        break;
    case kPixelFormatRG32Sint:
        AppendInts(bytes, {c.red, c.green});
        break;
    case kPixelFormatRGBA32Sint:
        AppendInts(bytes, {c.red, c.green, c.blue, c.alpha});
        break;
    default:
        break;
    }
    return bytes;
}

// Depth is written before stencil, which puts stencil at byte 4 of the combined format, the offset
// the render encoder uses too. A format with neither gives an empty result. Stencil keeps its low
// eight bits: 0x1FF becomes 0xFF.
std::vector<uint8_t> EncodeClearDepthStencil(uint32_t format, double depth, uint32_t stencil)
{
    std::vector<uint8_t> bytes;
    if (format == kPixelFormatDepth32Float || format == kPixelFormatDepth32Float_Stencil8)
        Append(bytes, static_cast<float>(std::clamp(depth, 0.0, 1.0)));
    if (format == kPixelFormatStencil8 || format == kPixelFormatDepth32Float_Stencil8)
        bytes.push_back(static_cast<uint8_t>(stencil));
    // Four depth bytes and one stencil byte get three zeros, to reach the 8 bytes
    // GetPixelFormatInfo gives.
    if (format == kPixelFormatDepth32Float_Stencil8)
        bytes.resize(8, 0);
    return bytes;
}
} // namespace mtl
