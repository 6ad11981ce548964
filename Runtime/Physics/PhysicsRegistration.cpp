#include "Runtime/Physics/PhysicsRegistration.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Physics/PhysicsManager.h"

void RegisterPhysicsSubsystem()
{
    Object::AddClassRegistration(PhysicsManager::kClassID, &RegisterClass_PhysicsManager,
                                 &PhysicsManager::InitializePhysics, nullptr,
                                 &PhysicsManager::CleanupPhysics);
}
