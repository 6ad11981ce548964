/*
 * Keeps the table from texture IDs to Metal textures and sampler settings, uploads pixel data into
 * those textures, creates render surfaces and reads them back. The upload entry points check their
 * own arguments and end in UploadTextureMetal, which validates the data, picks a stored format,
 * reuses or makes a texture and copies it face by face. Surfaces hold counted references to a main
 * texture and a second one, used for the resolved color or the stencil. Readbacks close the pass,
 * commit the command buffer and wait for the GPU, so their callers finish with
 * RestartAfterReadback before drawing goes on.
 */
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/Device/Metal/GfxDeviceMetal.h"
#include "Runtime/Graphics/Device/Metal/MetalContext.h"
#include "Runtime/Graphics/Device/Metal/TextureFormatsMetal.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/TextureDecompression.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Platform/iOS/ShellGraphicsMetal.h"

#include "Platform/MetalLinux/BlitCommandEncoder.h"
#include "Platform/MetalLinux/CommandQueue.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
constexpr uint32_t kSurfaceMipmapped = 0x02;
constexpr uint32_t kSurfaceSRGB = 0x04;
constexpr int32_t kRGBA32 = 4;
constexpr int32_t kRGBAHalf = 17;
// Sides past this are refused before any storage is made for them.
constexpr int32_t kMaxTextureSide = 16384;

bool IsPVRTC4(int32_t format)
{
    return format == 32 || format == 33;
}

// A side of 100 is 12 at level 3, and at level 7 the shift gives 0, which is raised to 1. Levels
// from 31 on skip the shift and give 1 as well.
int32_t LevelSide(int32_t side, int32_t level)
{
    return std::max(level < 31 ? side >> level : 0, 1);
}

// Bytes of the first `levels` levels of one image (one face, one slice of each level).
uint64_t ChainBytes(int32_t width, int32_t height, int32_t depth, int32_t format, int32_t levels)
{
    // Summed in 64 bits because the largest volume allowed, 16384 on each side at 4 bytes a pixel,
    // takes 2^44 bytes. At that pixel size a 4x4 image with three levels takes 64 + 16 + 4 = 84.
    uint64_t total = 0;
    for (int32_t level = 0; level < levels; ++level)
        total += ComputeTextureLevelSize(LevelSide(width, level), LevelSide(height, level), format) *
                 uint64_t(LevelSide(depth, level));
    return total;
}

// The bytes a w x h region of the pixel format takes in whole blocks.
size_t LevelBlockBytes(uint32_t pixelFormat, int32_t w, int32_t h)
{
    // Partial blocks count as whole ones: a 5x5 region in 4x4 blocks takes 2 x 2 blocks, so 32
    // bytes at 8 bytes a block.
    const mtl::PixelFormatInfo info = mtl::GetPixelFormatInfo(pixelFormat);
    return size_t((uint32_t(w) + info.blockWidth - 1) / info.blockWidth) *
           size_t((uint32_t(h) + info.blockHeight - 1) / info.blockHeight) * info.bytesPerBlock;
}

// Walks the data at the same offsets as the copy loop in UploadTextureMetal. The position moves on
// by the stored slice size, but the end is tested with whole blocks, which can reach further for
// small levels. The two walks must be changed together.
bool BlocksFitData(int32_t width, int32_t height, int32_t depth, int32_t format, int32_t levels,
                   int32_t faces, uint64_t faceBytes, uint32_t pixelFormat, size_t dataSize)
{
    for (int32_t face = 0; face < faces; ++face)
    {
        uint64_t at = uint64_t(face) * faceBytes;
        for (int32_t level = 0; level < levels; ++level)
        {
            const int32_t w = LevelSide(width, level), h = LevelSide(height, level);
            const uint64_t slice = ComputeTextureLevelSize(w, h, format);
            for (int32_t z = 0; z < LevelSide(depth, level); ++z, at += slice)
                if (at + LevelBlockBytes(pixelFormat, w, h) > dataSize)
                    return false;
        }
    }
    return true;
}

// Returns nothing, so the upload methods can log and leave in one return statement. The message is
// cut off at the buffer's size.
void RefuseUpload(const char* what, TextureID texture)
{
    char message[160];
    std::snprintf(message, sizeof(message), "Metal: texture %d %s; the upload is skipped", texture.m_ID,
                  what);
    ORVEL_LOG_ERROR(message);
}

RenderSurfaceMetal* Surface(RenderSurfaceBase* surface)
{
    return AsMetalSurface(surface);
}
} // namespace

// The map owns the record through a unique_ptr, so the pointer stays good while other textures
// come and go, until this one is forgotten.
GfxDeviceMetal::TextureRecord* GfxDeviceMetal::FindRecord(TextureID texture) const
{
    const auto found = m_TextureRecords.find(texture.m_ID);
    return found != m_TextureRecords.end() ? found->second.get() : nullptr;
}

mtl::Texture* GfxDeviceMetal::FindTexture(TextureID texture) const
{
    const TextureRecord* record = FindRecord(texture);
    return record != nullptr ? record->texture.Get() : nullptr;
}

void GfxDeviceMetal::RegisterTexture(TextureID texture, mtl::Texture* metal)
{
    // An existing record keeps its sampler settings when the texture is replaced, so a new upload
    // does not undo SetTextureParams. The record takes its own reference to the texture, which
    // lets the caller release the one it holds.
    std::unique_ptr<TextureRecord>& record = m_TextureRecords[texture.m_ID];
    if (record == nullptr)
        record = std::make_unique<TextureRecord>();
    record->texture = mtl::Ref<mtl::Texture>(metal);
}

void GfxDeviceMetal::ForgetTexture(TextureID texture)
{
    // The sampler settings go with the record: a texture registered later under the same ID starts
    // from the defaults.
    m_TextureRecords.erase(texture.m_ID);
}

void GfxDeviceMetal::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, int32_t)
{
    RegisterTexture(texture, reinterpret_cast<mtl::Texture*>(nativeTexture));
}

void GfxDeviceMetal::UnregisterNativeTexture(TextureID texture)
{
    ForgetTexture(texture);
}

void GfxDeviceMetal::DeleteTexture(TextureID texture)
{
    ForgetTexture(texture);
}

// Gives 0 for an unknown texture. The pointer is borrowed, with no reference added for the caller.
intptr_t GfxDeviceMetal::GetNativeTexturePointer(TextureID texture)
{
    return reinterpret_cast<intptr_t>(FindTexture(texture));
}

void GfxDeviceMetal::SetTextureParams(TextureID texture, int32_t, int32_t filter, int32_t wrap,
                                      int32_t anisoLevel, float, bool hasMipMaps, int32_t,
                                      int32_t compareMode)
{
    // Settings have nowhere to go until the texture is registered, so a call before the first
    // upload is dropped.
    TextureRecord* record = FindRecord(texture);
    if (record == nullptr)
        return;
    // Copied before the changes, so that the textures are marked for rebinding only if the key
    // really differs.
    const SamplerKey before = record->sampler;
    record->sampler.filter = uint8_t(std::clamp(filter, 0, 2));
    record->sampler.wrap = uint8_t(std::clamp(wrap, 0, 1));
    record->sampler.anisotropy = uint8_t(std::clamp(anisoLevel, 0, 255));
    // The mipmap bit is cleared and then set from the argument, which leaves the other flags as
    // they were.
    record->sampler.flags =
        uint8_t((record->sampler.flags & ~kSamplerMipmapped) | (hasMipMaps ? kSamplerMipmapped : 0u));
    // 0 compares, 1 reads the depth; other values keep the texture's mode.
    if (compareMode == 0 || compareMode == 1)
        record->sampler.flags =
            uint8_t((record->sampler.flags & ~kSamplerCompares) | (compareMode == 0 ? kSamplerCompares : 0u));
    // A bound texture keeps its slot, so the next draw binds its new sampler.
    if (std::memcmp(&before, &record->sampler, sizeof(before)) != 0)
        for (const auto& stage : m_BoundTextures)
            if (std::find(std::begin(stage), std::end(stage), texture) != std::end(stage))
                m_TexturesDirty = true;
}

void GfxDeviceMetal::SetTextureName(TextureID texture, const char* name)
{
    if (mtl::Texture* metal = FindTexture(texture); metal != nullptr && name != nullptr)
        metal->SetLabel(name);
}

void GfxDeviceMetal::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    if (surface == nullptr || name == nullptr || (surface->flags & kSurfaceCreateFailed) != 0)
        return;
    // Both textures of a surface get the same label; a missing one is passed over.
    for (mtl::Texture* texture : {Surface(surface)->texture, Surface(surface)->second})
        if (texture != nullptr)
            texture->SetLabel(name);
}

// The common path of the 2D, cube and volume uploads, with dimension 4 for a cube, 3 for a volume
// and other values treated as 2D. Arguments and sizes are checked before a texture is made, so a
// refusal at that stage leaves the registered texture untouched.
void GfxDeviceMetal::UploadTextureMetal(TextureID texture, int32_t dimension, int32_t format,
                                        const uint8_t* data, size_t dataSize, int32_t width, int32_t height,
                                        int32_t depth, int32_t mipCount, int32_t colorSpace)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int32_t faces = dimension == 4 ? 6 : 1;
    // Runs first because the size sums below rely on positive sides and a limited level count. The
    // depth counts towards the number of levels for volumes alone.
    if (data == nullptr || width <= 0 || height <= 0 || depth <= 0 || width > kMaxTextureSide ||
        height > kMaxTextureSide || depth > kMaxTextureSide || mipCount <= 0 ||
        mipCount > ComputeMipCount(width, height, dimension == 3 ? depth : 1))
        return RefuseUpload("has a size or level count out of range", texture);
    if (ComputeTextureLevelSize(width, height, format) == 0)
        return RefuseUpload("has a format without a size", texture);
    // The faces lie one after the other, each with its full chain of levels, so a cube needs six
    // times this size.
    const uint64_t faceBytes = ChainBytes(width, height, depth, format, mipCount);
    if (faceBytes * uint64_t(faces) > dataSize)
        return RefuseUpload("data is shorter than its levels", texture);

    // The target is the format that goes to Metal; where it differs from the source format, pixels
    // are converted on the way.
    int32_t target = MetalUploadTargetFormat(format);
    uint32_t pixelFormat = MetalPixelFormatOfTexture(target, colorSpace == 1);
    const bool decompress =
        NeedsSoftwareDecompression(format, caps.supportsTextureFormat, kTextureFormatCount);
    if (decompress)
    {
        // A format that the device cannot sample is decoded on the CPU, so from here on the stored
        // format is plain RGBA.
        LogTextureDecompressionWarning(format);
        target = kRGBA32;
        pixelFormat = mtl::kPixelFormatRGBA8Unorm;
    }
    if (pixelFormat == mtl::kPixelFormatInvalid || mtl::GetPixelFormatInfo(pixelFormat).bytesPerBlock == 0)
        return RefuseUpload("has a format Metal does not store", texture);
    // Levels smaller than a block are not uploaded.
    const int32_t block = dimension == 4 && IsPVRTC4(target) ? 16 : GetTextureFormatBlockSize(target);
    // With a block side of 4 the full chain 4, 2, 1 has three levels, so the last two are left
    // out: a 256 texture with 9 levels keeps 7, down to 4x4. With a side of 16 four are left out
    // and 5 remain. At least one level is kept, however short the chain.
    const int32_t smallLevels = ComputeMipCount(block, block, 1) - 1;
    const int32_t levels = mipCount - smallLevels > 0 ? mipCount - smallLevels : 1;

    // Stored sizes round small levels by their own rule; the texture reads
    // whole blocks: no slice's blocks may pass the data's end.
    if (target == format && !BlocksFitData(width, height, dimension == 3 ? depth : 1, format, levels, faces,
                                           faceBytes, pixelFormat, dataSize))
        return RefuseUpload("data is shorter than its levels' blocks", texture);
    mtl::Texture* metal = FindTexture(texture);
    // A texture that already has this format, size and level count is written in place, so
    // pointers handed out for it remain valid. Otherwise a new one takes its place in the record.
    const bool fits = metal != nullptr && metal->PixelFormat() == pixelFormat &&
                      metal->Width() == uint32_t(width) && metal->Height() == uint32_t(height) &&
                      metal->MipmapLevelCount() == uint32_t(levels) &&
                      metal->Depth() == uint32_t(dimension == 3 ? depth : 1);
    if (!fits)
    {
        mtl::TextureDescriptor descriptor;
        descriptor.textureType = dimension == 4   ? mtl::kTextureTypeCube
                                 : dimension == 3 ? mtl::kTextureType3D
                                                  : mtl::kTextureType2D;
        descriptor.pixelFormat = pixelFormat;
        descriptor.width = uint32_t(width);
        descriptor.height = uint32_t(height);
        descriptor.depth = uint32_t(dimension == 3 ? depth : 1);
        descriptor.mipmapLevelCount = uint32_t(levels);
        // If the device cannot make the texture, the ID is forgotten, so that it does not go on
        // showing the old contents at the wrong size or format.
        auto made = mtl::Ref<mtl::Texture>::Adopt(m_Device.NewTexture(descriptor));
        if (!made)
            return ForgetTexture(texture);
        RegisterTexture(texture, made.Get());
        metal = made.Get();
    }
    const bool convert = target != format;
    // One scratch buffer of level 0's size serves the whole upload, as one slice is converted at a
    // time and later levels are no larger. It stays empty when the source is uploaded as it is.
    std::vector<uint8_t> converted(convert ? size_t(ComputeTextureLevelSize(width, height, target)) : 0);
    const uint8_t* source = data;
    for (int32_t face = 0; face < faces; ++face)
    {
        // Marks the start of the face. The levels left out still occupy bytes in the source, so
        // the next face is found by adding faceBytes to this point and not by going on from where
        // the last level ended.
        const uint8_t* level0 = source;
        for (int32_t level = 0; level < levels; ++level)
        {
            const int32_t w = LevelSide(width, level);
            const int32_t h = LevelSide(height, level);
            const int32_t slices = dimension == 3 ? LevelSide(depth, level) : 1;
            // Measured in the source format, since it moves the source pointer; the converted size
            // may be different.
            const size_t sliceBytes = size_t(ComputeTextureLevelSize(w, h, format));
            for (int32_t slice = 0; slice < slices; ++slice)
            {
                const uint8_t* bytes = source;
                if (decompress)
                {
                    if (!DecompressTextureLevel(format, w, h, source, converted.data()))
                        return RefuseUpload("is compressed in a format no decoder reads", texture);
                    bytes = converted.data();
                }
                else if (convert)
                {
                    ConvertMetalUploadPixels(format, target, source, converted.data(), size_t(w) * size_t(h));
                    bytes = converted.data();
                }
                // A volume is written slice by slice through the region's z origin, while cube
                // faces are chosen by the slice argument of ReplaceRegion.
                const mtl::Region region{{0, 0, uint32_t(dimension == 3 ? slice : 0)},
                                         {uint32_t(w), uint32_t(h), 1}};
                metal->ReplaceRegion(region, uint32_t(level), uint32_t(face), bytes, 0, 0);
                source += sliceBytes;
            }
        }
        source = level0 + faceBytes;
    }
}

void GfxDeviceMetal::UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data,
                                     int32_t dataSize, int32_t width, int32_t height, int32_t format,
                                     int32_t mipCount, uint32_t, int32_t, int32_t colorSpace)
{
    // An empty image is ignored without a message, unlike the other bad sizes, which are refused
    // and logged.
    if (width == 0 || height == 0)
        return;
    // A negative data size becomes 0 and is then refused as too short; cast directly it would look
    // like a huge buffer.
    UploadTextureMetal(texture, dimension == 4 ? 4 : 2, format, data, size_t(std::max(dataSize, 0)), width,
                       height, 1, mipCount, colorSpace);
}

void GfxDeviceMetal::UploadTextureCube(TextureID texture, const uint8_t* data, int32_t dataSize,
                                       int32_t faceDataSize, int32_t size, int32_t format, int32_t mipCount,
                                       uint32_t, int32_t colorSpace)
{
    // The faces must match their computed level chain exactly, because the upload finds them by
    // that size. The product is taken in 64 bits: six faces of 400000000 bytes make 2400000000,
    // more than an int32_t holds.
    if (faceDataSize < 0 || int64_t(faceDataSize) * 6 > int64_t(dataSize) ||
        ChainBytes(size, size, 1, format, std::max(mipCount, 0)) != uint64_t(faceDataSize))
        return RefuseUpload("cube faces do not match their data", texture);
    UploadTextureMetal(texture, 4, format, data, size_t(dataSize), size, size, 1, mipCount, colorSpace);
}

void GfxDeviceMetal::UploadTexture3D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t width,
                                     int32_t height, int32_t depth, int32_t format, int32_t mipCount,
                                     uint32_t)
{
    UploadTextureMetal(texture, 3, format, data, size_t(std::max(dataSize, 0)), width, height, depth,
                       mipCount, 0);
}

void GfxDeviceMetal::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int32_t dataSize,
                                            int32_t mipLevel, int32_t x, int32_t y, int32_t width,
                                            int32_t height, int32_t format, int32_t)
{
    mtl::Texture* metal = FindTexture(texture);
    if (metal == nullptr)
        return;
    // Sub-rectangles are written as given: only data of the format the
    // texture stores can update it (a converted one, RGB24 say, cannot).
    const uint32_t stored = metal->PixelFormat();
    // Both variants of the color space are tried, because this call is not told which of the two
    // the texture was made with.
    const bool sameFormat =
        MetalUploadTargetFormat(format) == format && (MetalPixelFormatOfTexture(format, false) == stored ||
                                                      MetalPixelFormatOfTexture(format, true) == stored);
    if (!sameFormat || data == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0 || mipLevel < 0 ||
        uint32_t(mipLevel) >= metal->MipmapLevelCount())
        return RefuseUpload("sub-rectangle has a format or level it cannot take", texture);
    const mtl::Region region{{uint32_t(x), uint32_t(y), 0}, {uint32_t(width), uint32_t(height), 1}};
    const mtl::PixelFormatInfo info = mtl::GetPixelFormatInfo(stored);
    // Rows are counted in blocks: a width of 10 in blocks 4 wide needs 3 of them, so 24 bytes at 8
    // bytes a block.
    const uint64_t rowBytes =
        uint64_t((uint32_t(width) + info.blockWidth - 1) / info.blockWidth) * info.bytesPerBlock;
    const uint64_t rows = (uint32_t(height) + info.blockHeight - 1) / info.blockHeight;
    // The data size and the rectangle are both tested before the write, which goes to slice 0.
    if (rowBytes * rows > uint64_t(std::max(dataSize, 0)) || !metal->RegionFits(region, uint32_t(mipLevel)))
        return RefuseUpload("sub-rectangle lies outside its level or its data is short", texture);
    metal->ReplaceRegion(region, uint32_t(mipLevel), 0, data, size_t(rowBytes), 0);
}

// Makes the main texture from the surface's own size, sample count and flags. On failure the
// surface is left with a null texture, and its callers here look at that pointer and not at the
// result.
bool GfxDeviceMetal::MakeSurfaceTexture(RenderSurfaceMetal& surface, uint32_t pixelFormat)
{
    mtl::TextureDescriptor descriptor;
    descriptor.textureType = surface.dim == 4      ? mtl::kTextureTypeCube
                             : surface.samples < 2 ? mtl::kTextureType2D
                                                   : mtl::kTextureType2DMultisample;
    descriptor.width = uint32_t(std::max(surface.width, 1));
    descriptor.height = uint32_t(std::max(surface.height, 1));
    descriptor.pixelFormat = pixelFormat;
    descriptor.mipmapLevelCount = (surface.flags & kSurfaceMipmapped) != 0
                                      ? uint32_t(ComputeMipCount(surface.width, surface.height, 1))
                                      : 1;
    // Sample counts are held to the range 1 to 4, so a surface that asks for 8 gets 4.
    descriptor.sampleCount = uint32_t(std::clamp(surface.samples, 1, 4));
    descriptor.usage = mtl::kTextureUsageShaderRead | mtl::kTextureUsageRenderTarget;
    auto texture = mtl::Ref<mtl::Texture>::Adopt(m_Device.NewTexture(descriptor));
    // The surface and the texture table each take a reference of their own; the local one ends
    // with this function.
    AssignRetained(surface.texture, texture.Get());
    if (texture && surface.textureID.IsValid())
        RegisterTexture(surface.textureID, texture.Get());
    return bool(texture);
}

bool GfxDeviceMetal::CreateColorSurfacePlatform(RenderSurfaceBase* surface, int32_t colorFormat)
{
    RenderSurfaceMetal& metal = *Surface(surface);
    const uint32_t pixelFormat =
        MetalPixelFormatOfRenderTexture(colorFormat, (surface->flags & kSurfaceSRGB) != 0);
    // A surface already marked as failed is left without textures, and that counts as handled;
    // false is kept for formats and sizes that cannot be made.
    if ((surface->flags & kSurfaceCreateFailed) != 0)
        return true;
    if (pixelFormat == mtl::kPixelFormatInvalid || surface->width <= 0 || surface->height <= 0 ||
        surface->width > kMaxTextureSide || surface->height > kMaxTextureSide)
        return false;
    MakeSurfaceTexture(metal, pixelFormat);
    // Releases the resolve texture of an earlier creation, which also leaves the field empty for
    // the plain assignment below.
    AssignRetained(metal.second, nullptr);
    if (surface->samples >= 2 && metal.texture != nullptr)
    {
        // A multisampled surface needs a texture with one sample per pixel, into which
        // BeginRenderPass resolves it. The type and sample count are left at the descriptor's
        // defaults.
        mtl::TextureDescriptor descriptor;
        descriptor.pixelFormat = pixelFormat;
        descriptor.width = metal.texture->Width();
        descriptor.height = metal.texture->Height();
        descriptor.usage = mtl::kTextureUsageShaderRead | mtl::kTextureUsageRenderTarget;
        // A new texture arrives with a reference that already belongs to the caller, so it is
        // stored without retaining it again.
        metal.second = m_Device.NewTexture(descriptor);
    }
    return true;
}

bool GfxDeviceMetal::CreateDepthSurfacePlatform(RenderSurfaceBase* surface, int32_t depthFormat)
{
    RenderSurfaceMetal& metal = *Surface(surface);
    // Format 0 asks for no depth at all, so nothing is made and the call still succeeds.
    if ((surface->flags & kSurfaceCreateFailed) != 0 || depthFormat == 0)
        return true;
    if (surface->width <= 0 || surface->height <= 0 || surface->width > kMaxTextureSide ||
        surface->height > kMaxTextureSide)
        return false;
    MakeSurfaceTexture(metal, mtl::kPixelFormatDepth32Float);
    AssignRetained(metal.second, nullptr);
    if (depthFormat == 2 && metal.texture != nullptr)
    {
        // Depth format 2 adds a stencil, held in a texture of its own. Its type, size and sample
        // count are taken from the depth texture, because the attachments of one pass have to
        // agree.
        mtl::TextureDescriptor descriptor;
        descriptor.textureType = metal.texture->TextureType();
        descriptor.pixelFormat = mtl::kPixelFormatStencil8;
        descriptor.width = metal.texture->Width();
        descriptor.height = metal.texture->Height();
        descriptor.sampleCount = metal.texture->SampleCount();
        descriptor.usage = mtl::kTextureUsageRenderTarget;
        metal.second = m_Device.NewTexture(descriptor);
    }
    return true;
}

void GfxDeviceMetal::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    RenderSurfaceMetal& metal = *Surface(surface);
    if (surface->textureID.IsValid())
        ForgetTexture(surface->textureID);
    // The surface is taken out of the current targets, so that a pass begun later does not follow
    // a pointer to it.
    for (int32_t i = 0; i < kMaxSupportedRenderTargets; ++i)
        if (m_Targets.color[i] == surface)
            m_Targets.color[i] = nullptr;
    if (m_Targets.depth == surface)
        m_Targets.depth = nullptr;
    AssignRetained(metal.texture, nullptr);
    AssignRetained(metal.second, nullptr);
}

void GfxDeviceMetal::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    if (destination == nullptr || source == nullptr || destination == source)
        return;
    RenderSurfaceMetal& to = *Surface(destination);
    const auto& from = *static_cast<const RenderSurfaceMetal*>(source);
    // Copies the base part alone. The texture pointers are counted references, so they go through
    // AssignRetained, which releases what the destination held; a plain copy of the whole surface
    // would upset the counts.
    static_cast<RenderSurfaceBase&>(to) = static_cast<const RenderSurfaceBase&>(from);
    AssignRetained(to.texture, from.texture);
    AssignRetained(to.second, from.second);
}

void GfxDeviceMetal::ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    if (source == nullptr || destination == nullptr)
        return;
    // The resolve happened when the pass ended: the destination takes the resolved texture.
    RenderSurfaceMetal& to = *Surface(destination);
    // No pixels are copied: the destination shares the source's second texture, and its own ID is
    // then pointed at it.
    AssignRetained(to.texture, Surface(source)->second);
    if (to.texture != nullptr && destination->textureID.IsValid())
        RegisterTexture(destination->textureID, to.texture);
}

// The value 2 is the same one that LoadAction turns into "don't care", so the old contents need
// not be loaded.
void GfxDeviceMetal::DiscardContents(RenderSurfaceBase*& surface)
{
    if (surface != nullptr)
        surface->loadAction = 2;
}

// Reads a rectangle of level 0 into packed rows, with y counted from the bottom. The pass is
// closed and its command buffer committed before the rectangle is checked, so a caller has to
// restart the device even after a false result.
bool GfxDeviceMetal::ReadbackRect(RenderSurfaceBase* surface, int32_t x, int32_t y, int32_t width,
                                  int32_t height, std::vector<uint8_t>& bytes, int32_t& format)
{
    if (surface == nullptr)
        return false;
    RenderSurfaceMetal& metal = *Surface(surface);
    // For a multisampled color surface the pixels are in the resolved texture. A depth surface is
    // read from its main texture, since its second one is the stencil.
    mtl::Texture* texture = metal.colorSurface != 0 && metal.second != nullptr ? metal.second : metal.texture;
    // The next pass loads what this one leaves.
    for (RenderSurfaceBase* target : {m_Targets.color[0], m_Targets.depth})
        if (target != nullptr)
            target->loadAction = 0;
    m_Targets.colorLoadAction[0] = 0;
    m_Targets.depthLoadAction = 0;
    // EndRenderPass is not used here, because it would switch to the back buffer; this way the
    // next pass continues on the same targets.
    if (m_Encoder.Get() != nullptr)
        m_Encoder->EndEncoding();
    m_Encoder = {};
    m_Pipeline = nullptr;
    m_PassState = kTargetsSet;
    MetalContext& context = MetalContext::Get();
    mtl::Ref<mtl::CommandBuffer> commands = context.TakeCommandBuffer();
    if (commands)
    {
        // The CPU may read the texture only after the GPU has finished writing it, hence the wait.
        commands->Commit();
        commands->WaitUntilCompleted();
    }
    if (texture == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0 ||
        x + width > int32_t(texture->Width()) || y + height > int32_t(texture->Height()))
        return false;
    format = MetalReadbackFormat(texture->PixelFormat());
    const size_t pixelBytes = MetalReadbackPixelBytes(format);
    // Formats whose pixel size does not match the readback format are refused, as their bytes
    // could not be taken as they are.
    if (mtl::GetPixelFormatInfo(texture->PixelFormat()).bytesPerBlock != pixelBytes)
        return false;
    // Rows are stored top-down; the engine counts them from the bottom.
    const mtl::Region region{{uint32_t(x), uint32_t(int32_t(texture->Height()) - y - height), 0},
                             {uint32_t(width), uint32_t(height), 1}};
    // The rows come out in the texture's order, top row first and without padding, so callers that
    // want the bottom row first turn them over.
    bytes.resize(size_t(width) * size_t(height) * pixelBytes);
    texture->GetBytes(bytes.data(), size_t(width) * pixelBytes, 0, region, 0, 0);
    return true;
}

// The readback took the command buffer, so a new one is started. No encoder is open at this point,
// and the next draw or clear begins a pass on the targets still set.
void GfxDeviceMetal::RestartAfterReadback()
{
    MetalContext::Get().EnsureCommandBuffer();
    m_PassState = kTargetsSet;
    InvalidateState();
}

// Reads the back buffer as RGBA with the bottom row first. The output must have room for width *
// height * 4 bytes.
bool GfxDeviceMetal::ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba)
{
    std::vector<uint8_t> bytes;
    int32_t format = 0;
    const bool read = rgba != nullptr && ReadbackRect(m_BackBufferColor, x, y, width, height, bytes, format);
    if (read)
    {
        const size_t rowPixels = size_t(width);
        const size_t pixelBytes = MetalReadbackPixelBytes(format);
        // Turns the rows over: with a height of 3, output row 0 comes from stored row 2 and output
        // row 2 from stored row 0.
        for (int32_t row = 0; row < height; ++row)
            ReadbackPixelsToRGBA32(format, bytes.data() + size_t(height - 1 - row) * rowPixels * pixelBytes,
                                   rgba + size_t(row) * rowPixels * 4, rowPixels);
    }
    RestartAfterReadback();
    return read;
}

bool GfxDeviceMetal::ReadbackImage(ImageReference& image, int32_t x, int32_t y, int32_t width, int32_t height,
                                   int32_t destX, int32_t destY)
{
    std::vector<uint8_t> bytes;
    int32_t format = 0;
    // The destination is checked before the readback, so an image that cannot take the pixels does
    // not cost a wait for the GPU.
    const bool fits = image.data != nullptr && destX >= 0 && destY >= 0 && destX + width <= image.width &&
                      destY + height <= image.height && GetBytesPerPixel(image.format) != 0;
    const bool read = fits && ReadbackRect(m_Targets.color[0], x, y, width, height, bytes, format);
    if (read)
    {
        const size_t pixelBytes = MetalReadbackPixelBytes(format);
        const int32_t imageBytes = GetBytesPerPixel(image.format);
        // Each row is first brought to RGBA and then fitted to the image's own pixel size.
        std::vector<uint8_t> row(size_t(width) * 4);
        for (int32_t r = 0; r < height; ++r)
        {
            ReadbackPixelsToRGBA32(format, bytes.data() + size_t(height - 1 - r) * size_t(width) * pixelBytes,
                                   row.data(), size_t(width));
            uint8_t* out =
                image.data + size_t(destY + r) * size_t(image.rowBytes) + size_t(destX) * imageBytes;
            // An image of the same layout takes the row as a block. Otherwise the first imageBytes
            // channels are copied, so 3 bytes a pixel get red, green and blue; past the fourth
            // channel, alpha is repeated.
            if (image.format == kRGBA32)
                std::memcpy(out, row.data(), row.size());
            else
                for (int32_t i = 0; i < width; ++i)
                    for (int32_t c = 0; c < imageBytes; ++c)
                        out[i * imageBytes + c] = row[size_t(i) * 4 + size_t(std::min(c, 3))];
        }
    }
    RestartAfterReadback();
    return read;
}

// Copies part of the current color target into a texture. Equal formats are copied by the GPU;
// otherwise the pixels go through the CPU, which works for a half-float destination. Without an
// open pass the call does nothing.
void GfxDeviceMetal::GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase*, int32_t x, int32_t y,
                                           int32_t width, int32_t height)
{
    if (m_Encoder.Get() == nullptr || color == nullptr || Surface(color)->texture == nullptr)
        return;
    RenderSurfaceMetal* source = Surface(m_Targets.color[0]);
    // The resolved texture is preferred, because a multisampled one cannot be copied into a plain
    // texture.
    mtl::Texture* from = source == nullptr           ? nullptr
                         : source->second != nullptr ? source->second
                                                     : source->texture;
    mtl::Texture* to = Surface(color)->texture;
    if (from == nullptr || width <= 0 || height <= 0)
        return;
    if (from->PixelFormat() == to->PixelFormat())
    {
        // The pass is interrupted for the copy, so its targets are marked to be loaded again;
        // otherwise what was drawn so far could be lost when it resumes.
        for (RenderSurfaceBase* target : {m_Targets.color[0], m_Targets.depth})
            if (target != nullptr)
                target->loadAction = 0;
        m_Targets.colorLoadAction[0] = 0;
        m_Targets.depthLoadAction = 0;
        // The render encoder has to end before a blit encoder can be made on the same command
        // buffer.
        m_Encoder->EndEncoding();
        m_Encoder = {};
        const mtl::Region region{{uint32_t(std::max(x, 0)), uint32_t(std::max(y, 0)), 0},
                                 {uint32_t(width), uint32_t(height), 1}};
        // The rectangle must lie inside the source and also fit at the destination's origin; if it
        // does not, the copy is skipped but the pass is still restarted.
        if (from->RegionFits(region, 0) && to->RegionFits({{0, 0, 0}, region.size}, 0))
        {
            mtl::CommandBuffer* commands = MetalContext::Get().EnsureCommandBuffer();
            auto blit = mtl::Ref<mtl::BlitCommandEncoder>::Adopt(commands->NewBlitCommandEncoder());
            if (blit)
            {
                blit->CopyFromTexture(from, 0, 0, region.origin, region.size, to, 0, 0, {0, 0, 0});
                blit->EndEncoding();
            }
        }
        // With this state the next EnsureRenderPass opens a new encoder on the same targets.
        m_PassState = kTargetsSet;
        InvalidateState();
        return;
    }
    std::vector<uint8_t> bytes;
    int32_t format = 0;
    if (ReadbackRect(m_Targets.color[0], x, y, width, height, bytes, format) &&
        to->PixelFormat() == mtl::kPixelFormatRGBA16Float &&
        to->RegionFits({{0, 0, 0}, {uint32_t(width), uint32_t(height), 1}}, 0))
    {
        // RGBA takes 4 bytes a pixel and half floats take 8, so a 10x10 rectangle grows from 400
        // to 800 bytes. The rows keep the texture's order, as they go straight back into a
        // texture.
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
        ReadbackPixelsToRGBA32(format, bytes.data(), rgba.data(), size_t(width) * size_t(height));
        std::vector<uint8_t> halves(rgba.size() * 2);
        RGBA32ToHalfRGBA(rgba.data(), halves.data(), size_t(width) * size_t(height));
        to->ReplaceRegion({{0, 0, 0}, {uint32_t(width), uint32_t(height), 1}}, 0, 0, halves.data(), 0, 0);
    }
    // Needed whether or not the pixels were written, since ReadbackRect has already given the
    // command buffer away.
    RestartAfterReadback();
}
