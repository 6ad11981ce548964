#pragma once

#include "Runtime/Graphics/Image/ImageRef.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"

#include <cstdint>

// Single pixels and rectangles of one image level in any texture format:
// packing and unpacking colours, wrapped or clamped coordinates (wrap 0
// repeats, anything else clamps), bilinear sampling, and reads from the
// decodable compressed formats (ETC, ETC2, ASTC; PVRTC as a whole image)
// by decoding only the blocks around the wanted texels. Unsupported formats
// log their error: single-pixel reads give white, rectangle reads false with
// the output untouched, writes change nothing. Level data has no row
// padding. NaN colour channels store as 0. Any thread on memory it is given.

void PackPixelColor32(uint8_t* pixel, ColorRGBA32 color, int32_t format);
void PackPixelColor(uint8_t* pixel, const ColorRGBAf& color, int32_t format);
ColorRGBA32 UnpackPixelColor32(const uint8_t* pixel, int32_t format);
ColorRGBAf UnpackPixelColor(const uint8_t* pixel, int32_t format);

// A coordinate mapped into [0, size) by wrap; 0 for size 0.
int32_t WrapPixelCoordinate(int32_t coordinate, int32_t size, int32_t wrap);

void SetImagePixel(const ImageRef& image, int32_t x, int32_t y, int32_t wrap, const ColorRGBAf& color);
ColorRGBAf ReadImagePixel(const ImageRef& image, int32_t x, int32_t y);
ColorRGBAf GetImagePixel(const uint8_t* data, int32_t width, int32_t height, int32_t format, int32_t wrap,
                         int32_t x, int32_t y);
// No half-texel offset: u = 0 is texel 0 itself.
ColorRGBAf SampleImageBilinear(const uint8_t* data, int32_t width, int32_t height, int32_t format,
                               int32_t wrap, float u, float v);
// The rectangle row-major from its first row; false (logged) for a
// rectangle outside the level, no size or an unsupported format.
bool GetImagePixelsFloat(const uint8_t* data, int32_t width, int32_t height, int32_t format, int32_t x,
                         int32_t y, int32_t w, int32_t h, ColorRGBAf* out);
bool GetImagePixels(const uint8_t* data, int32_t width, int32_t height, int32_t format, int32_t x, int32_t y,
                    int32_t w, int32_t h, ColorRGBA32* out);

// RGBA32 texels of the whole blocks that cover a rectangle of a decodable
// compressed level. `origin` is the rectangle's first texel in `pixels`
// (rows of `rowPixels`). Empty when the format has no decoder.
struct DecodedImageRect
{
    uint8_t* pixels = nullptr; // temporary allocation, freed by the destructor
    int32_t rowPixels = 0;
    int32_t blockHeight = 0;
    const uint8_t* origin = nullptr;

    DecodedImageRect() = default;
    ~DecodedImageRect();
    DecodedImageRect(const DecodedImageRect&) = delete;
    DecodedImageRect& operator=(const DecodedImageRect&) = delete;
};
bool DecompressImageRect(const uint8_t* data, int32_t width, int32_t height, int32_t format, int32_t x,
                         int32_t y, int32_t w, int32_t h, DecodedImageRect& out);
// ETC, ETC2 and ASTC; PVRTC only with wholeImage.
bool IsDecodableForPixelReads(int32_t format, bool wholeImage);
