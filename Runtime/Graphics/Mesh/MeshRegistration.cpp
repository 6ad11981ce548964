/*
 * Enters six classes, among them meshes, sprites and their renderers, into the object registry,
 * handing over a registration function and optional hooks for each.
 */
#include "Runtime/Graphics/Mesh/MeshRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Sprites/SpriteRenderer.h"

void RegisterMeshSubsystem()
{
    Object::AddClassRegistration(Mesh::kClassID, &RegisterClass_Mesh, nullptr, nullptr, nullptr);
    Object::AddClassRegistration(Sprite::kClassID, &RegisterClass_Sprite, nullptr, nullptr, nullptr);
    // The third argument is the class's initialize hook and the last its cleanup hook, null where
    // none is given. Renderer and SpriteRenderer pass both, MeshRenderer and MeshFilter only the
    // first.
    Object::AddClassRegistration(Renderer::kClassID, &RegisterClass_Renderer, &InitializeRendererClass,
                                 nullptr, &CleanupRendererClass);
    Object::AddClassRegistration(MeshRenderer::kClassID, &RegisterClass_MeshRenderer,
                                 &InitializeMeshRendererClass, nullptr, nullptr);
    Object::AddClassRegistration(SpriteRenderer::kClassID, &RegisterClass_SpriteRenderer,
                                 &InitializeSpriteRendererClass, nullptr, &CleanupSpriteRendererClass);
    Object::AddClassRegistration(MeshFilter::kClassID, &RegisterClass_MeshFilter, &InitializeMeshFilterClass,
                                 nullptr, nullptr);
}
