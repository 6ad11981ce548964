/*
 * Forwards 2D ray and point queries to the engine through four internal-call slots. Single ray
 * casts end in Internal_Raycast, while the other queries call their slots directly. Forms without
 * a depth range pass minus to plus infinity, so no collider is left out for its z. The class also
 * registers a static list, which its static constructor creates.
 */
#include "Scripts/EngineAPI/Physics/Physics2D.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MObject;
using calvex::Ref;

namespace OrvelEngine
{
namespace
{
InternalCall<int32_t(Vector2*, Vector2*, float, int32_t, float, float, ManagedRaycastHit2D*)> s_Raycast{
    "OrvelEngine.Physics2D::INTERNAL_CALL_Internal_Raycast(OrvelEngine.Vector2&,OrvelEngine.Vector2&,"
    "System.Single,System.Int32,System.Single,System.Single,OrvelEngine.RaycastHit2D&)"};
InternalCall<calvex::ArrayBase*(Vector2*, Vector2*, float, int32_t, float, float)> s_RaycastAll{
    "OrvelEngine.Physics2D::INTERNAL_CALL_RaycastAll(OrvelEngine.Vector2&,OrvelEngine.Vector2&,"
    "System.Single,System.Int32,System.Single,System.Single)"};
InternalCall<MObject*(Vector2*, int32_t, float, float)> s_OverlapPoint{
    "OrvelEngine.Physics2D::INTERNAL_CALL_OverlapPoint(OrvelEngine.Vector2&,System.Int32,System.Single,"
    "System.Single)"};
InternalCall<calvex::ArrayBase*(Vector2*, int32_t, float, float)> s_OverlapPointAll{
    "OrvelEngine.Physics2D::INTERNAL_CALL_OverlapPointAll(OrvelEngine.Vector2&,System.Int32,System.Single,"
    "System.Single)"};
} // namespace

// Null until StaticInit has run; Reflect registers that method as the static constructor.
Ref<calvex::List<Ref<Rigidbody2D>>> Physics2D::s_Rigidbodies;

void Physics2D::Reflect(calvex::ClassBuilder<Physics2D>& r)
{
    r.StaticField("s_Rigidbodies", &Physics2D::s_Rigidbodies, calvex::FA::Private);
    r.StaticCtor(&Physics2D::StaticInit);
}

void Physics2D::StaticInit()
{
    s_Rigidbodies = calvex::List<Ref<Rigidbody2D>>::New();
}

// Passes the caller's record straight to the engine. A miss leaves it untouched, so a caller that
// reads the record without looking at the count must clear it first, as Raycast does.
int32_t Physics2D::Internal_Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask,
                                    float minDepth, float maxDepth, RaycastHit2D& hit)
{
    return s_Raycast(&origin, &direction, distance, layerMask, minDepth, maxDepth, &hit);
}

// Drops the count, so callers tell a miss by the returned record: its collider is null.
RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask,
                                float minDepth, float maxDepth)
{
    // The count is not needed: a miss leaves the zero record.
    RaycastHit2D hit{};
    Internal_Raycast(origin, direction, distance, layerMask, minDepth, maxDepth, hit);
    return hit;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask)
{
    // The two depth arguments select the six-argument overload. Colliders at z = -1000 and z = 0
    // both lie inside this range.
    return Raycast(origin, direction, distance, layerMask, -kInfinity, kInfinity);
}

Physics2D::HitArray Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                          int32_t layerMask)
{
    return HitArray(static_cast<calvex::Array<RaycastHit2D>*>(
        s_RaycastAll(&origin, &direction, distance, layerMask, -kInfinity, kInfinity)));
}

Ref<Collider2D> Physics2D::OverlapPoint(Vector2 point, int32_t layerMask)
{
    // The cast is unchecked and keeps null as null, so a point over no collider gives a null
    // reference.
    return Ref<Collider2D>(
        static_cast<Collider2D*>(s_OverlapPoint(&point, layerMask, -kInfinity, kInfinity)));
}

Physics2D::ColliderArray Physics2D::OverlapPointAll(Vector2 point, int32_t layerMask)
{
    // The elements must be collider references, since the array base is cast without a run-time
    // check. Finding nothing gives an empty array here, where OverlapPoint gives null.
    return ColliderArray(static_cast<calvex::Array<Ref<Collider2D>>*>(
        s_OverlapPointAll(&point, layerMask, -kInfinity, kInfinity)));
}
} // namespace OrvelEngine
