#include "Runtime/Graphics/Textures/Texture.h"

Texture::Texture(int32_t label, CreationMode mode) : NamedObject(label, mode), m_TexID(CreateTextureID())
{
}
