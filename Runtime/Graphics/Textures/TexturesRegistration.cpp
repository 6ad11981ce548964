/*
 * Connects the texture classes to the class registry and the render-texture pool to the player.
 * RegisterTexturesSubsystem passes function pointers on: two groups of class registrations, each
 * with its start-up and clean-up functions, and one table of pool calls.
 */
#include "Runtime/Graphics/Textures/TexturesRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/GameCenterTextures.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Runtime/Player/PlayerRenderTextureCalls.h"

namespace
{
void RegisterTexturePlaceholders()
{
    RegisterClass_Texture();
    RegisterClass_RenderTexture();
    RegisterClass_Texture3D();
}

// Entries are matched by position, so their order must follow the declaration of
// PlayerRenderTextureCalls. The table has static storage, so the pointer handed out below stays
// valid after the registering function returns.
const PlayerRenderTextureCalls kPoolCalls{
    &CreateRenderBufferManager,
    [](int32_t maximumAge)
    {
        // The pool may not exist when this is called; collecting is then a no-op, as is the
        // clean-up below.
        if (RenderBufferManager* pool = GetRenderBufferManager())
            pool->GarbageCollect(maximumAge);
    },
    []
    {
        if (RenderBufferManager* pool = GetRenderBufferManager())
            pool->Cleanup();
    },
    &DestroyRenderBufferManager,
    [] { RenderTexture::SetActive(nullptr); },
};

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
    SetPlayerRenderTextureCalls(&kPoolCalls);
}
