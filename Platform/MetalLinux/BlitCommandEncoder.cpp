/*
 * Checks copy and mipmap requests as they arrive and stores each accepted one as a closure, to run
 * later on CPU memory. The closures hold references to their textures and buffers, so a caller may
 * release those right after encoding. EndEncoding hands the whole list to the command buffer as a
 * single step, and the closures then run in the order they were encoded. Arguments are fixed at
 * encoding, but the bytes are read when the step runs.
 */
#include "Platform/MetalLinux/BlitCommandEncoder.h"

#include "Platform/MetalLinux/CommandBuffer.h"
#include "Platform/MetalLinux/Validation.h"

#include <cstring>
#include <memory>
#include <string>

namespace mtl
{
namespace
{
// Bytes a region of a texture's format takes with tight rows.
size_t RegionBytes(uint32_t format, Size size, size_t& rowBytes)
{
    // Sides are rounded up to whole blocks. With 4 by 4 blocks of 16 bytes, a region of 10 by 5
    // takes 3 blocks a row, so rowBytes is 48, and 2 block rows, 96 bytes in all.
    const PixelFormatInfo info = GetPixelFormatInfo(format);
    rowBytes = size_t((size.width + info.blockWidth - 1) / info.blockWidth) * info.bytesPerBlock;
    return rowBytes * ((size.height + info.blockHeight - 1) / info.blockHeight) * size.depth;
}

// Decides whether Downsample may average byte by byte, which holds only where each byte is a
// channel of its own. A format not listed here gets the top-left texel instead.
bool EightBitChannels(uint32_t format)
{
    switch (format)
    {
    case kPixelFormatA8Unorm:
    case kPixelFormatR8Unorm:
    case kPixelFormatR8Unorm_sRGB:
    case kPixelFormatRG8Unorm:
    case kPixelFormatRGBA8Unorm:
    case kPixelFormatRGBA8Unorm_sRGB:
    case kPixelFormatBGRA8Unorm:
    case kPixelFormatBGRA8Unorm_sRGB:
        return true;
    default:
        return false;
    }
}

bool WholeLevel(const Texture& texture, uint32_t level, Origin origin, Size size)
{
    const Size whole = texture.LevelSize(level);
    return origin.x == 0 && origin.y == 0 && origin.z == 0 && size.width == whole.width &&
           size.height == whole.height && size.depth == whole.depth;
}

// Fills one level from the level above it, which must already hold its final contents.
void Downsample(Texture& texture, uint32_t slice, uint32_t level)
{
    const Size from = texture.LevelSize(level - 1);
    const Size to = texture.LevelSize(level);
    const size_t texel = GetPixelFormatInfo(texture.PixelFormat()).bytesPerBlock;
    const bool average = EightBitChannels(texture.PixelFormat());
    const std::vector<uint8_t>& source = texture.Storage(level - 1, slice);
    std::vector<uint8_t>& target = texture.Storage(level, slice);
    // Byte offset of a texel in tightly packed storage: with 4-byte texels in a level 8 wide, (3,
    // 2, 0) lies at (2 * 8 + 3) * 4 = 76.
    const auto at = [&](uint32_t x, uint32_t y, uint32_t z, const Size& size)
    { return ((size_t(z) * size.height + y) * size.width + x) * texel; };
    for (uint32_t z = 0; z < to.depth; ++z)
        for (uint32_t y = 0; y < to.height; ++y)
            for (uint32_t x = 0; x < to.width; ++x)
            {
                // The clamp matters when a side has shrunk to one texel: both x0 and x1 are then
                // 0, and the texel is averaged with itself instead of reading past the row.
                const uint32_t x0 = std::min(2 * x, from.width - 1), x1 = std::min(2 * x + 1, from.width - 1);
                const uint32_t y0 = std::min(2 * y, from.height - 1),
                               y1 = std::min(2 * y + 1, from.height - 1);
                // Depth is not blended: plane z comes from plane 2z of the parent, so the average
                // covers four texels.
                const uint32_t sz = std::min(2 * z, from.depth - 1);
                uint8_t* out = target.data() + at(x, y, z, to);
                if (!average)
                {
                    std::memcpy(out, source.data() + at(x0, y0, sz, from), texel);
                    continue;
                }
                for (size_t byte = 0; byte < texel; ++byte)
                {
                    // Adding 2 rounds to the nearest value: 1, 2, 2 and 2 sum to 7, and 9 / 4
                    // gives 2 where plain division gives 1. The sum is at most 1020, so the result
                    // fits a byte.
                    const uint32_t sum =
                        source[at(x0, y0, sz, from) + byte] + source[at(x1, y0, sz, from) + byte] +
                        source[at(x0, y1, sz, from) + byte] + source[at(x1, y1, sz, from) + byte];
                    out[byte] = static_cast<uint8_t>((sum + 2) / 4);
                }
            }
}
} // namespace

// m_Keep holds a reference to the command buffer, so m_Buffer stays valid while the encoder is
// open, even if the caller lets the buffer go.
BlitCommandEncoder::BlitCommandEncoder(CommandBuffer& buffer) : m_Buffer(buffer), m_Keep(&buffer)
{
}

BlitCommandEncoder::~BlitCommandEncoder()
{
    // The steps of an encoder that was never ended are dropped. The empty step is there to clear
    // the command buffer's open flag, so that another encoder can be made.
    if (!m_Ended)
    {
        ReportValidation("blit encoder released without endEncoding");
        m_Buffer.EndEncoder([] {});
    }
}

bool BlitCommandEncoder::CanEncode(const char* what)
{
    if (m_Ended)
        ReportValidation(std::string(what) + " on an ended blit encoder");
    return !m_Ended;
}

void BlitCommandEncoder::CopyFromTexture(Texture* source, uint32_t sourceSlice, uint32_t sourceLevel,
                                         Origin sourceOrigin, Size size, Texture* destination,
                                         uint32_t destinationSlice, uint32_t destinationLevel,
                                         Origin destinationOrigin)
{
    if (!CanEncode("copy"))
        return;
    // The null tests come first because the format comparison dereferences both pointers; a null
    // texture is reported with the same message.
    if (source == nullptr || destination == nullptr || source->PixelFormat() != destination->PixelFormat())
    {
        ReportValidation("texture copy between differing pixel formats");
        return;
    }
    // Sample counts must match, and a multisample source must be copied as a whole level, because
    // the step below moves complete sample planes and ignores the origins.
    if (!source->RegionFits({sourceOrigin, size}, sourceLevel) || sourceSlice >= source->SliceCount() ||
        !destination->RegionFits({destinationOrigin, size}, destinationLevel) ||
        destinationSlice >= destination->SliceCount() ||
        source->SampleCount() != destination->SampleCount() ||
        (source->SampleCount() > 1 && !WholeLevel(*source, sourceLevel, sourceOrigin, size)))
    {
        ReportValidation("texture copy region outside a texture level");
        return;
    }
    m_Steps.push_back(
        [from = Ref<Texture>(source), to = Ref<Texture>(destination), sourceSlice, sourceLevel, sourceOrigin,
         size, destinationSlice, destinationLevel, destinationOrigin]
        {
            if (from->SampleCount() > 1)
            {
                // Multisample textures copy whole levels, every sample.
                for (uint32_t sample = 0; sample < from->SampleCount(); ++sample)
                    to->Storage(destinationLevel, destinationSlice, sample) =
                        from->Storage(sourceLevel, sourceSlice, sample);
                return;
            }
            // The region goes through a temporary array and is read completely before anything is
            // written, so source and destination may overlap within one texture.
            size_t rowBytes = 0;
            std::vector<uint8_t> bytes(RegionBytes(from->PixelFormat(), size, rowBytes));
            from->GetBytes(bytes.data(), rowBytes, 0, {sourceOrigin, size}, sourceLevel, sourceSlice);
            to->ReplaceRegion({destinationOrigin, size}, destinationLevel, destinationSlice, bytes.data(),
                              rowBytes);
        });
}

void BlitCommandEncoder::CopyFromBuffer(Buffer* source, size_t sourceOffset, size_t bytesPerRow,
                                        size_t bytesPerImage, Size size, Texture* destination,
                                        uint32_t destinationSlice, uint32_t destinationLevel,
                                        Origin destinationOrigin)
{
    if (!CanEncode("copy") || destination == nullptr || source == nullptr)
        return;
    size_t rowBytes = 0;
    const size_t tight = RegionBytes(destination->PixelFormat(), size, rowBytes);
    // Block rows in one image: an 8 by 8 region of 4 by 4 blocks, 8 bytes each, has rowBytes 16
    // and 32 bytes in all, hence 2 rows. The max avoids a division by zero for an empty depth.
    const size_t rows = rowBytes == 0 ? 0 : tight / rowBytes / std::max(1u, size.depth);
    // A bytesPerImage of zero means the images follow each other without a gap.
    const size_t image = bytesPerImage != 0 ? bytesPerImage : bytesPerRow * rows;
    // The last row needs its tight bytes only, not the full stride. For 4 by 4 by 2 texels of 4
    // bytes at 256 bytes a row, image is 1024 and needed is 1024 + 3 * 256 + 16 = 1808.
    const size_t needed =
        size.depth == 0 || rows == 0 ? 0 : (size.depth - 1) * image + (rows - 1) * bytesPerRow + rowBytes;
    if (bytesPerRow < rowBytes || sourceOffset + needed > source->Length() ||
        !destination->RegionFits({destinationOrigin, size}, destinationLevel) ||
        destinationSlice >= destination->SliceCount() || destination->SampleCount() != 1)
    {
        ReportValidation("buffer-to-texture copy outside the buffer or the texture level");
        return;
    }
    // The step takes the resolved image stride, not the caller's possible zero. CPU writes to the
    // buffer made before the step runs are still picked up.
    m_Steps.push_back(
        [from = Ref<Buffer>(source), to = Ref<Texture>(destination), sourceOffset, bytesPerRow, image, size,
         destinationSlice, destinationLevel, destinationOrigin]
        {
            to->ReplaceRegion({destinationOrigin, size}, destinationLevel, destinationSlice,
                              from->Contents() + sourceOffset, bytesPerRow, image);
        });
}

void BlitCommandEncoder::CopyFromTexture(Texture* source, uint32_t sourceSlice, uint32_t sourceLevel,
                                         Origin sourceOrigin, Size size, Buffer* destination,
                                         size_t destinationOffset, size_t bytesPerRow, size_t bytesPerImage)
{
    if (!CanEncode("copy") || destination == nullptr || source == nullptr)
        return;
    size_t rowBytes = 0;
    const size_t tight = RegionBytes(source->PixelFormat(), size, rowBytes);
    const size_t rows = rowBytes == 0 ? 0 : tight / rowBytes / std::max(1u, size.depth);
    const size_t image = bytesPerImage != 0 ? bytesPerImage : bytesPerRow * rows;
    // Same bound as for the upload, here on the bytes written: padding after the last row need not
    // exist in the destination.
    const size_t needed =
        size.depth == 0 || rows == 0 ? 0 : (size.depth - 1) * image + (rows - 1) * bytesPerRow + rowBytes;
    if (bytesPerRow < rowBytes || destinationOffset + needed > destination->Length() ||
        !source->RegionFits({sourceOrigin, size}, sourceLevel) || sourceSlice >= source->SliceCount() ||
        source->SampleCount() != 1)
    {
        ReportValidation("texture-to-buffer copy outside the texture level or the buffer");
        return;
    }
    // The bytes arrive only when the GPU thread runs this step, so the CPU must wait for the
    // command buffer to complete before it reads them.
    m_Steps.push_back(
        [from = Ref<Texture>(source), to = Ref<Buffer>(destination), destinationOffset, bytesPerRow, image,
         size, sourceSlice, sourceLevel, sourceOrigin]
        {
            from->GetBytes(to->Contents() + destinationOffset, bytesPerRow, image, {sourceOrigin, size},
                           sourceLevel, sourceSlice);
        });
}

void BlitCommandEncoder::CopyFromBuffer(Buffer* source, size_t sourceOffset, Buffer* destination,
                                        size_t destinationOffset, size_t size)
{
    if (!CanEncode("copy"))
        return;
    if (source == nullptr || destination == nullptr || sourceOffset + size > source->Length() ||
        destinationOffset + size > destination->Length())
    {
        ReportValidation("buffer copy outside a buffer");
        return;
    }
    // memmove, because both ranges may lie in the same buffer and overlap.
    m_Steps.push_back(
        [from = Ref<Buffer>(source), to = Ref<Buffer>(destination), sourceOffset, destinationOffset, size]
        { std::memmove(to->Contents() + destinationOffset, from->Contents() + sourceOffset, size); });
}

void BlitCommandEncoder::GenerateMipmaps(Texture* texture)
{
    if (!CanEncode("generateMipmaps") || texture == nullptr)
        return;
    // Downsample treats a block as one texel and reads a single sample plane, so neither kind of
    // texture can go through it.
    if (GetPixelFormatInfo(texture->PixelFormat()).compressed || texture->SampleCount() != 1)
    {
        ReportValidation("generateMipmaps on a compressed or multisample texture");
        return;
    }
    m_Steps.push_back(
        [target = Ref<Texture>(texture)]
        {
            // Levels go upwards because each is made from the one before. A texture with a single
            // level is left as it is.
            for (uint32_t slice = 0; slice < target->SliceCount(); ++slice)
                for (uint32_t level = 1; level < target->MipmapLevelCount(); ++level)
                    Downsample(*target.Get(), slice, level);
        });
}

void BlitCommandEncoder::EndEncoding()
{
    if (!CanEncode("endEncoding"))
        return;
    m_Ended = true;
    // std::function needs a copyable callable. Sharing the list makes a copy of the step cost one
    // pointer instead of every closure and its references.
    auto steps = std::make_shared<std::vector<std::function<void()>>>(std::move(m_Steps));
    m_Buffer.EndEncoder(
        [steps]
        {
            for (auto& step : *steps)
                step();
        });
    // Dropped last, since m_Buffer may dangle from here on. The ended flag keeps the destructor
    // from touching it.
    m_Keep = {};
}
} // namespace mtl
