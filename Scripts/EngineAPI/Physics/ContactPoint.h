#pragma once

#include "Platform/Calvex/ClassBuilder.h"
#include "Runtime/Physics/ManagedPhysicsRecords.h"

// One contact of a Collision: point, normal and the instance IDs of the two
// colliders. Scripts get it from the collision messages.
namespace OrvelEngine
{
struct ContactPoint : ManagedContactPoint
{
};
static_assert(sizeof(ContactPoint) == 32);

void ReflectContactPoint(calvex::ClassBuilder<ContactPoint>& r);
} // namespace OrvelEngine
