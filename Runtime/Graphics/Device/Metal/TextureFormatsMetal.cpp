/*
 * Maps engine texture and render-texture codes to Metal pixel formats and converts pixels on the
 * CPU where the layouts differ. For uploads, MetalUploadTargetFormat names the code to convert to,
 * ConvertMetalUploadPixels does the conversion, and MetalPixelFormatOfTexture gives the Metal
 * format. For readback, MetalReadbackFormat picks a code from the pixel format, and that code
 * drives both MetalReadbackPixelBytes and ReadbackPixelsToRGBA32. Texture and render-texture codes
 * are separate numberings: 14 is BGRA8 in one and R32Float in the other.
 */
#include "Runtime/Graphics/Device/Metal/TextureFormatsMetal.h"

#include "Platform/MetalLinux/PixelFormat.h"
#include "Runtime/Math/FloatToHalf.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
struct FormatPair
{
    uint32_t linear;
    uint32_t sRGB;
};

// Pixel formats the platform numbers but the layer's header leaves unnamed.
constexpr uint32_t kR16Unorm = 20;
constexpr uint32_t kEACR11Unorm = 170, kEACR11Snorm = 172, kEACRG11Unorm = 174, kEACRG11Snorm = 176;
// Entry i means the same block size in this table and the next, so the two must stay in step.
constexpr uint32_t kASTCLdr[6] = {204, 206, 208, 212, 216, 218};
constexpr uint32_t kASTCsRGB[6] = {186, 188, 190, 194, 198, 200};

// Formats without an sRGB variant repeat the linear one in both fields, so asking for sRGB has no
// effect on them. Codes that are not known give Invalid.
FormatPair TexturePixelFormats(int32_t format)
{
    using namespace mtl;
    switch (format)
    {
    case 1:
        return {kPixelFormatA8Unorm, kPixelFormatA8Unorm};
    case 2:
    case 13:
        return {kPixelFormatABGR4Unorm, kPixelFormatABGR4Unorm};
    case 3:
    case 4:
    case 5:
    case 8:
        return {kPixelFormatRGBA8Unorm, kPixelFormatRGBA8Unorm_sRGB};
    case 6:
    case 20:
        return {kPixelFormatRGBA32Float, kPixelFormatRGBA32Float};
    case 7:
        return {kPixelFormatB5G6R5Unorm, kPixelFormatB5G6R5Unorm};
    case 9:
        return {kR16Unorm, kR16Unorm};
    case 14:
        return {kPixelFormatBGRA8Unorm, kPixelFormatBGRA8Unorm_sRGB};
    case 15:
        return {kPixelFormatR16Float, kPixelFormatR16Float};
    case 16:
        return {kPixelFormatRG16Float, kPixelFormatRG16Float};
    case 17:
        return {kPixelFormatRGBA16Float, kPixelFormatRGBA16Float};
    case 18:
        return {kPixelFormatR32Float, kPixelFormatR32Float};
    case 19:
        return {kPixelFormatRG32Float, kPixelFormatRG32Float};
    case 30:
        return {kPixelFormatPVRTC_RGB_2BPP, kPixelFormatPVRTC_RGB_2BPP_sRGB};
    case 31:
        return {kPixelFormatPVRTC_RGBA_2BPP, kPixelFormatPVRTC_RGBA_2BPP_sRGB};
    case 32:
        return {kPixelFormatPVRTC_RGB_4BPP, kPixelFormatPVRTC_RGB_4BPP_sRGB};
    case 33:
        return {kPixelFormatPVRTC_RGBA_4BPP, kPixelFormatPVRTC_RGBA_4BPP_sRGB};
    case 41:
        return {kEACR11Unorm, kEACR11Unorm};
    case 42:
        return {kEACR11Snorm, kEACR11Snorm};
    case 43:
        return {kEACRG11Unorm, kEACRG11Unorm};
    case 44:
        return {kEACRG11Snorm, kEACRG11Snorm};
    case 45:
        return {kPixelFormatETC2_RGB8, kPixelFormatETC2_RGB8_sRGB};
    case 46:
        return {kPixelFormatETC2_RGB8A1, kPixelFormatETC2_RGB8A1_sRGB};
    case 47:
        return {kPixelFormatEAC_RGBA8, kPixelFormatEAC_RGBA8_sRGB};
    default:
        // Codes 48 to 53 follow the sRGB request, while 54 to 59 name the same block sizes and are
        // sRGB either way: 50 gives 208 or 190, 56 gives 190 for both.
        if (format >= 48 && format <= 53)
            return {kASTCLdr[format - 48], kASTCsRGB[format - 48]};
        if (format >= 54 && format <= 59)
            return {kASTCsRGB[format - 54], kASTCsRGB[format - 54]};
        return {kPixelFormatInvalid, kPixelFormatInvalid};
    }
}

// Splits the half into its sign, 5-bit exponent and 10-bit mantissa. Exponent 0 holds zero and the
// subnormals, counted in steps of 2^-24; 31 holds infinity and NaN. Otherwise the implied leading
// bit is added: 0x3C00 has exponent 15, so 1024 * 2^-10 = 1.0.
float HalfToFloat(uint16_t half)
{
    const int exponent = (half >> 10) & 0x1F;
    const int mantissa = half & 0x3FF;
    float value = 0.0f;
    if (exponent == 0)
        value = std::ldexp(float(mantissa), -24);
    else if (exponent == 31)
        value = mantissa == 0 ? INFINITY : NAN;
    else
        value = std::ldexp(float(mantissa | 0x400), exponent - 25);
    return (half & 0x8000) != 0 ? -value : value;
}

uint8_t UnitToByte(float value)
{
    // Written as a negated test so that NaN also gives 0; converting NaN to an integer is
    // undefined.
    if (!(value > 0.0f))
        return 0;
    // Rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. Infinity ends up at 255.
    return value >= 1.0f ? 255 : uint8_t(value * 255.0f + 0.5f);
}
} // namespace

uint32_t MetalPixelFormatOfTexture(int32_t format, bool sRGB)
{
    const FormatPair pair = TexturePixelFormats(format);
    return sRGB ? pair.sRGB : pair.linear;
}

// A result equal to the argument means that the pixels need no conversion.
int32_t MetalUploadTargetFormat(int32_t format)
{
    switch (format)
    {
    case 2:
        return 13;
    case 3:
    case 5:
    case 8:
        return 4;
    default:
        return format;
    }
}

// Returns false for a pair it cannot convert, before writing anything. The caller's destination
// needs 2 bytes per pixel for code 13 and 4 for code 4.
bool ConvertMetalUploadPixels(int32_t from, int32_t to, const uint8_t* source, uint8_t* destination,
                              size_t count)
{
    if (to == 13 && from == 2)
    {
        // ARGB nibbles (A highest) into RGBA nibbles (A lowest).
        for (size_t i = 0; i < count; ++i)
        {
            uint16_t argb = 0;
            std::memcpy(&argb, source + 2 * i, 2);
            // 0xF123 becomes 0x1230 | 0xF = 0x123F. The inner cast drops the old alpha bits, which
            // the shift would otherwise keep in a wider int.
            const auto rgba = uint16_t(uint16_t(argb << 4) | (argb >> 12));
            std::memcpy(destination + 2 * i, &rgba, 2);
        }
        return true;
    }
    if (to != 4)
        return false;
    for (size_t i = 0; i < count; ++i)
    {
        // Source and destination must not overlap: three-byte pixels grow to four, and for code 5
        // the source's first byte is read after out[0] is written.
        uint8_t* out = destination + 4 * i;
        if (from == 3)
            out[0] = source[3 * i], out[1] = source[3 * i + 1], out[2] = source[3 * i + 2], out[3] = 255;
        else if (from == 8)
            out[0] = source[3 * i + 2], out[1] = source[3 * i + 1], out[2] = source[3 * i], out[3] = 255;
        else if (from == 5)
            out[0] = source[4 * i + 1], out[1] = source[4 * i + 2], out[2] = source[4 * i + 3],
            out[3] = source[4 * i];
        else
            return false;
    }
    return true;
}

// The sRGB flag matters only for codes 0, 7, 16 and 20; the others ignore it.
uint32_t MetalPixelFormatOfRenderTexture(int32_t format, bool sRGB)
{
    using namespace mtl;
    switch (format)
    {
    case 0:
    case 20:
        return sRGB ? kPixelFormatBGRA8Unorm_sRGB : kPixelFormatBGRA8Unorm;
    case 2:
        return kPixelFormatRGBA16Float;
    case 4:
        return kPixelFormatB5G6R5Unorm;
    case 5:
        return kPixelFormatABGR4Unorm;
    case 6:
        return kPixelFormatA1BGR5Unorm;
    case 7:
        return sRGB ? kPixelFormatRGBA8Unorm_sRGB : kPixelFormatRGBA8Unorm;
    case 8:
        return kPixelFormatRGB10A2Unorm;
    case 9:
        return kPixelFormatRG11B10Float;
    case 11:
        return kPixelFormatRGBA32Float;
    case 12:
        return kPixelFormatRG32Float;
    case 13:
        return kPixelFormatRG16Float;
    case 14:
        return kPixelFormatR32Float;
    case 15:
        return kPixelFormatR16Float;
    case 16:
        return sRGB ? kPixelFormatR8Unorm_sRGB : kPixelFormatR8Unorm;
    case 17:
        return kPixelFormatRGBA32Sint;
    case 18:
        return kPixelFormatRG32Sint;
    case 19:
        return kPixelFormatR32Sint;
    default:
        return kPixelFormatInvalid;
    }
}

int32_t MetalReadbackFormat(uint32_t pixelFormat)
{
    switch (pixelFormat)
    {
    case mtl::kPixelFormatRGBA8Unorm:
    case mtl::kPixelFormatRGBA8Unorm_sRGB:
        return 4;
    case mtl::kPixelFormatRGBA16Float:
        return 17;
    case mtl::kPixelFormatRGBA32Float:
        return 20;
    // Every other format is read back as four bytes in BGRA order.
    default:
        return 14;
    }
}

size_t MetalReadbackPixelBytes(int32_t format)
{
    return format == 17 ? 8 : format == 20 ? 16 : 4;
}

// Takes codes from MetalReadbackFormat; anything but 4, 14 and 17 is read as four 32-bit floats.
// Half and float channels are clamped to 0 to 1, so brighter values become 255.
void ReadbackPixelsToRGBA32(int32_t format, const uint8_t* source, uint8_t* destination, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        uint8_t* out = destination + 4 * i;
        if (format == 4)
            std::memcpy(out, source + 4 * i, 4);
        else if (format == 14)
            out[0] = source[4 * i + 2], out[1] = source[4 * i + 1], out[2] = source[4 * i],
            out[3] = source[4 * i + 3];
        else if (format == 17)
        {
            for (size_t c = 0; c < 4; ++c)
            {
                uint16_t half = 0;
                // Copied out because the bytes need not be aligned for a uint16_t.
                std::memcpy(&half, source + 8 * i + 2 * c, 2);
                out[c] = UnitToByte(HalfToFloat(half));
            }
        }
        else
        {
            for (size_t c = 0; c < 4; ++c)
            {
                float value = 0.0f;
                std::memcpy(&value, source + 16 * i + 4 * c, 4);
                out[c] = UnitToByte(value);
            }
        }
    }
}

// Keeps the channel order and writes 8 bytes per pixel, so the destination must be twice the
// source's size. A byte of 255 becomes 1.0.
void RGBA32ToHalfRGBA(const uint8_t* source, uint8_t* destination, size_t count)
{
    // Built on the first call and reused by later ones.
    static FloatToHalfTables tables = []
    {
        FloatToHalfTables built;
        BuildFloatToHalfTables(built);
        return built;
    }();
    for (size_t i = 0; i < 4 * count; ++i)
    {
        const uint16_t half = FloatToHalf(tables, float(source[i]) / 255.0f);
        std::memcpy(destination + 2 * i, &half, 2);
    }
}
