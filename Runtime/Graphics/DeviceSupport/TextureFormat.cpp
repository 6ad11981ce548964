/*
 * Answers questions about texture format codes from constant tables and bit sets, and computes the
 * byte sizes of levels and mip chains from them. The set predicates share InSet, which tests one
 * bit of a 64-bit mask per code. Chain sizes are sums of ComputeTextureLevelSize over halved
 * sides, so a change to a level's size rule also moves the offset of each later level.
 * ComputeGLTextureSize alone depends on state outside its arguments, the graphics capabilities.
 */
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"

#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

#include <algorithm>

namespace
{
// One entry for each code from 0 to 61. Only the first 24 are written out; the rest are
// zero-initialized, which gives the later compressed codes their 0.
constexpr int32_t kFormatTableSize = 62;
constexpr uint8_t kBytesPerPixel[kFormatTableSize] = {0, 1, 2, 3, 4, 4, 16, 2, 3,  2, 0, 0,
                                                      0, 2, 4, 2, 4, 8, 4,  8, 16, 2, 0, 12};

// The 1 is widened before the shift because codes go past 31; the code must be 0 to 63.
constexpr uint64_t Bit(int32_t code)
{
    return uint64_t(1) << code;
}

// Both ends are included: Range(10, 12) sets bits 10, 11 and 12, or 0x1C00.
constexpr uint64_t Range(int32_t first, int32_t last)
{
    uint64_t mask = 0;
    for (int32_t code = first; code <= last; ++code)
        mask |= Bit(code);
    return mask;
}

// Bit n stands for format code n. Crunch (28 and 29) counts as compressed but is absent from
// kValidSet, so the two predicates must not be used in place of each other.
constexpr uint64_t kCompressedSet = Range(10, 12) | Range(28, 36) | Range(41, 59);
constexpr uint64_t kValidSet = Range(1, 22) | Range(30, 36) | Range(41, 61);
constexpr uint64_t kAlphaSet = Bit(1) | Bit(2) | Bit(4) | Bit(5) | Bit(6) | Bit(9) | Bit(11) | Bit(12) |
                               Bit(13) | Bit(14) | Bit(17) | Bit(20) | Bit(31) | Bit(33) | Bit(36) | Bit(46) |
                               Bit(47) | Range(54, 59);
constexpr uint64_t kHalfSet = Range(15, 17);
// Half formats are kept out of this set, so a caller interested in either kind has to ask both
// predicates.
constexpr uint64_t kFloatSet = Bit(6) | Bit(18) | Bit(19) | Bit(20) | Bit(23);
constexpr uint64_t kFourByFourBlockSet = Range(10, 12) | Range(34, 36) | Range(41, 47);

// The bounds keep the shift defined, as shifting by a negative count or by 64 and more is not.
// ABGR32 (1000) therefore belongs to no set.
bool InSet(uint64_t set, int32_t format)
{
    return format >= 0 && format < 64 && (set & Bit(format)) != 0;
}

// Rounds each side up to whole blocks, in 64 bits so that adding side - 1 cannot overflow. 10x5
// with side 4 gives 3 * 2 = 6 blocks.
uint64_t Blocks(int32_t width, int32_t height, int32_t side)
{
    return uint64_t((int64_t(width) + side - 1) / side) * uint64_t((int64_t(height) + side - 1) / side);
}

// Raises each side to its minimum, then rounds the bits up to whole bytes. A 4x4 level at 2 bits
// with minimum 16x8 takes 2 * 16 * 8 / 8 = 32 bytes.
uint64_t BitsPerPixelSize(int32_t bits, int32_t width, int32_t height, int32_t minWidth, int32_t minHeight)
{
    const uint64_t w = uint64_t(std::max(width, minWidth));
    const uint64_t h = uint64_t(std::max(height, minHeight));
    return (uint64_t(bits) * w * h + 7) / 8;
}

// The level bound avoids shifting a 32-bit value by its width or more. Side 10 gives 2 at level 2,
// and 1 from level 3 on.
int32_t LevelSide(int32_t side, int32_t level)
{
    return level < 31 && side >> level > 0 ? side >> level : 1;
}

// Gives 1 for 0 and 1, 8 for 5, and 8 for 8. The value must not exceed 2^63, or power would wrap
// to 0 and the loop would not end; the caller here stays within 2^31.
uint64_t NextPowerOfTwo(uint64_t value)
{
    uint64_t power = 1;
    while (power < value)
        power <<= 1;
    return power;
}

// Rounds up: 5 and 8 both give 3, and values up to 1 give 0. The 64-bit shift keeps the comparison
// positive at the top step.
int32_t Log2OfNextPowerOfTwo(int32_t value)
{
    int32_t log = 0;
    while (log < 31 && (int64_t(1) << log) < value)
        ++log;
    return log;
}

using Description = TextureFormatDescription;
constexpr Description::Channel kAbsent = {0, 0, 0};
// Channels are passed alpha first, as in the record, whatever order the format's name uses.
constexpr Description Integer(uint32_t bytes, Description::Channel a, Description::Channel r,
                              Description::Channel g, Description::Channel b)
{
    return {Description::kInteger, bytes, {0, 0, 0}, a, r, g, b};
}
// A float channel has a component index in place of a bit shift: index 2 gives {1, 2, 4}.
constexpr Description::Channel Component(uint32_t index)
{
    return {1, index, 1u << index};
}
constexpr Description Floats(uint32_t kind, uint32_t bytes, Description::Channel a, Description::Channel r,
                             Description::Channel g, Description::Channel b)
{
    return {kind, bytes, {0, 0, 0}, a, r, g, b};
}

// Shifts refer to the little-endian word, so the lowest shift is the first byte in memory. Bytes
// 10 20 30 40 (hex) read as 0x40302010: red is 0x10 and alpha 0x40.
constexpr Description kRGBA32 =
    Integer(4, {8, 24, 0xFF000000}, {8, 0, 0xFF}, {8, 8, 0xFF00}, {8, 16, 0xFF0000});
constexpr Description kAlpha8 = Integer(1, {8, 0, 0xFF}, kAbsent, kAbsent, kAbsent);
constexpr Description kARGB4444 = Integer(2, {4, 12, 0xF000}, {4, 8, 0x0F00}, {4, 4, 0x00F0}, {4, 0, 0x000F});
constexpr Description kRGB24 = Integer(3, kAbsent, {8, 0, 0xFF}, {8, 8, 0xFF00}, {8, 16, 0xFF0000});
constexpr Description kARGB32 =
    Integer(4, {8, 0, 0xFF}, {8, 8, 0xFF00}, {8, 16, 0xFF0000}, {8, 24, 0xFF000000});
// Green has the extra bit: 5 + 6 + 5 = 16. Each mask is the channel's full value moved up by its
// shift, as 0x1F << 11 = 0xF800.
constexpr Description kRGB565 = Integer(2, kAbsent, {5, 11, 0xF800}, {6, 5, 0x07E0}, {5, 0, 0x001F});
constexpr Description kBGR24 = Integer(3, kAbsent, {8, 16, 0xFF0000}, {8, 8, 0xFF00}, {8, 0, 0xFF});
constexpr Description kRGBA4444 = Integer(2, {4, 0, 0x000F}, {4, 12, 0xF000}, {4, 8, 0x0F00}, {4, 4, 0x00F0});
constexpr Description kBGRA32 =
    Integer(4, {8, 24, 0xFF000000}, {8, 16, 0xFF0000}, {8, 8, 0xFF00}, {8, 0, 0xFF});
constexpr Description kABGR32 =
    Integer(4, {8, 0, 0xFF}, {8, 24, 0xFF000000}, {8, 16, 0xFF0000}, {8, 8, 0xFF00});
// Alpha is component 0 here but component 3 in kRGBAFloat; both are 16 bytes, so size cannot tell
// them apart.
constexpr Description kARGBFloat =
    Floats(Description::kFloat, 16, Component(0), Component(1), Component(2), Component(3));
constexpr Description kRHalf = Floats(Description::kHalf, 2, kAbsent, Component(0), kAbsent, kAbsent);
constexpr Description kRGHalf = Floats(Description::kHalf, 4, kAbsent, Component(0), Component(1), kAbsent);
constexpr Description kRGBAHalf =
    Floats(Description::kHalf, 8, Component(3), Component(0), Component(1), Component(2));
constexpr Description kRFloat = Floats(Description::kFloat, 4, kAbsent, Component(0), kAbsent, kAbsent);
constexpr Description kRGFloat = Floats(Description::kFloat, 8, kAbsent, Component(0), Component(1), kAbsent);
constexpr Description kRGBAFloat =
    Floats(Description::kFloat, 16, Component(3), Component(0), Component(1), Component(2));
constexpr Description kRGBFloat =
    Floats(Description::kFloat, 12, kAbsent, Component(0), Component(1), Component(2));
} // namespace

int32_t GetBytesPerPixel(int32_t format)
{
    // Code 1000 lies outside the table and has to be answered before the lookup.
    if (format == kTexFormatABGR32)
        return 4;
    return format >= 0 && format < kFormatTableSize ? kBytesPerPixel[format] : 0;
}

int32_t GetBytesPerPixelUncompressed(int32_t format)
{
    return IsCompressedTextureFormat(format) ? 0 : GetBytesPerPixel(format);
}

// Rows carry no alignment padding. The product is 32-bit, so the caller keeps it within an int;
// compressed formats give 0.
int32_t GetRowBytes(int32_t width, int32_t format)
{
    return width * GetBytesPerPixel(format);
}

int32_t GetImageAllocationPadding()
{
    return 16;
}

bool IsValidTextureFormat(int32_t format)
{
    return InSet(kValidSet, format);
}

bool IsCompressedTextureFormat(int32_t format)
{
    return InSet(kCompressedSet, format);
}

bool HasAlphaTextureFormat(int32_t format)
{
    return InSet(kAlphaSet, format);
}

bool IsHalfTextureFormat(int32_t format)
{
    return InSet(kHalfSet, format);
}

bool IsFloatTextureFormat(int32_t format)
{
    return InSet(kFloatSet, format);
}

int32_t GetTextureFormatBlockWidth(int32_t format)
{
    return InSet(kFourByFourBlockSet, format) ? 4 : 1;
}

// Gives one figure for both sides. PVRTC 2 bpp levels are stored at least 16x8, and the larger of
// the two is returned.
int32_t GetTextureFormatBlockSize(int32_t format)
{
    if (format == kTexFormatPVRTC_RGB2 || format == kTexFormatPVRTC_RGBA2)
        return 16;
    if (format == kTexFormatPVRTC_RGB4 || format == kTexFormatPVRTC_RGBA4)
        return 8;
    return GetTextureFormatBlockWidth(format);
}

// The records are constants with static storage, so the reference stays valid and nobody frees it.
// Compressed codes also land in the default, so check the format before using the channels.
const TextureFormatDescription& GetTextureFormatDescription(int32_t format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return kAlpha8;
    case kTexFormatARGB4444:
        return kARGB4444;
    case kTexFormatRGB24:
        return kRGB24;
    case kTexFormatARGB32:
        return kARGB32;
    case kTexFormatARGBFloat:
        return kARGBFloat;
    case kTexFormatRGB565:
        return kRGB565;
    case kTexFormatBGR24:
        return kBGR24;
    case kTexFormatRGBA4444:
        return kRGBA4444;
    case kTexFormatBGRA32:
        return kBGRA32;
    case kTexFormatRHalf:
        return kRHalf;
    case kTexFormatRGHalf:
        return kRGHalf;
    case kTexFormatRGBAHalf:
        return kRGBAHalf;
    case kTexFormatRFloat:
        return kRFloat;
    case kTexFormatRGFloat:
        return kRGFloat;
    case kTexFormatRGBAFloat:
        return kRGBAFloat;
    case kTexFormatRGBFloat:
        return kRGBFloat;
    case kTexFormatABGR32:
        return kABGR32;
    default:
        return kRGBA32;
    }
}

int32_t ComputeMipCount(int32_t width, int32_t height, int32_t depth)
{
    // The highest set bit of the combined value is that of the largest side, so its bit length is
    // the level count: 256x64x1 gives 0x141, 9 levels. Negative sides count as 0.
    uint32_t largest =
        uint32_t(std::max(width, 0)) | uint32_t(std::max(height, 0)) | uint32_t(std::max(depth, 0));
    int32_t count = 0;
    for (; largest != 0; largest >>= 1)
        ++count;
    return count;
}

uint64_t ComputeTextureLevelSize(int32_t width, int32_t height, int32_t format)
{
    if (width <= 0 || height <= 0)
        return 0;
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatATC_RGB4:
    case kTexFormatETC_RGB4:
    case kTexFormatEAC_R:
    case kTexFormatEAC_R_SIGNED:
    case kTexFormatETC2_RGB:
    case kTexFormatETC2_RGBA1:
        // Partial blocks are stored whole, so even a 1x1 DXT1 level takes 8 bytes.
        return Blocks(width, height, 4) * 8;
    case kTexFormatDXT3:
    case kTexFormatDXT5:
    case kTexFormatATC_RGBA8:
    case kTexFormatEAC_RG:
    case kTexFormatEAC_RG_SIGNED:
    case kTexFormatETC2_RGBA8:
        return Blocks(width, height, 4) * 16;
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
        return BitsPerPixelSize(2, width, height, 16, 8);
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        return BitsPerPixelSize(4, width, height, 8, 8);
    default:
        break;
    }
    if (format >= kTexFormatASTC_RGB_4x4 && format <= kTexFormatASTC_RGBA_12x12)
    {
        static constexpr int32_t kAstcSide[6] = {4, 5, 6, 8, 10, 12};
        // Each ASTC block takes 16 bytes whatever its side: a 10x10 level in 8x8 blocks needs 2 *
        // 2 * 16 = 64.
        return Blocks(width, height, kAstcSide[(format - kTexFormatASTC_RGB_4x4) % 6]) * 16;
    }
    // Codes with no bytes per pixel, Crunch among them, come out as 0.
    return uint64_t(height) * uint64_t(width) * uint64_t(GetBytesPerPixel(format));
}

uint64_t ComputeMipChainSize(int32_t width, int32_t height, int32_t format, int32_t count)
{
    // A count of 0 gives 0, which is what places mip 0 at the start of its image.
    if (width <= 0 || height <= 0 || count <= 0)
        return 0;
    uint64_t total = 0;
    int32_t level = 0;
    // Stops at the first 1x1 level. For 4x2 RGBA32 and count 5 it adds 32 + 8 and leaves level at
    // 2; the other three levels add 3 * 4, for 52 in total.
    for (; level < count && (LevelSide(width, level) > 1 || LevelSide(height, level) > 1); ++level)
        total += ComputeTextureLevelSize(LevelSide(width, level), LevelSide(height, level), format);
    // The remaining levels are all 1x1; a count read from a file must not make this loop long.
    return total + uint64_t(count - level) * ComputeTextureLevelSize(1, 1, format);
}

uint64_t ComputeFullMipChainSize(int32_t width, int32_t height, int32_t format)
{
    return ComputeMipChainSize(width, height, format, ComputeMipCount(width, height, 1));
}

int32_t ComputeGLTextureSize(int32_t size, bool hasMipMap, int32_t format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int64_t block = GetTextureFormatBlockWidth(format);
    // Rounds up to whole blocks, with a negative size taken as 0: 101 becomes 104 for DXT1 and
    // stays 101 for RGBA32.
    uint64_t value = uint64_t((std::max<int64_t>(size, 0) + block - 1) / block * block);
    if (IsCompressedTextureFormat(format) && caps.npotSupport <= 1 && caps.compressedTexturesNeedPowerOfTwo)
        value = NextPowerOfTwo(value);
    // Mipmapped textures need support level 2, others any level above 0. At level 1, an RGBA32
    // side of 100 stays 100 without mipmaps and becomes 128 with them.
    const bool sampled = hasMipMap ? caps.npotSupport == 2 : caps.npotSupport > 0;
    if (!sampled)
        value = NextPowerOfTwo(value);
    // Rounding up can reach 2^31, one more than an int32_t holds.
    return int32_t(std::min<uint64_t>(value, uint64_t(INT32_MAX)));
}

int32_t ComputeMipLevelForTargetSize(int32_t sourceWidth, int32_t sourceHeight, int32_t targetWidth,
                                     int32_t targetHeight)
{
    // The side that must shrink more decides: 1024x512 for a 256x256 target gives max(10 - 8, 9 -
    // 8) = 2, a 256x128 level. A target larger than the source goes negative and is raised to 0
    // below.
    const int32_t level = std::max(Log2OfNextPowerOfTwo(sourceWidth) - Log2OfNextPowerOfTwo(targetWidth),
                                   Log2OfNextPowerOfTwo(sourceHeight) - Log2OfNextPowerOfTwo(targetHeight));
    return std::max(level, 0);
}

// Render-texture codes are numbered apart from TextureFormatCode, where 1 is Alpha8, so the two
// kinds must not be mixed.
bool IsDepthRTFormat(int32_t renderTextureFormat)
{
    return renderTextureFormat == 1 || renderTextureFormat == 3;
}

// Includes both codes that IsDepthRTFormat accepts; a depth code added there has to be added here
// too.
bool IsHalfOrDepthRTFormat(int32_t renderTextureFormat)
{
    return renderTextureFormat == 1 || renderTextureFormat == 2 || renderTextureFormat == 3 ||
           renderTextureFormat == 13 || renderTextureFormat == 15;
}

// Shares no code with IsHalfOrDepthRTFormat, so at most one of the two is true.
bool IsFloatRTFormat(int32_t renderTextureFormat)
{
    return renderTextureFormat == 11 || renderTextureFormat == 12 || renderTextureFormat == 14;
}
