/*
 * Hands texture data to the device, first dropping top mip levels of 2D images that are unwanted
 * or too large. The 2D path settles how many levels to skip, advances a byte offset past them
 * while halving the sides, then uploads the rest or a single substitute pixel. Cube maps go
 * through unchanged.
 */
#include "Runtime/Graphics/Textures/TextureUpload.h"

#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"

namespace
{
// A stand-in for an image no device level can hold: one ARGB32 pixel, A R G B.
const uint8_t kOversizedPixel[4] = {0xFF, 0x80, 0x80, 0xFF};

int32_t Half(int32_t side)
{
    return side > 1 ? side / 2 : 1;
}
} // namespace

void UploadTexture2DData(GfxDevice& device, TextureID texture, const uint8_t* data, uint64_t dataSize,
                         int32_t width, int32_t height, int32_t format, int32_t mipCount,
                         uint32_t uploadFlags, int32_t usageMode, int32_t colorSpace, int32_t mipLimit)
{
    int32_t skip = mipLimit < mipCount - 1 ? mipLimit : mipCount - 1;
    skip = skip < 0 ? 0 : skip;
    // Backs off until both sides keep 8 pixels: 64x16 with a limit of 3 would give 8x2, so skip
    // falls to 1 and 32x8 is kept.
    while (skip >= 1 && ((width >> skip) < 8 || (height >> skip) < 8))
        --skip;
    const int32_t maxSize = GetGraphicsCaps().maxTextureSize;
    int32_t skipped = 0;
    uint64_t offset = 0;
    // The device limit can push past skip, but the last level is never skipped.
    while (skipped < mipCount - 1 && (skipped < skip || width > maxSize || height > maxSize))
    {
        offset += ComputeTextureLevelSize(width, height, format);
        width = Half(width);
        height = Half(height);
        ++skipped;
    }
    // The offset test also keeps the unsigned dataSize - offset below from wrapping when the data
    // is shorter than the skipped levels.
    if (width > maxSize || height > maxSize || offset > dataSize)
    {
        device.UploadTexture2D(texture, 2, kOversizedPixel, 4, 1, 1, kTexFormatARGB32, 1, uploadFlags,
                               usageMode, colorSpace);
        return;
    }
    device.UploadTexture2D(texture, 2, data + offset, int32_t(dataSize - offset), width, height, format,
                           mipCount - skipped, uploadFlags, usageMode, colorSpace);
}

void UploadCubemapData(GfxDevice& device, TextureID texture, const uint8_t* data, uint64_t dataSize,
                       uint64_t faceDataSize, int32_t size, int32_t format, int32_t mipCount,
                       uint32_t uploadFlags, int32_t colorSpace)
{
    device.UploadTextureCube(texture, data, int32_t(dataSize), int32_t(faceDataSize), size, format, mipCount,
                             uploadFlags, colorSpace);
}
