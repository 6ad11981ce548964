#pragma once

#include "Runtime/Graphics/Device/TextureID.h"

#include <cstdint>

class GfxDevice;

// Uploads one 2D image with its mip chain (data holds dataSize bytes, level 0
// first). Skips up to mipLimit top levels, never below 8 pixels a side nor
// the last level, and more while a side exceeds the device's largest
// texture; when even the last kept level is too large a 1x1 grey pixel
// stands in for the image.
void UploadTexture2DData(GfxDevice& device, TextureID texture, const uint8_t* data, uint64_t dataSize,
                         int32_t width, int32_t height, int32_t format, int32_t mipCount,
                         uint32_t uploadFlags, int32_t usageMode, int32_t colorSpace, int32_t mipLimit);

// Uploads the six faces of a cube map as they are, every level kept.
void UploadCubemapData(GfxDevice& device, TextureID texture, const uint8_t* data, uint64_t dataSize,
                       uint64_t faceDataSize, int32_t size, int32_t format, int32_t mipCount,
                       uint32_t uploadFlags, int32_t colorSpace);
