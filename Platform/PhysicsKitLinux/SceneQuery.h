#pragma once

#include "Platform/PhysicsKitLinux/KitTypes.h"

#include <cstdint>

// Scene queries: rays and box overlaps against the scene-query shapes of a
// scene, each shape filtered on its own, and a ray against one geometry. A
// filter's pre-filter answers per shape whether it may be hit and how (a
// blocking hit ends the search beyond it; touching hits are all collected),
// its post-filter per hit. Hits come in the order the query world meets them.
namespace pkit
{
class RigidActor;
class Shape;

enum QueryHitType : uint32_t
{
    kQueryHitNone = 0,
    kQueryHitTouch = 1,
    kQueryHitBlock = 2,
};

enum QueryFlag : uint32_t
{
    kQueryStatic = 1,
    kQueryDynamic = 2,
    kQueryPreFilter = 4,
    kQueryPostFilter = 8,
};

enum HitFlag : uint32_t
{
    kHitPosition = 1,
    kHitNormal = 2,
    kHitDistance = 4,
    kHitUV = 8,
};

struct RaycastHit
{
    Shape* shape = nullptr;
    RigidActor* actor = nullptr;
    Vec3 position;
    Vec3 normal;
    float distance = 0.0f;
    float u = 0.0f, v = 0.0f;
    // The triangle of a mesh; -1 (all bits) for every other geometry.
    uint32_t faceIndex = 0xFFFFFFFFu;
};

struct OverlapHit
{
    Shape* shape = nullptr;
    RigidActor* actor = nullptr;
    uint32_t faceIndex = 0xFFFFFFFFu;
};

struct QueryFilterData
{
    FilterData data;
    uint32_t flags = kQueryStatic | kQueryDynamic;
};

class QueryFilterCallback
{
public:
    virtual ~QueryFilterCallback() = default;
    virtual QueryHitType preFilter(const FilterData& queryData, const Shape& shape, const RigidActor& actor,
                                   uint32_t& hitFlags) = 0;
    virtual QueryHitType postFilter(const FilterData& queryData, const RaycastHit& hit) = 0;
};

// Where a query's hits go: the closest blocking hit, and touching hits into
// the caller's buffer, handed over whenever it is full and at the end.
template <typename Hit> class HitCallback
{
public:
    HitCallback(Hit* touchBuffer, uint32_t touchCapacity) : touches(touchBuffer), maxNbTouches(touchCapacity)
    {
    }
    virtual ~HitCallback() = default;
    // False stops the query.
    virtual bool processTouches(const Hit* /*hits*/, uint32_t /*count*/) { return false; }
    virtual void finalizeQuery() {}

    Hit block;
    bool hasBlock = false;
    Hit* touches;
    uint32_t maxNbTouches;
    uint32_t nbTouches = 0;
};

using RaycastCallback = HitCallback<RaycastHit>;
using OverlapCallback = HitCallback<OverlapHit>;

namespace GeometryQuery
{
// The ray against one geometry at a pose; at most maxHits (1 here) hits,
// answers how many were written. A ray starting inside or on a box, capsule
// or convex mesh hits it there: distance 0, the normal against the ray.
uint32_t raycast(const Vec3& origin, const Vec3& unitDirection, const Geometry& geometry,
                 const Transform& pose, float maxDistance, uint32_t hitFlags, uint32_t maxHits,
                 RaycastHit* hits);
// The geometry's world bounds at the pose, scaled about their centre by inflation.
Bounds3 getWorldBounds(const Geometry& geometry, const Transform& pose, float inflation = 1.01f);
} // namespace GeometryQuery
} // namespace pkit
