/*
 * Copies the overlap of two image views; a 10 x 4 source into a 6 x 8 destination moves 6 x 4
 * pixels. An empty overlap counts as success.
 */
#include "Runtime/Graphics/Textures/ImageRef.h"

#include "Runtime/Graphics/Textures/TextureFormat.h"

#include <cstring>

bool ImageRef::Blit(const ImageRef& destination, const ImageRef& source, BlitMode mode)
{
    const int32_t pixelBytes = GetBytesPerPixel(source.format);
    if (mode != kBlitCopy || pixelBytes == 0 || source.format != destination.format)
        return false;
    const int32_t width = source.width < destination.width ? source.width : destination.width;
    const int32_t height = source.height < destination.height ? source.height : destination.height;
    if (width <= 0 || height <= 0)
        return true;
    const size_t rowBytes = size_t(width) * size_t(pixelBytes);
    // Each view has its own row stride, so rows are copied singly and any padding is left alone.
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(destination.data + size_t(row) * size_t(destination.rowBytes),
                    source.data + size_t(row) * size_t(source.rowBytes), rowBytes);
    return true;
}
