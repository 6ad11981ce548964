/*
 * Fills the unused border of an image, copies compressed levels into larger block grids and
 * derives mip chains. The mip builder walks one contiguous buffer in which each finished level is
 * the input of the next, so the order from large to small is essential. Volumes also need a
 * scratch slice, because two source slices are scaled separately before they are merged into one.
 */
#include "Runtime/Graphics/Image/ImageOperations.h"

#include "Runtime/Core/Strings/TempAllocPtr.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
// Bytes of one 4x4 block. Any format not listed counts as 16, so a further 8-byte format has to be
// added here.
int32_t BlockBytes(int32_t format)
{
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatETC_RGB4:
    case kTexFormatATC_RGB4:
    case kTexFormatEAC_R:
    case kTexFormatEAC_R_SIGNED:
    case kTexFormatETC2_RGB:
    case kTexFormatETC2_RGBA1:
        return 8;
    default:
        return 16;
    }
}

// A started block counts as a whole one: 5 texels give (5 + 3) / 4 = 2, while 0 or a negative side
// gives 0.
uint64_t BlocksAcross(int32_t side)
{
    return (uint64_t(std::max(side, 0)) + 3) / 4;
}

void FillPixel(uint8_t* destination, const uint8_t* pixel, int32_t count, size_t bytes)
{
    for (int32_t i = 0; i < count; ++i)
        std::memcpy(destination + size_t(i) * bytes, pixel, bytes);
}

// Halves one level (one slice per image) with bilinear blits; 3D levels average pairs of slices.
void BuildNextLevel(uint8_t* current, uint8_t* next, int32_t w, int32_t h, int32_t d, int32_t format,
                    uint8_t* scratch)
{
    // Halving rounds down and stops at 1, so 5 x 1 becomes 2 x 1.
    const int32_t nextW = std::max(w / 2, 1), nextH = std::max(h / 2, 1), nextD = std::max(d / 2, 1);
    const int32_t rowBytes = GetRowBytes(w, format), nextRowBytes = GetRowBytes(nextW, format);
    const size_t slice = size_t(rowBytes) * size_t(h), nextSlice = size_t(nextRowBytes) * size_t(nextH);
    // A volume whose depth has already shrunk to 1 also takes this path, and scratch may be null
    // here.
    if (d < 2)
    {
        ImageRef(nextW, nextH, nextRowBytes, format, next)
            .Blit(ImageRef(w, h, rowBytes, format, current), ImageRef::kBlitBilinear);
        return;
    }
    for (int32_t k = 0; k < nextD; ++k)
    {
        uint8_t* target = next + nextSlice * size_t(k);
        ImageRef(nextW, nextH, nextRowBytes, format, target)
            .Blit(ImageRef(w, h, rowBytes, format, current + slice * size_t(2 * k)), ImageRef::kBlitBilinear);
        // The target already holds the first slice of the pair, so the second one goes to scratch.
        ImageRef(nextW, nextH, nextRowBytes, format, scratch)
            .Blit(ImageRef(w, h, rowBytes, format, current + slice * size_t(2 * k + 1)),
                  ImageRef::kBlitBilinear);
        for (size_t i = 0; i < nextSlice; ++i)
            target[i] = uint8_t((uint32_t(target[i]) + scratch[i]) >> 1);
    }
}
} // namespace

void PadImageEdges(const ImageRef& image, int32_t filledWidth, int32_t filledHeight)
{
    if (image.IsEmpty() || filledWidth < 1 || filledWidth > image.width || filledHeight < 1 ||
        filledHeight > image.height)
        return;
    const size_t bytes = size_t(GetBytesPerPixel(image.format));
    const int32_t rest = image.width - filledWidth;
    // Columns come first: the last filled row is then complete to its right end, and copying it
    // down fills the bottom-right corner too.
    for (int32_t row = 0; row < filledHeight; ++row)
    {
        uint8_t* line = image.GetRow(row);
        FillPixel(line + size_t(filledWidth) * bytes, line + size_t(filledWidth - 1) * bytes, rest, bytes);
    }
    const uint8_t* last = image.GetRow(filledHeight - 1);
    for (int32_t row = filledHeight; row < image.height; ++row)
        std::memcpy(image.GetRow(row), last, size_t(image.width) * bytes);
}

bool CopyCompressedImagePadded(int32_t format, const uint8_t* source, int32_t sourceWidth,
                               int32_t sourceHeight, uint8_t* destination, int32_t destinationWidth,
                               int32_t destinationHeight, bool zero)
{
    const uint64_t block = uint64_t(BlockBytes(format));
    // Rows are counted in blocks, not texels: an 8-byte format 8 texels wide has 2 blocks, or 16
    // bytes, per row. In a grid 16 texels wide the row takes 32 bytes, of which the last 16 are
    // padding.
    const uint64_t sourceRow = block * BlocksAcross(sourceWidth);
    const uint64_t destinationRow = block * BlocksAcross(destinationWidth);
    const uint64_t rows = BlocksAcross(sourceHeight), destinationRows = BlocksAcross(destinationHeight);
    // A smaller grid would be written past its end.
    if (destinationRow < sourceRow || destinationRows < rows)
        return false;
    for (uint64_t row = 0; row < rows; ++row)
    {
        std::memcpy(destination, source, size_t(sourceRow));
        if (zero)
            std::memset(destination + sourceRow, 0, size_t(destinationRow - sourceRow));
        source += sourceRow;
        destination += destinationRow;
    }
    // The loop has left destination at the first block row below the copied ones.
    if (zero)
        std::memset(destination, 0, size_t((destinationRows - rows) * destinationRow));
    return true;
}

void BuildMipChain(uint8_t* pixels, int32_t width, int32_t height, int32_t depth, int32_t format)
{
    if (pixels == nullptr || !ImageRef::IsImageFormat(format) || width < 1 || height < 1 || depth < 1)
        return;
    const int32_t levels = ComputeMipCount(width, height, depth);
    const size_t pixelBytes = size_t(GetBytesPerPixel(format));
    // One slice of level 1 plus a pixel: the largest second slice any level averages.
    TempAllocPtr<uint8_t> scratch(
        depth >= 2
            ? size_t(std::max(width / 2, 1)) * size_t(std::max(height / 2, 1)) * pixelBytes + pixelBytes
            : 0);
    // Without the scratch slice no level is written at all; flat images never ask for one.
    if (depth >= 2 && scratch.get() == nullptr)
        return;
    uint8_t* current = pixels;
    int32_t w = width, h = height, d = depth;
    // Level 0 is the input, so there is one step fewer than there are levels.
    for (int32_t level = 0; level + 1 < levels; ++level)
    {
        // A 4 x 4 level of 4-byte pixels takes 64 bytes, so level 1 starts at byte 64 and level 2
        // at 64 + 16 = 80.
        uint8_t* next = current + size_t(w) * size_t(h) * size_t(d) * pixelBytes;
        BuildNextLevel(current, next, w, h, d, format, scratch.get());
        current = next;
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
        d = std::max(d / 2, 1);
    }
}
