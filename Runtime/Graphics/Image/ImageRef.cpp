/*
 * Clips, clears, flips and blits views of uncompressed pixel rows, without owning or allocating
 * pixel memory. The constructor decides whether a view holds pixels at all, and the operations
 * test that first and do nothing on an empty view. Positions and sizes are clipped in 64-bit
 * arithmetic before a row pointer is formed. BlitAt reduces its work to two equal sub-images and
 * hands them to Blit, which passes the pixels to the row converters or the resampler.
 */
#include "Runtime/Graphics/Image/ImageRef.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/Image/ImageResample.h"

#include <algorithm>
#include <cstring>

namespace
{
// Takes 64-bit input so that a sum of two int32 values can be formed and limited before it is
// narrowed.
int32_t Clamp(int64_t value, int32_t low, int32_t high)
{
    return int32_t(std::clamp<int64_t>(value, low, high));
}

// The channel's bits of the colour word C = r | g << 8 | b << 16 | a << 24,
// the top bit of the channel's byte moved onto the top bit of its mask.
uint32_t PlaceChannel(uint32_t word, uint32_t byteTopBit, const TextureFormatDescription::Channel& channel)
{
    // A format without this channel has no mask position to derive, so it contributes no bits.
    if (channel.bits == 0)
        return 0;
    const int32_t maskTopBit = int32_t(channel.shift + channel.bits - 1);
    // For a 5-bit red at shift 11 the mask's top bit is 15 and red's top bit in the word is 7, so
    // the word moves left by 8 and the mask keeps red's upper five bits.
    const int32_t move = maskTopBit - int32_t(byteTopBit);
    const uint32_t placed = move >= 0 ? word << move : word >> -move;
    return placed & channel.mask;
}
} // namespace

ImageRef::ImageRef(int32_t imageWidth, int32_t imageHeight, int32_t imageRowBytes, int32_t imageFormat,
                   uint8_t* imageData)
    : format(imageFormat), width(imageWidth), height(imageHeight), rowBytes(imageRowBytes)
{
    // A rejected view keeps its format, size and row step; only the null data pointer marks it
    // empty.
    if (imageData != nullptr && imageWidth > 0 && imageHeight > 0 && IsImageFormat(imageFormat))
        data = imageData;
}

bool ImageRef::IsImageFormat(int32_t format)
{
    return (format >= kTexFormatAlpha8 && format <= kTexFormatBGR24) ||
           (format >= kTexFormatRGBA4444 && format <= kTexFormat21) || format == kTexFormatRGBFloat ||
           format == kTexFormatABGR32;
}

bool ImageRef::Blit(const ImageRef& source, int32_t mode) const
{
    if (IsEmpty() || source.IsEmpty())
        return false;
    if (mode >= kBlitCopy && mode <= kBlitBilinear)
        return BlitImagePixels(source, *this, mode);
    if (mode == kBlitHighQuality)
        return ResampleImage(source, *this);
    return false;
}

ImageRef ImageRef::GetSubImage(int32_t x, int32_t y, int32_t subWidth, int32_t subHeight) const
{
    if (IsEmpty())
        return ImageRef(0, 0, 0, format, nullptr);
    const int32_t x0 = x < 0 ? 0 : std::min(x, width);
    const int32_t y0 = Clamp(y, 0, height);
    // With width 100, x 90 and subWidth 20 this gives min(110, 100) - 90 = 10. A negative size
    // ends as 0, which the constructor turns into an empty view.
    const int32_t w = Clamp(std::min<int64_t>(int64_t(x0) + subWidth, width) - x0, 0, width);
    const int32_t h = Clamp(std::min<int64_t>(int64_t(y0) + subHeight, height) - y0, 0, height);
    return ImageRef(w, h, rowBytes, format, GetRow(y0) + int64_t(x0) * GetBytesPerPixel(format));
}

bool ImageRef::BlitAt(int32_t x, int32_t y, const ImageRef& source) const
{
    if (IsEmpty() || source.IsEmpty())
        return false;
    // The overlap is computed in this image's coordinates. A source 10 wide placed at x = -3
    // covers columns 0 to 7 exclusive, so 7 columns are copied, starting at source column 3.
    const int64_t left = std::max<int64_t>(0, x), top = std::max<int64_t>(0, y);
    const int64_t right = std::min<int64_t>(width, int64_t(x) + source.width);
    const int64_t bottom = std::min<int64_t>(height, int64_t(y) + source.height);
    if (right <= left || bottom <= top)
        return false;
    const int32_t w = int32_t(right - left), h = int32_t(bottom - top);
    const ImageRef from = source.GetSubImage(int32_t(left - x), int32_t(top - y), w, h);
    return GetSubImage(int32_t(left), int32_t(top), w, h).Blit(from, kBlitCopy);
}

void ImageRef::ClearImage(ColorRGBA32 color, uint32_t flags) const
{
    if (IsEmpty())
        return;
    // The code below packs integer fields into one 32-bit word, which cannot represent float or
    // half channels.
    if (IsFloatTextureFormat(format) || IsHalfTextureFormat(format))
    {
        ORVEL_LOG_ERROR("Clearing float images not supported in player");
        return;
    }
    const TextureFormatDescription& d = GetTextureFormatDescription(format);
    const uint32_t word =
        uint32_t(color.r) | uint32_t(color.g) << 8 | uint32_t(color.b) << 16 | uint32_t(color.a) << 24;
    const uint32_t packed = PlaceChannel(word, 7, d.red) | PlaceChannel(word, 15, d.green) |
                            PlaceChannel(word, 23, d.blue) | PlaceChannel(word, 31, d.alpha);
    uint32_t writeMask = 0;
    if ((flags & kClearColor) != 0)
        writeMask |= d.red.mask | d.green.mask | d.blue.mask;
    if ((flags & kClearAlpha) != 0)
        writeMask |= d.alpha.mask;
    const size_t pixelBytes = size_t(GetBytesPerPixel(format));
    for (int32_t row = 0; row < height; ++row)
    {
        uint8_t* pixel = GetRow(row);
        for (int32_t x = 0; x < width; ++x, pixel += pixelBytes)
        {
            // Starts at zero because a pixel may fill only its low one to three bytes. Bits
            // outside the write mask, such as those of an unselected channel, are put back
            // unchanged.
            uint32_t old = 0;
            std::memcpy(&old, pixel, pixelBytes);
            const uint32_t cleared = (writeMask & packed) | (~writeMask & old);
            std::memcpy(pixel, &cleared, pixelBytes);
        }
    }
}

void ImageRef::FlipVertical() const
{
    if (IsEmpty())
        return;
    // Counts pixels only, so padding between rows stays where it is; the middle row of an odd
    // height is not touched.
    const size_t bytes = size_t(width) * size_t(GetBytesPerPixel(format));
    for (int32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(GetRow(top), GetRow(top) + bytes, GetRow(bottom));
}
