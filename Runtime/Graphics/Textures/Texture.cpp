#include "Runtime/Graphics/Textures/Texture.h"

#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Textures/TextureRegistry.h"

static TextureID NewTextureID()
{
    GfxDevice* device = PeekGfxDevice();
    return device ? device->CreateTextureID() : TextureID();
}

Texture::Texture(int32_t label, CreationMode mode) : NamedObject(label, mode), m_TexID(NewTextureID())
{
    RegisterTexture(m_TexID, this);
}

Texture::~Texture()
{
    UnregisterTexture(m_TexID, this);
}

void ReloadAllTextures()
{
    constexpr int32_t kNotReloadedClassID = 186;
    dynamic_array<Object*> textures;
    Object::FindObjectsOfType(Texture::kClassID, textures, true);
    for (Object* object : textures)
    {
        if (object->GetClassID() == kNotReloadedClassID)
            continue;
        auto* texture = static_cast<Texture*>(object);
        texture->UnloadFromGfxDevice();
        texture->UploadToGfxDevice();
    }
}
