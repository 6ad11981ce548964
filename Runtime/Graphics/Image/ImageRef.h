#pragma once

#include <cstdint>

// A view of pixel rows in one texture format that the caller owns: format,
// pixels per row, rows, bytes from one row to the next, and row 0. Only the
// uncompressed image formats (1-8, 13-21, 23 and ABGR32) carry pixels; a
// view of any other format, of no size or without memory is empty, and every
// operation on an empty image does nothing.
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

    int32_t format = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    uint8_t* data = nullptr;
};
