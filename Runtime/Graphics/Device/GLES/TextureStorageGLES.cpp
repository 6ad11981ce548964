/*
 * Computes how many mip levels a texture gets and how many bytes one compressed image takes. Both
 * are pure arithmetic on the format and size, with no GL calls. The level count cuts the chain at
 * the format's smallest useful side, while the byte count rounds the image up to whole blocks or,
 * for PVRTC, to a minimum size. The two work from different keys: the level count from a format
 * row and its record, the byte count from the GL internal format.
 */
#include "Runtime/Graphics/Device/GLES/TextureStorageGLES.h"

#include "Runtime/Graphics/Device/GLES/GLEntryPointsGLES.h"
#include "Runtime/Graphics/Device/GLES/GLEnumTablesGLES.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace
{
// The side, in pixels, of the last mip level worth storing. PVRTC is recognised by its row number,
// other block formats by a flag in the record, and the remaining formats go down to 1.
int32_t MinimumMipSize(int32_t row, const GLFormatRecord& record, int32_t dimension)
{
    switch (row)
    {
    case 39:
    case 40:
    case 43:
    case 44:
        return 16; // PVRTC 2 bits per pixel
    case 41:
    case 42:
    case 45:
    case 46:
        return dimension == 2 ? 8 : 16; // PVRTC 4 bits per pixel
    default:
        return (record.flags & kGLFormatBlock4) != 0 ? 4 : 1;
    }
}
// A compressed format's block: its side in pixels and its bytes.
struct CompressedBlock
{
    int32_t width, height, bytes;
};

// A block with 0 bytes marks a format not listed here; callers must test that before dividing by
// its sides.
CompressedBlock BlockOf(uint32_t internalFormat)
{
    switch (internalFormat)
    {
    case GL_COMPRESSED_RGB_S3TC_DXT1_EXT:
    case GL_COMPRESSED_SRGB_S3TC_DXT1_EXT:
    case GL_ATC_RGB_AMD:
    case GL_ETC1_RGB8_OES:
    case GL_COMPRESSED_RGB8_ETC2:
    case GL_COMPRESSED_SRGB8_ETC2:
    case GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2:
    case GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2:
    case GL_COMPRESSED_R11_EAC:
    case GL_COMPRESSED_SIGNED_R11_EAC:
        return {4, 4, 8};
    case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT:
    case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT:
    case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT:
    case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT:
    case GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD:
    case GL_COMPRESSED_RGBA8_ETC2_EAC:
    case GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC:
    case GL_COMPRESSED_RG11_EAC:
    case GL_COMPRESSED_SIGNED_RG11_EAC:
    case GL_COMPRESSED_RGBA_ASTC_4x4:
    case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4:
        return {4, 4, 16};
    case GL_COMPRESSED_RGBA_ASTC_5x5:
    case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5:
        return {5, 5, 16};
    case GL_COMPRESSED_RGBA_ASTC_6x6:
    case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6:
        return {6, 6, 16};
    case GL_COMPRESSED_RGBA_ASTC_8x8:
    case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8:
        return {8, 8, 16};
    case GL_COMPRESSED_RGBA_ASTC_10x10:
    case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10:
        return {10, 10, 16};
    case GL_COMPRESSED_RGBA_ASTC_12x12:
    case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12:
        return {12, 12, 16};
    default:
        return {0, 0, 0};
    }
}

// PVRTC images: bits per pixel and the smallest image GL sizes them at.
struct PvrtcLayout
{
    int32_t bits, minimumWidth, minimumHeight;
};

// PVRTC is kept apart from the block table because its size comes from bits per pixel and a
// minimum image, not from counting blocks. Zero bits means the format is not PVRTC.
PvrtcLayout PvrtcOf(uint32_t internalFormat)
{
    switch (internalFormat)
    {
    case GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG:
    case GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG:
    case GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT:
    case GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT:
        return {2, 16, 8};
    case GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG:
    case GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG:
    case GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT:
    case GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT:
        return {4, 8, 8};
    default:
        return {0, 0, 0};
    }
}
} // namespace

int32_t CompressedImageBytes(uint32_t internalFormat, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return 0;
    int64_t bytes = 0;
    if (const PvrtcLayout pvrtc = PvrtcOf(internalFormat); pvrtc.bits != 0)
    {
        // A 4x4 image at 4 bits is sized as 8x8: 64 * 4 = 256 bits, or 32 bytes. The added 7
        // rounds a partial byte up.
        bytes = (int64_t(std::max(width, pvrtc.minimumWidth)) * std::max(height, pvrtc.minimumHeight) *
                     pvrtc.bits +
                 7) /
                8;
    }
    else if (const CompressedBlock block = BlockOf(internalFormat); block.bytes != 0)
    {
        // Partial blocks count as whole ones: 10x10 pixels in 4x4 blocks of 8 bytes take 3 * 3 * 8
        // = 72 bytes.
        bytes = int64_t((width + block.width - 1) / block.width) *
                ((height + block.height - 1) / block.height) * block.bytes;
    }
    // A size that does not fit the return type gives 0, the same answer as for an unlisted format
    // or an empty image.
    return bytes <= INT32_MAX ? int32_t(bytes) : 0;
}

int32_t FullMipChainLength(int32_t width, int32_t height, int32_t depth)
{
    // The 1 in the list keeps zero or negative extents at one level. A largest side of 256 or 300
    // has nine bits, hence nine levels.
    const uint32_t largest = static_cast<uint32_t>(std::max({width, height, depth, 1}));
    return static_cast<int32_t>(std::bit_width(largest));
}

int32_t TextureStorageLevels(int32_t row, const GLFormatRecord& record, int32_t dimension, int32_t mipCount,
                             int32_t width, int32_t height, int32_t depth)
{
    const int32_t requested = std::clamp(mipCount, 1, FullMipChainLength(width, height, depth));
    if (requested < 2)
        return requested;
    const int32_t minimum = MinimumMipSize(row, record, dimension);
    // The levels below the format's smallest side; a volume's depth has no
    // such limit, so it must not lengthen the tail (it would drop real levels).
    const int32_t tail = FullMipChainLength(minimum, minimum, 1);
    // The tail counts the levels from the minimum side down to 1, and the level at the minimum
    // itself is kept, hence the + 1. For 256x256 with 4-pixel blocks and 9 levels asked for, the
    // tail is 3 (4, 2, 1) and 7 levels remain, from 256 to 4. At least the base level is always
    // kept.
    return tail > requested ? 1 : requested - tail + 1;
}
