/*
 * Holds a Bullet collision world with one collision object per scene-query shape, and answers
 * raycasts, sweeps and overlaps against it. Objects are found by shape id in m_Objects, and each
 * one's user pointer leads back to the kit shape, from which filters and hits get the actor. Poses
 * are copied in, so an actor that moves must be passed to move before queries see its new place.
 * Raycasts and overlaps run each object through PreFilter and then the exact test, and report into
 * the caller's buffer. The GeometryQuery functions use no world: they build a Bullet shape for one
 * call and delete it.
 */
#include "Platform/PhysicsKitLinux/QueryWorld.h"

#include "Platform/PhysicsKitLinux/BulletConvert.h"
#include "Platform/PhysicsKitLinux/CollisionMesh.h"
#include "Platform/PhysicsKitLinux/RigidActor.h"
#include "Platform/PhysicsKitLinux/Shape.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>

namespace pkit
{
namespace
{
// The part [t0, t1] of origin + t × direction, 0 <= t <= distance, inside the
// box; false when the ray misses it.
bool ClipRay(const btVector3& origin, const btVector3& direction, float distance, const btVector3& minimum,
             const btVector3& maximum, float& t0, float& t1)
{
    t0 = 0.0f;
    t1 = distance;
    for (int axis = 0; axis < 3; ++axis)
    {
        // A ray running parallel to this pair of faces never crosses them, and dividing by its
        // direction would blow up. It either lies between them for its whole length or misses the
        // box.
        if (std::fabs(direction[axis]) < 1e-12f)
        {
            if (origin[axis] < minimum[axis] || origin[axis] > maximum[axis])
                return false;
            continue;
        }
        // Distances at which the ray crosses the two planes. From -5 along +1, a box from -1 to 1
        // gives 4 and 6; a negative direction gives them in reverse order, hence the swap.
        float near = (minimum[axis] - origin[axis]) / direction[axis];
        float far = (maximum[axis] - origin[axis]) / direction[axis];
        if (near > far)
            std::swap(near, far);
        // The ray is inside the box only where it is inside all three slabs, so the interval
        // shrinks axis by axis and an empty one means a miss.
        t0 = std::max(t0, near);
        t1 = std::min(t1, far);
        if (t0 > t1)
            return false;
    }
    return true;
}

// Grows a box by a part of its size, so that a clipped ray ends beyond every shape.
void Pad(btVector3& minimum, btVector3& maximum)
{
    // A size of 100 is padded by 1.01 on each side. The constant part gives thickness to a box
    // that is flat along an axis, such as that of level ground.
    const btVector3 pad = (maximum - minimum) * 0.01f + btVector3(0.01f, 0.01f, 0.01f);
    minimum -= pad;
    maximum += pad;
}

// Decides what a hit on this object would count as, before any exact test. Objects whose shape has
// no actor, or whose kind was not asked for, are passed over; without a pre-filter everything else
// blocks. The filter may change hitFlags.
QueryHitType PreFilter(const btCollisionObject& object, const QueryFilterData& filterData,
                       QueryFilterCallback* filter, uint32_t& hitFlags)
{
    const Shape* shape = static_cast<const Shape*>(object.getUserPointer());
    const RigidActor* actor = shape != nullptr ? shape->getActor() : nullptr;
    if (actor == nullptr)
        return kQueryHitNone;
    // Anything that is not a rigid static counts as dynamic here, kinematic actors included.
    const uint32_t kind = actor->getType() == kActorRigidStatic ? kQueryStatic : kQueryDynamic;
    if ((filterData.flags & kind) == 0)
        return kQueryHitNone;
    if ((filterData.flags & kQueryPreFilter) == 0 || filter == nullptr)
        return kQueryHitBlock;
    return filter->preFilter(filterData.data, *shape, *actor, hitFlags);
}

// Turns Bullet's ray results into kit hits. Bullet asks needsCollision about an object and then
// reports that object's hits before going on to the next, so the filter's answer can be handed
// over in lastType. The ray it sees is the clipped one, which t0 and span map back to distances
// along the caller's ray.
struct RayCallback : btCollisionWorld::RayResultCallback
{
    RayCallback(const btVector3& from, const btVector3& direction, float start, float length,
                const QueryFilterData& data, QueryFilterCallback* callback, RaycastCallback& out,
                uint32_t flags)
        : origin(from), unit(direction), t0(start), span(length), filterData(data), filter(callback),
          hits(out), hitFlags(flags)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        // Once the caller has asked to stop, no further object is tested or shown to the filter.
        if (stopped)
            return false;
        // The filter gets a copy, so flags it changes for one object do not leak into the next.
        uint32_t flags = hitFlags;
        lastType = PreFilter(*static_cast<const btCollisionObject*>(proxy->m_clientObject), filterData,
                             filter, flags);
        return lastType != kQueryHitNone;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        const btCollisionObject& object = *result.m_collisionObject;
        RaycastHit hit;
        hit.shape = static_cast<Shape*>(object.getUserPointer());
        hit.actor = hit.shape->getActor();
        // Bullet's fraction runs over the clipped part only. With t0 = 4, span = 10 and a fraction
        // of 0.25 the hit lies 6.5 from the caller's origin.
        hit.distance = t0 + result.m_hitFraction * span;
        hit.position = FromBullet(origin + unit * hit.distance);
        // Bullet says through normalInWorldSpace which frame the normal is in; a local one is
        // turned by the object's rotation.
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : object.getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // A zero normal stays zero, as normalising it would divide by zero.
        if (normal.length2() > 0)
            normal.normalize();
        hit.normal = FromBullet(normal);
        // A mesh names the triangle it was cooked from, not the kit's.
        if (result.m_localShapeInfo != nullptr && hit.shape->getGeometry().type == kGeometryTriangleMesh)
        {
            const TriangleMesh& mesh = *hit.shape->getGeometry().triangleMesh;
            // The index is checked against the mesh before it is used to look up the remap table;
            // for an index out of range faceIndex keeps its default.
            const int triangle = result.m_localShapeInfo->m_triangleIndex;
            if (triangle >= 0 && uint32_t(triangle) < mesh.getNbTriangles())
                hit.faceIndex = mesh.getTrianglesRemap()[triangle];
        }
        // A post-filter's answer replaces the one from the pre-filter, so it can turn a block into
        // a touch or drop the hit altogether.
        QueryHitType type = lastType;
        if ((filterData.flags & kQueryPostFilter) != 0 && filter != nullptr)
            type = filter->postFilter(filterData.data, hit);
        if (type == kQueryHitBlock)
        {
            // Only the nearest block is kept. Lowering the closest fraction also lets Bullet skip
            // whatever lies beyond it. A touch leaves the fraction alone, so hits farther along
            // still arrive.
            if (!hits.hasBlock || hit.distance < hits.block.distance)
            {
                hits.block = hit;
                hits.hasBlock = true;
                m_closestHitFraction = result.m_hitFraction;
            }
        }
        else if (type == kQueryHitTouch && hits.maxNbTouches > 0)
        {
            // There is room for this entry because a full buffer is emptied, or the query stopped,
            // as soon as it fills. With no touch buffer at all, touches are dropped and do not
            // count in the result.
            hits.touches[hits.nbTouches++] = hit;
            anyTouch = true;
            if (hits.nbTouches == hits.maxNbTouches)
            {
                // The caller takes a full batch and the buffer starts again from 0. When it
                // answers false, the batch stays in the buffer, and the fraction of 0 makes Bullet
                // end the ray.
                if (hits.processTouches(hits.touches, hits.nbTouches))
                    hits.nbTouches = 0;
                else
                {
                    stopped = true;
                    m_closestHitFraction = 0;
                }
            }
        }
        // Bullet takes the returned value as the new limit for the rest of this object's test.
        return m_closestHitFraction;
    }

    btVector3 origin, unit;
    float t0, span;
    const QueryFilterData& filterData;
    QueryFilterCallback* filter;
    RaycastCallback& hits;
    uint32_t hitFlags;
    // Mutable because Bullet declares needsCollision const, yet its answer must reach
    // addSingleResult.
    mutable QueryHitType lastType = kQueryHitNone;
    // Also keeps raycast from handing out the last batch a second time.
    bool stopped = false;
    // The touch count returns to 0 after each batch, so it cannot tell whether the ray touched
    // anything; this flag can.
    bool anyTouch = false;
};

// Collects the objects whose bounding boxes meet the query's box. They are only candidates: the
// exact test comes later, after the tree walk has ended.
struct Candidates : btBroadphaseAabbCallback
{
    bool process(const btBroadphaseProxy* proxy) override
    {
        objects.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    btAlignedObjectArray<btCollisionObject*> objects;
};

// Bullet may report points where the shapes are merely close. A gap of 0.01 does not count as
// touching, while a distance of 0 or a penetration does, and one such point is enough.
struct Touching : btCollisionWorld::ContactResultCallback
{
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override
    {
        touching = touching || point.getDistance() <= 0;
        return 0;
    }
    bool touching = false;
};

// Whether a point lies inside or on a solid shape (a box, capsule or hull; meshes and fields enclose
// nothing), within the distance rounding leaves on a face.
bool StartsInSolid(const btCollisionShape& shape, const btTransform& world, const btVector3& point)
{
    constexpr btScalar kOnSurface = 1e-5f;
    // This check must come first, because the cast to btConvexShape below is valid only for convex
    // shapes.
    if (!shape.isConvex())
        return false;
    btGjkEpaSolver2::sResults results;
    return btGjkEpaSolver2::SignedDistance(point, 0, static_cast<const btConvexShape*>(&shape), world,
                                           results) <= kOnSurface;
}

// The ray's hits on one Bullet object, as Bullet's closest-hit rule gives them.
struct SingleHit : btCollisionWorld::ClosestRayResultCallback
{
    SingleHit(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
};
} // namespace

QueryWorld::QueryWorld()
{
    m_Configuration = new btDefaultCollisionConfiguration();
    m_Dispatcher = new btCollisionDispatcher(m_Configuration);
    // Queries need the tree, never pairs: a cache that keeps none, and no
    // pair search when an object moves.
    m_PairCache = new btNullPairCache();
    auto* tree = new btDbvtBroadphase(m_PairCache);
    tree->m_deferedcollide = true;
    m_Broadphase = tree;
    m_World = new btCollisionWorld(m_Dispatcher, m_Broadphase, m_Configuration);
}

// The objects go first, while the world and its broadphase can still unregister them; then the
// parts go, each before those it was built on. The collision shapes belong to the kit shapes and
// are not deleted here.
QueryWorld::~QueryWorld()
{
    for (int i = 0; i < m_Objects.size(); ++i)
    {
        btCollisionObject* object = *m_Objects.getAtIndex(i);
        m_World->removeCollisionObject(object);
        delete object;
    }
    delete m_World;
    delete m_Broadphase;
    delete m_PairCache;
    delete m_Dispatcher;
    delete m_Configuration;
}

// Adds the actor's scene-query shapes. A shape whose id is already present is skipped, so adding
// an actor again only brings in its new shapes and does not update the poses of the old ones.
void QueryWorld::add(RigidActor& actor)
{
    const btTransform pose = ToBullet(actor.getGlobalPose());
    for (uint32_t i = 0; i < actor.getNbShapes(); ++i)
    {
        Shape* shape = nullptr;
        actor.getShapes(&shape, 1, i);
        if ((shape->getFlags() & kShapeSceneQuery) == 0 || m_Objects.find(IdKey{shape->getId()}) != nullptr)
            continue;
        auto* object = new btCollisionObject();
        // The Bullet shape is borrowed from the kit shape, so the kit shape must outlive this
        // object.
        object->setCollisionShape(shape->getBulletShape());
        object->setUserPointer(shape);
        // The local pose applies first, then the actor's: a shape 1 above the centre of an
        // unrotated actor at (5, 0, 0) lands at (5, 1, 0).
        object->setWorldTransform(pose * shape->getBulletLocalPose());
        m_World->addCollisionObject(object);
        m_Objects.insert(IdKey{shape->getId()}, object);
    }
}

// Walks the shapes the actor has now, so it must run while they are still attached. It looks up
// ids and not flags, so a shape whose query flag was cleared since it was added is still taken
// out.
void QueryWorld::remove(RigidActor& actor)
{
    for (uint32_t i = 0; i < actor.getNbShapes(); ++i)
    {
        Shape* shape = nullptr;
        actor.getShapes(&shape, 1, i);
        if (btCollisionObject** found = m_Objects.find(IdKey{shape->getId()}))
        {
            btCollisionObject* object = *found;
            // The world still refers to the object, so it is unregistered before it is deleted.
            m_World->removeCollisionObject(object);
            delete object;
            m_Objects.remove(IdKey{shape->getId()});
        }
    }
}

void QueryWorld::move(RigidActor& actor)
{
    const btTransform pose = ToBullet(actor.getGlobalPose());
    for (uint32_t i = 0; i < actor.getNbShapes(); ++i)
    {
        Shape* shape = nullptr;
        actor.getShapes(&shape, 1, i);
        if (btCollisionObject** found = m_Objects.find(IdKey{shape->getId()}))
        {
            (*found)->setWorldTransform(pose * shape->getBulletLocalPose());
            // The tree works from stored boxes, and this box is computed from the object's
            // transform, so the transform has to be set first.
            m_World->updateSingleAabb(*found);
        }
    }
}

// Clips the ray to the bounds of all held objects, lets Bullet walk it and gathers the hits
// through RayCallback. The direction must have length 1, as positions and distances are computed
// along it. Returns true for a block or a stored touch.
bool QueryWorld::raycast(const Vec3& origin, const Vec3& unitDirection, float distance, RaycastCallback& hits,
                         uint32_t hitFlags, const QueryFilterData& filterData, QueryFilterCallback* filter)
{
    hits.hasBlock = false;
    hits.nbTouches = 0;
    // The negated test also refuses a NaN distance.
    if (m_Objects.size() == 0 || !(distance > 0))
        return false;
    // The cast holds because the constructor always makes this kind of broadphase.
    btDbvtBroadphase& tree = *static_cast<btDbvtBroadphase*>(m_Broadphase);
    // Starts as an inside-out box, so the first tree's root sets every side. Clipping matters for
    // precision: hits come back as a float fraction of the ray, and a ray of 1,000,000 cut to the
    // 20 units that hold shapes gives that fraction a far finer step.
    btVector3 minimum(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    btVector3 maximum = -minimum;
    // Bullet's broadphase keeps two trees, between which its objects are shared out; either may be
    // empty and then has no root.
    for (const btDbvt& set : tree.m_sets)
        if (set.m_root != nullptr)
        {
            minimum.setMin(set.m_root->volume.Mins());
            maximum.setMax(set.m_root->volume.Maxs());
        }
    Pad(minimum, maximum);
    const btVector3 from = ToBullet(origin);
    const btVector3 unit = ToBullet(unitDirection);
    float t0 = 0, t1 = 0;
    if (!ClipRay(from, unit, distance, minimum, maximum, t0, t1))
        return false;
    RayCallback callback(from, unit, t0, t1 - t0, filterData, filter, hits, hitFlags);
    m_World->rayTest(from + unit * t0, from + unit * t1, callback);
    // Hands over the last, partly filled batch. After a stop the caller has already seen what the
    // buffer holds.
    if (hits.nbTouches > 0 && !callback.stopped && hits.processTouches(hits.touches, hits.nbTouches))
        hits.nbTouches = 0;
    hits.finalizeQuery();
    return hits.hasBlock || callback.anyTouch;
}

namespace
{
// Keeps the closest sweep hit among the shapes the caller's function accepts. Bullet's own group
// and mask test is replaced, so that function alone decides.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback
{
    SweepCallback(const btVector3& from, const btVector3& to, QueryWorld::SweepFilter filter, void* context)
        : ClosestConvexResultCallback(from, to), accept(filter), acceptContext(context)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return accept(*static_cast<const Shape*>(object.getUserPointer()), acceptContext);
    }
    QueryWorld::SweepFilter accept;
    void* acceptContext;
};
} // namespace

// Moves a convex shape from one pose to the other and returns the first thing it meets. Without a
// hit, the output is left unchanged.
bool QueryWorld::sweep(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                       SweepFilter accept, void* context, SweepHit& hit)
{
    SweepCallback callback(from.getOrigin(), to.getOrigin(), accept, context);
    m_World->convexSweepTest(&shape, from, to, callback);
    if (!callback.hasHit())
        return false;
    hit.shape = static_cast<Shape*>(callback.m_hitCollisionObject->getUserPointer());
    hit.point = callback.m_hitPointWorld;
    hit.normal = callback.m_hitNormalWorld;
    if (hit.normal.length2() > 0)
        hit.normal.normalize();
    // Part of the way from start to end: on a path 4 long, 0.25 means the shape travels 1 before
    // contact.
    hit.fraction = callback.m_closestHitFraction;
    return true;
}

bool QueryWorld::overlap(const Geometry& geometry, const Transform& pose, OverlapCallback& hits,
                         const QueryFilterData& filterData, QueryFilterCallback* filter)
{
    hits.hasBlock = false;
    hits.nbTouches = 0;
    if (!IsValidGeometry(geometry))
        return false;
    btVector3 centre;
    // The shape made here belongs to this call and is deleted at the end, so leaving the loop must
    // go through break and not return.
    btCollisionShape* shape = CreateBulletShape(geometry, centre);
    btCollisionObject probe;
    probe.setCollisionShape(shape);
    // The centre is a shift in the geometry's own frame, so it stands to the right of the pose and
    // turns with it.
    probe.setWorldTransform(ToBullet(pose) * btTransform(btQuaternion::getIdentity(), centre));
    btVector3 minimum, maximum;
    shape->getAabb(probe.getWorldTransform(), minimum, maximum);
    Candidates candidates;
    m_Broadphase->aabbTest(minimum, maximum, candidates);
    bool any = false;
    for (int i = 0; i < candidates.objects.size(); ++i)
    {
        btCollisionObject& object = *candidates.objects[i];
        uint32_t flags = 0;
        // Filtering comes before the contact test, so that rejected objects are spared the
        // costlier step.
        const QueryHitType type = PreFilter(object, filterData, filter, flags);
        if (type == kQueryHitNone)
            continue;
        Touching touching;
        m_World->contactPairTest(&probe, &object, touching);
        if (!touching.touching)
            continue;
        OverlapHit hit;
        hit.shape = static_cast<Shape*>(object.getUserPointer());
        hit.actor = hit.shape->getActor();
        // Set before the touch buffer is looked at, so an overlap is reported even when the caller
        // gave no room for touches.
        any = true;
        if (type == kQueryHitBlock)
        {
            // An overlap has no distance to rank blocks by, so the first one found ends the
            // search.
            hits.block = hit;
            hits.hasBlock = true;
            break;
        }
        if (hits.maxNbTouches == 0)
            continue;
        hits.touches[hits.nbTouches++] = hit;
        if (hits.nbTouches == hits.maxNbTouches)
        {
            if (!hits.processTouches(hits.touches, hits.nbTouches))
                break;
            // A batch that does not fill up is left in the buffer, with its count, for the caller
            // to read.
            hits.nbTouches = 0;
        }
    }
    delete shape;
    hits.finalizeQuery();
    return any;
}

namespace GeometryQuery
{
// Writes at most one hit, the nearest, whatever maxHits allows, and returns 0 or 1. Start and end
// are clipped to the shape's padded box as in the world's raycast.
uint32_t raycast(const Vec3& origin, const Vec3& unitDirection, const Geometry& geometry,
                 const Transform& pose, float maxDistance, uint32_t /*hitFlags*/, uint32_t maxHits,
                 RaycastHit* hits)
{
    if (maxHits == 0 || !IsValidGeometry(geometry) || !(maxDistance > 0))
        return 0;
    btVector3 centre;
    btCollisionShape* shape = CreateBulletShape(geometry, centre);
    const btTransform world = ToBullet(pose) * btTransform(btQuaternion::getIdentity(), centre);
    btVector3 minimum, maximum;
    shape->getAabb(world, minimum, maximum);
    Pad(minimum, maximum);
    const btVector3 from = ToBullet(origin);
    const btVector3 unit = ToBullet(unitDirection);
    float t0 = 0, t1 = 0;
    uint32_t count = 0;
    // Bullet reports no hit for a ray that starts in a solid; the kit's answer is a hit where it starts.
    if (StartsInSolid(*shape, world, from))
    {
        hits[0] = RaycastHit{};
        hits[0].position = origin;
        // No surface was struck, so the normal simply points back along the ray.
        hits[0].normal = Vec3{-unitDirection.x, -unitDirection.y, -unitDirection.z};
        count = 1;
    }
    else if (ClipRay(from, unit, maxDistance, minimum, maximum, t0, t1))
    {
        btCollisionObject object;
        object.setCollisionShape(shape);
        object.setWorldTransform(world);
        SingleHit hit(from + unit * t0, from + unit * t1);
        // Tests this one object directly, so it needs neither a world nor a broadphase.
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), hit.m_rayFromWorld),
                                        btTransform(btQuaternion::getIdentity(), hit.m_rayToWorld), &object,
                                        shape, world, hit);
        if (hit.hasHit())
        {
            hits[0] = RaycastHit{};
            // Maps the fraction of the clipped part back to the caller's ray: t0 = 3, t1 = 7 and a
            // fraction of 0.5 give 5.
            hits[0].distance = t0 + hit.m_closestHitFraction * (t1 - t0);
            hits[0].position = FromBullet(from + unit * hits[0].distance);
            btVector3 normal = hit.m_hitNormalWorld;
            if (normal.length2() > 0)
                normal.normalize();
            hits[0].normal = FromBullet(normal);
            count = 1;
        }
    }
    delete shape;
    return count;
}

// Inflation is a factor about the box's middle, not a distance: 1 keeps the box, and 1.5 takes a
// half size of 2 to 3. A geometry that cannot be built gives an empty box at the pose's position.
Bounds3 getWorldBounds(const Geometry& geometry, const Transform& pose, float inflation)
{
    if (!IsValidGeometry(geometry))
        return Bounds3{pose.p, pose.p};
    btVector3 centre;
    btCollisionShape* shape = CreateBulletShape(geometry, centre);
    btVector3 minimum, maximum;
    shape->getAabb(ToBullet(pose) * btTransform(btQuaternion::getIdentity(), centre), minimum, maximum);
    delete shape;
    const btVector3 middle = (minimum + maximum) * 0.5f;
    const btVector3 half = (maximum - minimum) * (0.5f * inflation);
    return Bounds3{FromBullet(middle - half), FromBullet(middle + half)};
}
} // namespace GeometryQuery
} // namespace pkit
