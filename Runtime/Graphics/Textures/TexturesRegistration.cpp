#include "Runtime/Graphics/Textures/TexturesRegistration.h"

#include "Runtime/BaseClasses/BaseClassesRegistration.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Textures/GameCenterTextures.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"

namespace
{
void RegisterTexturePlaceholders()
{
    RegisterClass_Texture();
    RegisterPlaceholderClass(84, "RenderTexture", Texture::kClassID, false);
    RegisterPlaceholderClass(117, "Texture3D", Texture::kClassID, false);
}

void RegisterTexture2DAndPlaceholders()
{
    RegisterClass_Texture2D();
    RegisterPlaceholderClass(89, "Cubemap", Texture2D::kClassID, false);
}
} // namespace

void RegisterTexturesSubsystem()
{
    Object::AddClassRegistration(Texture::kClassID, &RegisterTexturePlaceholders, &InitializeTextureClass,
                                 nullptr, &CleanupTextureClass);
    Object::AddClassRegistration(Texture2D::kClassID, &RegisterTexture2DAndPlaceholders,
                                 &InstallGameCenterTextures, nullptr, &RemoveGameCenterTextures);
}
