/*
 * Hands the object system one registration per 3D physics class, pairing its class ID with a
 * register function and, where it has them, initializer and cleanup callbacks; no physics work is
 * done here.
 */
#include "Runtime/Physics/PhysicsRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

void RegisterPhysicsSubsystem()
{
    // The manager alone passes a cleanup callback, so the kit's tear-down hangs on this entry; the
    // classes below pass null there.
    Object::AddClassRegistration(PhysicsManager::kClassID, &RegisterClass_PhysicsManager,
                                 &PhysicsManager::InitializePhysics, nullptr,
                                 &PhysicsManager::CleanupPhysics);
    Object::AddClassRegistration(Rigidbody::kClassID, &RegisterClass_Rigidbody, &InitializeRigidbodyClass,
                                 nullptr, nullptr);
    Object::AddClassRegistration(Collider::kClassID, &RegisterClass_Collider, &InitializeColliderClass,
                                 nullptr, nullptr);
    Object::AddClassRegistration(BoxCollider::kClassID, &RegisterClass_BoxCollider, nullptr, nullptr,
                                 nullptr);
    Object::AddClassRegistration(MeshCollider::kClassID, &RegisterClass_MeshCollider,
                                 &InitializeMeshColliderClass, nullptr, nullptr);
}
