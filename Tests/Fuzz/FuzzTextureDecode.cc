// Feeds compressed texture levels to the software decoders as a device's
// upload of a stored texture reaches them. Input: i32 format code, u16
// width, u16 height, then the level's bytes. The destination is sized by the
// decoders' rule (the level, at least the format's smallest stored side) and
// no larger, so a write past it is caught.
#include "Runtime/Graphics/DeviceSupport/TextureDecompression.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Levels above this side are not decoded here (memory and time per input).
constexpr int32_t kLargestSide = 512;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t kHeader = 8;
    if (size < kHeader)
        return 0;
    int32_t format = 0;
    uint16_t sides[2] = {};
    std::memcpy(&format, data, 4);
    std::memcpy(sides, data + 4, 4);
    const int32_t width = sides[0], height = sides[1];
    if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide)
        return 0;
    const uint64_t levelBytes = ComputeTextureLevelSize(width, height, format);
    if (levelBytes == 0 || levelBytes > size - kHeader)
        return 0;
    // The level on a heap block of its own size, so a read past it is caught too.
    const std::vector<uint8_t> level(data + kHeader, data + kHeader + levelBytes);
    const int32_t block = GetTextureFormatBlockSize(format);
    const int32_t dstWidth = std::max(width, block), dstHeight = std::max(height, block);
    std::vector<uint8_t> destination(size_t(dstWidth) * size_t(dstHeight) * 4, 0xCD);
    const bool decoded =
        DecompressTextureImage(format, width, height, level.data(), dstWidth, dstHeight, destination.data());
    if (decoded != HasSoftwareDecoder(format) &&
        (format < kTexFormatPVRTC_RGB2 || format > kTexFormatPVRTC_RGBA4))
        __builtin_trap(); // only a PVRTC grid may be refused for its addresses
    if (!decoded)
        for (uint8_t byte : destination)
            if (byte != 0xCD)
                __builtin_trap(); // a refusal writes nothing
    return 0;
}
