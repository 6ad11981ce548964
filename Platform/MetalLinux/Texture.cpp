/*
 * Makes textures from checked descriptors and copies regions between caller memory and the
 * texture's own bytes. Make settles the slice count and gives every level, slice and sample a
 * separate tight byte vector, sized by the same level and row arithmetic that the copies use
 * later. ReplaceRegion and GetBytes first test the region, slice and row pitch, reporting and
 * returning before a byte moves, then walk the region one block row at a time. All sizes are
 * counted in blocks, so compressed and plain formats share one path.
 */
#include "Platform/MetalLinux/Texture.h"

#include "Platform/MetalLinux/Validation.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace mtl
{
namespace
{
// Rounds up, so a partly covered block counts as a whole one: 5 texels in blocks of 4 give (5 + 3)
// / 4 = 2. The divisor must not be zero.
uint32_t DivideUp(uint32_t value, uint32_t by)
{
    return (value + by - 1) / by;
}

// Counts the levels from the largest side down to 1: for 256 x 64 the bit width of 256 is 9, for
// the sides 256, 128 and so on to 1.
uint32_t FullChain(uint32_t width, uint32_t height, uint32_t depth)
{
    return static_cast<uint32_t>(std::bit_width(std::max({width, height, depth})));
}

bool ValidSampleCount(uint32_t samples)
{
    return samples == 1 || samples == 2 || samples == 4 || samples == 8;
}

// Answers the reason of the first rule the descriptor breaks, or null when it can be made. Make
// relies on this running before its divisions by block size and its allocations.
const char* RefusalOf(const TextureDescriptor& d, const PixelFormatInfo& info)
{
    if (info.bytesPerBlock == 0)
        return "unknown pixel format";
    if (d.width == 0 || d.height == 0 || d.depth == 0 || d.arrayLength == 0)
        return "zero size";
    // A 16 x 16 texture may have 1 to 5 levels.
    if (d.mipmapLevelCount == 0 || d.mipmapLevelCount > FullChain(d.width, d.height, d.depth))
        return "mipmap level count outside the chain";
    if (!ValidSampleCount(d.sampleCount))
        return "sample count not 1, 2, 4 or 8";
    // Works in both directions: a multisample texture with one sample is refused as well.
    if ((d.sampleCount > 1) != (d.textureType == kTextureType2DMultisample))
        return "only a 2D multisample texture has more than one sample";
    if (d.sampleCount > 1 && d.mipmapLevelCount != 1)
        return "a multisample texture has one level";
    if (d.textureType == kTextureTypeCube && d.width != d.height)
        return "a cube texture is square";
    if (d.textureType != kTextureType3D && d.depth != 1)
        return "only a 3D texture has depth";
    if (d.textureType != kTextureType2D && d.textureType != kTextureType2DArray &&
        d.textureType != kTextureType2DMultisample && d.textureType != kTextureTypeCube &&
        d.textureType != kTextureType3D)
        return "unknown texture type";
    return nullptr;
}
} // namespace

Texture* Texture::Make(const TextureDescriptor& d)
{
    const PixelFormatInfo info = GetPixelFormatInfo(d.pixelFormat);
    if (const char* refusal = RefusalOf(d, info))
    {
        ReportValidation(std::string("texture refused: ") + refusal);
        return nullptr;
    }
    Texture* texture = new Texture;
    texture->m_Type = d.textureType;
    texture->m_Format = d.pixelFormat;
    texture->m_Width = d.width;
    texture->m_Height = d.height;
    texture->m_Depth = d.depth;
    texture->m_Levels = d.mipmapLevelCount;
    texture->m_Samples = d.sampleCount;
    texture->m_Usage = d.usage;
    texture->m_Info = info;
    // arrayLength counts only for a 2D array; a cube has six slices whatever it says, and other
    // types have one.
    texture->m_Slices = d.textureType == kTextureTypeCube      ? 6
                        : d.textureType == kTextureType2DArray ? d.arrayLength
                                                               : 1;
    texture->m_Storage.resize(d.mipmapLevelCount);
    for (uint32_t level = 0; level < d.mipmapLevelCount; ++level)
    {
        const Size size = texture->LevelSize(level);
        // With 4 x 4 blocks of 8 bytes, a 10 x 10 level takes 3 blocks of 8 bytes across, 24 per
        // row, times 3 block rows: 72 bytes for each depth layer.
        const size_t bytes =
            texture->LevelRowBytes(level) * DivideUp(size.height, info.blockHeight) * size.depth;
        // The vectors start zeroed, and their number must match the slice * samples + sample index
        // that Storage computes.
        texture->m_Storage[level].assign(texture->m_Slices * d.sampleCount, std::vector<uint8_t>(bytes));
    }
    return texture;
}

Size Texture::LevelSize(uint32_t level) const
{
    // Each side halves per level but stops at 1: level 2 of an 8 x 2 texture is 2 x 1, since 2 >>
    // 2 would be 0.
    return {std::max(1u, m_Width >> level), std::max(1u, m_Height >> level), std::max(1u, m_Depth >> level)};
}

size_t Texture::LevelRowBytes(uint32_t level) const
{
    return size_t(DivideUp(LevelSize(level).width, m_Info.blockWidth)) * m_Info.bytesPerBlock;
}

size_t Texture::RegionRowBytes(const Region& region) const
{
    return size_t(DivideUp(region.size.width, m_Info.blockWidth)) * m_Info.bytesPerBlock;
}

bool Texture::RegionFits(const Region& r, uint32_t level) const
{
    // Tested first, because LevelSize shifts by the level.
    if (level >= m_Levels)
        return false;
    const Size size = LevelSize(level);
    // The 64-bit parameters keep origin + extent from wrapping when both are large 32-bit values.
    const auto fitsAxis = [](uint64_t origin, uint64_t extent, uint64_t limit, uint32_t block)
    {
        // An extent that is not whole blocks is accepted only where it ends at the level's edge.
        // In a level 10 wide with blocks of 4, origin 8 and extent 2 fit, but origin 4 and extent
        // 2 do not.
        const bool aligned = origin % block == 0 && (extent % block == 0 || origin + extent == limit);
        return origin + extent <= limit && aligned;
    };
    return fitsAxis(r.origin.x, r.size.width, size.width, m_Info.blockWidth) &&
           fitsAxis(r.origin.y, r.size.height, size.height, m_Info.blockHeight) &&
           fitsAxis(r.origin.z, r.size.depth, size.depth, 1);
}

std::vector<uint8_t>& Texture::Storage(uint32_t level, uint32_t slice, uint32_t sample)
{
    // Both lookups use at(), so an index out of range throws instead of reading past the vectors.
    return m_Storage.at(level).at(size_t(slice) * m_Samples + sample);
}

const std::vector<uint8_t>& Texture::Storage(uint32_t level, uint32_t slice, uint32_t sample) const
{
    return m_Storage.at(level).at(size_t(slice) * m_Samples + sample);
}

void Texture::ReplaceRegion(const Region& region, uint32_t level, uint32_t slice, const void* bytes,
                            size_t bytesPerRow, size_t bytesPerImage)
{
    if (!RegionFits(region, level) || slice >= m_Slices || m_Samples > 1)
    {
        ReportValidation("replaceRegion outside the texture level, or on a multisample texture");
        return;
    }
    const size_t rowBytes = RegionRowBytes(region);
    const uint32_t rows = DivideUp(region.size.height, m_Info.blockHeight);
    // The row pitch is settled before the image pitch, whose default is built from it.
    bytesPerRow = bytesPerRow != 0 ? bytesPerRow : rowBytes;
    bytesPerImage = bytesPerImage != 0 ? bytesPerImage : bytesPerRow * rows;
    if (bytesPerRow < rowBytes)
    {
        ReportValidation("replaceRegion with fewer bytes per row than the region needs");
        return;
    }
    std::vector<uint8_t>& storage = Storage(level, slice);
    const size_t levelRow = LevelRowBytes(level);
    const size_t levelRows = DivideUp(LevelSize(level).height, m_Info.blockHeight);
    // Byte offset of the region's first block within a row: x = 8 with 4-wide blocks of 8 bytes
    // gives 16.
    const size_t column = size_t(region.origin.x / m_Info.blockWidth) * m_Info.bytesPerBlock;
    const auto* source = static_cast<const uint8_t*>(bytes);
    for (uint32_t z = 0; z < region.size.depth; ++z)
        for (uint32_t row = 0; row < rows; ++row)
        {
            // Depth layers lie one after another, each levelRows block rows long. With 2 block
            // rows per layer, z = 1 and y = 4 in blocks 4 high, the first row is (1 * 2 + 1 + 0) =
            // 3 rows into the level.
            const size_t at =
                ((region.origin.z + z) * levelRows + region.origin.y / m_Info.blockHeight + row) * levelRow;
            std::memcpy(storage.data() + at + column, source + z * bytesPerImage + row * bytesPerRow,
                        rowBytes);
        }
}

// The mirror of ReplaceRegion, with the same tests and addressing but the copy turned round. When
// the caller's pitch is wider than the region's rows, the bytes between rows are left as they
// were.
void Texture::GetBytes(void* bytes, size_t bytesPerRow, size_t bytesPerImage, const Region& region,
                       uint32_t level, uint32_t slice) const
{
    if (!RegionFits(region, level) || slice >= m_Slices || m_Samples > 1)
    {
        ReportValidation("getBytes outside the texture level, or on a multisample texture");
        return;
    }
    const size_t rowBytes = RegionRowBytes(region);
    const uint32_t rows = DivideUp(region.size.height, m_Info.blockHeight);
    bytesPerRow = bytesPerRow != 0 ? bytesPerRow : rowBytes;
    bytesPerImage = bytesPerImage != 0 ? bytesPerImage : bytesPerRow * rows;
    if (bytesPerRow < rowBytes)
    {
        ReportValidation("getBytes with fewer bytes per row than the region needs");
        return;
    }
    const std::vector<uint8_t>& storage = Storage(level, slice);
    const size_t levelRow = LevelRowBytes(level);
    const size_t levelRows = DivideUp(LevelSize(level).height, m_Info.blockHeight);
    const size_t column = size_t(region.origin.x / m_Info.blockWidth) * m_Info.bytesPerBlock;
    auto* target = static_cast<uint8_t*>(bytes);
    for (uint32_t z = 0; z < region.size.depth; ++z)
        for (uint32_t row = 0; row < rows; ++row)
        {
            const size_t at =
                ((region.origin.z + z) * levelRows + region.origin.y / m_Info.blockHeight + row) * levelRow;
            std::memcpy(target + z * bytesPerImage + row * bytesPerRow, storage.data() + at + column,
                        rowBytes);
        }
}
} // namespace mtl
