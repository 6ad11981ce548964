/*
 * Supplies the Game Center image code with two functions that build RGBA textures and return their
 * scripting objects, one blank and one decoded from PNG bytes. They are reached through a table of
 * function pointers that is installed and removed as a whole.
 */
#include "Runtime/Graphics/Textures/GameCenterTextures.h"

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/ImageFileLoading.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Platform/iOS/GameCenterImages.h"

namespace
{
Texture2D* NewImageTexture(int32_t width, int32_t height)
{
    Texture2D* texture = CreateTexture2DObject();
    if (!texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, 0))
    {
        // The object already exists when initialisation fails, so it is destroyed here rather than
        // left behind unused.
        DestroyObjectInstance(texture);
        return nullptr;
    }
    return texture;
}

ScriptingObjectPtr BlankImage(int32_t width, int32_t height)
{
    Texture2D* texture = NewImageTexture(width, height);
    if (texture == nullptr)
        return nullptr;
    texture->AfterLoad(4);
    return GetOrCreateScriptingObject(texture);
}

ScriptingObjectPtr ImageFromPNG(int32_t width, int32_t height, const uint8_t* png, size_t size)
{
    Texture2D* texture = NewImageTexture(width, height);
    if (texture == nullptr)
        return nullptr;
    // Bytes that do not decode leave the missing-image picture: the texture is answered either way.
    LoadImageAndApply(*texture, png, size, false, false);
    return GetOrCreateScriptingObject(texture);
}

// Has static lifetime because only its address is handed over, and it must stay valid while
// installed.
const GameCenterTextureFactory kGameCenterTextures{&BlankImage, &ImageFromPNG};
} // namespace

void InstallGameCenterTextures()
{
    SetGameCenterTextureFactory(&kGameCenterTextures);
}

void RemoveGameCenterTextures()
{
    SetGameCenterTextureFactory(nullptr);
}
