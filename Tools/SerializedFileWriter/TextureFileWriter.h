#pragma once

#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/AsyncUploadRequest.h"

#include <cstdint>
#include <string>
#include <vector>

// Texture files for the asynchronous upload tests, benchmark and fuzz seeds:
// a serialized file holding one texture object (class 28) with its pixels
// inline, and the upload description a loader makes of such a texture.

struct TextureFileShape
{
    int32_t width = 4;
    int32_t height = 4;
    int32_t format = kTexFormatRGBA32;
    int32_t mipCount = 1;
    int32_t imageCount = 1;
    int32_t dimension = 2;
};

// Bytes of one image with its levels.
uint32_t TextureImageSize(const TextureFileShape& shape);

// Writes the file (pixels: every image, one after another); answers the file
// offset of the pixels, or UINT64_MAX when it could not be written.
uint64_t WriteTextureFile(const std::string& path, const std::string& name, const TextureFileShape& shape,
                          const std::vector<uint8_t>& pixels);
// The same file in memory.
uint64_t LayOutTextureFile(const std::string& name, const TextureFileShape& shape,
                           const std::vector<uint8_t>& pixels, std::vector<uint8_t>& file);

// A loader's description of the texture: no conversion, upload flags 3,
// filter 1, wrap 1, anisotropy 1.
AsyncUploadTextureDesc MakeTextureDesc(const TextureFileShape& shape);
