#include "Runtime/Graphics/Mesh/MeshRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Sprites/Sprite.h"

void RegisterMeshSubsystem()
{
    Object::AddClassRegistration(Mesh::kClassID, &RegisterClass_Mesh, nullptr, nullptr, nullptr);
    Object::AddClassRegistration(Sprite::kClassID, &RegisterClass_Sprite, nullptr, nullptr, nullptr);
}
