/*
 * Reads, writes and samples pixels as colours across many storage formats. Uncompressed pixels
 * pass through pack and unpack functions that switch on the format; these get a bare pointer and
 * check no bounds, so coordinates must be wrapped or checked before. Decodable compressed formats
 * are first expanded into a temporary RGBA32 block around the wanted texels, and the colours are
 * taken from there. An unsupported format is logged: reads then give white or false, and writes
 * leave the pixel as it was.
 */
#include "Runtime/Graphics/Image/ImagePixelAccess.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/DeviceSupport/TextureDecompression.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/HalfConversion.h"
#include "Runtime/Math/FloatToHalf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace
{
constexpr const char* kPackError =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
constexpr const char* kUnpackError =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, "
    "Alpha8, RGBAFloat, RGBAHalf or one of supported compressed formats.";
constexpr ColorRGBAf kWhite{1.0f, 1.0f, 1.0f, 1.0f};

void Store16(uint8_t* pixel, uint32_t value)
{
    // The copy through a local avoids any alignment demand on the pixel address; bits above the
    // low 16 are dropped.
    const uint16_t bits = uint16_t(value);
    std::memcpy(pixel, &bits, 2);
}
uint32_t Load16(const uint8_t* pixel)
{
    uint16_t bits;
    std::memcpy(&bits, pixel, 2);
    return bits;
}
void StoreFloats(uint8_t* pixel, const float* values, int32_t count)
{
    std::memcpy(pixel, values, size_t(count) * sizeof(float));
}
// Pixel writes truncate toward zero; the blit's conversion rounds.
void StoreHalves(uint8_t* pixel, const float* values, int32_t count)
{
    const FloatToHalfTables& tables = SharedFloatToHalfTables();
    for (int32_t i = 0; i < count; ++i)
        Store16(pixel + i * 2, FloatToHalf(tables, values[i]));
}
float LoadFloat(const uint8_t* pixel, int32_t index)
{
    float value;
    std::memcpy(&value, pixel + index * 4, 4);
    return value;
}

// A float channel in [0, 1] to an integer of max steps; NaN and negatives give 0.
uint32_t Quantize(float value, uint32_t max)
{
    // The negated test also catches NaN, for which every ordered comparison is false. Converting
    // NaN to an integer would be undefined.
    if (!(value >= 0.0f))
        return 0;
    if (value > 1.0f)
        return max;
    // The added half rounds to the nearest step: 0.5 with max 255 gives 127.5 + 0.5 = 128, and
    // with max 31 it gives 16.
    return uint32_t(value * float(max) + 0.5f);
}

// The number of leading R, G, B, A channels a float or half format stores. ARGBFloat gives 0
// because its order differs; PackPixelColor writes it separately.
int32_t FloatChannelCount(int32_t format)
{
    switch (format)
    {
    case kTexFormatRFloat:
    case kTexFormatRHalf:
        return 1;
    case kTexFormatRGFloat:
    case kTexFormatRGHalf:
        return 2;
    case kTexFormatRGBFloat:
        return 3;
    case kTexFormatRGBAFloat:
    case kTexFormatRGBAHalf:
        return 4;
    default:
        return 0;
    }
}

// Indexed by the distance from the first ASTC format modulo 6, so the RGB and RGBA formats must
// each follow one another in this order of sides.
constexpr int32_t kAstcSides[6] = {4, 5, 6, 8, 10, 12};

bool IsASTC(int32_t format)
{
    return format >= kTexFormatASTC_RGB_4x4 && format <= kTexFormatASTC_RGBA_12x12;
}
bool IsPVRTC(int32_t format)
{
    return format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4;
}

// The side of the blocks a rectangle is decoded in: an ASTC block's real
// footprint (a one-row strip is no ASTC block), else the 4x4 block width.
int32_t DecodeFootprint(int32_t format)
{
    return IsASTC(format) ? kAstcSides[(format - kTexFormatASTC_RGB_4x4) % 6]
                          : GetTextureFormatBlockWidth(format);
}

int32_t RoundUp(int32_t value, int32_t step)
{
    // Division instead of a bit mask, because ASTC sides such as 5, 6 and 10 are no powers of two.
    // 7 with step 6 gives 12 / 6 * 6 = 12, and a multiple stays as it is. Values must not be
    // negative.
    return (value + step - 1) / step * step;
}

// Checks a rectangle against the level, logging the last message that applies.
bool CheckRectangle(int32_t width, int32_t height, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (w <= 0 || h <= 0)
    {
        ORVEL_LOG_ERROR("Width and height must be positive");
        return false;
    }
    char message[256];
    message[0] = '\0';
    if (x < 0)
        std::snprintf(message, 256, "Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0)
        std::snprintf(message, 256, "Texture rectangle is out of bounds (%d < 0)", y);
    // The sums are made in 64 bits: an x close to the 32-bit limit would otherwise wrap around and
    // could pass the test.
    if (int64_t(x) + w > width || int64_t(x) + w < 0)
        std::snprintf(message, 256, "Texture rectangle is out of bounds (%d + %d > %d)", x, w, width);
    if (int64_t(y) + h > height || int64_t(y) + h < 0)
        std::snprintf(message, 256, "Texture rectangle is out of bounds (%d + %d > %d)", y, h, height);
    // The empty message doubles as the sign that every test has passed.
    if (message[0] == '\0')
        return true;
    ORVEL_LOG_ERROR(message);
    return false;
}

// The uncompressed formats a rectangle read accepts. The list is shorter than that of
// UnpackPixelColor: a single ARGB4444 or RFloat pixel can be read, a rectangle of them is refused.
bool IsRectangleReadFormat(int32_t format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
    case kTexFormatRGB24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatRGB565:
    case kTexFormatBGRA32:
    case kTexFormatRGBAHalf:
    case kTexFormatRGBAFloat:
        return true;
    default:
        return false;
    }
}

ColorRGBAf BytesToColor(const uint8_t* rgba)
{
    return {rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f};
}

ColorRGBAf Lerp(const ColorRGBAf& a, const ColorRGBAf& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A sample position as a whole texel, kept in a range where every later sum fits.
int32_t FloorToTexel(float position)
{
    // Only NaN differs from itself, and it must not reach the integer conversion below.
    if (!(position == position))
        return 0;
    return int32_t(std::floor(std::clamp(position, -1073741824.0f, 1073741824.0f)));
}

// The common body of both rectangle reads. Convert turns either decoded RGBA bytes or a raw pixel
// into Out. The result is packed by rows without gaps, so out needs room for w * h colours: with w
// = 4, column 1 of row 2 lands at index 9. When the result is false, out has not been touched.
template <typename Out, typename Convert>
bool ReadRectangle(const uint8_t* data, int32_t width, int32_t height, int32_t format, int32_t x, int32_t y,
                   int32_t w, int32_t h, Out* out, Convert convert)
{
    if (!CheckRectangle(width, height, x, y, w, h))
        return false;
    // PVRTC can be decoded only as a complete level, so a rectangle of such a format has to cover
    // all of it.
    const bool whole = x == 0 && y == 0 && w == width && h == height;
    if (IsDecodableForPixelReads(format, whole))
    {
        DecodedImageRect decoded;
        // On each way out of this branch the destructor of decoded releases the temporary block.
        if (!DecompressImageRect(data, width, height, format, x, y, w, h, decoded))
            return false;
        // Decoded rows lie rowPixels apart, not w, because whole blocks were expanded. The origin
        // already points at the pixel (x, y).
        for (int32_t row = 0; row < h; ++row)
            for (int32_t column = 0; column < w; ++column)
                out[row * w + column] =
                    convert.FromRGBA(decoded.origin + (size_t(row) * size_t(decoded.rowPixels) + column) * 4);
        return true;
    }
    if (!IsRectangleReadFormat(format))
    {
        ORVEL_LOG_ERROR(kUnpackError);
        return false;
    }
    const int32_t bytesPerPixel = GetBytesPerPixel(format);
    const size_t rowBytes = size_t(GetRowBytes(width, format));
    for (int32_t row = 0; row < h; ++row)
    {
        const uint8_t* source = data + size_t(y + row) * rowBytes + size_t(x) * size_t(bytesPerPixel);
        Out* target = out + size_t(row) * size_t(w);
        // RGBA32 rows are already 32-bit colours.
        if constexpr (std::is_same_v<Out, ColorRGBA32>)
        {
            // This copy relies on ColorRGBA32 being four bytes in the order r, g, b, a. The test
            // sits in a constexpr branch because float colours have another size.
            if (format == kTexFormatRGBA32)
            {
                std::memcpy(static_cast<void*>(target), source, size_t(w) * 4);
                continue;
            }
        }
        for (int32_t column = 0; column < w; ++column)
            target[column] = convert.FromPixel(source + column * bytesPerPixel, format);
    }
    return true;
}

struct ToFloat
{
    ColorRGBAf FromRGBA(const uint8_t* rgba) const { return BytesToColor(rgba); }
    ColorRGBAf FromPixel(const uint8_t* pixel, int32_t format) const
    {
        return UnpackPixelColor(pixel, format);
    }
};
// Decoded bytes are passed on unchanged here, without a detour through floats.
struct To32
{
    ColorRGBA32 FromRGBA(const uint8_t* rgba) const { return {rgba[0], rgba[1], rgba[2], rgba[3]}; }
    ColorRGBA32 FromPixel(const uint8_t* pixel, int32_t format) const
    {
        return UnpackPixelColor32(pixel, format);
    }
};
} // namespace

// Writes one byte colour in the given format. Packed 16-bit formats keep just the high bits of
// each channel, while PackPixelColor rounds: a channel of 15 becomes 15 >> 4 = 0 in a 4-bit field
// here, but 15 / 255 rounds to 1 there.
void PackPixelColor32(uint8_t* pixel, ColorRGBA32 c, int32_t format)
{
    const float floats[4] = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    switch (format)
    {
    case kTexFormatAlpha8:
        pixel[0] = c.a;
        return;
    case kTexFormatARGB4444:
        Store16(pixel,
                uint32_t(c.a >> 4) << 12 | uint32_t(c.r >> 4) << 8 | uint32_t(c.g >> 4) << 4 | (c.b >> 4));
        return;
    case kTexFormatRGBA4444:
        Store16(pixel,
                uint32_t(c.r >> 4) << 12 | uint32_t(c.g >> 4) << 8 | uint32_t(c.b >> 4) << 4 | (c.a >> 4));
        return;
    case kTexFormatRGB565:
        // Red takes the top 5 bits, green the middle 6 and blue the low 5: (255, 128, 0) gives 31
        // << 11 | 32 << 5 | 0 = 0xFC00.
        Store16(pixel, uint32_t(c.r >> 3) << 11 | uint32_t(c.g >> 2) << 5 | (c.b >> 3));
        return;
    case kTexFormatRGB24:
        pixel[0] = c.r, pixel[1] = c.g, pixel[2] = c.b;
        return;
    case kTexFormatBGR24:
        pixel[0] = c.b, pixel[1] = c.g, pixel[2] = c.r;
        return;
    case kTexFormatRGBA32:
        pixel[0] = c.r, pixel[1] = c.g, pixel[2] = c.b, pixel[3] = c.a;
        return;
    case kTexFormatARGB32:
        pixel[0] = c.a, pixel[1] = c.r, pixel[2] = c.g, pixel[3] = c.b;
        return;
    case kTexFormatBGRA32:
        pixel[0] = c.b, pixel[1] = c.g, pixel[2] = c.r, pixel[3] = c.a;
        return;
    case kTexFormatABGR32:
        pixel[0] = c.a, pixel[1] = c.b, pixel[2] = c.g, pixel[3] = c.r;
        return;
    case kTexFormatRHalf:
    case kTexFormatRGHalf:
    case kTexFormatRGBAHalf:
        StoreHalves(pixel, floats, FloatChannelCount(format));
        return;
    case kTexFormatRFloat:
    case kTexFormatRGFloat:
    case kTexFormatRGBFloat:
    case kTexFormatRGBAFloat:
        StoreFloats(pixel, floats, FloatChannelCount(format));
        return;
    default:
        ORVEL_LOG_ERROR(kPackError);
        return;
    }
}

// Writes one float colour in the given format. Integer formats clamp each channel to [0, 1] and
// round it; float and half formats take the values without clamping, so colours above 1 survive
// there.
void PackPixelColor(uint8_t* pixel, const ColorRGBAf& c, int32_t format)
{
    const float rgba[4] = {c.r, c.g, c.b, c.a};
    switch (format)
    {
    case kTexFormatAlpha8:
        pixel[0] = uint8_t(Quantize(c.a, 255));
        return;
    case kTexFormatARGB4444:
        Store16(pixel, Quantize(c.a, 15) << 12 | Quantize(c.r, 15) << 8 | Quantize(c.g, 15) << 4 |
                           Quantize(c.b, 15));
        return;
    case kTexFormatRGBA4444:
        Store16(pixel, Quantize(c.r, 15) << 12 | Quantize(c.g, 15) << 8 | Quantize(c.b, 15) << 4 |
                           Quantize(c.a, 15));
        return;
    case kTexFormatRGB565:
        Store16(pixel, Quantize(c.r, 31) << 11 | Quantize(c.g, 63) << 5 | Quantize(c.b, 31));
        return;
    case kTexFormatRGB24:
    case kTexFormatBGR24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatBGRA32:
    case kTexFormatABGR32:
        // The channels are rounded here, and the byte version then only has to put them in the
        // order of the format.
        PackPixelColor32(pixel,
                         {uint8_t(Quantize(c.r, 255)), uint8_t(Quantize(c.g, 255)),
                          uint8_t(Quantize(c.b, 255)), uint8_t(Quantize(c.a, 255))},
                         format);
        return;
    case kTexFormatARGBFloat:
    {
        // Alpha comes first in memory, so the shared rgba array cannot be stored directly.
        const float argb[4] = {c.a, c.r, c.g, c.b};
        StoreFloats(pixel, argb, 4);
        return;
    }
    case kTexFormatRFloat:
    case kTexFormatRGFloat:
    case kTexFormatRGBFloat:
    case kTexFormatRGBAFloat:
        StoreFloats(pixel, rgba, FloatChannelCount(format));
        return;
    case kTexFormatRHalf:
    case kTexFormatRGHalf:
    case kTexFormatRGBAHalf:
        StoreHalves(pixel, rgba, FloatChannelCount(format));
        return;
    default:
        ORVEL_LOG_ERROR(kPackError);
        return;
    }
}

// Reads one pixel as bytes. A channel the format does not store comes back as 255, so RGB24 is
// opaque and Alpha8 is white with its own alpha.
ColorRGBA32 UnpackPixelColor32(const uint8_t* p, int32_t format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return {255, 255, 255, p[0]};
    case kTexFormatARGB4444:
    {
        const uint32_t v = Load16(p);
        // Multiplying by 17 repeats the 4 bits in both halves of the byte: 8 becomes 136 (0x88)
        // and 15 becomes exactly 255.
        return {uint8_t((v >> 8 & 15) * 17), uint8_t((v >> 4 & 15) * 17), uint8_t((v & 15) * 17),
                uint8_t((v >> 12) * 17)};
    }
    case kTexFormatRGBA4444:
    {
        const uint32_t v = Load16(p);
        return {uint8_t((v >> 12) * 17), uint8_t((v >> 8 & 15) * 17), uint8_t((v >> 4 & 15) * 17),
                uint8_t((v & 15) * 17)};
    }
    case kTexFormatRGB565:
    {
        const uint32_t v = Load16(p);
        const uint32_t r = v >> 11, g = v >> 5 & 63, b = v & 31;
        // The top bits of each field are repeated in the freed low bits so that the full range is
        // reached: red 31 gives 248 | 7 = 255, and 16 gives 128 | 4 = 132.
        return {uint8_t(r << 3 | r >> 2), uint8_t(g << 2 | g >> 4), uint8_t(b << 3 | b >> 2), 255};
    }
    case kTexFormatRGB24:
        return {p[0], p[1], p[2], 255};
    case kTexFormatBGR24:
        return {p[2], p[1], p[0], 255};
    case kTexFormatRGBA32:
        return {p[0], p[1], p[2], p[3]};
    case kTexFormatARGB32:
        return {p[1], p[2], p[3], p[0]};
    case kTexFormatBGRA32:
        return {p[2], p[1], p[0], p[3]};
    case kTexFormatARGBFloat:
    case kTexFormatRHalf:
    case kTexFormatRGHalf:
    case kTexFormatRGBAHalf:
    case kTexFormatRFloat:
    case kTexFormatRGFloat:
    case kTexFormatRGBFloat:
    case kTexFormatRGBAFloat:
        // UnpackPixelColor calls back into this function only for byte formats, so the two cannot
        // call each other endlessly.
        return ColorRGBA32::FromFloatColor(UnpackPixelColor(p, format));
    default:
        ORVEL_LOG_ERROR(kUnpackError);
        return {255, 255, 255, 255};
    }
}

// Reads one pixel as floats. Float and half values are returned as stored, even outside [0, 1],
// and channels the format lacks are 1.
ColorRGBAf UnpackPixelColor(const uint8_t* p, int32_t format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
    case kTexFormatRGB24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatBGR24:
    case kTexFormatBGRA32:
    {
        const ColorRGBA32 c = UnpackPixelColor32(p, format);
        return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    }
    case kTexFormatARGB4444:
    case kTexFormatRGBA4444:
    {
        const uint32_t v = Load16(p);
        // The four fields from the highest to the lowest, each scaled by 1 / 15. The format then
        // decides whether the first is alpha or red.
        const float n[4] = {float(v >> 12) * 0.06666667f, float(v >> 8 & 15) * 0.06666667f,
                            float(v >> 4 & 15) * 0.06666667f, float(v & 15) * 0.06666667f};
        return format == kTexFormatARGB4444 ? ColorRGBAf(n[1], n[2], n[3], n[0])
                                            : ColorRGBAf(n[0], n[1], n[2], n[3]);
    }
    case kTexFormatRGB565:
    {
        const uint32_t v = Load16(p);
        // The fields are scaled by 1 / 31 and 1 / 63 directly, not by way of bytes. Red 16 gives
        // about 0.516 here, while the byte version gives 132 / 255, about 0.518.
        return {float(v >> 11) * 0.032258064f, float(v >> 5 & 63) * 0.015873017f,
                float(v & 31) * 0.032258064f, 1.0f};
    }
    case kTexFormatARGBFloat:
        return {LoadFloat(p, 1), LoadFloat(p, 2), LoadFloat(p, 3), LoadFloat(p, 0)};
    case kTexFormatRGBAFloat:
        return {LoadFloat(p, 0), LoadFloat(p, 1), LoadFloat(p, 2), LoadFloat(p, 3)};
    case kTexFormatRGBFloat:
        return {LoadFloat(p, 0), LoadFloat(p, 1), LoadFloat(p, 2), 1.0f};
    case kTexFormatRGFloat:
        return {LoadFloat(p, 0), LoadFloat(p, 1), 1.0f, 1.0f};
    case kTexFormatRFloat:
        return {LoadFloat(p, 0), 1.0f, 1.0f, 1.0f};
    case kTexFormatRGBAHalf:
        return {HalfToFloat(uint16_t(Load16(p))), HalfToFloat(uint16_t(Load16(p + 2))),
                HalfToFloat(uint16_t(Load16(p + 4))), HalfToFloat(uint16_t(Load16(p + 6)))};
    case kTexFormatRGHalf:
        return {HalfToFloat(uint16_t(Load16(p))), HalfToFloat(uint16_t(Load16(p + 2))), 1.0f, 1.0f};
    case kTexFormatRHalf:
        return {HalfToFloat(uint16_t(Load16(p))), 1.0f, 1.0f, 1.0f};
    default:
        ORVEL_LOG_ERROR(kUnpackError);
        return kWhite;
    }
}

// Brings a coordinate into 0 .. n - 1. A wrap of 0 repeats the image, and any other value clamps
// to the border.
int32_t WrapPixelCoordinate(int32_t c, int32_t n, int32_t wrap)
{
    if (n <= 0)
        return 0;
    if (wrap != 0)
        return std::clamp(c, 0, n - 1);
    // The remainder of a negative number would be negative in C++, so whole periods are added
    // first: for c = -5 and n = 4 that is 1 + 1 = 2 periods, and -5 + 8 = 3. 64 bits keep the sum
    // from overflowing.
    const int64_t wide = c < 0 ? int64_t(c) + (1 - int64_t(c) / n) * n : c;
    return int32_t(wide % n);
}

void SetImagePixel(const ImageRef& image, int32_t x, int32_t y, int32_t wrap, const ColorRGBAf& color)
{
    if (image.IsEmpty() || image.width <= 0 || image.height <= 0)
        return;
    // Most writes need no wrapping, and this test spares them the divisions.
    if (x < 0 || x >= image.width || y < 0 || y >= image.height)
    {
        x = WrapPixelCoordinate(x, image.width, wrap);
        y = WrapPixelCoordinate(y, image.height, wrap);
    }
    PackPixelColor(image.GetRow(y) + int64_t(x) * GetBytesPerPixel(image.format), color, image.format);
}

// Both coordinates must already lie inside the image and its memory must exist, since nothing is
// checked here.
ColorRGBAf ReadImagePixel(const ImageRef& image, int32_t x, int32_t y)
{
    return UnpackPixelColor(image.GetRow(y) + int64_t(x) * GetBytesPerPixel(image.format), image.format);
}

// Tells whether pixel reads can go through DecompressImageRect. PVRTC mixes colours from
// neighbouring blocks, so a part of the level cannot be decoded by itself.
bool IsDecodableForPixelReads(int32_t format, bool wholeImage)
{
    if (IsPVRTC(format))
        return wholeImage;
    return IsASTC(format) || format == kTexFormatETC_RGB4 ||
           (format >= kTexFormatETC2_RGB && format <= kTexFormatETC2_RGBA8);
}

DecodedImageRect::~DecodedImageRect()
{
    // The label has to match the one DecompressImageRect allocates under.
    if (pixels != nullptr)
        FreeWithLabel(pixels, kMemTempAlloc);
}

// Expands the blocks that touch a rectangle into RGBA32 pixels owned by out. The rectangle must
// lie inside the level; callers check or wrap it before. After a failure out may still hold a
// block, which its destructor frees.
bool DecompressImageRect(const uint8_t* data, int32_t width, int32_t height, int32_t format, int32_t x,
                         int32_t y, int32_t w, int32_t h, DecodedImageRect& out)
{
    if (IsPVRTC(format))
    {
        const int32_t side = GetTextureFormatBlockSize(format);
        // The target is at least one side long each way. For a smaller level its rows are then
        // wider than the image, so readers must step by rowPixels and not by width.
        const int32_t dstWidth = std::max(width, side);
        const int32_t dstHeight = std::max(height, side);
        out.pixels = static_cast<uint8_t*>(AllocateWithLabel(size_t(dstWidth) * size_t(dstHeight) * 4,
                                                             kMemTempAlloc, 16, __FILE__, __LINE__));
        out.rowPixels = dstWidth;
        out.blockHeight = dstHeight;
        out.origin = out.pixels + (size_t(y) * size_t(dstWidth) + size_t(x)) * 4;
        // The null test stands first, so the decoder never gets a missing target.
        return out.pixels != nullptr &&
               DecompressTextureImage(format, width, height, data, dstWidth, dstHeight, out.pixels);
    }
    const int32_t n = DecodeFootprint(format);
    // The rectangle is widened to whole blocks. With 6x6 blocks, x = 7 and w = 6 start at x0 = 6
    // and cover RoundUp(1 + 6, 6) = 12 pixels, which is two blocks.
    const int32_t x0 = x / n * n;
    const int32_t y0 = y / n * n;
    const int32_t coveredWidth = RoundUp(x - x0 + w, n);
    const int32_t coveredHeight = RoundUp(y - y0 + h, n);
    const uint64_t blockBytes = ComputeTextureLevelSize(n, n, format);
    // Taken from the full level width, not the covered one, because it is the distance between
    // block rows in the data. A width of 20 with 6x6 blocks gives 24 / 6 = 4.
    const uint64_t blocksPerRow = uint64_t(RoundUp(width, n) / n);
    out.pixels = static_cast<uint8_t*>(AllocateWithLabel(size_t(coveredWidth) * size_t(coveredHeight) * 4,
                                                         kMemTempAlloc, 16, __FILE__, __LINE__));
    if (out.pixels == nullptr)
        return false;
    out.rowPixels = coveredWidth;
    out.blockHeight = n;
    out.origin = out.pixels + (size_t(y - y0) * size_t(coveredWidth) + size_t(x - x0)) * 4;
    // One row of blocks per call: in the data, the covered blocks of the next row do not directly
    // follow unless the rectangle spans the full width.
    for (int32_t strip = 0; strip < coveredHeight; strip += n)
    {
        // With 4x4 blocks of 16 bytes, 8 blocks per row, x0 = 8 and a strip at row 4, the offset
        // is (1 * 8 + 2) * 16 = 160.
        const uint64_t offset = (uint64_t((y0 + strip) / n) * blocksPerRow + uint64_t(x0 / n)) * blockBytes;
        if (!DecompressTextureImage(format, coveredWidth, n, data + offset, coveredWidth, n,
                                    out.pixels + size_t(strip) * size_t(coveredWidth) * 4))
            return false;
    }
    return true;
}

// Reads one pixel at any coordinate by wrapping it first. A compressed format is decoded anew on
// each call, so reading many neighbouring pixels is cheaper through a rectangle.
ColorRGBAf GetImagePixel(const uint8_t* data, int32_t width, int32_t height, int32_t format, int32_t wrap,
                         int32_t x, int32_t y)
{
    if (x < 0 || x >= width || y < 0 || y >= height)
    {
        x = WrapPixelCoordinate(x, width, wrap);
        y = WrapPixelCoordinate(y, height, wrap);
    }
    // Passing false rules out PVRTC even for a read of the only pixel; it ends in the error below.
    if (IsDecodableForPixelReads(format, false))
    {
        DecodedImageRect decoded;
        if (!DecompressImageRect(data, width, height, format, x, y, 1, 1, decoded))
            return kWhite;
        return BytesToColor(decoded.origin);
    }
    if (IsCompressedTextureFormat(format))
    {
        ORVEL_LOG_ERROR(kUnpackError);
        return kWhite;
    }
    // The view type takes a writable pointer, but the pixels are only read through it.
    return ReadImagePixel(
        ImageRef(width, height, GetRowBytes(width, format), format, const_cast<uint8_t*>(data)), x, y);
}

// Blends the four texels around a position. There is no half-texel shift: at a width of 4, u = 0
// returns texel 0 alone and u = 0.375 gives x = 1.5, an equal mix of texels 1 and 2.
ColorRGBAf SampleImageBilinear(const uint8_t* data, int32_t width, int32_t height, int32_t format,
                               int32_t wrap, float u, float v)
{
    const float x = float(width) * u;
    const float y = float(height) * v;
    const int32_t x0 = FloorToTexel(x);
    const int32_t y0 = FloorToTexel(y);
    // The floor makes the fraction right for negative positions too: -0.25 lies in texel -1 with a
    // fraction of 0.75. For an infinite position the subtraction would give NaN, hence 0.
    const float fx = std::isfinite(x) ? x - std::floor(x) : 0.0f;
    const float fy = std::isfinite(y) ? y - std::floor(y) : 0.0f;
    ColorRGBAf c[4]; // (x0, y0), (x0 + 1, y0), (x0, y0 + 1), (x0 + 1, y0 + 1)
    if (IsCompressedTextureFormat(format))
    {
        // Tested once up front, so that the four reads below do not each log the same error.
        if (!IsDecodableForPixelReads(format, false))
        {
            ORVEL_LOG_ERROR(kUnpackError);
            return kWhite;
        }
        // Inside the level one 2 x 2 read decodes all four texels together, in the same order as
        // c. At the border each texel has to be wrapped by itself, so they are read one at a time.
        if (x0 >= 0 && x0 + 1 < width && y0 >= 0 && y0 + 1 < height)
            GetImagePixelsFloat(data, width, height, format, x0, y0, 2, 2, c);
        else
            for (int32_t i = 0; i < 4; ++i)
                c[i] = GetImagePixel(data, width, height, format, wrap, x0 + i % 2, y0 + i / 2);
    }
    else
    {
        const ImageRef image(width, height, GetRowBytes(width, format), format, const_cast<uint8_t*>(data));
        // The low bit of i selects the column and the high bit the row. Both neighbours are
        // wrapped separately, so with repeat the last column blends into the first.
        for (int32_t i = 0; i < 4; ++i)
            c[i] = ReadImagePixel(image, WrapPixelCoordinate(x0 + i % 2, width, wrap),
                                  WrapPixelCoordinate(y0 + i / 2, height, wrap));
    }
    // Blends along x within the upper and lower pair first, then between the two results along y.
    return Lerp(Lerp(c[0], c[1], fx), Lerp(c[2], c[3], fx), fy);
}

bool GetImagePixelsFloat(const uint8_t* data, int32_t width, int32_t height, int32_t format, int32_t x,
                         int32_t y, int32_t w, int32_t h, ColorRGBAf* out)
{
    return ReadRectangle(data, width, height, format, x, y, w, h, out, ToFloat{});
}

bool GetImagePixels(const uint8_t* data, int32_t width, int32_t height, int32_t format, int32_t x, int32_t y,
                    int32_t w, int32_t h, ColorRGBA32* out)
{
    return ReadRectangle(data, width, height, format, x, y, w, h, out, To32{});
}
