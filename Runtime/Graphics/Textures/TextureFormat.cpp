/*
 * Turns a format code and dimensions into byte counts, from which a mip level can be located
 * inside contiguous image data. Uncompressed codes use a bytes-per-pixel table; compressed ones
 * are sized by whole blocks or by bits per pixel over a minimum area. The chain size adds up level
 * sizes while the sides halve.
 */
#include "Runtime/Graphics/Textures/TextureFormat.h"

namespace
{
constexpr int32_t kFormatTableSize = 62;
// Elements without an initialiser are zero, so codes 24 to 61 report 0 bytes.
constexpr uint8_t kBytesPerPixel[kFormatTableSize] = {0, 1, 2, 3, 4, 4, 16, 2, 3,  2, 0, 0,
                                                      0, 2, 4, 2, 4, 8, 4,  8, 16, 2, 0, 12};

uint64_t Blocks(int32_t width, int32_t height, int32_t side)
{
    // Rounds up: 5 pixels with a block side of 4 need (5 + 3) / 4 = 2 blocks.
    return uint64_t((width + side - 1) / side) * uint64_t((height + side - 1) / side);
}

uint64_t BitsPerPixelSize(int32_t bits, int32_t width, int32_t height, int32_t minWidth, int32_t minHeight)
{
    // Small levels are raised to the minimum area: a 4x4 image of code 30 counts as 16x8, giving 2
    // * 128 / 8 = 32 bytes.
    const uint64_t w = width > minWidth ? width : minWidth;
    const uint64_t h = height > minHeight ? height : minHeight;
    return (uint64_t(bits) * w * h + 7) / 8;
}

int32_t LevelSide(int32_t side, int32_t level)
{
    // Shifting by the full width of the type is undefined, so very deep levels give 1 without
    // shifting.
    return level < 31 && side >> level > 0 ? side >> level : 1;
}
} // namespace

int32_t GetBytesPerPixel(int32_t format)
{
    return format >= 0 && format < kFormatTableSize ? kBytesPerPixel[format] : 0;
}

int32_t GetRowBytes(int32_t width, int32_t format)
{
    return width * GetBytesPerPixel(format);
}

int32_t ComputeMipCount(int32_t width, int32_t height, int32_t depth)
{
    uint32_t largest = uint32_t(width > height ? width : height);
    largest = largest > uint32_t(depth) ? largest : uint32_t(depth);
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
    case 10:
    case 35:
        return Blocks(width, height, 4) * 8;
    case 11:
    case 12:
    case 36:
        return Blocks(width, height, 4) * 16;
    case 30:
    case 31:
        return BitsPerPixelSize(2, width, height, 16, 8);
    case 32:
    case 33:
        return BitsPerPixelSize(4, width, height, 8, 8);
    case 34:
    case 41:
    case 42:
    case 45:
    case 46:
        return BitsPerPixelSize(4, width, height, 4, 4);
    case 43:
    case 44:
    case 47:
        return BitsPerPixelSize(8, width, height, 4, 4);
    default:
        break;
    }
    if (format >= 48 && format <= 59)
    {
        static constexpr int32_t kAstcSide[6] = {4, 5, 6, 8, 10, 12};
        // Codes 48-53 and 54-59 run through the same sides: 50 and 56 both give index 2, a 6x6
        // block.
        return Blocks(width, height, kAstcSide[(format - 48) % 6]) * 16;
    }
    return uint64_t(height) * uint64_t(width) * uint64_t(GetBytesPerPixel(format));
}

uint64_t ComputeMipChainSize(int32_t width, int32_t height, int32_t format, int32_t count)
{
    uint64_t total = 0;
    if (width <= 0 || height <= 0)
        return 0;
    for (int32_t level = 0; level < count; ++level)
    {
        total += ComputeTextureLevelSize(LevelSide(width, level), LevelSide(height, level), format);
    }
    return total;
}
