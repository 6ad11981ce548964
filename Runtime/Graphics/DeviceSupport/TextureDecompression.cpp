/*
 * Decides whether a compressed format needs decoding on the CPU and routes the level to the PVRTC,
 * ETC or ASTC decoder. DecompressTextureImage validates the arguments and picks the decoder;
 * DecompressTextureLevel wraps it with a scratch buffer for callers that want tightly packed rows.
 * The range tests rely on the format codes of a family being consecutive.
 */
#include "Runtime/Graphics/DeviceSupport/TextureDecompression.h"

#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Graphics/DeviceSupport/ASTCDecompression.h"
#include "Runtime/Graphics/DeviceSupport/ETCDecompression.h"
#include "Runtime/Graphics/DeviceSupport/PVRTCDecompression.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The compressed test comes first and rules out negative codes, so only the upper bound is checked
// before indexing. A code past the table gives false. True does not promise a decoder: DXT can
// pass here and still fail HasSoftwareDecoder.
bool NeedsSoftwareDecompression(int32_t format, const bool* supported, int32_t supportedCount)
{
    return IsCompressedTextureFormat(format) && format < supportedCount && !supported[format];
}

const char* GetTextureFormatFamilyName(int32_t format)
{
    if (format >= kTexFormatDXT1 && format <= kTexFormatDXT5)
        return "DXT";
    if (format == kTexFormatCrunch28 || format == kTexFormatCrunch29)
        return "Crunch";
    if (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4)
        return "PVRTC";
    if (format == kTexFormatETC_RGB4)
        return "ETC";
    if (format == kTexFormatATC_RGB4 || format == kTexFormatATC_RGBA8)
        return "ATC";
    if (format >= kTexFormatEAC_R && format <= kTexFormatEAC_RG_SIGNED)
        return "EAC";
    if (format >= kTexFormatETC2_RGB && format <= kTexFormatETC2_RGBA8)
        return "ETC2";
    if (format >= kTexFormatASTC_RGB_4x4 && format <= kTexFormatASTC_RGBA_12x12)
        return "ASTC";
    return nullptr;
}

void LogTextureDecompressionWarning(int32_t format)
{
    if (const char* family = GetTextureFormatFamilyName(format))
        ConsolePrintf("WARNING: %s texture format is not supported, decompressing texture\n", family);
    else
        ConsolePrintf("WARNING: Compressed texture format (%d) is not supported, decompressing texture\n",
                      format);
}

bool HasSoftwareDecoder(int32_t format)
{
    // The first range is PVRTC and ETC1 (30 to 34), the second ETC2 and ASTC (45 to 59); ATC and
    // EAC lie between them and are left out.
    return (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatETC_RGB4) ||
           (format >= kTexFormatETC2_RGB && format <= kTexFormatASTC_RGBA_12x12);
}

bool DecompressTextureImage(int32_t format, int32_t width, int32_t height, const uint8_t* source,
                            int32_t dstWidth, int32_t dstHeight, uint8_t* destination)
{
    const int32_t block = GetTextureFormatBlockSize(format);
    // A small level still needs room for a block: 4x4 in PVRTC 2 bpp asks for a 16x16 destination.
    // ASTC has block size 1 here, so only the level's own size is required.
    if (!HasSoftwareDecoder(format) || source == nullptr || destination == nullptr || width <= 0 ||
        height <= 0 || dstWidth < std::max(width, block) || dstHeight < std::max(height, block))
        return false;
    switch (format)
    {
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        // The flag is true for the two 2 bpp codes. This decoder gets no destination height, so
        // the test above has to cover it.
        return DecompressPVRTCImage(format <= kTexFormatPVRTC_RGBA2, width, height, source, dstWidth,
                                    destination);
    case kTexFormatETC_RGB4:
    case kTexFormatETC2_RGB:
    case kTexFormatETC2_RGBA1:
    case kTexFormatETC2_RGBA8:
        return DecompressETCImage(format, width, height, source, dstWidth, dstHeight, destination);
    default:
    {
        // RGB and RGBA codes list the same six sides in the same order, hence the modulo: 57 - 48
        // = 9, 9 % 6 = 3, side 8. Only ASTC codes reach this default.
        static constexpr int32_t kSides[6] = {4, 5, 6, 8, 10, 12};
        return DecompressASTCImage(kSides[(format - kTexFormatASTC_RGB_4x4) % 6], width, height, source,
                                   dstWidth, dstHeight, destination);
    }
    }
}

bool DecompressTextureLevel(int32_t format, int32_t width, int32_t height, const uint8_t* source,
                            uint8_t* destination)
{
    const int32_t block = GetTextureFormatBlockSize(format);
    const int32_t paddedWidth = std::max(width, block), paddedHeight = std::max(height, block);
    if (width <= 0 || height <= 0)
        return false;
    std::vector<uint8_t> padded(size_t(paddedWidth) * size_t(paddedHeight) * 4);
    // Decoding into scratch memory keeps the caller's buffer unchanged on failure.
    if (!DecompressTextureImage(format, width, height, source, paddedWidth, paddedHeight, padded.data()))
        return false;
    // Source rows are paddedWidth apart, destination rows width apart: a 2x2 ETC2 level copies 8
    // bytes from every 16.
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(destination + size_t(row) * size_t(width) * 4,
                    padded.data() + size_t(row) * paddedWidth * 4, size_t(width) * 4);
    return true;
}
