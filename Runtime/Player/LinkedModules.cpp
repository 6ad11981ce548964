/*
 * Registers the physics module, the one module this function names.
 */
#include "Runtime/Player/LinkedModules.h"

#include "Runtime/Physics/PhysicsModule.h"

void RegisterLinkedModules()
{
    RegisterPhysicsModule();
}
