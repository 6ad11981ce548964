/*
 * Compresses an RGBA image, 4 bytes a texel in tightly packed rows, into DXT5, ETC2 or ASTC
 * blocks. CompressTextureImage picks the encoder by format. DXT5 and ETC2 are encoded here one 4 x
 * 4 block at a time, while the ASTC library takes the whole image in one call. All three give 16
 * bytes a block.
 */
#include "Tools/OrvelBuild/TextureCompression.h"

#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Tools/OrvelBuild/Etc2Compression.h"

#include <astcenc.h>
#include <stb/stb_dxt.h>

#include <algorithm>
#include <array>
#include <memory>

namespace
{
// The block side of an ASTC format, or 0 for any other; both public functions use the 0 to tell
// that a format is not ASTC.
int32_t AstcSide(int32_t format)
{
    switch (format)
    {
    case kTexFormatASTC_RGBA_4x4:
        return 4;
    case kTexFormatASTC_RGBA_6x6:
        return 6;
    case kTexFormatASTC_RGBA_8x8:
        return 8;
    default:
        return 0;
    }
}

// A side x side block of texels from (x0, y0), edge texels repeated past the image.
std::vector<uint8_t> GatherBlock(const uint8_t* rgba, int32_t width, int32_t height, int32_t x0, int32_t y0,
                                 int32_t side)
{
    std::vector<uint8_t> block(size_t(side * side * 4));
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
        {
            // Clamping fills blocks that hang over the right or bottom edge: in an image 5 wide,
            // the second block starts at 4 and reads column 4 four times.
            const int32_t sx = std::min(x0 + x, width - 1), sy = std::min(y0 + y, height - 1);
            std::copy_n(rgba + (size_t(sy) * size_t(width) + size_t(sx)) * 4, 4,
                        &block[size_t(y * side + x) * 4]);
        }
    return block;
}

std::vector<uint8_t> CompressDXT5(const uint8_t* rgba, int32_t width, int32_t height)
{
    // Rounds up so a partly covered block is still stored: a width of 5 needs 2 blocks. Blocks are
    // laid out row by row.
    const int32_t across = (width + 3) / 4, down = (height + 3) / 4;
    std::vector<uint8_t> out(size_t(across) * size_t(down) * 16);
    for (int32_t by = 0; by < down; ++by)
        for (int32_t bx = 0; bx < across; ++bx)
        {
            const std::vector<uint8_t> block = GatherBlock(rgba, width, height, bx * 4, by * 4, 4);
            // The argument 1 asks for alpha, which makes the output 16 bytes a block, the size
            // that out is allotted by.
            stb_compress_dxt_block(&out[(size_t(by) * size_t(across) + size_t(bx)) * 16], block.data(), 1,
                                   STB_DXT_HIGHQUAL);
        }
    return out;
}

std::vector<uint8_t> CompressETC2(const uint8_t* rgba, int32_t width, int32_t height)
{
    const int32_t across = (width + 3) / 4, down = (height + 3) / 4;
    std::vector<uint8_t> out(size_t(across) * size_t(down) * 16);
    for (int32_t by = 0; by < down; ++by)
        for (int32_t bx = 0; bx < across; ++bx)
        {
            const std::vector<uint8_t> gathered = GatherBlock(rgba, width, height, bx * 4, by * 4, 4);
            // Holds 4 x 4 texels of 4 bytes, just what GatherBlock returns for a side of 4; the
            // copy below does not check the size.
            std::array<uint8_t, 64> texels;
            std::copy(gathered.begin(), gathered.end(), texels.begin());
            const std::array<uint8_t, 16> block = CompressEtc2Rgba8Block(texels);
            std::copy(block.begin(), block.end(), &out[(size_t(by) * size_t(across) + size_t(bx)) * 16]);
        }
    return out;
}

struct AstcContextFree
{
    void operator()(astcenc_context* context) const { astcenc_context_free(context); }
};

// Returns an empty vector when the encoder cannot be configured, allocated or run.
std::vector<uint8_t> CompressASTC(const uint8_t* rgba, int32_t width, int32_t height, int32_t side)
{
    astcenc_config config{};
    if (astcenc_config_init(ASTCENC_PRF_LDR, unsigned(side), unsigned(side), 1, ASTCENC_PRE_MEDIUM, 0,
                            &config) != ASTCENC_SUCCESS)
        return {};
    astcenc_context* raw = nullptr;
    if (astcenc_context_alloc(&config, 1, &raw) != ASTCENC_SUCCESS)
        return {};
    // Takes ownership as soon as the allocation succeeds, so the context is freed on each return
    // below.
    const std::unique_ptr<astcenc_context, AstcContextFree> context(raw);
    // The library's image type wants mutable pointers, but compression only reads the texels.
    void* slices[] = {const_cast<uint8_t*>(rgba)};
    astcenc_image image{unsigned(width), unsigned(height), 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle swizzle{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    // An ASTC block takes 16 bytes whatever its side: a 10 x 10 image with side 6 needs 2 x 2
    // blocks, 64 bytes.
    const size_t blocks = size_t((width + side - 1) / side) * size_t((height + side - 1) / side);
    std::vector<uint8_t> out(blocks * 16);
    // The context was allocated for one thread, so the only valid thread index is 0.
    if (astcenc_compress_image(context.get(), &image, &swizzle, out.data(), out.size(), 0) != ASTCENC_SUCCESS)
        return {};
    return out;
}
} // namespace

// Must accept the same formats as CompressTextureImage; a new encoder needs an entry in both.
bool CanCompressTextureFormat(int32_t format)
{
    return format == kTexFormatDXT5 || format == kTexFormatETC2_RGBA8 || AstcSide(format) != 0;
}

std::vector<uint8_t> CompressTextureImage(const uint8_t* rgba, int32_t width, int32_t height, int32_t format)
{
    if (format == kTexFormatDXT5)
        return CompressDXT5(rgba, width, height);
    if (format == kTexFormatETC2_RGBA8)
        return CompressETC2(rgba, width, height);
    if (const int32_t side = AstcSide(format); side != 0)
        return CompressASTC(rgba, width, height, side);
    // An unsupported format gives an empty result, as a failed ASTC run does, so callers tell the
    // two apart only by asking CanCompressTextureFormat.
    return {};
}
