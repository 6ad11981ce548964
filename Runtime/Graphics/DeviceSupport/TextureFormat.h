#pragma once

#include <cstdint>

// Texture-format codes, the facts looked up per code (bytes per pixel, block
// geometry, channel layout, alpha, float and half channels, validity) and the
// size rules of mip levels and chains. Codes are stored as they are in
// texture files and handed to every upload. Every function is pure and runs
// on any thread, except `ComputeGLTextureSize`, which reads the graphics
// capabilities (filled once when the device starts).

enum TextureFormatCode : int32_t
{
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatR16 = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 14,
    kTexFormatRHalf = 15,
    kTexFormatRGHalf = 16,
    kTexFormatRGBAHalf = 17,
    kTexFormatRFloat = 18,
    kTexFormatRGFloat = 19,
    kTexFormatRGBAFloat = 20,
    kTexFormat21 = 21,
    kTexFormat22 = 22,
    kTexFormatRGBFloat = 23,
    kTexFormatCrunch28 = 28,
    kTexFormatCrunch29 = 29,
    kTexFormatPVRTC_RGB2 = 30,
    kTexFormatPVRTC_RGBA2 = 31,
    kTexFormatPVRTC_RGB4 = 32,
    kTexFormatPVRTC_RGBA4 = 33,
    kTexFormatETC_RGB4 = 34,
    kTexFormatATC_RGB4 = 35,
    kTexFormatATC_RGBA8 = 36,
    kTexFormatEAC_R = 41,
    kTexFormatEAC_R_SIGNED = 42,
    kTexFormatEAC_RG = 43,
    kTexFormatEAC_RG_SIGNED = 44,
    kTexFormatETC2_RGB = 45,
    kTexFormatETC2_RGBA1 = 46,
    kTexFormatETC2_RGBA8 = 47,
    kTexFormatASTC_RGB_4x4 = 48,
    kTexFormatASTC_RGB_5x5 = 49,
    kTexFormatASTC_RGB_6x6 = 50,
    kTexFormatASTC_RGB_8x8 = 51,
    kTexFormatASTC_RGB_10x10 = 52,
    kTexFormatASTC_RGB_12x12 = 53,
    kTexFormatASTC_RGBA_4x4 = 54,
    kTexFormatASTC_RGBA_5x5 = 55,
    kTexFormatASTC_RGBA_6x6 = 56,
    kTexFormatASTC_RGBA_8x8 = 57,
    kTexFormatASTC_RGBA_10x10 = 58,
    kTexFormatASTC_RGBA_12x12 = 59,
    kTexFormat60 = 60,
    kTexFormat61 = 61,
    // Image views and pixel conversion only; never a texture's format.
    kTexFormatABGR32 = 1000,
};

// Channel layout of an uncompressed format, seventeen 32-bit words. Integer
// kind: each channel is (bit count, shift, mask) in the pixel read as a
// little-endian word of its size. Float and half kinds: (present, component
// index, 1 << index). An absent channel is all zeros.
struct TextureFormatDescription
{
    enum Kind : uint32_t
    {
        kInteger = 1,
        kFloat = 256,
        kHalf = 65536,
    };
    struct Channel
    {
        uint32_t bits;
        uint32_t shift;
        uint32_t mask;
    };
    uint32_t kind;
    uint32_t bytesPerPixel;
    uint32_t reserved[3];
    Channel alpha, red, green, blue;
};
static_assert(sizeof(TextureFormatDescription) == 17 * 4);

// Bytes of one pixel; 0 for the compressed codes and codes without a meaning;
// 4 for ABGR32.
int32_t GetBytesPerPixel(int32_t format);
// The same, 0 for the compressed set; for places where the code may be compressed.
int32_t GetBytesPerPixelUncompressed(int32_t format);
int32_t GetRowBytes(int32_t width, int32_t format);
// The spare bytes an owning image buffer allocates after its last row.
int32_t GetImageAllocationPadding();

// Codes a texture may be created with: 1-22, 30-36, 41-61 (RGBFloat and Crunch are not).
bool IsValidTextureFormat(int32_t format);
bool IsCompressedTextureFormat(int32_t format);
bool HasAlphaTextureFormat(int32_t format);
bool IsHalfTextureFormat(int32_t format);
bool IsFloatTextureFormat(int32_t format);

// 4 for the 4x4 block formats (DXT, ETC, ATC, EAC, ETC2), else 1 (PVRTC and ASTC included).
int32_t GetTextureFormatBlockWidth(int32_t format);
// The smallest side a level is stored with: 16 (PVRTC 2 bpp), 8 (PVRTC 4 bpp),
// 4 (the 4x4 block formats), else 1.
int32_t GetTextureFormatBlockSize(int32_t format);
// The description record; codes without one of their own get RGBA32's.
const TextureFormatDescription& GetTextureFormatDescription(int32_t format);

// Levels of a full chain: 1 + floor(log2(largest side)); 0 when all are 0.
int32_t ComputeMipCount(int32_t width, int32_t height, int32_t depth);
// Bytes of one level of one image, in 64 bits. The 4x4 block formats count
// whole blocks (ETC, ETC2 and EAC included, as the devices store them).
uint64_t ComputeTextureLevelSize(int32_t width, int32_t height, int32_t format);
// Bytes of the first count levels (a count past the full chain adds 1x1
// levels); level m of an image starts at the size of the first m.
uint64_t ComputeMipChainSize(int32_t width, int32_t height, int32_t format, int32_t count);
uint64_t ComputeFullMipChainSize(int32_t width, int32_t height, int32_t format);

// One side rounded to what the device can sample: whole blocks, then a power
// of two where its non-power-of-two support falls short.
int32_t ComputeGLTextureSize(int32_t size, bool hasMipMap, int32_t format);
// The source mip level whose size best fits the target; never negative.
int32_t ComputeMipLevelForTargetSize(int32_t sourceWidth, int32_t sourceHeight, int32_t targetWidth,
                                     int32_t targetHeight);

// Render-texture format predicates.
bool IsDepthRTFormat(int32_t renderTextureFormat);
bool IsHalfOrDepthRTFormat(int32_t renderTextureFormat);
bool IsFloatRTFormat(int32_t renderTextureFormat);
