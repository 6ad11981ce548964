// Texture2D's stored form (class version 2; version 1 kept a mip-map flag in
// place of the count) and how a loaded texture reaches the device.
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/AsyncResourceUploadManager.h"
#include "Runtime/Graphics/Textures/AsyncUploadRequest.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/TextureRegistry.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Transfer/ReadPass.h"

#include <limits>
#include <type_traits>

namespace
{
// Reader option: allocate the store even when the file holds no pixel bytes.
constexpr uint32_t kAllocateTextureStore = 0x01000000;
// The usage code, compared with m_LightmapFormat, for which GetUploadDescription takes the GL size
// and the texel size from the converted image instead of the stored one.
constexpr int32_t kPaddedUsage = 6;
constexpr int32_t kAsyncUploadBufferSizeDefault = 4;

// Settled at compile time for most passes. Only the tolerant reader has to ask its options,
// because it can meet files of either byte order; writers and the other passes give false.
template <typename TransferFunction> bool ReadsSwappedBytes(const TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, SwappedBinaryStreamReader>)
        return true;
    else if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
        return (transfer.GetOptions() & kSwapEndianess) != 0;
    else
        return false;
}

// Pixels of the formats stored in 16- or 32-bit units come in the file's byte order.
void SwapPixelData(uint8_t* data, uint64_t size, int32_t format)
{
    // A unit of 0 keeps the loop below from running, so formats not named here pass through
    // unchanged.
    int32_t unit = 0;
    if (format == kTexFormatARGB4444 || format == kTexFormatRGB565 || format == kTexFormatRGBA4444)
        unit = 2;
    else if (format == kTexFormatARGBFloat)
        unit = 4;
    // Stops before an incomplete last unit: with unit 4 and size 10 the units at 0 and 4 are
    // swapped and bytes 8 and 9 stay as they are.
    for (uint64_t at = 0; unit != 0 && at + uint64_t(unit) <= size; at += uint64_t(unit))
    {
        // Mirrors the unit in place. For unit 4, i = 0 swaps bytes 0 and 3, and i = 1 swaps bytes
        // 1 and 2.
        for (int32_t i = 0; i < unit / 2; ++i)
            std::swap(data[at + uint64_t(i)], data[at + uint64_t(unit - 1 - i)]);
    }
}

// The texture cache label carries over to the store; stores of all other owners are counted under
// kMemTexture.
int32_t StoreLabel(int32_t ownerLabel)
{
    return ownerLabel == kMemTextureCache ? kMemTextureCache : kMemTexture;
}

bool IsSideInRange(int32_t side)
{
    return side > 0 && side <= Texture2D::kMaxSide;
}
} // namespace

// All the numbers come from a file, so they are checked before any of them sizes an allocation.
// The cheap range checks run first, because the size computation below is reached only with sides,
// format and level count in range.
bool Texture2D::CheckStoredSizes(int32_t width, int32_t height, int32_t format, int32_t imageSize,
                                 int32_t imageCount, int32_t mipCount, uint32_t byteCount) const
{
    // 16384 is 2 to the power 14, and halving it down to 1 gives 14 + 1 = 15 levels.
    constexpr int32_t kMaxMipCount = 15; // a 16384 side
    bool valid = IsSideInRange(width) && IsSideInRange(height) && IsValidTextureFormat(format) &&
                 mipCount >= 1 && mipCount <= kMaxMipCount && imageCount >= 1 && imageSize > 0;
    if (valid)
    {
        // The stored size of one image must match the size computed from its sides, format and
        // levels exactly. The product is taken in 64 bits, since two large int32 values would
        // overflow 32. With room for one more pixel, the total must still fit an int32. A
        // byteCount of 0 passes, as the pixels may lie in a stream file; otherwise it must cover
        // all images: an imageSize of 84 with 6 images needs 504.
        const uint64_t expected = ComputeMipChainSize(width, height, format, mipCount);
        const uint64_t total = uint64_t(imageSize) * uint64_t(imageCount);
        valid = expected == uint64_t(imageSize) &&
                total + uint64_t(GetBytesPerPixelUncompressed(format)) <=
                    uint64_t(std::numeric_limits<int32_t>::max()) &&
                (byteCount == 0 || uint64_t(byteCount) == total);
    }
    if (!valid)
    {
        const std::string message = Format(
            "Texture2D '%s' has damaged image data: %d x %d, format %d, %d mip levels, %d images of %d "
            "bytes, %u bytes stored",
            GetName(), width, height, format, mipCount, imageCount, imageSize, byteCount);
        LogString(message.c_str(), 0, "", __LINE__, kLogModeError, GetInstanceID(), 0, nullptr);
    }
    return valid;
}

void Texture2D::ReplaceStoreForRead(int32_t width, int32_t height, int32_t format, int32_t imageSize,
                                    int32_t imageCount, int32_t mipCount, bool allocate)
{
    // The old store and device textures go before the new numbers are set, so pointers taken from
    // the old store are dead after this call. Sides of 0 leave the texture without a store, which
    // is how Transfer records an empty or damaged one.
    ReleaseTextureData();
    DeleteGfxTextures();
    m_Width = width;
    m_Height = height;
    m_StoredFormat = format;
    // The GL size can differ from the data size, and depends on whether there is a mip chain and
    // on the format. A side of 0 is kept out of the computation.
    m_GLWidth = width > 0 ? ComputeGLTextureSize(width, mipCount > 1, format) : 0;
    m_GLHeight = height > 0 ? ComputeGLTextureSize(height, mipCount > 1, format) : 0;
    SetMipCount(mipCount);
    if (width > 0 && height > 0)
    {
        const uint32_t allocation = allocate ? SharedTextureData::kAllocate | SharedTextureData::kFillWithCD
                                             : SharedTextureData::kFillWithCD;
        m_TexData = SharedTextureData::Create(StoreLabel(GetMemoryLabel()), width, height, format, imageSize,
                                              imageCount, mipCount, allocation);
    }
    // Comes last because it works from the data and GL sizes set above.
    UpdateSizeState();
}

void Texture2D::MoveImageDataToStream(const StreamingInfo& info)
{
    if (m_TexData == nullptr)
        return;
    const SharedTextureData& store = *m_TexData;
    // The arguments are plain numbers copied out of the store before the call releases it; the
    // store reference must not be used afterwards. Passing false for allocate makes a store that
    // has sizes but no bytes.
    ReplaceStoreForRead(store.GetWidth(), store.GetHeight(), store.GetFormat(), store.GetImageSize(),
                        store.GetImageCount(), store.GetMipCount(), false);
    m_StreamData = info;
}

template <typename TransferFunction> void Texture2D::Transfer(TransferFunction& transfer)
{
    constexpr bool kRead = kIsReadPass<TransferFunction>;
    UnshareTextureData();
    Texture::Transfer(transfer);
    transfer.SetVersion(2);

    // A write pass stores these locals; a read pass overwrites them, and they reach the members
    // only through ReplaceStoreForRead, after checking. Without a store they describe an empty
    // texture: zero sizes and one level.
    SharedTextureData* store = m_TexData;
    int32_t width = store != nullptr ? store->GetWidth() : 0;
    int32_t height = store != nullptr ? store->GetHeight() : 0;
    int32_t imageSize = store != nullptr ? store->GetImageSize() : 0;
    int32_t format = store != nullptr ? store->GetFormat() : 0;
    int32_t mipCount = store != nullptr ? store->GetMipCount() : 1;
    int32_t imageCount = store != nullptr ? store->GetImageCount() : 0;
    // The order and names of the transfers from here on are the stored layout, so moving or
    // renaming one changes what existing files mean.
    transfer.Transfer(width, "m_Width", 0x10);
    transfer.Transfer(height, "m_Height", 0x10);
    transfer.Transfer(imageSize, "m_CompleteImageSize", 0x10);
    transfer.Transfer(format, "m_TextureFormat", 0x01);
    transfer.Transfer(mipCount, "m_MipCount", 0x10);
    if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
    {
        // Version 1 data has only the flag, so the level count is derived from the GL size. The
        // sides and format are not validated yet at this point, hence the guard; bad ones keep a
        // count of 1 and are rejected by CheckStoredSizes later.
        if (transfer.IsStoredVersionAtMost(1))
        {
            bool mipMap = false;
            transfer.Transfer(mipMap, "m_MipMap");
            mipCount = 1;
            if (mipMap && IsSideInRange(width) && IsSideInRange(height) && IsValidTextureFormat(format))
                mipCount = ComputeMipCount(ComputeGLTextureSize(width, true, format),
                                           ComputeGLTextureSize(height, true, format), 1);
        }
    }
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", 0x10);
    transfer.Align();
    transfer.Transfer(imageCount, "m_ImageCount", 0x10);
    transfer.Transfer(m_TextureDimension, "m_TextureDimension", 0x01);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");

    uint8_t* bytes = store != nullptr ? store->GetData() : nullptr;
    uint32_t byteCount = bytes != nullptr ? uint32_t(store->GetImagesSize()) : 0;
    // The byte count is transferred ahead of the bytes, so that a read can check it and create a
    // store of the right size before any pixel arrives.
    transfer.TransferTypeless(&byteCount, "image data", 0x01);
    bool damaged = false;
    bool needsStreamFile = false;
    if constexpr (kRead)
    {
        // An empty texture is valid only when all four numbers are 0. A width of 0 with pixel
        // bytes, for example, goes to CheckStoredSizes and counts as damaged.
        const bool empty = width == 0 && height == 0 && imageSize == 0 && byteCount == 0;
        damaged =
            !empty && !CheckStoredSizes(width, height, format, imageSize, imageCount, mipCount, byteCount);
        // Without bytes in the object the pixels come from the stream file, read into the device's
        // upload ring, and the store is given up after the upload: it is allocated only when asked.
        const bool asked = (transfer.GetOptions() & kAllocateTextureStore) != 0;
        const bool allocate = byteCount != 0 || asked;
        needsStreamFile = !empty && !damaged && byteCount == 0 && !asked;
        if (empty || damaged)
            ReplaceStoreForRead(0, 0, -1, 0, 0, 1, false);
        else
            ReplaceStoreForRead(width, height, format, imageSize, imageCount, mipCount, allocate);
        // The local store pointer refers to the released store by now, so the address is taken
        // from m_TexData again.
        bytes = byteCount != 0 && m_TexData != nullptr ? m_TexData->GetData() : nullptr;
        // Damaged data also ends up without bytes but has already been logged, so it is left out
        // here to avoid a misleading memory message.
        if (byteCount != 0 && !damaged && bytes == nullptr)
        {
            LogString("Texture2D: out of memory for the image data", 0, "", __LINE__, kLogModeError,
                      GetInstanceID(), 0, nullptr);
            ReplaceStoreForRead(0, 0, -1, 0, 0, 1, false);
        }
    }
    transfer.TransferTypelessData(byteCount, bytes);
    if constexpr (kRead)
    {
        // Swapping waits until the bytes are in the store. The format has passed CheckStoredSizes
        // whenever bytes is not null.
        if (bytes != nullptr && ReadsSwappedBytes(transfer))
            SwapPixelData(bytes, byteCount, format);
    }
    transfer.Transfer(m_StreamData, "m_StreamData");
    // This can be decided only now, because the stream info is stored after the pixel bytes.
    if (needsStreamFile && m_StreamData.path.empty())
    {
        const std::string message =
            Format("Texture2D '%s' has damaged image data: no pixel bytes and no stream file", GetName());
        LogString(message.c_str(), 0, "", __LINE__, kLogModeError, GetInstanceID(), 0, nullptr);
        ReplaceStoreForRead(0, 0, -1, 0, 0, 1, false);
    }
    // A damaged texture keeps nothing that would reach the device.
    if (damaged)
        m_StreamData = StreamingInfo();
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(Texture2D)

// Cube maps store the Texture2D form first.
template void Texture2D::Transfer(BinaryStreamWriter&);
// The body of Transfer exists only in this source file, so each pass type used elsewhere needs its
// own instantiation in this list.
template void Texture2D::Transfer(BinaryStreamReader&);
template void Texture2D::Transfer(SwappedBinaryStreamReader&);
template void Texture2D::Transfer(TolerantBinaryReader&);
template void Texture2D::Transfer(TypeTreeBuilder&);
template void Texture2D::Transfer(PPtrRemapper&);

// Fills a request with the main texture ID, the file position and the settings, then queues it;
// AfterLoad later waits on the handle kept in m_UploadRequest. Textures with inline pixels return
// early and are uploaded by AfterLoad itself.
void Texture2D::AfterLoadThreaded()
{
    AsyncResourceUploadManager* manager = GetAsyncResourceUploadManager();
    if (m_StreamData.path.empty() || m_TexData == nullptr || manager == nullptr)
        return;
    AsyncUploadRequest* request = manager->AcquireUploadRequest();
    if (request == nullptr)
        return;
    AsyncUploadTextureDesc& desc = request->desc;
    // Both entries start from defaults, since GetUploadDescription fills in their sizes only when
    // the upload converts.
    desc.prepared[0] = AsyncUploadImageDesc{};
    desc.prepared[1] = AsyncUploadImageDesc{};
    desc.format = m_TexData->GetFormat();
    desc.prepared[1].format = desc.format;
    FileSystem* files = GetFileSystem();
    request->path = files != nullptr ? files->ToAbsolute(m_StreamData.path.c_str()) : m_StreamData.path;
    request->name = GetName();
    request->fileOffset = m_StreamData.offset;
    desc.width = m_Width;
    desc.height = m_Height;
    const bool layers = m_TexData->GetMipCount() > 1;
    // Packed fields: level count in bits 0-7, dimension from bit 14, usage from 18, color space
    // from 27, and bit 31 for a mip chain. The masks keep a large value out of its neighbor; a
    // dimension of 4 becomes 0x10000. This must be a plain assignment before GetUploadDescription,
    // which adds its own bits to it.
    desc.settings = (uint32_t(CountMipmaps()) & 0xFF) | (uint32_t(GetDimension() & 0xF) << 14) |
                    (uint32_t(m_LightmapFormat & 0xF) << 18) | (uint32_t(GetUploadColorSpace() & 0x3) << 27) |
                    (layers ? 1u << 31 : 0u);
    // Depends on whether the texture was uploaded before, so it has to be read before m_IsUploaded
    // is set below.
    desc.uploadFlags = m_IsUploaded ? 1u : 3u;
    // GetClassID is virtual, so a derived class with its own ID does not pass this flag on.
    if ((m_InitFlags & kUploadFlag4) != 0 && GetClassID() == kClassID)
        desc.uploadFlags |= 4u;
    GetUploadDescription(*request);
    desc.settings |= (uint32_t(m_TextureSettings.m_FilterMode & 0x7) << 22) |
                     (uint32_t(m_TextureSettings.GetEffectiveAniso() & 0x3F) << 8);
    desc.mipBias = m_TextureSettings.m_MipBias;
    m_IsUploaded = true;
    request->texture = GetMainTextureID();
    // The version is read before queuing: the request may complete at once.
    m_UploadRequest = {request, request->version.load()};
    manager->QueueUploadRequest(request);
}

// Chooses between uploading the store's layout as it is and converting it to a size the device
// accepts, described in the two prepared entries. Needs a store, and desc.settings already holding
// the caller's bits. It also changes the texture: the texel size, m_AlternateInUse and, for the
// padded usage, the GL size.
void Texture2D::GetUploadDescription(AsyncUploadRequest& request)
{
    AsyncUploadTextureDesc& desc = request.desc;
    const SharedTextureData& store = *m_TexData;
    desc.imageSize = uint32_t(store.GetImageSize());
    desc.imageCount = store.GetImageCount();
    desc.width = store.GetWidth();
    desc.height = store.GetHeight();
    desc.settings |= uint32_t(m_TextureSettings.m_WrapMode & 0x3) << 25;

    const int32_t format = store.GetFormat();
    const int32_t block = GetTextureFormatBlockWidth(format);
    const bool layers = store.GetMipCount() > 1;
    // Direct upload needs sides in whole blocks and a size the device can sample. With 4-wide
    // blocks, a side of 102 always converts (102 % 4 = 2), while 100 passes this test and converts
    // only if the device cannot take sizes that are not powers of two.
    if (m_Width % block == 0 && m_Height % block == 0 && (m_IsPowerOfTwo || IsDeviceCapable()))
        SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
    else
    {
        desc.settings |= 1u << 29;
        // Entry 0 becomes RGBA32 when the store is compressed, while entry 1 keeps the store's
        // format. The sizes below are computed per entry because they depend on its format.
        desc.prepared[0].format = IsCompressedTextureFormat(format) ? int32_t(kTexFormatRGBA32) : format;
        desc.prepared[1].format = format;
        for (AsyncUploadImageDesc& prepared : desc.prepared)
        {
            prepared.width = ComputeGLTextureSize(m_Width, layers, prepared.format);
            prepared.height = ComputeGLTextureSize(m_Height, layers, prepared.format);
            prepared.imageSize =
                uint32_t(layers ? ComputeFullMipChainSize(prepared.width, prepared.height, prepared.format)
                                : ComputeTextureLevelSize(prepared.width, prepared.height, prepared.format));
            prepared.imageCount = store.GetImageCount();
        }
        if (m_LightmapFormat == kPaddedUsage)
        {
            // Has to precede the level count, the NeedsAlternateTexture test and the final texel
            // size, which all depend on the GL size.
            m_GLWidth = desc.prepared[0].width;
            m_GLHeight = desc.prepared[0].height;
        }
    }
    const int32_t mipCount = HasMipMap() ? ComputeMipCount(m_GLWidth, m_GLHeight, 1) : 1;
    // The caller already put a level count in the low byte, so it is cleared first; merging 9 with
    // 7 by OR alone would give 15.
    desc.settings = (desc.settings & ~0xFFu) | (uint32_t(mipCount) & 0xFF);
    desc.prepared[0].mipCount = mipCount;
    desc.prepared[1].mipCount = mipCount;
    if (NeedsAlternateTexture())
    {
        desc.settings |= 1u << 30;
        // Set before GetTextureID is called, so that the call gives the alternate ID, the one
        // sampled while this flag is on.
        m_AlternateInUse = true;
        request.secondTexture = GetTextureID();
    }
    // Replaces the texel size that the direct branch may have set from the data size.
    if (m_LightmapFormat == kPaddedUsage)
        SetTexelSize(1.0f / float(m_GLWidth), 1.0f / float(m_GLHeight));
}

void Texture2D::AfterLoad(int32_t mode)
{
    constexpr int32_t kDontUpload = 0x20;
    if ((mode & kDontUpload) != 0)
        return;
    if (!m_StreamData.path.empty())
    {
        // Both IDs must lead back to this texture, so the alternate one is registered as well when
        // it is needed.
        TextureRegistry::Add(GetMainTextureID(), this);
        if (NeedsAlternateTexture())
            TextureRegistry::Add(m_AlternateTexID, this);
        const QualitySettings* quality = GetQualitySettingsIfExists();
        const int32_t bufferSize =
            quality != nullptr ? quality->GetCurrent().asyncUploadBufferSize : kAsyncUploadBufferSizeDefault;
        // Without a device there is nothing to wait for, but the handle and the store are still
        // given up below.
        if (GfxDevice* device = PeekGfxDevice())
            device->WaitOnAsyncResourceUpload(GetMainTextureID(), m_UploadRequest.request,
                                              m_UploadRequest.version, bufferSize);
        // Cleared so that a later load cannot wait on this finished request.
        m_UploadRequest = UploadRequestHandle();
        // Safe only after the wait; from here on the sizes live in the members alone, and
        // GetTextureData gives null.
        ReleaseTextureData();
        return;
    }
    // Inline pixels are uploaded here from the store, which is kept by this method; an empty
    // texture has none and uploads nothing.
    if (m_TexData != nullptr)
        UploadTexture(false);
}
