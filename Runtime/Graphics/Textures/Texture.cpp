#include "Runtime/Graphics/Textures/Texture.h"

#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"

static TextureID NewTextureID()
{
    GfxDevice* device = PeekGfxDevice();
    return device ? device->CreateTextureID() : TextureID();
}

Texture::Texture(int32_t label, CreationMode mode) : NamedObject(label, mode), m_TexID(NewTextureID())
{
}
