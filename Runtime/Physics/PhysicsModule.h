#pragma once

#include "Runtime/Interfaces/IPhysics.h"

// The physics module's side of IPhysics: each slot forwards to the rigid
// body, collider or manager that owns the behaviour. Made by the module's
// creation function (label Physics) and registered with SetIPhysics;
// destroyed, and unregistered, by its destruction function.
class PhysicsModule : public IPhysics
{
public:
    void SetRigidbodyState(Rigidbody& body, const RigidbodyState& state) override;
    void GetRigidbodyState(Rigidbody& body, RigidbodyState& state) override;
    Vector3f GetRigidbodyVelocity(Rigidbody& body) override;
    Vector3f GetGravity() override;
    // The report is a CollisionRecord (PhysicsReports.h).
    void* CreateCollisionScriptObject(const void* report) override;
    int32_t GetColliderMaterial(Collider& collider) override;
    int32_t GetMeshColliderMesh(MeshCollider& collider) override;
    void UpdateClothSkinning(void* cloth, const void* vertices, const void* normals, const void* tangents,
                             int32_t stride, bool writeBack) override;
    void FreeMemory(void* pointer) override;
    void* CreateCollisionMesh(Mesh& mesh, bool convex, const void* matrix, int32_t transformType) override;
    bool CookCollisionMeshData(Mesh& mesh, bool convex, uint32_t targetPlatform,
                               dynamic_array<uint8_t>& bytes) override;
    void* CreateCollisionMeshFromData(int32_t kind, const uint8_t* bytes, uint32_t size) override;
    void ReleaseTriangleMesh(void* mesh) override;
    void ReleaseConvexMesh(void* mesh) override;
};

// Adds the module's creation and destruction to the module life-cycle lists;
// called once by the build's module list.
void RegisterPhysicsModule();
