#pragma once

#include "Platform/Calvex/ClassBuilder.h"
#include "Runtime/Physics2D/ManagedPhysics2DRecords.h"

// One contact of a Collision2D: point, normal (as its receiver sees it), the
// other side's collider and the receiver's own. Scripts get it from the 2D
// collision messages.
namespace OrvelEngine
{
struct ContactPoint2D : ManagedContactPoint2D
{
};
static_assert(sizeof(ContactPoint2D) == 32);

void ReflectContactPoint2D(calvex::ClassBuilder<ContactPoint2D>& r);
} // namespace OrvelEngine
