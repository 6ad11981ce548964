#pragma once

#include <cstdint>

// Texture-format codes and the size rules of their mip levels, as stored in
// texture files and handed to every upload. Pure functions; any thread.

enum TextureFormatCode : int32_t
{
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatDXT1 = 10,
};

// Bytes of one pixel; 0 for the block-compressed codes and codes without a meaning.
int32_t GetBytesPerPixel(int32_t format);
int32_t GetRowBytes(int32_t width, int32_t format);
// Levels of a full chain: 1 + floor(log2(largest side)); 0 when all are 0.
int32_t ComputeMipCount(int32_t width, int32_t height, int32_t depth);
// Bytes of one level of one image (block formats count whole blocks).
uint64_t ComputeTextureLevelSize(int32_t width, int32_t height, int32_t format);
// Bytes of the first count levels; level m of an image starts at the size of the first m.
uint64_t ComputeMipChainSize(int32_t width, int32_t height, int32_t format, int32_t count);
