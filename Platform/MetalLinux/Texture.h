#pragma once

#include "Platform/MetalLinux/Object.h"
#include "Platform/MetalLinux/PixelFormat.h"

#include <cstdint>
#include <vector>

namespace mtl
{
enum TextureType : uint32_t
{
    kTextureType2D = 2,
    kTextureType2DArray = 3,
    kTextureType2DMultisample = 4,
    kTextureTypeCube = 5,
    kTextureType3D = 7,
};

enum TextureUsage : uint32_t
{
    kTextureUsageShaderRead = 1,
    kTextureUsageShaderWrite = 2,
    kTextureUsageRenderTarget = 4,
};

struct Origin
{
    uint32_t x = 0, y = 0, z = 0;
};
struct Size
{
    uint32_t width = 0, height = 0, depth = 0;
};
struct Region
{
    Origin origin;
    Size size;
};

class TextureDescriptor : public Object
{
public:
    uint32_t textureType = kTextureType2D;
    uint32_t pixelFormat = kPixelFormatRGBA8Unorm;
    uint32_t width = 1, height = 1, depth = 1;
    uint32_t mipmapLevelCount = 1;
    uint32_t sampleCount = 1;
    uint32_t arrayLength = 1;
    uint32_t usage = kTextureUsageShaderRead;
};

// A texture keeps the bytes of every level, slice (six for a cube) and
// sample. Rows are tight: blocks across times bytes per block. Region
// arguments outside a level are reported and change nothing.
class Texture : public Object
{
public:
    // Answers null (after a report) for a descriptor it cannot make.
    static Texture* Make(const TextureDescriptor& descriptor);

    uint32_t TextureType() const { return m_Type; }
    uint32_t PixelFormat() const { return m_Format; }
    uint32_t Width() const { return m_Width; }
    uint32_t Height() const { return m_Height; }
    uint32_t Depth() const { return m_Depth; }
    uint32_t MipmapLevelCount() const { return m_Levels; }
    uint32_t SampleCount() const { return m_Samples; }
    uint32_t SliceCount() const { return m_Slices; }
    uint32_t Usage() const { return m_Usage; }
    Size LevelSize(uint32_t level) const;
    size_t LevelRowBytes(uint32_t level) const;

    // bytesPerRow 0 means tight rows; bytesPerImage 0 means tight images.
    void ReplaceRegion(const Region& region, uint32_t level, uint32_t slice, const void* bytes,
                       size_t bytesPerRow, size_t bytesPerImage = 0);
    void GetBytes(void* bytes, size_t bytesPerRow, size_t bytesPerImage, const Region& region, uint32_t level,
                  uint32_t slice) const;

    // Whether the region lies in the level and on its block grid.
    bool RegionFits(const Region& region, uint32_t level) const;
    // The stored bytes of one level, slice and sample (tests inspect them).
    std::vector<uint8_t>& Storage(uint32_t level, uint32_t slice, uint32_t sample = 0);
    const std::vector<uint8_t>& Storage(uint32_t level, uint32_t slice, uint32_t sample = 0) const;

private:
    Texture() = default;
    size_t RegionRowBytes(const Region& region) const;

    uint32_t m_Type = kTextureType2D;
    uint32_t m_Format = kPixelFormatInvalid;
    uint32_t m_Width = 0, m_Height = 0, m_Depth = 0;
    uint32_t m_Levels = 0, m_Samples = 0, m_Slices = 0;
    uint32_t m_Usage = 0;
    PixelFormatInfo m_Info;
    // Indexed [level][slice * samples + sample].
    std::vector<std::vector<std::vector<uint8_t>>> m_Storage;
};
} // namespace mtl
