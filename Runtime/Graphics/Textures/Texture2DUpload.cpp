// How a Texture2D's store reaches the device: as it is when the device can
// sample it, else as a scaled copy (main ID) and an edge-padded copy
// (alternate ID), compressed sources decoded first for the scaled copy.
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/TextureDecompression.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageOperations.h"
#include "Runtime/Graphics/Image/ImageRef.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/TextureRegistry.h"
#include "Runtime/Graphics/Textures/TextureUpload.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int32_t kPaddedUsage = 6;

int32_t LevelSide(int32_t side, int32_t level)
{
    return std::max(1, side >> level);
}

int32_t RoundUpTo4(int32_t side)
{
    return (side + 3) & ~3;
}

// One image level of a store as a view (empty for compressed formats).
ImageRef LevelView(SharedTextureData& store, int32_t image, int32_t level)
{
    const int32_t width = LevelSide(store.GetWidth(), level);
    const int32_t height = LevelSide(store.GetHeight(), level);
    return ImageRef(width, height, GetRowBytes(width, store.GetFormat()), store.GetFormat(),
                    store.GetImageLevel(image, level));
}

// A store the device can sample: the data size rounded as the device needs,
// every level the texture has when it has mips. Bytes start as 0xCD.
SharedTextureData* MakeUploadStore(const Texture2D& texture, int32_t format)
{
    const bool mips = texture.HasMipMap();
    const int32_t width = ComputeGLTextureSize(texture.GetDataWidth(), mips, format);
    const int32_t height = ComputeGLTextureSize(texture.GetDataHeight(), mips, format);
    const int32_t mipCount = mips ? ComputeMipCount(width, height, 1) : 1;
    const uint64_t imageSize = mips ? ComputeFullMipChainSize(width, height, format)
                                    : ComputeTextureLevelSize(width, height, format);
    return SharedTextureData::Create(kMemTexture, width, height, format, int32_t(imageSize),
                                     texture.GetTextureData()->GetImageCount(), mipCount,
                                     SharedTextureData::kAllocate | SharedTextureData::kFillWithCD);
}

// Copies the source level into the target's top-left corner and repeats its
// last column and row out to the edges (compressed: whole blocks, the rest zero).
void PadLevel(SharedTextureData& source, int32_t sourceLevel, SharedTextureData& target, int32_t level,
              int32_t image)
{
    const int32_t format = source.GetFormat();
    const int32_t sw = LevelSide(source.GetWidth(), sourceLevel);
    const int32_t sh = LevelSide(source.GetHeight(), sourceLevel);
    const int32_t tw = LevelSide(target.GetWidth(), level);
    const int32_t th = LevelSide(target.GetHeight(), level);
    if (IsCompressedTextureFormat(format))
    {
        CopyCompressedImagePadded(format, source.GetImageLevel(image, sourceLevel), sw, sh,
                                  target.GetImageLevel(image, level), tw, th, true);
        return;
    }
    const ImageRef destination = LevelView(target, image, level);
    if (destination.Blit(LevelView(source, image, sourceLevel), ImageRef::kBlitCopy))
        PadImageEdges(destination, std::min(sw, tw), std::min(sh, th));
}

// Scales the source level onto the whole target level (bilinear), decoding a compressed source first.
void ScaleLevel(const Texture2D& texture, SharedTextureData& source, int32_t sourceLevel,
                SharedTextureData& target, int32_t level, int32_t image)
{
    const ImageRef destination = LevelView(target, image, level);
    const int32_t format = source.GetFormat();
    if (!IsCompressedTextureFormat(format))
    {
        destination.Blit(LevelView(source, image, sourceLevel), ImageRef::kBlitBilinear);
        return;
    }
    const int32_t sw = LevelSide(source.GetWidth(), sourceLevel);
    const int32_t sh = LevelSide(source.GetHeight(), sourceLevel);
    // Whole blocks, and at least the smallest side a level of the format is stored with.
    const int32_t block = GetTextureFormatBlockSize(format);
    const int32_t decodedWidth = std::max(RoundUpTo4(sw), block);
    const int32_t decodedHeight = std::max(RoundUpTo4(sh), block);
    const int32_t rowBytes = decodedWidth * 4;
    std::vector<uint8_t> decoded(size_t(rowBytes) * size_t(decodedHeight));
    // Without a decoder the level keeps its 0xCD fill; the error is logged once per texture.
    if (!DecompressTextureImage(format, sw, sh, source.GetImageLevel(image, sourceLevel), decodedWidth,
                                decodedHeight, decoded.data()))
    {
        const std::string message = "No software decoder for texture format " + std::to_string(format) +
                                    " of '" + texture.GetName() + "'";
        LogStringOnce(message.c_str(), kLogModeError, texture.GetInstanceID());
        return;
    }
    const ImageRef used(sw, sh, rowBytes, kTexFormatRGBA32, decoded.data());
    destination.Blit(used, ImageRef::kBlitBilinear);
}

// Fills every level of every image of target from the best-fitting source level.
void FillUploadStore(const Texture2D& texture, SharedTextureData& source, SharedTextureData& target, bool pad)
{
    if (source.GetData() == nullptr || target.GetData() == nullptr)
        return;
    const int32_t levels = std::min(texture.CountMipmaps(), target.GetMipCount());
    for (int32_t image = 0; image < target.GetImageCount(); ++image)
    {
        for (int32_t level = 0; level < levels; ++level)
        {
            const int32_t fit = ComputeMipLevelForTargetSize(source.GetWidth(), source.GetHeight(),
                                                             LevelSide(target.GetWidth(), level),
                                                             LevelSide(target.GetHeight(), level));
            const int32_t sourceLevel = std::min(fit, source.GetMipCount() - 1);
            if (pad)
                PadLevel(source, sourceLevel, target, level, image);
            else
                ScaleLevel(texture, source, sourceLevel, target, level, image);
        }
    }
}
} // namespace

void Texture2D::UploadTexture(bool forceRecreate)
{
    if (m_TexData == nullptr || (m_TexData->GetData() == nullptr && m_TexData->GetImagesSize() != 0))
    {
        LogString("No texture data available to upload", 0, "", __LINE__, kLogModeError, GetInstanceID(), 0,
                  nullptr);
        return;
    }
    GfxDevice* device = PeekGfxDevice();
    if (m_TexData->GetWidth() == 0 || m_TexData->GetHeight() == 0 || device == nullptr)
        return;
    if (m_TextureDimension == 1)
        m_TextureDimension = 2;

    const int32_t format = m_TexData->GetFormat();
    const int32_t block = GetTextureFormatBlockWidth(format);
    const bool padded = m_LightmapFormat == kPaddedUsage;
    SharedTextureData* main;
    SharedTextureData* alternate;
    if (m_Width % block == 0 && m_Height % block == 0 && (m_IsPowerOfTwo || IsDeviceCapable()))
    {
        // The device samples the store itself: it holds two references, no bytes are copied.
        main = m_TexData;
        alternate = m_TexData;
        m_TexData->Retain();
        m_TexData->Retain();
        SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
    }
    else
    {
        // Block footprints other than 4x4 cannot be padded: the scaled copy alone is sampled.
        SharedTextureData* edgePadded =
            CanPadTextureFormat(format) ? MakeUploadStore(*this, format) : nullptr;
        if (edgePadded != nullptr)
            FillUploadStore(*this, *m_TexData, *edgePadded, true);
        if (padded && edgePadded != nullptr)
        {
            main = edgePadded;
            alternate = m_TexData;
            m_TexData->Retain();
        }
        else
        {
            main = MakeUploadStore(*this,
                                   IsCompressedTextureFormat(format) ? int32_t(kTexFormatRGBA32) : format);
            FillUploadStore(*this, *m_TexData, *main, false);
            alternate = edgePadded;
        }
    }
    if (padded)
    {
        m_GLWidth = main->GetWidth();
        m_GLHeight = main->GetHeight();
        SetTexelSize(1.0f / float(m_GLWidth), 1.0f / float(m_GLHeight));
    }
    // Never more levels than the uploaded store holds (a stored count may be short of the device's chain).
    const int32_t fullCount = HasMipMap() ? ComputeMipCount(m_GLWidth, m_GLHeight, 1) : 1;
    const uint32_t flag4 = (m_InitFlags & kUploadFlag4) != 0 ? 0x04u : 0u;
    const int32_t colorSpace = GetUploadColorSpace();
    const int32_t mipLimit = GetGlobalTextureMipLimit();

    const uint32_t mainFlags =
        0x01u | (forceRecreate || !m_IsUploaded ? 0x02u : 0u) | flag4 | (m_IsReadable ? 0x10u : 0u);
    UploadTexture2DData(*device, GetMainTextureID(), main->GetData(), uint64_t(main->GetImageSize()),
                        main->GetWidth(), main->GetHeight(), main->GetFormat(),
                        std::min(fullCount, main->GetMipCount()), mainFlags, m_LightmapFormat, colorSpace,
                        mipLimit);
    TextureRegistry::Add(GetMainTextureID(), this);
    m_TextureSettings.Apply(GetMainTextureID(), GetDimension(), main->GetMipCount() > 1, colorSpace,
                            GetSamplerExtra());
    m_IsUploaded = true;
    device->ReleaseSharedTextureData(main);

    if (!NeedsAlternateTexture())
    {
        if (alternate != nullptr)
            alternate->Release();
    }
    else
    {
        const uint32_t alternateFlags = 0x01u | (forceRecreate || !m_AlternateInUse ? 0x02u : 0u) | flag4;
        m_AlternateInUse = true;
        UploadTexture2DData(*device, m_AlternateTexID, alternate->GetData(),
                            uint64_t(alternate->GetImageSize()), alternate->GetWidth(),
                            alternate->GetHeight(), alternate->GetFormat(),
                            std::min(fullCount, alternate->GetMipCount()), alternateFlags, m_LightmapFormat,
                            colorSpace, mipLimit);
        TextureRegistry::Add(m_AlternateTexID, this);
        m_TextureSettings.Apply(m_AlternateTexID, GetDimension(), alternate->GetMipCount() > 1, colorSpace,
                                GetSamplerExtra());
        device->ReleaseSharedTextureData(alternate);
    }
    device->SetTextureName(GetMainTextureID(), GetName());
    if (!m_IsReadable)
        ReleaseTextureData();
}
