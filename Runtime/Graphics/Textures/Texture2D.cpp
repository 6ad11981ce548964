/*
 * Keeps a two-dimensional texture's pixels in a reference-counted store and tracks its copies
 * under two device IDs. InitTexture checks a request, replaces the old store and derives the
 * device size, mip count and texel size; Apply then rebuilds the lower mip levels and uploads.
 * Code that writes pixels calls UnshareTextureData first, since the store may have other holders.
 * Unloading deletes the device copies but keeps the IDs, which go back to the device in
 * PrepareForDestroy.
 */
#include "Runtime/Graphics/Textures/Texture2D.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageOperations.h"
#include "Runtime/Graphics/Textures/TextureRegistry.h"
#include "Runtime/Graphics/Textures/TextureUpload.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <limits>

namespace
{
bool IsPowerOfTwo(int32_t value)
{
    // A power of two has a single bit set, so clearing its lowest bit leaves nothing: 64 & 63 is
    // 0, but 96 & 95 is 64. The first test is needed for 0, which would pass the second.
    return value > 0 && (value & (value - 1)) == 0;
}

void LogTextureError(const char* message, const Object& object)
{
    LogString(message, 0, "", __LINE__, kLogModeError, object.GetInstanceID(), 0, nullptr);
}

int32_t StoreLabel(int32_t ownerLabel)
{
    return ownerLabel == kMemTextureCache ? kMemTextureCache : kMemTexture;
}
} // namespace

Texture2D::Texture2D(int32_t label, CreationMode mode) : Texture(label, mode)
{
    if (GfxDevice* device = PeekGfxDevice())
        m_AlternateTexID = device->CreateTextureID();
}

Texture2D::~Texture2D()
{
    ReleaseTextureData();
    DeleteGfxTextures();
    TextureRegistry::RemoveIfOwned(m_AlternateTexID, this);
}

void Texture2D::PrepareForDestroy()
{
    // The device copies are deleted while both IDs are still valid. The base call comes last
    // because it frees and clears the main ID.
    DeleteGfxTextures();
    TextureRegistry::RemoveIfOwned(m_AlternateTexID, this);
    if (GfxDevice* device = PeekGfxDevice(); device != nullptr && m_AlternateTexID.IsValid())
        device->FreeTextureID(m_AlternateTexID);
    m_AlternateTexID = TextureID();
    Texture::PrepareForDestroy();
}

void Texture2D::Reset()
{
    Texture::Reset();
    m_TextureSettings.Reset();
}

TextureID Texture2D::GetTextureID() const
{
    return m_AlternateInUse ? m_AlternateTexID : Texture::GetTextureID();
}

bool Texture2D::IsDeviceCapable() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.npotSupport == 0)
        return false;
    if (caps.npotSupport == 1 && caps.compressedTexturesNeedPowerOfTwo &&
        IsCompressedTextureFormat(GetFormat()))
        return false;
    // Here support is 1 or 2. Level 2 takes every texture, while level 1 takes only those without
    // mips, and the test above has already turned away compressed ones where the device needs
    // powers of two.
    return HasMipMap() ? caps.npotSupport == 2 : caps.npotSupport > 0;
}

void Texture2D::ApplySettings()
{
    ApplySettingsFor(GetMainTextureID());
    if (m_AlternateInUse)
        ApplySettingsFor(m_AlternateTexID);
}

int32_t Texture2D::GetFormat() const
{
    if (m_TexData != nullptr)
        return m_TexData->GetFormat();
    // A stored format of -1 means none was set, and ARGB32 is reported instead. While a store
    // exists, its own format wins.
    return m_StoredFormat == -1 ? kTexFormatARGB32 : m_StoredFormat;
}

void Texture2D::ReleaseTextureData()
{
    if (m_TexData != nullptr)
        m_TexData->Release();
    m_TexData = nullptr;
}

void Texture2D::DeleteGfxTextures()
{
    GfxDevice* device = PeekGfxDevice();
    if (device != nullptr && m_IsUploaded)
        device->DeleteTexture(GetMainTextureID());
    if (device != nullptr && m_AlternateInUse)
        device->DeleteTexture(m_AlternateTexID);
    // Cleared even without a device. GetTextureID then answers with the main ID again, and a
    // second call deletes nothing.
    m_IsUploaded = false;
    m_AlternateInUse = false;
}

void Texture2D::UnshareTextureData()
{
    if (m_TexData == nullptr || m_TexData->GetRefCount() == 1)
        return;
    // Copied before the release, so this texture's reference holds the store alive during the
    // copy. The other holders keep the old pixels, and later writes here do not reach them.
    SharedTextureData* copy = m_TexData->Clone();
    m_TexData->Release();
    m_TexData = copy;
}

bool Texture2D::GetWritableImageRef(ImageRef& destination, int32_t image, int32_t mip)
{
    UnshareTextureData();
    return m_TexData != nullptr && m_TexData->GetImageRef(destination, image, mip);
}

bool CanPadTextureFormat(int32_t format)
{
    return !IsCompressedTextureFormat(format) || GetTextureFormatBlockWidth(format) == 4;
}

bool Texture2D::NeedsAlternateTexture() const
{
    // Usage 6 pads the image instead of scaling it, so the second texture is not needed. For other
    // usages, a 100 x 60 store with a device size of 128 x 64 needs one if its format can be
    // padded.
    constexpr int32_t kPaddedUsage = 6;
    return m_TexData != nullptr &&
           (m_TexData->GetWidth() != m_GLWidth || m_TexData->GetHeight() != m_GLHeight) &&
           m_LightmapFormat != kPaddedUsage && CanPadTextureFormat(m_TexData->GetFormat());
}

void Texture2D::UpdateSizeState()
{
    // Based on the device size, not the image size: a device width of 256 gives 1/256. A size of 0
    // gives 1 and avoids a division by zero.
    SetTexelSize(m_GLWidth > 0 ? 1.0f / float(m_GLWidth) : 1.0f,
                 m_GLHeight > 0 ? 1.0f / float(m_GLHeight) : 1.0f);
    m_IsPowerOfTwo = IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height);
    // Reads the mip count, so InitTexture must call SetMipCount before this method. The wrap mode
    // is only stored here, not sent to the device.
    if (!m_IsPowerOfTwo && !HasMipMap() && GetGraphicsCaps().npotSupport == 1)
        m_TextureSettings.m_WrapMode = 1;
}

bool Texture2D::InitTexture(int32_t width, int32_t height, int32_t format, uint32_t flags, int32_t imageCount,
                            int32_t mipCount, intptr_t nativeTexture)
{
    constexpr const char* kOutOfRange = "Texture has out of range width / height";
    // As unsigned numbers, negative sizes become huge, so one comparison refuses both negative and
    // oversized values. Zero passes.
    if (uint32_t(width) > uint32_t(kMaxSide) || uint32_t(height) > uint32_t(kMaxSide))
    {
        LogTextureError(kOutOfRange, *this);
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        LogTextureError("TextureFormat is invalid!", *this);
        return false;
    }
    const bool mips = (flags & kMipMaps) != 0;
    uint64_t imageSize;
    if (mipCount != -1)
        imageSize = mips ? ComputeFullMipChainSize(width, height, format)
                         : ComputeTextureLevelSize(width, height, format);
    else if (mips)
    {
        // The device may sample a larger power-of-two size, but the store
        // holds the chain of the real size: never more levels than that.
        mipCount = std::min(ComputeMipCount(ComputeGLTextureSize(width, true, format),
                                            ComputeGLTextureSize(height, true, format), 1),
                            ComputeMipCount(width, height, 1));
        imageSize = ComputeFullMipChainSize(width, height, format);
    }
    else
    {
        imageSize = ComputeTextureLevelSize(width, height, format);
        mipCount = 1;
    }
    // A store holds its sizes in ints: larger images (a 16384 x 16384 float
    // chain) cannot be made, and are refused as too large.
    const uint64_t total = imageSize * uint64_t(imageCount > 0 ? imageCount : 0);
    // The sum leaves room for one more uncompressed pixel. At 4 bytes a pixel, a single 16384 x
    // 16384 level takes 1,073,741,824 bytes: one image fits, two go past the limit of
    // 2,147,483,647.
    if (imageCount <= 0 || total + uint64_t(GetBytesPerPixelUncompressed(format)) >
                               uint64_t(std::numeric_limits<int32_t>::max()))
    {
        LogTextureError(kOutOfRange, *this);
        return false;
    }
    // Every refusal has returned by now, so a failed call leaves the old store, sizes and device
    // copies unchanged.
    GfxDevice* device = PeekGfxDevice();
    if (nativeTexture != 0 && device != nullptr)
    {
        device->RegisterNativeTexture(GetMainTextureID(), nativeTexture, 2);
        flags |= kNativeTexture;
    }
    ReleaseTextureData();
    if ((flags & kKeepDevice) == 0)
        DeleteGfxTextures();

    m_InitFlags = flags;
    m_TextureDimension = 2;
    m_Width = width;
    m_Height = height;
    m_StoredFormat = format;
    m_GLWidth = ComputeGLTextureSize(width, mips, format);
    m_GLHeight = ComputeGLTextureSize(height, mips, format);
    // A count below 1 or above the full chain of the device size is not an error: the texture
    // falls back to one level.
    const bool countFits = mipCount > 0 && mipCount <= ComputeMipCount(m_GLWidth, m_GLHeight, 1);
    SetMipCount(countFits ? mipCount : 1);
    // A native texture has its pixels only on the device. Its store pointer stays null, and
    // GetFormat answers from the stored format.
    if ((flags & kNativeTexture) == 0)
    {
        const uint32_t allocation =
            SharedTextureData::kAllocate | ((flags & kDontFill) != 0 ? 0u : SharedTextureData::kFillWithCD);
        m_TexData = SharedTextureData::Create(StoreLabel(GetMemoryLabel()), width, height, format,
                                              int32_t(imageSize), imageCount, CountMipmaps(), allocation);
    }
    UpdateSizeState();
    return true;
}

void Texture2D::Apply()
{
    // The lower levels are rebuilt first, so that the upload does not send levels made from older
    // pixels.
    RebuildMipMap();
    UploadTexture(false);
}

void Texture2D::RebuildMipMap()
{
    if (!HasMipMap() || m_TexData == nullptr)
        return;
    if (IsCompressedTextureFormat(m_TexData->GetFormat()))
    {
        LogTextureError("Rebuilding mipmaps of compressed textures is not supported", *this);
        return;
    }
    // The chain is written into the store itself, so a shared one must be split off first. Level 0
    // of each image is the source and must already hold the final pixels.
    UnshareTextureData();
    for (int32_t image = 0; image < m_TexData->GetImageCount(); ++image)
    {
        if (uint8_t* level0 = m_TexData->GetImageLevel(image, 0))
            BuildMipChain(level0, m_TexData->GetWidth(), m_TexData->GetHeight(), 1, m_TexData->GetFormat());
    }
}

void Texture2D::UnloadFromGfxDevice(bool forced)
{
    // UploadToGfxDevice does nothing for these textures, so an unload here could not be undone by
    // it. Only a forced call deletes their device copies.
    if ((m_DataReleased || m_OwnerManaged) && !forced)
        return;
    DeleteGfxTextures();
}

void Texture2D::UploadToGfxDevice()
{
    if (m_DataReleased || m_OwnerManaged)
        return;
    if (m_TexData != nullptr || m_IsReadable)
    {
        UploadTexture(true);
        return;
    }
    // The pixels were given up after the last upload: read them again, keeping the sampler settings.
    const GLTextureSettings settings = m_TextureSettings;
    if (PersistentManager* manager = GetPersistentManager())
        manager->ReloadFromDisk(*this);
    // Reading from disk can overwrite sampler values changed at run time, so the saved copy is put
    // back and then sent to the device. Without a manager, only the settings are sent again.
    m_TextureSettings = settings;
    ApplySettings();
}

Texture2D* CreateTexture2DObject()
{
    auto* texture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    // Reset gives the new object its default sampler settings; when production fails, null is
    // returned.
    if (texture != nullptr)
        texture->Reset();
    return texture;
}

void RegisterClass_Texture2D()
{
    // The parent class must be known first; RegisterClass_Texture does the same for its own
    // parent, so this call can register the whole chain.
    if (Object::ClassIDToClassInfo(Texture::kClassID) == nullptr)
        RegisterClass_Texture();
    Object::RegisterClass(Texture2D::kClassID, Texture::kClassID, "Texture2D", sizeof(Texture2D),
                          &ProduceObject<Texture2D>, false);
}
