#pragma once

#include "Platform/PhysicsKitLinux/Foundation.h"
#include "Platform/PhysicsKitLinux/SceneQuery.h"

#include <LinearMath/btHashMap.h>
#include <LinearMath/btTransform.h>

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionWorld;
class btConvexShape;
class btOverlappingPairCache;

// Kit-internal: a scene's query world, a Bullet collision world of its own
// with one object per scene-query shape at its actor's pose, so that queries
// filter shape by shape and a hit names its shape. The scene adds and removes
// an actor's shapes with the actor and moves them after each fetch and every
// pose change. Rays are clipped to the world's bounds first: Bullet cannot
// take a ray of 3.4e38.
namespace pkit
{
class RigidActor;
class Shape;

class QueryWorld : public KitAllocated
{
public:
    QueryWorld();
    ~QueryWorld();
    void add(RigidActor& actor);
    void remove(RigidActor& actor);
    void move(RigidActor& actor);

    bool raycast(const Vec3& origin, const Vec3& unitDirection, float distance, RaycastCallback& hits,
                 uint32_t hitFlags, const QueryFilterData& filterData, QueryFilterCallback* filter);
    bool overlap(const Geometry& geometry, const Transform& pose, OverlapCallback& hits,
                 const QueryFilterData& filterData, QueryFilterCallback* filter);

    // The closest hit of a convex shape swept between two poses, over the
    // shapes accept takes; false without one.
    struct SweepHit
    {
        Shape* shape = nullptr;
        btVector3 point{0, 0, 0};
        btVector3 normal{0, 0, 0};
        float fraction = 1.0f;
    };
    using SweepFilter = bool (*)(const Shape& shape, void* context);
    bool sweep(const btConvexShape& shape, const btTransform& from, const btTransform& to, SweepFilter accept,
               void* context, SweepHit& hit);

private:
    struct IdKey
    {
        uint64_t id;
        unsigned int getHash() const { return unsigned(id ^ (id >> 32)); }
        bool equals(const IdKey& other) const { return id == other.id; }
    };
    btCollisionConfiguration* m_Configuration;
    btCollisionDispatcher* m_Dispatcher;
    btOverlappingPairCache* m_PairCache;
    btBroadphaseInterface* m_Broadphase;
    btCollisionWorld* m_World;
    btHashMap<IdKey, btCollisionObject*> m_Objects;
};
} // namespace pkit
