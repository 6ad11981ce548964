/*
 * Lets code that holds only an IPhysics reach bodies, colliders, cloths and collision meshes: each
 * call casts untyped pointers to their real classes where needed and hands the work to the object
 * or free function that does it. The functions keep no state of their own; the registered module
 * pointer is set on creation and cleared on destruction. Beyond forwarding there are only null
 * guards, a fallback gravity, and a check that the kit still exists before one of its meshes is
 * released.
 */
#include "Runtime/Physics/PhysicsModule.h"

#include "Platform/PhysicsKitLinux/CollisionMesh.h"
#include "Runtime/Core/Callbacks/ModuleLifecycle.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsReports.h"
#include "Runtime/Physics/PhysicsScriptingClasses.h"
#include "Runtime/Physics/Rigidbody.h"

void PhysicsModule::SetRigidbodyState(Rigidbody& body, const RigidbodyState& state)
{
    body.SetPosition(state.position);
    body.SetRotation(state.rotation);
    body.SetVelocity(state.velocity);
    body.SetAngularVelocity(state.angularVelocity);
}

// Fills the same four fields that SetRigidbodyState applies, so a state read here can be handed
// back to it later.
void PhysicsModule::GetRigidbodyState(Rigidbody& body, RigidbodyState& state)
{
    state.position = body.GetPosition();
    state.rotation = body.GetRotation();
    state.velocity = body.GetVelocity();
    state.angularVelocity = body.GetAngularVelocity();
}

Vector3f PhysicsModule::GetRigidbodyVelocity(Rigidbody& body)
{
    return body.GetVelocity();
}

Vector3f PhysicsModule::GetGravity()
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    // Without a manager the caller gets the same vector a new manager starts with.
    return manager != nullptr ? manager->GetGravity() : Vector3f(0, -9.81f, 0);
}

void* PhysicsModule::CreateCollisionScriptObject(const void* report)
{
    if (report == nullptr)
        return nullptr;
    return ::CreateCollisionScriptObject(*static_cast<const CollisionRecord*>(report));
}

int32_t PhysicsModule::GetColliderMaterial(Collider& collider)
{
    return collider.GetMaterial().GetInstanceID();
}

void PhysicsModule::UpdateClothSkinning(void* cloth, const void* vertices, const void* normals,
                                        const void* tangents, int32_t stride, bool writeBack)
{
    if (cloth == nullptr)
        return;
    Cloth& simulated = *static_cast<Cloth*>(cloth);
    // The new skinned vertices must go in before WriteBack runs. One stride serves all three
    // arrays.
    simulated.UpdateSkinning(vertices, normals, tangents, stride);
    if (writeBack)
        simulated.WriteBack();
}

int32_t PhysicsModule::GetMeshColliderMesh(MeshCollider& collider)
{
    return collider.GetSharedMesh().GetInstanceID();
}

void PhysicsModule::FreeMemory(void* pointer)
{
    // The pointer has no type, so no destructor runs; the block must come from the matching global
    // operator new.
    if (pointer != nullptr)
        ::operator delete(pointer);
}

void* PhysicsModule::CreateCollisionMesh(Mesh& mesh, bool convex, const void* matrix, int32_t transformType)
{
    // The leading :: selects the free function. Without it the name would find this member, which
    // accepts the same arguments, and the call would recurse without end.
    return ::CreateCollisionMesh(mesh, convex, static_cast<const Matrix4x4f*>(matrix), transformType);
}

bool PhysicsModule::CookCollisionMeshData(Mesh& mesh, bool convex, uint32_t targetPlatform,
                                          dynamic_array<uint8_t>& bytes)
{
    return ::CookCollisionMeshData(mesh, convex, targetPlatform, bytes);
}

void* PhysicsModule::CreateCollisionMeshFromData(int32_t kind, const uint8_t* bytes, uint32_t size)
{
    // Only kind 1 becomes true; 0, 2 or any other value becomes false.
    return ::CreateCollisionMeshFromData(kind == 1, bytes, size);
}

// A mesh outliving the kit's cleanup went with the kit's memory.
void PhysicsModule::ReleaseTriangleMesh(void* mesh)
{
    if (mesh != nullptr && GetPhysicsSDK() != nullptr)
        static_cast<pkit::TriangleMesh*>(mesh)->release();
}

// Kept apart from the triangle version because a void pointer can't tell which kit class it must
// be cast to.
void PhysicsModule::ReleaseConvexMesh(void* mesh)
{
    if (mesh != nullptr && GetPhysicsSDK() != nullptr)
        static_cast<pkit::ConvexMesh*>(mesh)->release();
}

namespace
{
void CreatePhysicsModule()
{
    SetIPhysics(OrvelNew<PhysicsModule>(kMemPhysics));
}

void DestroyPhysicsModule()
{
    IPhysics* module = GetIPhysics();
    // Unregistered before the delete, so GetIPhysics can't return a destroyed module.
    SetIPhysics(nullptr);
    OrvelDelete(static_cast<PhysicsModule*>(module), kMemPhysics);
}
} // namespace

void RegisterPhysicsModule()
{
    // This only queues the two functions; the module exists once the create list has run.
    ModuleLifecycleCallbacks& callbacks = GetModuleLifecycleCallbacks();
    callbacks.create.Register(&CreatePhysicsModule);
    callbacks.destroy.Register(&DestroyPhysicsModule);
}
