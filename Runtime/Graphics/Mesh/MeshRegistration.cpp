#include "Runtime/Graphics/Mesh/MeshRegistration.h"

#include "Runtime/BaseClasses/BaseClassesRegistration.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"

namespace
{
// Sprite renderers derive from Renderer; they arrive with the sprite renderer itself.
void RegisterRendererAndPlaceholders()
{
    RegisterClass_Renderer();
    RegisterPlaceholderClass(212, "SpriteRenderer", Renderer::kClassID, false);
}
} // namespace

void RegisterMeshSubsystem()
{
    Object::AddClassRegistration(Mesh::kClassID, &RegisterClass_Mesh, nullptr, nullptr, nullptr);
    Object::AddClassRegistration(Sprite::kClassID, &RegisterClass_Sprite, nullptr, nullptr, nullptr);
    Object::AddClassRegistration(Renderer::kClassID, &RegisterRendererAndPlaceholders,
                                 &InitializeRendererClass, nullptr, &CleanupRendererClass);
    Object::AddClassRegistration(MeshRenderer::kClassID, &RegisterClass_MeshRenderer,
                                 &InitializeMeshRendererClass, nullptr, nullptr);
    Object::AddClassRegistration(MeshFilter::kClassID, &RegisterClass_MeshFilter, &InitializeMeshFilterClass,
                                 nullptr, nullptr);
}
