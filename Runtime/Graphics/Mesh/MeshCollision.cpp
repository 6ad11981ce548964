#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"

// The mesh's cached kit collision meshes: slot 0 the convex mesh, slot 1 the
// triangle mesh (the order of the stored cooked bytes).

void* Mesh::GetSharedKitTriangleMesh()
{
    if (m_CollisionMeshes[1] == nullptr)
        if (IPhysics* physics = GetIPhysics())
            m_CollisionMeshes[1] = physics->CreateCollisionMesh(*this, false, nullptr, 0);
    return m_CollisionMeshes[1];
}

void* Mesh::GetSharedKitConvexMesh()
{
    if (m_CollisionMeshes[0] == nullptr)
        if (IPhysics* physics = GetIPhysics())
            m_CollisionMeshes[0] = physics->CreateCollisionMesh(*this, true, nullptr, 0);
    return m_CollisionMeshes[0];
}

void Mesh::ReleaseSharedKitMeshes()
{
    if (m_CollisionMeshes[0] == nullptr && m_CollisionMeshes[1] == nullptr)
        return;
    // Without the module its kit is gone, and the meshes with it.
    if (IPhysics* physics = GetIPhysics())
    {
        if (m_CollisionMeshes[0] != nullptr)
            physics->ReleaseConvexMesh(m_CollisionMeshes[0]);
        if (m_CollisionMeshes[1] != nullptr)
            physics->ReleaseTriangleMesh(m_CollisionMeshes[1]);
    }
    m_CollisionMeshes[0] = m_CollisionMeshes[1] = nullptr;
}
