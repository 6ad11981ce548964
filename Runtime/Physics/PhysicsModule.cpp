#include "Runtime/Physics/PhysicsModule.h"

#include "Runtime/Core/Callbacks/ModuleLifecycle.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

void PhysicsModule::SetRigidbodyState(Rigidbody& body, const RigidbodyState& state)
{
    body.SetPosition(state.position);
    body.SetRotation(state.rotation);
    body.SetVelocity(state.velocity);
    body.SetAngularVelocity(state.angularVelocity);
}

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
    return manager != nullptr ? manager->GetGravity() : Vector3f(0, -9.81f, 0);
}

int32_t PhysicsModule::GetColliderMaterial(Collider& collider)
{
    return collider.GetMaterial().GetInstanceID();
}

void PhysicsModule::FreeMemory(void* pointer)
{
    if (pointer != nullptr)
        ::operator delete(pointer);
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
    SetIPhysics(nullptr);
    OrvelDelete(static_cast<PhysicsModule*>(module), kMemPhysics);
}
} // namespace

void RegisterPhysicsModule()
{
    ModuleLifecycleCallbacks& callbacks = GetModuleLifecycleCallbacks();
    callbacks.create.Register(&CreatePhysicsModule);
    callbacks.destroy.Register(&DestroyPhysicsModule);
}
