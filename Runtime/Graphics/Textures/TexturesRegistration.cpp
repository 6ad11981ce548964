#include "Runtime/Graphics/Textures/TexturesRegistration.h"

#include "Runtime/BaseClasses/BaseClassesRegistration.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/GameCenterTextures.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/Texture3D.h"

namespace
{
void RegisterTexturePlaceholders()
{
    RegisterClass_Texture();
    RegisterPlaceholderClass(84, "RenderTexture", Texture::kClassID, false);
    RegisterClass_Texture3D();
}

void RegisterTexture2DAndCubemap()
{
    RegisterClass_Texture2D();
    RegisterClass_Cubemap();
}
} // namespace

void RegisterTexturesSubsystem()
{
    Object::AddClassRegistration(Texture::kClassID, &RegisterTexturePlaceholders, &InitializeTextureClass,
                                 nullptr, &CleanupTextureClass);
    Object::AddClassRegistration(Texture2D::kClassID, &RegisterTexture2DAndCubemap,
                                 &InstallGameCenterTextures, nullptr, &RemoveGameCenterTextures);
}
