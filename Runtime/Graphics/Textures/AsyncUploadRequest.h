#pragma once

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Graphics/Device/TextureID.h"

#include <atomic>
#include <cstdint>

// One set of images in one format: the prepared images a conversion writes
// for the main or the second texture.
struct AsyncUploadImageDesc
{
    int32_t format;
    int32_t width;
    int32_t height;
    int32_t mipCount;
    int32_t imageCount;
    uint32_t imageSize; // bytes of one image with its levels
};
static_assert(sizeof(AsyncUploadImageDesc) == 24, "six words");

// What a loader knows of a texture whose pixels wait in a file: its
// description and the packed settings word. A plain record of fixed words.
struct AsyncUploadTextureDesc
{
    int32_t width;
    int32_t height;
    int32_t format;
    uint32_t uploadFlags;
    int32_t imageCount;
    uint32_t imageSize; // bytes of one image with its levels; a cube map's six faces are six images
    // Bits 0-7 mip count, 8-13 anisotropy, 14-17 dimension (2 or 4), 18-21
    // image layout, 22-24 filter, 25-26 wrap, 27-28 colour space, 29 upload
    // from the prepared images, 30 a second texture, 31 has mip maps.
    uint32_t settings;
    float mipBias;
    AsyncUploadImageDesc prepared[2];

    int32_t MipCount() const { return int32_t(settings & 0xFF); }
    int32_t AnisoLevel() const { return int32_t((settings >> 8) & 0x3F); }
    int32_t Dimension() const { return int32_t((settings >> 14) & 0xF); }
    int32_t ImageLayout() const { return int32_t((settings >> 18) & 0xF); }
    int32_t FilterMode() const { return int32_t((settings >> 22) & 0x7); }
    int32_t WrapMode() const { return int32_t((settings >> 25) & 0x3); }
    int32_t ColorSpace() const { return int32_t((settings >> 27) & 0x3); }
    bool UsesPreparedImages() const { return (settings >> 29) & 1; }
    bool HasSecondTexture() const { return (settings >> 30) & 1; }
    bool HasMipMaps() const { return (settings >> 31) & 1; }
};
static_assert(sizeof(AsyncUploadTextureDesc) == 80, "eight words and two image descriptions");

// The image layout whose second prepared image is not written.
constexpr int32_t kAsyncUploadLayoutSkipsSecondImage = 6;

// Bytes a request takes in the upload ring: its images, then the prepared
// images when it uses them, rounded up to 4. 0 when the description does not
// hold together: sides 1 to 16384, a dimension of 2 or a square cube of six
// images, a mip count within the full chain, an image size equal to what
// the sides, format and mip count need (the same for each prepared set),
// and a total a device upload can take.
uint64_t ComputeAsyncUploadSize(const AsyncUploadTextureDesc& desc);

// Where prepared set 0 or 1 starts: after the images and the sets before it.
uint64_t AsyncUploadPreparedOffset(const AsyncUploadTextureDesc& desc, int32_t set);
// Writes the prepared sets of a description that ComputeAsyncUploadSize
// accepts, level by level from the images at the start of data (which holds
// that many bytes); levels the images lack stay zero. Block-compressed
// levels are decoded (software decompression), then every level is converted
// into the prepared format and copied into the top-left of its prepared
// level: false when any level could not be (no decoder for the format).
bool PrepareAsyncUploadImages(const AsyncUploadTextureDesc& desc, uint8_t* data);

// One texture upload from a file; the upload manager pools them. A loader
// fills an acquired request and queues it; version grows by one each time
// the request completes, uploaded or failed.
struct AsyncUploadRequest
{
    TextureID texture;
    TextureID secondTexture;
    AsyncUploadTextureDesc desc{};
    String path;
    uint64_t fileOffset = 0;
    String name; // may be empty

    // Kept by the manager while the request is outstanding.
    uint8_t* data = nullptr; // its bytes in the ring
    uint64_t ringBytes = 0;
    JobFence conversion;
    bool conversionScheduled = false;
    bool conversionFailed = false;
    std::atomic<int32_t> version{0};
};
