#pragma once

#include "Runtime/Math/ColorRGBA32.h"

#include <cstdint>

// A view of pixel rows in one texture format that the caller owns: format,
// pixels per row, rows, bytes from one row to the next, and row 0. Only the
// uncompressed image formats (1-8, 13-21, 23 and ABGR32) carry pixels; a
// view of any other format, of no size or without memory is empty, and every
// operation on an empty image does nothing. Views carry no lock: any thread
// may use one as long as no two threads write the same pixels.
class ImageRef
{
public:
    enum BlitMode : int32_t
    {
        kBlitCopy = 0,        // convert the overlapping top-left rectangle, no scaling
        kBlitNearest = 1,     // scale the whole source, nearest pixel
        kBlitBilinear = 2,    // scale the whole source, bilinear
        kBlitHighQuality = 3, // resample with filter kernels, also at equal sizes
    };
    enum ClearFlags : uint32_t
    {
        kClearColor = 1,
        kClearAlpha = 2,
    };

    ImageRef() = default;
    ImageRef(int32_t imageWidth, int32_t imageHeight, int32_t imageRowBytes, int32_t imageFormat,
             uint8_t* imageData);

    static bool IsImageFormat(int32_t format);
    bool IsEmpty() const { return data == nullptr; }
    uint8_t* GetRow(int32_t row) const { return data + int64_t(row) * rowBytes; }

    // Copies source into this image by mode. True when pixels were written;
    // false for an empty image, a mode or format pair with no conversion, or
    // an error (the image is then unchanged).
    bool Blit(const ImageRef& source, int32_t mode) const;
    // The rectangle clipped to the image, sharing its rows (empty when nothing is left).
    ImageRef GetSubImage(int32_t x, int32_t y, int32_t subWidth, int32_t subHeight) const;
    // Converts the whole source into this image with its top-left corner at (x, y), clipped.
    bool BlitAt(int32_t x, int32_t y, const ImageRef& source) const;
    // Sets the channels `flags` selects (colour, alpha) of every pixel; the
    // colour's top bits fill narrower channels. Float and half images log an
    // error and stay as they are.
    void ClearImage(ColorRGBA32 color, uint32_t flags) const;
    // Swaps row r with row height - 1 - r.
    void FlipVertical() const;

    int32_t format = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    uint8_t* data = nullptr;
};
