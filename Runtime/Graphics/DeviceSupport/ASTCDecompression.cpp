/*
 * Decodes a square-block ASTC image through astcenc into a temporary RGBA buffer and copies its
 * rows to the caller's memory. The block side selects a slot in a static table, whose context is
 * set up on first use and shared by later calls. A lock per slot covers the decode, while
 * allocation, clearing and the row copy run outside it.
 */
#include "Runtime/Graphics/DeviceSupport/ASTCDecompression.h"

#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <astcenc.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace
{
constexpr int32_t kFootprints[] = {4, 5, 6, 8, 10, 12};
constexpr int32_t kFootprintCount = 6;

struct FootprintContext
{
    std::once_flag made;
    std::mutex decoding;
    astcenc_context* context = nullptr;
};

FootprintContext s_Contexts[kFootprintCount];

void ReportInternalError(int line)
{
    ConsolePrintf("ASTCenc: Internal error: File=%s Line=%d\n", __FILE__, line);
}

// Runs inside call_once and returns normally on failure, so a failed setup counts as done: the
// context stays null and later calls for this footprint return false without a new attempt.
void MakeContext(FootprintContext& slot, int32_t side)
{
    astcenc_config config;
    astcenc_error status = astcenc_config_init(ASTCENC_PRF_LDR, unsigned(side), unsigned(side), 1,
                                               ASTCENC_PRE_FASTEST, ASTCENC_FLG_DECOMPRESS_ONLY, &config);
    if (status == ASTCENC_SUCCESS)
        status = astcenc_context_alloc(&config, 1, &slot.context);
    if (status != ASTCENC_SUCCESS)
    {
        slot.context = nullptr;
        ReportInternalError(__LINE__);
    }
}

int32_t FootprintIndex(int32_t side)
{
    for (int32_t i = 0; i < kFootprintCount; ++i)
        if (kFootprints[i] == side)
            return i;
    return -1;
}
} // namespace

bool DecompressASTCImage(int32_t blockSide, int32_t width, int32_t height, const uint8_t* source,
                         int32_t dstWidth, int32_t dstHeight, uint8_t* destination)
{
    const int32_t index = FootprintIndex(blockSide);
    if (index < 0 || width <= 0 || height <= 0 || dstWidth < width || dstHeight <= 0)
        return false;
    FootprintContext& slot = s_Contexts[index];
    std::call_once(slot.made, MakeContext, std::ref(slot), blockSide);
    if (slot.context == nullptr)
        return false;
    const size_t rowBytes = size_t(width) * 4;
    // The image is decoded into tightly packed rows of its own first, as the destination may have
    // wider rows or fewer of them; it is left untouched if decoding fails.
    uint8_t* pixels = static_cast<uint8_t*>(ORVEL_MALLOC(kMemTempAlloc, rowBytes * size_t(height)));
    if (pixels == nullptr)
        return false;
    // Opaque black wherever the library would leave a texel unwritten.
    for (size_t i = 0; i < rowBytes * size_t(height); i += 4)
        pixels[i] = pixels[i + 1] = pixels[i + 2] = 0, pixels[i + 3] = 255;
    void* slices[1] = {pixels};
    astcenc_image image{unsigned(width), unsigned(height), 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle identity{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    // Partial blocks at the edges count as whole: 20 x 12 texels with side 8 give 3 x 2 = 6
    // blocks, so source must hold 96 bytes.
    const size_t blocks =
        size_t((width + blockSide - 1) / blockSide) * size_t((height + blockSide - 1) / blockSide);
    astcenc_error status;
    {
        std::lock_guard<std::mutex> lock(slot.decoding);
        status = astcenc_decompress_image(slot.context, source, blocks * 16, &image, &identity, 0);
        // The context must be reset before it decodes another image, so this stays under the same
        // lock.
        astcenc_decompress_reset(slot.context);
    }
    if (status == ASTCENC_SUCCESS)
        for (int32_t row = 0; row < std::min(height, dstHeight); ++row)
            std::memcpy(destination + size_t(row) * size_t(dstWidth) * 4, pixels + size_t(row) * rowBytes,
                        rowBytes);
    else
        ReportInternalError(__LINE__);
    FreeWithLabel(pixels, kMemTempAlloc);
    return status == ASTCENC_SUCCESS;
}
