/*
 * Adapts the Texture2D storage and upload path to cube maps by holding one store to six equal
 * square faces. InitTexture establishes that shape, reading checks it again because the numbers
 * come from a file, and the mip rebuild and upload refuse a store that breaks it. Both upload
 * routes also force the wrap mode to clamp, whatever was stored.
 */
#include "Runtime/Graphics/Textures/Cubemap.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageOperations.h"
#include "Runtime/Graphics/Textures/AsyncUploadRequest.h"
#include "Runtime/Graphics/Textures/TextureRegistry.h"
#include "Runtime/Graphics/Textures/TextureUpload.h"
#include "Runtime/Transfer/ReadPass.h"

namespace
{
constexpr int32_t kWrapClamp = 1;

bool IsPowerOfTwo(int32_t value)
{
    // Subtracting 1 flips the lowest set bit and those below it, so only a single-bit value gives
    // 0: 8 & 7 is 0, while 6 & 5 is 4. The first test rejects 0 and negative sizes.
    return value > 0 && (value & (value - 1)) == 0;
}

void LogCubemapError(const char* message, const Object& object)
{
    LogString(message, 0, "", __LINE__, kLogModeError, object.GetInstanceID(), 0, nullptr);
}
} // namespace

// The six empty source slots are made up front, so SetSourceTexture can index them directly.
Cubemap::Cubemap(int32_t label, CreationMode mode)
    : Texture2D(label, mode), m_SourceTextures(size_t(kFaceCount), PPtr<Texture2D>(), kMemTexture)
{
}

bool Cubemap::InitTexture(int32_t width, int32_t height, int32_t format, uint32_t flags,
                          int32_t /*imageCount*/, int32_t mipCount, intptr_t nativeTexture)
{
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))
    {
        LogCubemapError("Texture has non-power of two size", *this);
        return false;
    }
    if (width != height)
    {
        LogCubemapError("Cubemap faces must be square", *this);
        return false;
    }
    if (!Texture2D::InitTexture(width, width, format, flags, kFaceCount, mipCount, nativeTexture))
        return false;
    // Set after the base call, so the cube dimension stands whatever the base class stored.
    m_TextureDimension = GetDimension();
    return true;
}

void Cubemap::RebuildMipMap()
{
    if (!HasMipMap())
        return;
    if (IsCompressedTextureFormat(GetFormat()))
    {
        LogCubemapError("Rebuilding mipmaps of compressed textures is not supported", *this);
        return;
    }
    if (m_TexData == nullptr || m_TexData->GetImageCount() != kFaceCount)
    {
        LogCubemapError("Cubemap must have 6 faces", *this);
        return;
    }
    // The levels are written in place, so the store must not be shared with another holder, such
    // as an upload in progress.
    UnshareTextureData();
    for (int32_t face = 0; face < kFaceCount; ++face)
    {
        // Each face is its own image, so its chain is built separately from its own level 0. The
        // width serves as the height because faces are square.
        if (uint8_t* level0 = m_TexData->GetImageLevel(face, 0))
            BuildMipChain(level0, m_TexData->GetWidth(), m_TexData->GetWidth(), 1, m_TexData->GetFormat());
    }
}

// Sends all six faces in one call, then registers the texture and applies its settings. A wrong
// shape is logged; a missing device or empty store ends the call silently.
void Cubemap::UploadTexture(bool forceRecreate)
{
    // The device reads six faces of the store: anything else would read past it.
    if (GetGLWidth() != GetGLHeight() || m_TexData == nullptr || m_TexData->GetImageCount() != kFaceCount)
    {
        LogCubemapError("GetGLWidth() != GetGLHeight() || GetImageCount() != 6", *this);
        return;
    }
    GfxDevice* device = PeekGfxDevice();
    if (device == nullptr || m_TexData->GetData() == nullptr)
        return;
    UnshareTextureData();
    SharedTextureData* store = m_TexData;
    // This extra reference belongs to the device, which gives it up through
    // ReleaseSharedTextureData. It keeps the pixels alive even if the texture drops its own
    // reference at the end of this method.
    store->Retain();
    // The first upload and a forced one pass 3; a repeat upload into the existing texture passes
    // 1.
    const uint32_t flags = forceRecreate || !m_IsUploaded ? 3u : 1u;
    const uint64_t faceSize = uint64_t(store->GetImageSize());
    // Faces lie one after another, so face f starts at f * faceSize and the total is six times
    // that. The size is widened to 64 bits before the multiplication so a large cube map cannot
    // overflow it.
    UploadCubemapData(*device, GetMainTextureID(), store->GetData(), faceSize * uint64_t(kFaceCount),
                      faceSize, GetGLWidth(), store->GetFormat(), store->GetMipCount(), flags,
                      GetUploadColorSpace());
    device->ReleaseSharedTextureData(store);
    TextureRegistry::Add(GetMainTextureID(), this);
    // Must precede ApplySettings, which would otherwise send a stored repeat mode.
    m_TextureSettings.m_WrapMode = kWrapClamp;
    ApplySettings();
    m_IsUploaded = true;
    device->SetTextureName(GetMainTextureID(), GetName());
    if (!m_IsReadable)
        ReleaseTextureData();
}

// Reads the store without a null test, so the caller must have one loaded.
void Cubemap::GetUploadDescription(AsyncUploadRequest& request)
{
    AsyncUploadTextureDesc& desc = request.desc;
    desc.imageSize = uint32_t(m_TexData->GetImageSize());
    desc.imageCount = m_TexData->GetImageCount();
    desc.width = GetGLWidth();
    desc.height = GetGLHeight();
    m_TextureSettings.m_WrapMode = kWrapClamp;
    // The two-bit wrap field is cleared before clamp is written; with OR alone, an old value of 2
    // would turn into 3.
    desc.settings = (desc.settings & ~(0x3u << 25)) | (uint32_t(kWrapClamp) << 25);
    desc.settings &= ~((1u << 29) | (1u << 30));
}

template <typename TransferFunction> void Cubemap::Transfer(TransferFunction& transfer)
{
    Texture2D::Transfer(transfer);
    if constexpr (kIsReadPass<TransferFunction>)
    {
        // The faces' numbers came from the file: anything but six square faces keeps no data.
        const SharedTextureData* store = m_TexData;
        if (store != nullptr &&
            (store->GetImageCount() != kFaceCount || store->GetWidth() != store->GetHeight()))
        {
            // Built before the store is replaced, since it quotes the damaged numbers.
            const std::string message =
                Format("Cubemap '%s' has damaged image data: %d faces of %d x %d", GetName(),
                       store->GetImageCount(), store->GetWidth(), store->GetHeight());
            LogCubemapError(message.c_str(), *this);
            ReplaceStoreForRead(0, 0, -1, 0, 0, 1, false);
            // Cleared together with the store, so no streamed data stays attached to the emptied
            // cube map.
            m_StreamData = StreamingInfo();
        }
    }
    // Transferred even after damaged data, so that the read continues at the right place in the
    // stream.
    transfer.Transfer(m_SourceTextures, "m_SourceTextures", kAlignBytesFlag);
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(Cubemap)

void RegisterClass_Cubemap()
{
    // The base class must be known before a class that names it as parent, whichever is registered
    // first.
    if (Object::ClassIDToClassInfo(Texture2D::kClassID) == nullptr)
        RegisterClass_Texture2D();
    Object::RegisterClass(Cubemap::kClassID, Texture2D::kClassID, "Cubemap", sizeof(Cubemap),
                          &ProduceObject<Cubemap>, false);
}
