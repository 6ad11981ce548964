/*
 * Encodes RGBA8 pixels to ASTC blocks with astcenc and decodes such blocks back, giving tests
 * reference data made without the layer under test. The encoder makes and frees a context within
 * one call, while the decoder keeps one context from construction to destruction and reuses it for
 * repeated decodes. Both report failure as a value the test can check: empty blocks from one,
 * false from the other.
 */
#pragma once

#include <astcenc.h>

#include <cstdint>
#include <vector>

// ASTC blocks of a footprint encoded by the codec library itself (fastest
// preset), and a direct decode with a context of its own: the references
// our layer is compared with.
inline std::vector<uint8_t> EncodeAstcLevel(int32_t side, int32_t width, int32_t height,
                                            std::vector<uint8_t> rgba)
{
    astcenc_config config;
    astcenc_context* context = nullptr;
    // Partial blocks at the edges count as whole ones, 16 bytes each: 13x13 pixels with side 6
    // give 3 x 3 blocks, 144 bytes.
    std::vector<uint8_t> blocks(size_t((width + side - 1) / side) * size_t((height + side - 1) / side) * 16);
    if (astcenc_config_init(ASTCENC_PRF_LDR, unsigned(side), unsigned(side), 1, ASTCENC_PRE_FASTEST, 0,
                            &config) != ASTCENC_SUCCESS ||
        astcenc_context_alloc(&config, 1, &context) != ASTCENC_SUCCESS)
        return {};
    // The image takes pointers to writable memory, which is why rgba is taken by value.
    void* slices[1] = {rgba.data()};
    astcenc_image image{unsigned(width), unsigned(height), 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle identity{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    const bool encoded = astcenc_compress_image(context, &image, &identity, blocks.data(), blocks.size(),
                                                0) == ASTCENC_SUCCESS;
    astcenc_context_free(context);
    return encoded ? blocks : std::vector<uint8_t>();
}

// A decompress-only context made once by the caller, as a direct user of the library would.
struct DirectAstcDecoder
{
    explicit DirectAstcDecoder(int32_t side)
    {
        astcenc_config config;
        if (astcenc_config_init(ASTCENC_PRF_LDR, unsigned(side), unsigned(side), 1, ASTCENC_PRE_FASTEST,
                                ASTCENC_FLG_DECOMPRESS_ONLY, &config) == ASTCENC_SUCCESS)
            astcenc_context_alloc(&config, 1, &context);
    }
    ~DirectAstcDecoder()
    {
        if (context != nullptr)
            astcenc_context_free(context);
    }
    // A copy would free the same context twice.
    DirectAstcDecoder(const DirectAstcDecoder&) = delete;
    DirectAstcDecoder& operator=(const DirectAstcDecoder&) = delete;

    bool Decode(const std::vector<uint8_t>& blocks, int32_t width, int32_t height, uint8_t* rgba)
    {
        void* slices[1] = {rgba};
        astcenc_image image{unsigned(width), unsigned(height), 1, ASTCENC_TYPE_U8, slices};
        const astcenc_swizzle identity{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
        // The null test turns a failed constructor into a false result here.
        return context != nullptr && astcenc_decompress_image(context, blocks.data(), blocks.size(), &image,
                                                              &identity, 0) == ASTCENC_SUCCESS;
    }

    astcenc_context* context = nullptr;
};
