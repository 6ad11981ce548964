/*
 * Keeps one owned pixel block in step with the shape fields of the view. Reset and ReformatImage
 * first ask BlockBytes for the size, and a result of 0 leaves the image without memory and with a
 * stride of 0. Reset gives up the old pixels before it allocates, while a real change in
 * ReformatImage needs both blocks alive for its blit.
 */
#include "Runtime/Graphics/Image/ImageBuffer.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"

#include <utility>

namespace
{
constexpr size_t kBlockAlignment = 16;

uint8_t* Allocate(uint64_t bytes)
{
    // On a 32-bit platform a larger request would be cut short by the cast below.
    if (bytes == 0 || bytes > uint64_t(SIZE_MAX))
        return nullptr;
    return static_cast<uint8_t*>(ORVEL_MALLOC_ALIGNED(kMemNewDelete, size_t(bytes), kBlockAlignment));
}
} // namespace

uint64_t ImageBuffer::BlockBytes(int32_t width, int32_t height, int32_t format)
{
    if (width <= 0 || height <= 0 || !IsImageFormat(format))
        return 0;
    const uint64_t rowBytes = uint64_t(width) * uint64_t(GetBytesPerPixel(format));
    // Row strides are 32-bit: a wider row cannot be described.
    if (rowBytes > uint64_t(INT32_MAX))
        return 0;
    // The padding is added once, not per row: 10 x 3 pixels of 4 bytes take 3 * 40 = 120 bytes
    // plus the padding.
    return uint64_t(height) * rowBytes + uint64_t(GetImageAllocationPadding());
}

ImageBuffer::ImageBuffer(int32_t bufferWidth, int32_t bufferHeight, int32_t bufferFormat)
{
    Reset(bufferWidth, bufferHeight, bufferFormat, true);
}

ImageBuffer::~ImageBuffer()
{
    Free();
}

void ImageBuffer::Free()
{
    if (data != nullptr)
        FreeWithLabel(data, kMemNewDelete);
    data = nullptr;
    m_Capacity = 0;
}

void ImageBuffer::Reset(int32_t newWidth, int32_t newHeight, int32_t newFormat, bool exact)
{
    const uint64_t needed = BlockBytes(newWidth, newHeight, newFormat);
    const bool keep = data != nullptr && needed != 0 && (exact ? m_Capacity == needed : m_Capacity >= needed);
    width = newWidth;
    height = newHeight;
    format = newFormat;
    rowBytes = needed != 0 ? GetRowBytes(newWidth, newFormat) : 0;
    // m_Capacity still holds the real block size here, so a later, larger shape can use the spare
    // room.
    if (keep)
        return;
    Free();
    data = Allocate(needed);
    m_Capacity = data != nullptr ? needed : 0;
}

void ImageBuffer::Assign(const ImageRef& source, bool exact)
{
    // Resetting first would destroy the very pixels the blit is about to read.
    if (&source == this)
        return;
    Reset(source.width, source.height, source.format, exact);
    Blit(source, kBlitCopy);
}

void ImageBuffer::ReformatImage(int32_t newWidth, int32_t newHeight, int32_t newFormat, int32_t mode)
{
    if (newWidth == width && newHeight == height && newFormat == format)
        return;
    const uint64_t needed = BlockBytes(newWidth, newHeight, newFormat);
    uint8_t* block = Allocate(needed);
    const int32_t newRowBytes = needed != 0 ? GetRowBytes(newWidth, newFormat) : 0;
    // The blit reads this image through its old fields, so they may change only afterwards.
    ImageRef(newWidth, newHeight, newRowBytes, newFormat, block).Blit(*this, mode);
    Free();
    width = newWidth;
    height = newHeight;
    format = newFormat;
    rowBytes = newRowBytes;
    data = block;
    m_Capacity = block != nullptr ? needed : 0;
}
