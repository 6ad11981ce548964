/*
 * Gives Object the register callback of each mesh, sprite and renderer class, with an initialize
 * and a clean-up callback where one is named. MeshRenderer and MeshFilter register their base
 * class themselves when it is missing, so they do not depend on the order of these calls.
 */
#include "Runtime/Renderers/MeshRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Renderers/SpriteRenderer.h"

void RegisterMeshSubsystem()
{
    Object::AddClassRegistration(Mesh::kClassID, &RegisterClass_Mesh, nullptr, nullptr, nullptr);
    Object::AddClassRegistration(Sprite::kClassID, &RegisterClass_Sprite, nullptr, nullptr, nullptr);
    // The clean-up callback takes down the animation bindings and tree wind that the initialize
    // callback sets up.
    Object::AddClassRegistration(Renderer::kClassID, &RegisterClass_Renderer, &InitializeRendererClass,
                                 nullptr, &CleanupRendererClass);
    Object::AddClassRegistration(MeshRenderer::kClassID, &RegisterClass_MeshRenderer,
                                 &InitializeMeshRendererClass, nullptr, nullptr);
    Object::AddClassRegistration(SpriteRenderer::kClassID, &RegisterClass_SpriteRenderer,
                                 &InitializeSpriteRendererClass, nullptr, &CleanupSpriteRendererClass);
    Object::AddClassRegistration(MeshFilter::kClassID, &RegisterClass_MeshFilter, &InitializeMeshFilterClass,
                                 nullptr, nullptr);
}
