#pragma once

#include <cstdint>
#include <vector>

namespace mtl
{
// Pixel formats by the numbers the graphics device stores and compares.
enum PixelFormat : uint32_t
{
    kPixelFormatInvalid = 0,
    kPixelFormatA8Unorm = 1,
    kPixelFormatR8Unorm = 10,
    kPixelFormatR8Unorm_sRGB = 11,
    kPixelFormatR16Float = 25,
    kPixelFormatRG8Unorm = 30,
    kPixelFormatB5G6R5Unorm = 40,
    kPixelFormatA1BGR5Unorm = 41,
    kPixelFormatABGR4Unorm = 42,
    kPixelFormatR32Float = 55,
    kPixelFormatR32Sint = 54,
    kPixelFormatRG16Float = 65,
    kPixelFormatRGBA8Unorm = 70,
    kPixelFormatRGBA8Unorm_sRGB = 71,
    kPixelFormatBGRA8Unorm = 80,
    kPixelFormatBGRA8Unorm_sRGB = 81,
    kPixelFormatRGB10A2Unorm = 90,
    kPixelFormatRG11B10Float = 92,
    kPixelFormatRG32Float = 105,
    kPixelFormatRG32Sint = 104,
    kPixelFormatRGBA16Float = 115,
    kPixelFormatRGBA32Float = 125,
    kPixelFormatRGBA32Sint = 124,
    kPixelFormatPVRTC_RGB_2BPP = 160,
    kPixelFormatPVRTC_RGB_2BPP_sRGB = 161,
    kPixelFormatPVRTC_RGB_4BPP = 162,
    kPixelFormatPVRTC_RGB_4BPP_sRGB = 163,
    kPixelFormatPVRTC_RGBA_2BPP = 164,
    kPixelFormatPVRTC_RGBA_2BPP_sRGB = 165,
    kPixelFormatPVRTC_RGBA_4BPP = 166,
    kPixelFormatPVRTC_RGBA_4BPP_sRGB = 167,
    kPixelFormatEAC_RGBA8 = 178,
    kPixelFormatEAC_RGBA8_sRGB = 179,
    kPixelFormatETC2_RGB8 = 180,
    kPixelFormatETC2_RGB8_sRGB = 181,
    kPixelFormatETC2_RGB8A1 = 182,
    kPixelFormatETC2_RGB8A1_sRGB = 183,
    kPixelFormatASTC_4x4_sRGB = 186,
    kPixelFormatASTC_4x4_LDR = 204,
    kPixelFormatDepth32Float = 252,
    kPixelFormatStencil8 = 253,
    kPixelFormatDepth32Float_Stencil8 = 260,
};

// How a format lays out its texels: blocks of blockWidth x blockHeight
// texels of bytesPerBlock bytes (1 x 1 for uncompressed formats).
// bytesPerBlock is 0 for Invalid and for numbers the layer does not know.
struct PixelFormatInfo
{
    uint32_t blockWidth = 1;
    uint32_t blockHeight = 1;
    uint32_t bytesPerBlock = 0;
    bool compressed = false;
    bool depth = false;
    bool stencil = false;
};
PixelFormatInfo GetPixelFormatInfo(uint32_t format);
bool IsRenderable(uint32_t format);

struct ClearColor
{
    double red = 0.0, green = 0.0, blue = 0.0, alpha = 0.0;
};
// One texel of a colour format holding the value (components clamped for
// normalised formats); empty for formats that cannot be cleared.
std::vector<uint8_t> EncodeClearColor(uint32_t format, const ClearColor& color);
// One texel of a depth and/or stencil format holding the values.
std::vector<uint8_t> EncodeClearDepthStencil(uint32_t format, double depth, uint32_t stencil);
} // namespace mtl
