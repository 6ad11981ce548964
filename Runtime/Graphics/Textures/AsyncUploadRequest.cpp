/*
 * Checks texture descriptions, lays out their bytes and converts file images into prepared ones.
 * ComputeAsyncUploadSize is the gate: the offsets and level pointers used by the other functions
 * stay within the buffer only for descriptions it accepts. A buffer holds the file images first,
 * then prepared set 0, then set 1 if there is one. Conversion reads from the first part and writes
 * to the others, so source and destination never overlap.
 */
#include "Runtime/Graphics/Textures/AsyncUploadRequest.h"

#include "Runtime/Core/Strings/TempAllocPtr.h"
#include "Runtime/Graphics/DeviceSupport/TextureDecompression.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageRef.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int32_t kMaxSide = 16384;
constexpr int32_t kCubeFaces = 6;
// Device uploads take 32-bit signed sizes.
constexpr uint64_t kMaxUploadBytes = 0x7FFFFFFF;

bool ImagesHoldTogether(int32_t width, int32_t height, int32_t format, int32_t mipCount, uint32_t imageSize)
{
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return false;
    // The sides were checked first, so the full chain is computed only for sides from 1 to 16384.
    if (mipCount < 1 || mipCount > ComputeMipCount(width, height, 1))
        return false;
    // Demanding equality, not just enough bytes, means that every level offset computed from the
    // sides and format lies inside the image.
    return imageSize != 0 && ComputeMipChainSize(width, height, format, mipCount) == imageSize;
}

int32_t LevelSide(int32_t side, int32_t level)
{
    // Halves per level and stops at 1: a side of 5 gives 2 at level 1, 1 at level 2, and 1 at
    // level 3, where the shift alone gives 0.
    return side >> level > 0 ? side >> level : 1;
}

ImageRef LevelOf(uint8_t* image, int32_t format, int32_t width, int32_t height, int32_t level)
{
    const int32_t w = LevelSide(width, level);
    // The chain size of the first level levels is the offset of this one: in a 4 by 4 RGBA32
    // image, level 1 starts after 64 bytes.
    return ImageRef(w, LevelSide(height, level), GetRowBytes(w, format), format,
                    image + ComputeMipChainSize(width, height, format, level));
}
// One level of the images into a prepared level. Block-compressed levels are
// decoded first (at least a block a side, as the decoders write), then their
// level-sized part is converted like any other image.
bool PrepareLevel(const ImageRef& target, uint8_t* source, int32_t format, int32_t width, int32_t height)
{
    if (!IsCompressedTextureFormat(format))
        return target.Blit(ImageRef(width, height, GetRowBytes(width, format), format, source),
                           ImageRef::kBlitCopy);
    const int32_t block = GetTextureFormatBlockSize(format);
    // Small mip levels can be narrower than a block. With 4 by 4 blocks, a 2 by 1 level decodes
    // into a 4 by 4 buffer, and the copy below views only 2 by 1 of it while still stepping 16
    // bytes per row.
    const int32_t decodedWidth = std::max(width, block), decodedHeight = std::max(height, block);
    TempAllocPtr<uint8_t> decoded(size_t(decodedWidth) * size_t(decodedHeight) * 4);
    return decoded.get() != nullptr &&
           DecompressTextureImage(format, width, height, source, decodedWidth, decodedHeight,
                                  decoded.get()) &&
           target.Blit(ImageRef(width, height, decodedWidth * 4, kTexFormatRGBA32, decoded.get()),
                       ImageRef::kBlitCopy);
}
} // namespace

uint64_t ComputeAsyncUploadSize(const AsyncUploadTextureDesc& desc)
{
    const int32_t dimension = desc.Dimension();
    const int32_t mipCount = desc.MipCount();
    if (!ImagesHoldTogether(desc.width, desc.height, desc.format, mipCount, desc.imageSize))
        return 0;
    // The conditional picks the rule by dimension: a cube must have six square images, and
    // anything else must be dimension 2 with at least one image.
    if (dimension == 4 ? desc.imageCount != kCubeFaces || desc.width != desc.height
                       : dimension != 2 || desc.imageCount < 1)
        return 0;
    // Each product fits in 64 bits; the sum is checked after every term.
    uint64_t total = uint64_t(desc.imageSize) * uint64_t(desc.imageCount);
    if (total > kMaxUploadBytes)
        return 0;
    if (desc.UsesPreparedImages())
    {
        if (dimension != 2)
            return 0;
        const int32_t sets = desc.ImageLayout() == kAsyncUploadLayoutSkipsSecondImage ? 1 : 2;
        for (int32_t set = 0; set < sets; ++set)
        {
            const AsyncUploadImageDesc& prepared = desc.prepared[set];
            // Equal image counts let PrepareAsyncUploadImages pair source and target images by
            // index.
            if (!ImagesHoldTogether(prepared.width, prepared.height, prepared.format, prepared.mipCount,
                                    prepared.imageSize) ||
                prepared.imageCount != desc.imageCount)
                return 0;
            total += uint64_t(prepared.imageSize) * uint64_t(prepared.imageCount);
            if (total > kMaxUploadBytes)
                return 0;
        }
    }
    // Rounding can cross the limit, hence the second test: 10 becomes 12, but 0x7FFFFFFF becomes
    // 0x80000000 and is refused.
    total = (total + 3) & ~uint64_t(3);
    return total <= kMaxUploadBytes ? total : 0;
}

uint64_t AsyncUploadPreparedOffset(const AsyncUploadTextureDesc& desc, int32_t set)
{
    // With one 100-byte image and a 40-byte set 0, set 0 starts at 100 and set 1 at 140.
    uint64_t offset = uint64_t(desc.imageSize) * uint64_t(desc.imageCount);
    for (int32_t earlier = 0; earlier < set; ++earlier)
        offset += uint64_t(desc.prepared[earlier].imageSize) * uint64_t(desc.prepared[earlier].imageCount);
    return offset;
}

bool PrepareAsyncUploadImages(const AsyncUploadTextureDesc& desc, uint8_t* data)
{
    bool converted = true;
    const int32_t sets = desc.ImageLayout() == kAsyncUploadLayoutSkipsSecondImage ? 1 : 2;
    for (int32_t set = 0; set < sets; ++set)
    {
        const AsyncUploadImageDesc& prepared = desc.prepared[set];
        uint8_t* destination = data + AsyncUploadPreparedOffset(desc, set);
        // Clears what the copies may not cover, such as levels missing from the source or parts of
        // a prepared level larger than its source level.
        std::memset(destination, 0, size_t(prepared.imageSize) * size_t(prepared.imageCount));
        // Stops at the shorter chain, so neither a source level nor a prepared level is addressed
        // beyond its image.
        const int32_t levels = prepared.mipCount < desc.MipCount() ? prepared.mipCount : desc.MipCount();
        for (int32_t image = 0; image < desc.imageCount; ++image)
        {
            uint8_t* source = data + uint64_t(image) * desc.imageSize;
            uint8_t* target = destination + uint64_t(image) * prepared.imageSize;
            for (int32_t level = 0; level < levels; ++level)
                converted =
                    PrepareLevel(LevelOf(target, prepared.format, prepared.width, prepared.height, level),
                                 source + ComputeMipChainSize(desc.width, desc.height, desc.format, level),
                                 desc.format, LevelSide(desc.width, level), LevelSide(desc.height, level)) &&
                    converted;
        }
    }
    return converted;
}
