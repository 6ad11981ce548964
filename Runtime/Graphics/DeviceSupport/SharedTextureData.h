#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Pools/ThreadSharedObject.h"

#include <cstdint>

class ImageRef;

// The pixels of a 2D texture or cube map, shared by reference between the
// texture and the device uploads still reading them: every image one after
// another, inside an image the mip levels from level 0 down. Writers copy a
// store someone else holds first (copy-on-write); the count is atomic, so
// any thread may release its reference. Made and freed under kMemTexture.
class SharedTextureData : public ThreadSharedObject
{
public:
    // Bits of the allocation word.
    static constexpr uint32_t kAllocate = 0x100;
    static constexpr uint32_t kFillWithCD = 0x01;

    // With kAllocate, imageSize x imageCount bytes plus one spare pixel
    // (filled with 0xCD under kFillWithCD, else unset); without it the byte
    // array stays empty. A failed allocation leaves it empty too. The caller
    // has checked that the sizes fit an int.
    SharedTextureData(int32_t label, int32_t width, int32_t height, int32_t format, int32_t imageSize,
                      int32_t imageCount, int32_t mipCount, uint32_t allocation);
    // A copy of the numbers and the bytes (the bytes keep their label).
    SharedTextureData(const SharedTextureData& other);

    // Makes one with OrvelNew under kMemTexture; Release gives a reference back.
    static SharedTextureData* Create(int32_t label, int32_t width, int32_t height, int32_t format,
                                     int32_t imageSize, int32_t imageCount, int32_t mipCount,
                                     uint32_t allocation);
    SharedTextureData* Clone() const;
    void Release() { ReleaseWithLabel(kMemTexture); }

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    int32_t GetFormat() const { return m_Format; }
    int32_t GetImageSize() const { return m_ImageSize; }
    int32_t GetImageCount() const { return m_ImageCount; }
    int32_t GetMipCount() const { return m_MipCount; }
    // Null when nothing was allocated.
    uint8_t* GetData() { return m_Data.empty() ? nullptr : m_Data.data(); }
    const uint8_t* GetData() const { return m_Data.empty() ? nullptr : m_Data.data(); }
    // Bytes allocated (the images plus the spare pixel), 0 when none.
    size_t GetDataSize() const { return m_Data.size(); }
    // Bytes of the images alone: image size x image count.
    uint64_t GetImagesSize() const { return uint64_t(m_ImageSize) * uint64_t(m_ImageCount); }
    // Where level mip of image starts; null without data.
    uint8_t* GetImageLevel(int32_t image, int32_t mip);
    // A view of that level (rows of GetRowBytes of its width); false, the
    // destination untouched, without data, for a compressed format or a
    // level or image the store does not have.
    bool GetImageRef(ImageRef& destination, int32_t image, int32_t mip);

private:
    dynamic_array<uint8_t> m_Data;
    int32_t m_Width;
    int32_t m_Height;
    int32_t m_Format;
    int32_t m_ImageSize;
    int32_t m_ImageCount;
    int32_t m_MipCount;
};
