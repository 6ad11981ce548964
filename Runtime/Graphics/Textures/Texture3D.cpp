/*
 * Keeps a volume texture's levels in one owned buffer and brings them to the device. InitTexture
 * or a reading Transfer replaces the buffer and drops the device texture, and UploadTexture later
 * sends the whole buffer again. m_Data, m_DataSize, the sides, the format and the mip count
 * describe one another and have to change together. m_IsUploaded records whether a device texture
 * exists, which decides both the upload flags and whether there is anything to delete.
 */
#include "Runtime/Graphics/Textures/Texture3D.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageOperations.h"
#include "Runtime/Graphics/Image/ImageRef.h"
#include "Runtime/Graphics/Textures/TextureRegistry.h"
#include "Runtime/Transfer/ReadPass.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

namespace
{
constexpr size_t kDataAlignment = 32;
// Highest format code a volume may have; IsVolumeFormat leaves the lower end to
// IsValidTextureFormat.
constexpr int32_t kLastFormat = 9;

bool IsPowerOfTwo(int32_t value)
{
    // A power of two has a single bit set, so clearing the lowest one leaves 0: 8 & 7 is 0, while
    // 6 & 5 is 4. The first test rejects 0 and negative sides.
    return value > 0 && (value & (value - 1)) == 0;
}

bool IsVolumeFormat(int32_t format)
{
    return format <= kLastFormat && IsValidTextureFormat(format);
}

void LogVolumeError(const char* message, const Object& object)
{
    LogString(message, 0, "", __LINE__, kLogModeError, object.GetInstanceID(), 0, nullptr);
}

// size bytes and one pixel spare (null when that fails).
uint8_t* AllocateVolume(uint64_t size, int32_t format)
{
    // The spare pixel is not part of m_DataSize, so uploads and serialization do not count it.
    return static_cast<uint8_t*>(AllocateMemory(size_t(size) + size_t(GetBytesPerPixel(format)),
                                                kDataAlignment, kMemTexture, kAllocateOptionFailureAllowed,
                                                __FILE__, __LINE__));
}
} // namespace

// Sums all levels, with each side halved per level and held at 1. For 4x2x1 at 4 bytes per pixel
// and 3 levels that is 32 + 8 + 4 = 44 bytes. The factors are widened before multiplying, since
// three large sides would overflow 32 bits.
uint64_t ComputeTexture3DSize(int32_t width, int32_t height, int32_t depth, int32_t format, int32_t mipCount)
{
    uint64_t size = 0;
    for (int32_t level = 0; level < mipCount; ++level)
        size += uint64_t(GetBytesPerPixel(format)) * uint64_t(std::max(1, width >> level)) *
                uint64_t(std::max(1, height >> level)) * uint64_t(std::max(1, depth >> level));
    return size;
}

Texture3D::Texture3D(int32_t label, CreationMode mode) : Texture(label, mode)
{
}

Texture3D::~Texture3D()
{
    FreeData();
    DeleteGfxTexture();
}

void Texture3D::FreeData()
{
    if (m_Data != nullptr)
        DeallocateMemory(m_Data, kMemTexture);
    m_Data = nullptr;
    m_DataSize = 0;
}

// Can be called repeatedly: the flag is cleared even when no device exists, so a later call
// deletes nothing and the next upload counts as a first one.
void Texture3D::DeleteGfxTexture()
{
    GfxDevice* device = PeekGfxDevice();
    if (device != nullptr && m_IsUploaded)
        device->DeleteTexture(GetTextureID());
    m_IsUploaded = false;
}

// Drops the device texture ahead of the destructor, whose own DeleteGfxTexture call then finds
// m_IsUploaded false.
void Texture3D::PrepareForDestroy()
{
    DeleteGfxTexture();
    Texture::PrepareForDestroy();
}

void Texture3D::AfterLoad(int32_t mode)
{
    // A mode of 0 or 0x04 uploads only if there is data. Other modes call UploadTexture
    // regardless, which itself returns when m_Data is null.
    if ((mode & ~0x04) != 0 || m_Data != nullptr)
        UploadTexture(false);
}

void Texture3D::Reset()
{
    Texture::Reset();
    m_TextureSettings.Reset();
}

// The buffer in memory stays, so UploadToGfxDevice can create the device texture again from it.
void Texture3D::UnloadFromGfxDevice(bool /*forced*/)
{
    DeleteGfxTexture();
}

bool Texture3D::InitTexture(int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmap)
{
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height) || !IsPowerOfTwo(depth))
    {
        LogVolumeError("Texture3D has non-power of two size", *this);
        return false;
    }
    if (!IsVolumeFormat(format))
    {
        LogVolumeError("Invalid texture format for Texture3D", *this);
        return false;
    }
    if (width > kMaxSide || height > kMaxSide || depth > kMaxSide)
    {
        LogVolumeError("Texture3D has out of range width / height / depth", *this);
        return false;
    }
    // Runs after the side checks, so the size below is computed from positive powers of two no
    // larger than kMaxSide.
    const int32_t mipCount = mipmap ? ComputeMipCount(width, height, depth) : 1;
    const uint64_t size = ComputeTexture3DSize(width, height, depth, format, mipCount);
    // UploadTexture passes the size as int32_t, which cannot hold 2^31. At one byte per pixel,
    // 1024 on each side is 2^30 bytes and passes without mips, while 2048 on each side is 2^33 and
    // is refused.
    if (size >= (uint64_t(1) << 31))
    {
        LogVolumeError("Texture3D is too large", *this);
        return false;
    }
    // Allocated before the old buffer is freed and before any member changes, so a failure leaves
    // the texture as it was.
    uint8_t* data = AllocateVolume(size, format);
    if (data == nullptr)
        return false;
    std::memset(data, 0xCD, size_t(size) + size_t(GetBytesPerPixel(format)));
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    SetMipCount(mipCount);
    FreeData();
    // The device texture still has the old sides and format; deleting it makes the next
    // UploadTexture set flag 2 even when not forced.
    DeleteGfxTexture();
    m_Data = data;
    m_DataSize = uint32_t(size);
    SetTexelSize(1.0f / float(width), 1.0f / float(height));
    return true;
}

void Texture3D::UploadTexture(bool forced)
{
    GfxDevice* device = PeekGfxDevice();
    if (device == nullptr || !GetGraphicsCaps().has3DTextures || m_Data == nullptr)
        return;
    // The flag is set for a forced upload and for the first one after creation or deletion; a
    // repeated unforced upload sends the data without it.
    const uint32_t flags = forced || !m_IsUploaded ? 2u : 0u;
    device->UploadTexture3D(GetTextureID(), m_Data, int32_t(m_DataSize), m_Width, m_Height, m_Depth, m_Format,
                            CountMipmaps(), flags);
    TextureRegistry::Add(GetTextureID(), this);
    ApplySettings();
    device->SetTextureName(GetTextureID(), GetName());
    m_IsUploaded = true;
}

void Texture3D::Apply(bool updateMipmaps)
{
    // Goes before the upload so that the device receives the new lower levels in the same pass.
    if (updateMipmaps)
        RebuildMipMap();
    UploadTexture(false);
}

void Texture3D::RebuildMipMap()
{
    if (!HasMipMap() || m_Data == nullptr)
        return;
    if (IsCompressedTextureFormat(m_Format))
    {
        LogVolumeError("Rebuilding mipmaps of compressed textures is not supported", *this);
        return;
    }
    BuildMipChain(m_Data, m_Width, m_Height, m_Depth, m_Format);
}

bool Texture3D::ExtractImage(const ImageRef& destination, int32_t blitMode) const
{
    if (m_Data == nullptr)
        return false;
    // Level 0 starts the buffer and its first slice starts the level, so a view at m_Data with
    // tightly packed rows covers exactly slice 0.
    const ImageRef slice(m_Width, m_Height, m_Width * GetBytesPerPixel(m_Format), m_Format, m_Data);
    destination.Blit(slice, ImageRef::BlitMode(blitMode));
    return true;
}

bool Texture3D::CheckStoredSizes(int32_t mipCount, uint32_t byteCount) const
{
    const bool sides = IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height) && IsPowerOfTwo(m_Depth) &&
                       m_Width <= kMaxSide && m_Height <= kMaxSide && m_Depth <= kMaxSide;
    // The order of the tests matters: the mip count is compared only once the sides are known to
    // be valid, and the size is computed only once the mip count is bounded, which keeps its
    // shifts in range. The sum is compared in 64 bits, so a huge size cannot wrap round to match
    // byteCount.
    const bool valid = sides && IsVolumeFormat(m_Format) && mipCount >= 1 &&
                       mipCount <= ComputeMipCount(m_Width, m_Height, m_Depth) &&
                       ComputeTexture3DSize(m_Width, m_Height, m_Depth, m_Format, mipCount) == byteCount;
    if (!valid)
    {
        const std::string message = Format(
            "Texture3D '%s' has damaged image data: %d x %d x %d, format %d, %d mip levels, %u bytes stored",
            GetName(), m_Width, m_Height, m_Depth, m_Format, mipCount, byteCount);
        LogVolumeError(message.c_str(), *this);
    }
    return valid;
}

template <typename TransferFunction> void Texture3D::Transfer(TransferFunction& transfer)
{
    Texture::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Width, "m_Width", 0x10);
    transfer.Transfer(m_Height, "m_Height", 0x10);
    transfer.Transfer(m_Depth, "m_Depth", 0x10);
    transfer.Transfer(m_Format, "m_Format");
    int32_t mipCount = CountMipmaps();
    transfer.Transfer(mipCount, "m_MipCount", 0x10 | kAlignBytesFlag);
    // Data of version 1 holds a yes/no mip flag in place of a count, so the count is worked out
    // from the sides just read. The side tests keep zero or negative values away from
    // ComputeMipCount.
    if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
    {
        if (transfer.IsStoredVersionAtMost(1))
        {
            bool mipMap = false;
            transfer.Transfer(mipMap, "m_MipMap");
            mipCount = mipMap && m_Width > 0 && m_Height > 0 && m_Depth > 0
                           ? ComputeMipCount(m_Width, m_Height, m_Depth)
                           : 1;
        }
    }
    // Goes through a local so that a read does not put the file's number in m_DataSize; the length
    // of the image data is what counts there.
    uint32_t storedDataSize = m_DataSize;
    transfer.Transfer(storedDataSize, "m_DataSize", 0x10);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");

    uint32_t byteCount = m_Data != nullptr ? m_DataSize : 0;
    transfer.TransferTypeless(&byteCount, "image data", 0x01);
    uint8_t* bytes = m_Data;
    if constexpr (kIsReadPass<TransferFunction>)
    {
        // Must run before m_Data is assigned again, or the old buffer would leak. It also sets
        // m_DataSize to 0, which the failure branch below relies on.
        FreeData();
        DeleteGfxTexture();
        // A texture saved without data is normal and must not be reported as damaged, so it skips
        // CheckStoredSizes and its error.
        const bool empty = byteCount == 0 && m_Width == 0 && m_Height == 0 && m_Depth == 0;
        // The sizes came from the file: bytes are kept only when they are exactly the levels described.
        const bool valid = !empty && CheckStoredSizes(mipCount, byteCount);
        bytes = valid ? AllocateVolume(byteCount, m_Format) : nullptr;
        if (valid && bytes == nullptr)
            LogVolumeError("Texture3D: out of memory for the image data", *this);
        if (bytes == nullptr)
        {
            // Clears the sides along with the missing buffer, so that no code sees dimensions
            // without bytes behind them. CheckStoredSizes has already logged the original values.
            m_Width = m_Height = m_Depth = 0;
            mipCount = 1;
        }
        else
            m_DataSize = byteCount;
        m_Data = bytes;
        SetMipCount(mipCount);
        // Zero sides would divide by zero, so an empty texture gets a texel size of 1.
        SetTexelSize(m_Width > 0 ? 1.0f / float(m_Width) : 1.0f,
                     m_Height > 0 ? 1.0f / float(m_Height) : 1.0f);
    }
    transfer.TransferTypelessData(byteCount, bytes);
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(Texture3D)

void RegisterClass_Texture3D()
{
    // The base class has to be known before a class is registered under it; registering it on
    // demand makes this independent of the order of the registration calls.
    if (Object::ClassIDToClassInfo(Texture::kClassID) == nullptr)
        RegisterClass_Texture();
    Object::RegisterClass(Texture3D::kClassID, Texture::kClassID, "Texture3D", sizeof(Texture3D),
                          &ProduceObject<Texture3D>, false);
}
