/*
 * Keeps one output texture of a procedural material on the graphics device and tracks in m_Output
 * where its pixels came from. AfterLoad picks the first upload, baked bytes or the one-pixel
 * placeholder, and UploadGenerated later replaces it with computed pixels. Baked and generated
 * pixels both go through UploadChain, and the on-device flag is what lets UnloadFromGfxDevice
 * delete the texture. m_Uploaded remembers the last recorded chain, so a generation of the same
 * shape can reuse the device texture. Reading pixels back works from m_BakedData, the copy in main
 * memory.
 */
#include "Runtime/Graphics/Textures/Procedural/ProceduralTexture.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageRef.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Textures/TextureRegistry.h"
#include "Runtime/Graphics/Textures/TextureUpload.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Runtime/Transfer/TransferFlags.h"

#include <cstring>

namespace
{
constexpr int32_t kAfterLoadCreated = 4;
// Tells AfterLoad to leave the owner unresolved; CreateFromOutput passes both bits, 4 | 2 = 6.
constexpr int32_t kAfterLoadSkipOwner = 0x2;
constexpr int32_t kNoFormat = 62;

bool IsColor32(int32_t format)
{
    // Both formats take four bytes per pixel, which the width * height * 4 sizes in this file rely
    // on.
    return format == kTexFormatRGBA32 || format == kTexFormatARGB32;
}
} // namespace

ProceduralTexture::ProceduralTexture(int32_t label, CreationMode mode) : Texture(label, mode)
{
}

ProceduralTexture::~ProceduralTexture() = default;

void ProceduralTexture::Reset()
{
    Texture::Reset();
    m_TextureSettings.Reset();
}

void ProceduralTexture::PrepareForDestroy()
{
    // The device texture goes first, before the base class tears down its own part.
    UnloadFromGfxDevice(true);
    Texture::PrepareForDestroy();
}

void ProceduralTexture::SetOwner(ProceduralMaterial* owner)
{
    // The raw pointer serves run-time calls and the reference is what Transfer stores, so the two
    // must change together. A null owner stores instance ID 0.
    m_Owner = owner;
    m_SubstanceMaterial = PPtr<ProceduralMaterial>(owner != nullptr ? owner->GetInstanceID() : 0);
}

ProceduralTexture* ProceduralTexture::CreateProceduralTextureObject(int32_t mode)
{
    auto* texture =
        static_cast<ProceduralTexture*>(Object::Produce(kClassID, 0, kMemBaseObject, kCreationModeNormal));
    if (texture == nullptr)
        return nullptr;
    // The reset object holds no baked bytes, so AfterLoad gives it the placeholder.
    texture->Reset();
    texture->AfterLoad(mode);
    return texture;
}

ProceduralTexture* ProceduralTexture::CreateFromOutput(ProceduralTexture* old, ProceduralMaterial* owner)
{
    ProceduralTexture* texture = CreateProceduralTextureObject(kAfterLoadCreated | kAfterLoadSkipOwner);
    if (texture == nullptr)
        return nullptr;
    // AfterLoad was told to skip the owner, so it is set here by hand.
    texture->SetOwner(owner);
    if (old != nullptr)
    {
        // Copies the whole record, including old's instance ID, which is why textureInstanceID is
        // written again further down.
        texture->m_Output = old->m_Output;
        texture->m_Output.hasData = old->HasPixels();
        texture->m_Output.usage = old->GetUsageMode();
        // Slots that sample old are later recognised by this device texture ID, see
        // RetargetMaterialSlots.
        texture->m_SourceTextureID = old->GetTextureID().m_ID;
        texture->SetName(old->GetName());
        texture->SetLightmapFormat(old->GetUsageMode());
        texture->SetSRGBNoApply(old->m_ColorSpace);
    }
    texture->m_Output.textureInstanceID = texture->GetInstanceID();
    // Drops the clone mark and asks for the slot takeover: copied flags 0xA (on device, clone
    // mark) become 0x6 (on device, take over).
    texture->m_Output.textureFlags =
        (texture->m_Output.textureFlags & ~(kProceduralTextureTakeOverSlots | kProceduralTextureCloneMark)) |
        kProceduralTextureTakeOverSlots;
    return texture;
}

void ProceduralTexture::AfterLoad(int32_t mode)
{
    m_Output.textureInstanceID = GetInstanceID();
    // An owner that is already set wins over the stored reference.
    if ((mode & kAfterLoadSkipOwner) == 0 && m_Owner == nullptr)
        m_Owner = m_SubstanceMaterial.Dereference();
    // Bytes are of use only with parameters that describe them; lacking either, the placeholder
    // stands in. A texture already in the baked or generated state keeps its upload.
    if (m_BakedParameters.width != 0 && !m_BakedData.empty())
    {
        if (m_Output.uploadState == kProceduralUploadNone ||
            m_Output.uploadState == kProceduralUploadPlaceholder)
            UploadBakedData();
    }
    else if (m_Output.uploadState == kProceduralUploadNone)
        UploadPlaceholder();
    AfterLoadThreaded();
}

void ProceduralTexture::AfterLoadThreaded()
{
    // The device format is derived again from the format choice, so whatever an earlier record
    // held is overwritten.
    m_Output.textureFormat = DeriveProceduralTextureFormat(m_Output.format);
    if (m_LightmapFormat == 3)
        m_LightmapFormat = 4;
    if ((m_Output.usage == 3 || m_Output.usage == 4) && m_Output.textureFormat == kTexFormatDXT1)
        m_Output.textureFormat = kTexFormatDXT5;
    // Taken after the change of 3 to 4 above, so the record carries the adjusted value.
    m_Output.usage = m_LightmapFormat;
}

void ProceduralTexture::UnloadFromGfxDevice(bool /*forced*/)
{
    // The flag makes repeated calls harmless: the upload paths call this first whether or not
    // anything was uploaded.
    if ((m_Output.textureFlags & kProceduralTextureOnDevice) == 0)
        return;
    if (GfxDevice* device = PeekGfxDevice())
        device->DeleteTexture(GetTextureID());
    // Cleared even when no device exists any more. State none makes HasPixels false and lets
    // AfterLoad upload again.
    m_Output.textureFlags &= ~kProceduralTextureOnDevice;
    m_Output.uploadState = kProceduralUploadNone;
}

void ProceduralTexture::ForgetUpload()
{
    // With width 0 no real chain matches, so the next UploadGenerated takes the path that builds
    // the texture anew.
    m_Uploaded = TextureParameters{0, 0, 0, kNoFormat};
    UnloadFromGfxDevice(true);
}

void ProceduralTexture::UploadToGfxDevice()
{
    // Width 0 means that no baked chain was ever described, so there is nothing to restore.
    if (m_BakedParameters.width == 0)
        return;
    if (m_BakedData.empty())
    {
        // The baked pixels were dropped after their first upload: read the object again.
        if (PersistentManager* manager = GetPersistentManager())
            manager->ReloadFromDisk(*this);
        return;
    }
    UploadBakedData();
}

void ProceduralTexture::UploadChain(const uint8_t* data, uint64_t size, const TextureParameters& chain,
                                    uint32_t flags)
{
    // Without a device nothing is flagged as uploaded; the callers still record their state and
    // chain.
    GfxDevice* device = PeekGfxDevice();
    if (device == nullptr)
        return;
    // Divides by the size, so callers must pass a width and height above 0. A width of 256 gives
    // 0.00390625.
    SetTexelSize(1.0f / float(chain.width), 1.0f / float(chain.height));
    UploadTexture2DData(*device, GetTextureID(), data, size, chain.width, chain.height, chain.textureFormat,
                        chain.mipLevels, flags, m_LightmapFormat, GetUploadColorSpace(),
                        GetGlobalTextureMipLimit());
    // Registers the ID for this object and sets the flag together, after the upload, so that a
    // later unload knows there is something to delete.
    TextureRegistry::Add(GetTextureID(), this);
    m_Output.textureFlags |= kProceduralTextureOnDevice;
    SetMipCount(chain.mipLevels);
}

void ProceduralTexture::UploadBakedData()
{
    // The old device texture is dropped before the check, so damaged data ends with the
    // placeholder and not with the earlier pixels.
    UnloadFromGfxDevice(true);
    const TextureParameters& baked = m_BakedParameters;
    // The baked parameters came from a file: the bytes must hold the chain they describe.
    if (baked.width <= 0 || baked.height <= 0 || baked.mipLevels <= 0 ||
        !IsValidTextureFormat(baked.textureFormat) ||
        ComputeMipChainSize(baked.width, baked.height, baked.textureFormat, baked.mipLevels) >
            m_BakedData.size())
    {
        // Size, level count and format are tested before the chain size is computed from them. A
        // 4x4 RGBA32 chain of 3 levels needs 64 + 16 + 4 = 84 bytes, so 80 bytes end up here.
        LogString(Format("ProceduralTexture '%s' has damaged baked data", GetName()).c_str(), 0, "", __LINE__,
                  kLogModeError, GetInstanceID(), 0, nullptr);
        m_BakedData.clear();
        UploadPlaceholder();
        return;
    }
    UploadChain(m_BakedData.data(), m_BakedData.size(), baked, 2);
    m_Output.uploadState = kProceduralUploadBaked;
    m_TextureSettings.Apply(GetTextureID(), GetDimension(), baked.mipLevels != 1, GetUploadColorSpace(),
                            GetSamplerExtra());
    // Recorded so that a generation of the same size, levels and format can update this texture in
    // place.
    m_Uploaded = baked;
    // The device now holds the pixels. The parameters stay behind with a non-zero width, which is
    // how UploadToGfxDevice knows to read the object again. Until the bytes are refilled,
    // GetReadablePixels returns false.
    m_BakedData.clear();
    m_BakedData.shrink_to_fit();
}

void ProceduralTexture::UploadPlaceholder()
{
    UnloadFromGfxDevice(true);
    GfxDevice* device = PeekGfxDevice();
    if (device == nullptr)
        return;
    // Read in A, R, G, B byte order this is opaque blue.
    static const uint8_t kBlue[4] = {0xFF, 0x00, 0x00, 0xFF};
    device->UploadTexture2D(GetTextureID(), GetDimension(), kBlue, 4, 1, 1, kTexFormatARGB32, 1, 1,
                            m_LightmapFormat, 0);
    TextureRegistry::Add(GetTextureID(), this);
    m_Output.textureFlags |= kProceduralTextureOnDevice;
    // This state is below baked, so HasPixels stays false while the placeholder shows.
    m_Output.uploadState = kProceduralUploadPlaceholder;
    m_TextureSettings.Apply(GetTextureID(), GetDimension(), false, 0, GetSamplerExtra());
}

void ProceduralTexture::UploadGenerated(SubstanceKitOutput& output)
{
    // The count is written back into the caller's record, and the sampler settings below use it. A
    // 256x256 output gets 9 levels, from 256 down to 1.
    if (output.mipCount == 0)
        output.mipCount = uint8_t(ComputeMipCount(output.width, output.height, 1));
    const TextureParameters chain{output.width, output.height, output.mipCount, m_Output.textureFormat};
    // Stays 0 when the chain has the shape of the last one and the texture is reused. A change in
    // size, levels or format deletes it first and passes 2, as a baked upload does.
    uint32_t flags = 0;
    if (chain.width != m_Uploaded.width || chain.height != m_Uploaded.height ||
        chain.mipLevels != m_Uploaded.mipLevels || chain.textureFormat != m_Uploaded.textureFormat)
    {
        UnloadFromGfxDevice(true);
        flags = 2;
    }
    // The kit gives no byte count, so it is computed from the chain; output.data must hold that
    // many bytes.
    const uint64_t size =
        ComputeMipChainSize(chain.width, chain.height, chain.textureFormat, chain.mipLevels);
    UploadChain(output.data, size, chain, flags);
    m_Uploaded = chain;
    // The caller frees its pixels afterwards, so a readable material needs its own copy for
    // GetReadablePixels. Only level 0 is kept: 16x16 pixels take 1024 bytes.
    if (m_Owner != nullptr && IsColor32(chain.textureFormat) &&
        (m_Owner->GetFlags() & kProceduralReadable) != 0)
    {
        m_BakedData.assign(output.data, output.data + size_t(chain.width) * size_t(chain.height) * 4);
        m_BakedParameters = chain;
    }
    // Comes after the upload, so the material goes on sampling the old texture until this one has
    // its pixels.
    if ((m_Output.textureFlags & kProceduralTextureTakeOverSlots) != 0)
        RetargetMaterialSlots();
    m_TextureSettings.Apply(GetTextureID(), GetDimension(), output.mipCount != 1, GetUploadColorSpace(),
                            GetSamplerExtra());
    m_Output.uploadState = kProceduralUploadGenerated;
}

void ProceduralTexture::RetargetMaterialSlots()
{
    // Cleared before the owner test, so the takeover is tried once even when there is no owner.
    m_Output.textureFlags &= ~kProceduralTextureTakeOverSlots;
    if (m_Owner == nullptr)
        return;
    m_Owner->BuildProperties();
    const OrvelPropertySheet& saved = m_Owner->GetSavedProperties();
    // Names are gathered first and set afterwards, so the map is not changed while it is being
    // walked.
    std::vector<FastPropertyName> slots;
    for (const auto& [name, env] : saved.m_TexEnvs)
    {
        // Compares device texture IDs and not objects; slots with another texture or none are left
        // as they are.
        Texture* current = env.m_Texture.Dereference();
        if (current != nullptr && current->GetTextureID().m_ID == m_SourceTextureID)
            slots.push_back(name);
    }
    for (FastPropertyName name : slots)
        m_Owner->SetTextureProperty(name, this);
}

bool ProceduralTexture::GetReadablePixels(uint8_t* destination)
{
    const char* ownerName = m_Owner != nullptr ? m_Owner->GetName() : "";
    // Format choice 1 is what the message calls RAW; other choices are refused, even 3, which
    // derives RGBA32 as well.
    if (m_Output.format != 1)
    {
        LogString(
            Format("Substance %s should be set to RAW in order to use GetPixels32 on its texture outputs.",
                   ownerName)
                .c_str(),
            0, "", __LINE__, kLogModeWarning, GetInstanceID(), 0, nullptr);
        return false;
    }
    // A texture without an owner passes this test and depends on the checks of the bytes below.
    if (m_Owner != nullptr && (m_Owner->GetFlags() & kProceduralReadable) == 0)
    {
        LogString(Format("The isReadable property of Substance %s should be set to true in order to use "
                         "GetPixels32 on its texture outputs.",
                         ownerName)
                      .c_str(),
                  0, "", __LINE__, kLogModeWarning, GetInstanceID(), 0, nullptr);
        return false;
    }
    const TextureParameters& baked = m_BakedParameters;
    // The bytes must cover level 0 before a view is laid over them. The destination cannot be
    // checked here, so the caller must provide width * height * 4 bytes of the baked size.
    if (m_BakedData.empty() || !IsColor32(baked.textureFormat) || baked.width <= 0 || baked.height <= 0 ||
        m_BakedData.size() < size_t(baked.width) * size_t(baked.height) * 4)
        return false;
    ImageRef source(baked.width, baked.height, baked.width * 4, baked.textureFormat, m_BakedData.data());
    ImageRef target(baked.width, baked.height, baked.width * 4, kTexFormatRGBA32, destination);
    // An ARGB32 source gets its channels reordered by the copy, so the caller receives RGBA32
    // either way.
    return target.Blit(source, ImageRef::kBlitCopy);
}

bool ProceduralTexture::ExtractImage(const ImageRef& destination, int32_t blitMode)
{
    std::vector<uint8_t> temporary;
    // An RGBA32 destination is filled directly, so it must have the baked size with rows of width
    // * 4 bytes; blitMode has no effect on this path.
    uint8_t* pixels = destination.data;
    if (destination.format != kTexFormatRGBA32)
    {
        // Negative sizes count as 0, since a cast to size_t would make them huge. An empty buffer
        // then becomes a null pointer and the call returns false.
        temporary.resize(size_t(std::max(0, m_BakedParameters.width)) *
                         size_t(std::max(0, m_BakedParameters.height)) * 4);
        pixels = temporary.empty() ? nullptr : temporary.data();
    }
    if (pixels == nullptr)
        return false;
    if (!GetReadablePixels(pixels))
    {
        LogString("Texture data not accessible.", 0, "", __LINE__, kLogModeError, GetInstanceID(), 0,
                  nullptr);
        return false;
    }
    // An empty buffer at this point means that the pixels went straight into the destination.
    if (temporary.empty())
        return true;
    ImageRef source(m_BakedParameters.width, m_BakedParameters.height, m_BakedParameters.width * 4,
                    kTexFormatRGBA32, temporary.data());
    return destination.Blit(source, blitMode);
}

template <typename TransferFunction> void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    Texture::Transfer(transfer);
    // Brings the choice into 0..3 before it is written; the same call at the end does so for a
    // value just read.
    m_Output.format = SanitizeProceduralFormat(m_Output.format);
    transfer.Transfer(m_SubstanceMaterial, "m_SubstanceMaterial");
    transfer.Transfer(m_Output.substanceTextureUID, "m_SubstanceTextureUID");
    transfer.Transfer(m_Output.type, "Type");
    transfer.Transfer(m_Output.alphaSource, "AlphaSource");
    transfer.Transfer(m_Output.alphaSourceUID, "m_AlphaSourceUID");
    transfer.Transfer(m_Output.alphaSourceIsGrayscale, "AlphaSourceIsGrayscale");
    // Two single-byte values precede the next integer, so the stream is aligned after the second.
    transfer.Transfer(m_Output.alphaSourceIsInverted, "m_AlphaSourceIsInverted", kAlignBytesFlag);
    transfer.Transfer(m_Output.mipmaps, "m_Mipmaps");
    transfer.Transfer(m_Output.format, "Format");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_BakedData, "m_BakedData", kAlignBytesFlag);
    transfer.Transfer(m_BakedParameters, "m_BakedParameters");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    m_Output.format = SanitizeProceduralFormat(m_Output.format);
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(ProceduralTexture)

void RegisterClass_ProceduralTexture()
{
    // The base class must be registered before a class that names it as its parent.
    if (Object::ClassIDToClassInfo(Texture::kClassID) == nullptr)
        RegisterClass_Texture();
    Object::RegisterClass(ProceduralTexture::kClassID, Texture::kClassID, "ProceduralTexture",
                          sizeof(ProceduralTexture), &ProduceObject<ProceduralTexture>, false);
}
