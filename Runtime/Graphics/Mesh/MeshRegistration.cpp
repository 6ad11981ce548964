#include "Runtime/Graphics/Mesh/MeshRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

void RegisterMeshSubsystem()
{
    Object::AddClassRegistration(Mesh::kClassID, &RegisterClass_Mesh, nullptr, nullptr, nullptr);
}
