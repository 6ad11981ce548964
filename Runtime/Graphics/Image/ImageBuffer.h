#pragma once

#include "Runtime/Graphics/Image/ImageRef.h"

#include <cstdint>

// An image that owns its pixel memory: rows of exactly width x bytes per
// pixel, plus 16 spare bytes after the last row, 16-byte aligned, under the
// NewDelete label. Memory exists only for a non-empty size in an image
// format. Never copied bitwise: `Assign` copies the pixels.
class ImageBuffer : public ImageRef
{
public:
    ImageBuffer() = default;
    ImageBuffer(int32_t bufferWidth, int32_t bufferHeight, int32_t bufferFormat);
    ~ImageBuffer();
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;

    // Changes size and format; contents are undefined afterwards. The block
    // stays when it is large enough (exact: when its size stays the same).
    void Reset(int32_t newWidth, int32_t newHeight, int32_t newFormat, bool exact);
    // Becomes a copy of source: same size, format and pixels.
    void Assign(const ImageRef& source, bool exact);
    // Converts the pixels in place to a new size and format through a blit of `mode`.
    void ReformatImage(int32_t newWidth, int32_t newHeight, int32_t newFormat, int32_t mode);

private:
    // The bytes a block for this shape holds; 0 when the shape carries no pixels.
    static uint64_t BlockBytes(int32_t width, int32_t height, int32_t format);
    void Free();

    uint64_t m_Capacity = 0;
};
