/*
 * Allocates, copies and addresses one block of texture bytes. Construction either reserves room
 * for the images or leaves the array empty, and that emptiness is the sign the accessors test
 * before handing out a pointer. GetImageRef checks its indexes and then relies on GetImageLevel,
 * which checks only for data.
 */
#include "Runtime/Graphics/DeviceSupport/SharedTextureData.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageRef.h"

SharedTextureData::SharedTextureData(int32_t label, int32_t width, int32_t height, int32_t format,
                                     int32_t imageSize, int32_t imageCount, int32_t mipCount,
                                     uint32_t allocation)
    : m_Data(label), m_Width(width), m_Height(height), m_Format(format), m_ImageSize(imageSize),
      m_ImageCount(imageCount), m_MipCount(mipCount)
{
    // Negative sizes must stop here, since GetImagesSize casts them to unsigned and they would
    // become huge.
    if ((allocation & kAllocate) == 0 || imageSize <= 0 || imageCount <= 0)
        return;
    // The spare pixel is 0 bytes for compressed formats; one 4x4 RGBA32 image takes 64 + 4 = 68.
    const size_t size = size_t(GetImagesSize()) + size_t(GetBytesPerPixelUncompressed(format));
    const bool allocated =
        (allocation & kFillWithCD) != 0 ? m_Data.resize(size, 0xCD) : m_Data.resize_uninitialized(size);
    if (!allocated)
        m_Data.clear();
}

// The base is default-constructed, so a clone does not take over the source's sharing state.
SharedTextureData::SharedTextureData(const SharedTextureData& other)
    : ThreadSharedObject(), m_Data(other.m_Data), m_Width(other.m_Width), m_Height(other.m_Height),
      m_Format(other.m_Format), m_ImageSize(other.m_ImageSize), m_ImageCount(other.m_ImageCount),
      m_MipCount(other.m_MipCount)
{
}

SharedTextureData* SharedTextureData::Create(int32_t label, int32_t width, int32_t height, int32_t format,
                                             int32_t imageSize, int32_t imageCount, int32_t mipCount,
                                             uint32_t allocation)
{
    return OrvelNew<SharedTextureData>(kMemTexture, label, width, height, format, imageSize, imageCount,
                                       mipCount, allocation);
}

SharedTextureData* SharedTextureData::Clone() const
{
    return OrvelNew<SharedTextureData>(kMemTexture, *this);
}

uint8_t* SharedTextureData::GetImageLevel(int32_t image, int32_t mip)
{
    if (m_Data.empty())
        return nullptr;
    // The offset is the size of the levels before mip: for 8x8 RGBA32, mip 2 starts at 256 + 64 =
    // 320.
    return m_Data.data() + size_t(image) * size_t(m_ImageSize) +
           size_t(ComputeMipChainSize(m_Width, m_Height, m_Format, mip));
}

bool SharedTextureData::GetImageRef(ImageRef& destination, int32_t image, int32_t mip)
{
    if (m_Data.empty() || IsCompressedTextureFormat(m_Format) || image < 0 || image >= m_ImageCount ||
        mip < 0 || mip >= m_MipCount)
        return false;
    // Narrow sides stop at 1: an 8x2 texture at mip 2 is 2x1.
    const int32_t width = m_Width >> mip > 0 ? m_Width >> mip : 1;
    const int32_t height = m_Height >> mip > 0 ? m_Height >> mip : 1;
    destination = ImageRef(width, height, GetRowBytes(width, m_Format), m_Format, GetImageLevel(image, mip));
    return true;
}
