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
    int32_t GetColliderMaterial(Collider& collider) override;
    void FreeMemory(void* pointer) override;
};

// Adds the module's creation and destruction to the module life-cycle lists;
// called once by the build's module list.
void RegisterPhysicsModule();
