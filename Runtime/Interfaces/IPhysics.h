#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>

class Collider;
class Mesh;
class MeshCollider;
class Rigidbody;

// A rigid body's pose and velocities, as networking reads and writes them.
struct RigidbodyState
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f velocity;
    Vector3f angularVelocity;
};

// What the engine asks of the 3D physics module. Without the module (before
// its start-up, after its shutdown) GetIPhysics answers null and callers skip
// the work. The height-field slot answers null in this build.
class IPhysics
{
public:
    virtual ~IPhysics() = default;

    // Position, rotation, velocity and angular velocity, in this order (a
    // kinematic body gets the pose as its target too).
    virtual void SetRigidbodyState(Rigidbody& /*body*/, const RigidbodyState& /*state*/) {}
    virtual void GetRigidbodyState(Rigidbody& /*body*/, RigidbodyState& /*state*/) {}
    virtual Vector3f GetRigidbodyVelocity(Rigidbody& /*body*/) { return Vector3f(0, 0, 0); }
    virtual Vector3f GetGravity() { return Vector3f(0, 0, 0); }
    virtual void SetCapsuleHeight(Collider& /*capsule*/, float /*height*/) {}
    // The managed collision object of a contact report, or null.
    virtual void* CreateCollisionScriptObject(const void* /*report*/) { return nullptr; }
    // Instance IDs of the collider's physic material and the mesh collider's mesh (0: none).
    virtual int32_t GetColliderMaterial(Collider& /*collider*/) { return 0; }
    virtual int32_t GetMeshColliderMesh(MeshCollider& /*collider*/) { return 0; }
    // A kit convex or triangle mesh cooked from the mesh (matrix: a
    // Matrix4x4f whose 3x3 part scales the vertices when transformType is
    // not 0), or null.
    virtual void* CreateCollisionMesh(Mesh& /*mesh*/, bool /*convex*/, const void* /*matrix*/,
                                      int32_t /*transformType*/)
    {
        return nullptr;
    }
    // Drives a cloth (a skinned renderer's cloth link) from the skinned
    // vertices and normals at the stride; with writeBack the simulated ones
    // are written into them.
    virtual void UpdateClothSkinning(void* /*cloth*/, const void* /*vertices*/, const void* /*normals*/,
                                     const void* /*tangents*/, int32_t /*stride*/, bool /*writeBack*/)
    {
    }
    virtual void ReleaseKitObject(void* /*object*/) {}
    virtual void* CreateHeightField(const void* /*description*/) { return nullptr; }
    virtual void ReleaseTriangleMesh(void* /*mesh*/) {}
    virtual void ReleaseConvexMesh(void* /*mesh*/) {}
    // A collision mesh made from cooked bytes (kind 1 convex, 0 triangles),
    // or null; the bytes are not kept. A module without cooking makes none.
    virtual void* CreateCollisionMeshFromData(int32_t /*kind*/, const uint8_t* /*bytes*/, uint32_t /*size*/)
    {
        return nullptr;
    }
    // Frees a block the module handed out (null: nothing).
    virtual void FreeMemory(void* /*pointer*/) {}
    // The cooked bytes to store with the mesh; false and empty on failure.
    virtual bool CookCollisionMeshData(Mesh& /*mesh*/, bool /*convex*/, uint32_t /*targetPlatform*/,
                                       dynamic_array<uint8_t>& bytes)
    {
        bytes.clear();
        return false;
    }
};
