/*
 * Builds the GI textures in a fixed order: create the object, give it storage, set its properties,
 * clear the pixels, upload. If storage cannot be made, the half-built object is destroyed and null
 * returned, so callers never have to clean up after a failure.
 */
#include "Runtime/GI/Enlighten/GIOutputTextures.h"

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Texture2D.h"

#include <cstring>

namespace
{
// Hidden and never saved, as the engine's other generated textures.
constexpr uint32_t kGITextureHideFlags = 61;
constexpr int32_t kCubemapFilterMode = 2;

void ZeroPixels(Texture2D& texture)
{
    // Unsharing comes first, so that the clearing cannot reach pixels another texture shares; the
    // data pointer is fetched afterwards because unsharing may replace it.
    texture.UnshareTextureData();
    SharedTextureData* data = texture.GetTextureData();
    if (data != nullptr && data->GetData() != nullptr)
        std::memset(data->GetData(), 0, data->GetDataSize());
}
} // namespace

Texture2D* CreateGIOutputTexture2D(int32_t width, int32_t height, int32_t textureFormat,
                                   int32_t lightmapFormat, const String& name)
{
    Texture2D* texture = CreateTexture2DObject();
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kGITextureHideFlags);
    // A texture without a store would be handed out empty: it goes again.
    if (!texture->InitTexture(width, height, textureFormat, 0, 1))
    {
        DestroyObjectInstance(texture);
        return nullptr;
    }
    texture->SetName(name.c_str());
    texture->SetLightmapFormat(lightmapFormat);
    ZeroPixels(*texture);
    texture->UploadWithoutMipRebuild();
    return texture;
}

Cubemap* CreateGICubemap(int32_t size, int32_t textureFormat, int32_t lightmapFormat, uint32_t flags)
{
    auto* cube =
        static_cast<Cubemap*>(Object::Produce(Cubemap::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    if (cube == nullptr)
        return nullptr;
    cube->Reset();
    cube->SetHideFlags(kGITextureHideFlags);
    if (!cube->InitTexture(size, size, textureFormat, flags, Cubemap::kFaceCount))
    {
        DestroyObjectInstance(cube);
        return nullptr;
    }
    cube->SetFilterMode(kCubemapFilterMode);
    cube->SetName("Orvel GI cubemap");
    cube->SetLightmapFormat(lightmapFormat);
    ZeroPixels(*cube);
    // The whole store was cleared, including any mip levels, so there is nothing to rebuild;
    // uploading before the clearing would send the old contents.
    cube->UploadWithoutMipRebuild();
    return cube;
}
