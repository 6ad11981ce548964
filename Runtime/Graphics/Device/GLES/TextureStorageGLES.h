#pragma once

#include <cstdint>

struct GLFormatRecord;

// The number of mip levels a texture of the format row gets when `mipCount`
// are asked for: the chain stops where the format's blocks stop shrinking
// (16 pixels for 2-bit PVRTC, 8 for 4-bit PVRTC in 2D and 16 otherwise, 4
// for formats with 4-pixel blocks, 1 for the rest). A request longer than
// the texture's full chain counts as the full chain; below 1 as 1.
int32_t TextureStorageLevels(int32_t row, const GLFormatRecord& record, int32_t dimension, int32_t mipCount,
                             int32_t width, int32_t height, int32_t depth);
// Bit length of the largest extent: the levels of a full chain down to 1.
int32_t FullMipChainLength(int32_t width, int32_t height, int32_t depth);
// The bytes GL expects for one width x height image of a compressed internal
// format (each side rounded up to whole blocks; PVRTC images are at least
// 16x8 or 8x8 pixels); 0 for formats that are not compressed.
int32_t CompressedImageBytes(uint32_t internalFormat, int32_t width, int32_t height);
