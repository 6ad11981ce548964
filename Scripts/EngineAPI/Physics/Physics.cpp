/*
 * Forwards 3D ray queries to the engine through two internal-call slots. The single-hit overloads
 * all end in Internal_Raycast and the RaycastAll ones in the overload taking an origin and a
 * direction, so each slot is called from one place. Forms taking a Ray split it into those two
 * vectors, and a caller that names no trigger mode gets UseGlobal.
 */
#include "Scripts/EngineAPI/Physics/Physics.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

namespace OrvelEngine
{
namespace
{
// The trigger mode passes as its integer, the hit as the native record it extends.
InternalCall<bool(Vector3*, Vector3*, ManagedRaycastHit*, float, int32_t, int32_t)> s_Raycast{
    "OrvelEngine.Physics::INTERNAL_CALL_Internal_Raycast(OrvelEngine.Vector3&,OrvelEngine.Vector3&,"
    "OrvelEngine.RaycastHit&,System.Single,System.Int32,OrvelEngine.QueryTriggerInteraction)"};
InternalCall<calvex::ArrayBase*(Vector3*, Vector3*, float, int32_t, int32_t)> s_RaycastAll{
    "OrvelEngine.Physics::INTERNAL_CALL_RaycastAll(OrvelEngine.Vector3&,OrvelEngine.Vector3&,System.Single,"
    "System.Int32,OrvelEngine.QueryTriggerInteraction)"};
} // namespace

void Physics::Reflect(calvex::ClassBuilder<Physics>& r)
{
    // Scripts call the static members directly; none is reached by name.
    (void)r;
}

// The vectors arrive by value, so the slot gets the addresses of this call's own copies and cannot
// alter the caller's. The hit is the caller's own record and is filled in place.
bool Physics::Internal_Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                               int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction)
{
    return s_Raycast(&origin, &direction, &hit, maxDistance, layerMask,
                     static_cast<int32_t>(queryTriggerInteraction));
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction)
{
    return Internal_Raycast(origin, direction, hit, maxDistance, layerMask, queryTriggerInteraction);
}

bool Physics::Raycast(Ray ray, RaycastHit& hit, float maxDistance, int32_t layerMask)
{
    // The explicit trigger mode selects the five-argument overload; without it this call would
    // resolve to itself and recurse without end.
    return Raycast(ray, hit, maxDistance, layerMask, QueryTriggerInteraction::UseGlobal);
}

bool Physics::Raycast(Ray ray, RaycastHit& hit, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction queryTriggerInteraction)
{
    return Internal_Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, queryTriggerInteraction);
}

Physics::HitArray Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask,
                                      QueryTriggerInteraction queryTriggerInteraction)
{
    // The slot returns the untyped array base and the cast is not checked at run time, so the
    // element type the engine creates must be RaycastHit.
    return HitArray(static_cast<calvex::Array<RaycastHit>*>(s_RaycastAll(
        &origin, &direction, maxDistance, layerMask, static_cast<int32_t>(queryTriggerInteraction))));
}

Physics::HitArray Physics::RaycastAll(Ray ray, float maxDistance, int32_t layerMask)
{
    // As in the short Raycast, the fourth argument is what keeps this from calling itself.
    return RaycastAll(ray, maxDistance, layerMask, QueryTriggerInteraction::UseGlobal);
}

Physics::HitArray Physics::RaycastAll(Ray ray, float maxDistance, int32_t layerMask,
                                      QueryTriggerInteraction queryTriggerInteraction)
{
    return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, queryTriggerInteraction);
}
} // namespace OrvelEngine
