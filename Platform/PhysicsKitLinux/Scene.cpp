/*
 * Runs a rigid-body and cloth scene on a Bullet world and turns Bullet's contact manifolds into
 * touch, trigger and sleep reports. simulate submits a step task, the task's release marks the
 * step finished, and fetchResults then marks the query poses stale and sends the reports on the
 * caller's thread. Raycasts and overlaps go to a separate query world that takes the new poses at
 * the next query. Filtering starts at the broadphase and is repeated for compound children, both
 * through a cache of filter shader answers keyed by shape ids. Touches live from report to report
 * under a stamp, which is how a found, a persisting and a lost pair are told apart.
 */
#include "Platform/PhysicsKitLinux/Scene.h"

#include "Platform/PhysicsKitLinux/BatchQuery.h"
#include "Platform/PhysicsKitLinux/BulletConvert.h"
#include "Platform/PhysicsKitLinux/Cloth.h"
#include "Platform/PhysicsKitLinux/KitTuning.h"
#include "Platform/PhysicsKitLinux/QueryWorld.h"
#include "Platform/PhysicsKitLinux/RigidActor.h"
#include "Platform/PhysicsKitLinux/Shape.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include <cstring>
#include <thread>

namespace pkit
{
namespace
{
// Stands in for Bullet's default product of the two frictions, so the combining rule is the one in
// the tuning header.
btScalar CombineFriction(const btCollisionObject* a, const btCollisionObject* b)
{
    return tuning::CombineMaterial(a->getFriction(), b->getFriction());
}

btScalar CombineRestitution(const btCollisionObject* a, const btCollisionObject* b)
{
    return tuning::CombineMaterial(a->getRestitution(), b->getRestitution());
}

// Relies on a Bullet shape's user pointer holding a kit Shape or null; callers test for null
// before using the result.
const Shape* KitShape(const btCollisionShape* shape)
{
    return static_cast<const Shape*>(shape->getUserPointer());
}

// Bullet's child-pair callbacks of compound shapes: the filter shader's answer
// for the two kit shapes.
bool ChildPairCollides(const btCollisionShape* shape0, const btCollisionShape* shape1)
{
    const Shape* a = KitShape(shape0);
    const Shape* b = KitShape(shape1);
    // A child without a kit shape, or whose first shape's actor is in no scene, has no shader to
    // ask and is let collide. Otherwise the first shape's scene decides for both.
    if (a == nullptr || b == nullptr || a->getActor() == nullptr || a->getActor()->getScene() == nullptr)
        return true;
    return a->getActor()->getScene()->pairCollides(*a, *b);
}

// Bullet's broadphase asks this before it creates an overlapping pair, so a pair refused here gets
// no manifold and no narrow-phase work.
struct OverlapFilter : btOverlapFilterCallback
{
    explicit OverlapFilter(Scene& owner) : scene(owner) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override
    {
        // An installed callback replaces Bullet's own group and mask test, so that test has to be
        // made here. Both directions must agree: a static object's mask lacks the static bit,
        // which keeps two statics apart.
        if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0 ||
            (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0)
            return false;
        return scene.objectsCollide(*static_cast<const btCollisionObject*>(proxy0->m_clientObject),
                                    *static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    }
    Scene& scene;
};

// The kit shapes of a Bullet object: a compound's children, or the one shape.
template <typename Visit> bool AnyShape(const btCollisionObject& object, Visit visit)
{
    const btCollisionShape* shape = object.getCollisionShape();
    if (!shape->isCompound())
        return KitShape(shape) != nullptr && visit(*KitShape(shape));
    const btCompoundShape& compound = *static_cast<const btCompoundShape*>(shape);
    // Children without a kit shape are passed over and the walk ends at the first accepted one. An
    // empty compound gives false, so such an object pairs with nothing.
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        if (const Shape* child = KitShape(compound.getChildShape(i)); child != nullptr && visit(*child))
            return true;
    return false;
}

// The kit shape of a manifold point's side: a compound's child by the
// point's index (a single child whatever the index, since a concave child
// writes its triangle there), or the object's one shape.
Shape* ShapeOfPoint(const btCollisionObject& object, int index)
{
    const btCollisionShape* shape = object.getCollisionShape();
    if (!shape->isCompound())
        return static_cast<Shape*>(shape->getUserPointer());
    const btCompoundShape& compound = *static_cast<const btCompoundShape*>(shape);
    if (compound.getNumChildShapes() == 1)
        index = 0;
    // An index that names no child, such as -1, gives null, and reportEvents then drops the point.
    if (index < 0 || index >= compound.getNumChildShapes())
        return nullptr;
    return static_cast<Shape*>(compound.getChildShape(index)->getUserPointer());
}

// A Bullet object whose pairs report nothing while it rests: asleep, or static.
bool Resting(const btCollisionObject& object)
{
    return object.isStaticObject() || object.getActivationState() == ISLAND_SLEEPING;
}

// The size must be above zero, because the address of the element at the old end is taken after
// the resize. Growing may move the buffer, so callers keep offsets into the stream rather than
// pointers.
void Append(btAlignedObjectArray<uint8_t>& stream, const void* data, size_t size)
{
    const int at = stream.size();
    stream.resize(at + int(size));
    std::memcpy(&stream[at], data, size);
}

uint32_t FilterAttributes(const Shape& shape)
{
    return (shape.getFlags() & kShapeTrigger) != 0 ? kFilterObjectTrigger : 0u;
}
} // namespace

unsigned int Scene::PairKey::getHash() const
{
    // The two ids are mixed differently, so that {4, 9} and {9, 4} are unlikely to share a hash.
    // The upper half is folded into the lower because 32 bits are returned and Bullet's hash map
    // picks the bucket from the low ones.
    uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2));
    return unsigned(h ^ (h >> 32));
}

Scene::Scene(const SceneDesc& desc)
    : m_FilterShader(desc.filterShader), m_Tasks(desc.cpuDispatcher), m_Flags(desc.flags),
      m_Gravity(desc.gravity), m_BounceThreshold(desc.bounceThresholdVelocity)
{
    m_Configuration = new btDefaultCollisionConfiguration();
    m_Dispatcher = new btCollisionDispatcher(m_Configuration);
    m_Broadphase = new btDbvtBroadphase();
    m_Solver = new btSequentialImpulseConstraintSolver();
    m_World = new btDiscreteDynamicsWorld(m_Dispatcher, m_Broadphase, m_Solver, m_Configuration);
    m_OverlapFilter = new OverlapFilter(*this);
    m_Queries = new QueryWorld();
    // The pair cache keeps a bare pointer to the filter and does not own it, so the destructor
    // deletes it after the world.
    m_World->getPairCache()->setOverlapFilterCallback(m_OverlapFilter);
    m_World->getSolverInfo().m_numIterations = tuning::kSolverIterations;
    m_World->setGravity(ToBullet(m_Gravity));
    setBounceThresholdVelocity(m_BounceThreshold);
    // These hooks and the deactivation time are globals of Bullet, shared by all scenes in the
    // process. Setting them again for a further scene is harmless since the values are the same,
    // and the child callback finds its scene through the shapes.
    gCompoundChildShapePairCallback = ChildPairCollides;
    gCompoundCompoundChildShapePairCallback = ChildPairCollides;
    gCalculateCombinedFrictionCallback = CombineFriction;
    gCalculateCombinedRestitutionCallback = CombineRestitution;
    gDeactivationTime = tuning::kSleepTime;
    m_StepTask.scene = this;
}

Scene::~Scene()
{
    // Queries, actors and cloths leave first, while the query world and the Bullet world that
    // removeActor calls into still exist. The loops take the last entry until the array is empty,
    // as each call shrinks it. Batch queries are deleted here; actors and cloths are only
    // detached.
    while (m_BatchQueries.size() > 0)
        releaseBatchQuery(*m_BatchQueries[m_BatchQueries.size() - 1]);
    while (m_Actors.size() > 0)
        removeActor(*m_Actors[m_Actors.size() - 1]);
    while (m_Cloths.size() > 0)
        removeCloth(*m_Cloths[m_Cloths.size() - 1]);
    delete m_Queries;
    // The world goes before the solver, broadphase, dispatcher and configuration: it does not own
    // them, but its destructor may still use them.
    delete m_World;
    delete m_OverlapFilter;
    delete m_Solver;
    delete m_Broadphase;
    delete m_Dispatcher;
    delete m_Configuration;
}

void Scene::release()
{
    // Waits for a step in flight, whose task still uses this scene, and delivers its pending
    // reports before the memory goes.
    fetchResults(true);
    delete this;
}

// The scene keeps the query in its list and deletes it in releaseBatchQuery or in its own
// destructor. An invalid description reports an error and gives null.
BatchQuery* Scene::createBatchQuery(const BatchQueryDesc& desc)
{
    if (!desc.isValid())
    {
        ReportError(kErrorInvalidParameter, "Scene::createBatchQuery: no result buffer for the rays",
                    __FILE__, __LINE__);
        return nullptr;
    }
    BatchQuery* query = new BatchQuery(*this, desc);
    m_BatchQueries.push_back(query);
    return query;
}

void Scene::releaseBatchQuery(BatchQuery& query)
{
    m_BatchQueries.remove(&query);
    delete &query;
}

void Scene::addActor(RigidActor& actor)
{
    // An actor that is already in a scene, this one or another, is left as it is; it must be
    // removed there first.
    if (actor.getScene() != nullptr)
        return;
    actor.setScene(this);
    m_Actors.push_back(&actor);
    track(actor, true);
    m_Queries->add(actor);
    m_World->addRigidBody(actor.getBody());
    const bool isStatic = actor.getType() == kActorRigidStatic;
    // Followers are plain collision objects, so their filter bits are chosen here, matching what
    // addRigidBody picks for static and dynamic bodies. The exclusive or clears the static bit
    // from the full mask: -1 ^ 2 is -3, every group but static.
    const int group = isStatic ? btBroadphaseProxy::StaticFilter : btBroadphaseProxy::DefaultFilter;
    const int mask = isStatic ? btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter
                              : btBroadphaseProxy::AllFilter;
    for (int i = 0; i < actor.getFollowers().size(); ++i)
        m_World->addCollisionObject(actor.getFollowers()[i], group, mask);
    // addRigidBody gives a dynamic body the world's gravity, so the flag is applied once more
    // after the body is in the world.
    if ((actor.getActorFlags() & kActorDisableGravity) != 0)
        actor.setActorFlag(kActorDisableGravity, true);
}

void Scene::removeActor(RigidActor& actor)
{
    if (actor.getScene() != this)
        return;
    for (int i = 0; i < actor.getFollowers().size(); ++i)
        m_World->removeCollisionObject(actor.getFollowers()[i]);
    m_World->removeRigidBody(actor.getBody());
    // Bullet's array remove swaps the last entry into the gap. The order of actors changes, so a
    // caller paging through getActors should not remove actors between pages.
    m_Actors.remove(&actor);
    track(actor, false);
    m_Queries->remove(actor);
    actor.setScene(nullptr);
}

uint32_t Scene::getNbActors(uint32_t types) const
{
    uint32_t count = 0;
    for (int i = 0; i < m_Actors.size(); ++i)
        count += (m_Actors[i]->getType() & types) != 0;
    // Cloths are kept in a list of their own; they count here, but are handed out by getCloths and
    // not by getActors.
    if ((types & kActorCloth) != 0)
        count += uint32_t(m_Cloths.size());
    return count;
}

void Scene::addCloth(Cloth& cloth)
{
    if (cloth.getScene() != nullptr)
        return;
    cloth.setScene(this);
    m_Cloths.push_back(&cloth);
}

void Scene::removeCloth(Cloth& cloth)
{
    if (cloth.getScene() != this)
        return;
    cloth.setScene(nullptr);
    m_Cloths.remove(&cloth);
}

uint32_t Scene::getCloths(Cloth** buffer, uint32_t size, uint32_t start) const
{
    uint32_t written = 0;
    for (uint32_t i = start; i < uint32_t(m_Cloths.size()) && written < size; ++i)
        buffer[written++] = m_Cloths[int(i)];
    return written;
}

uint32_t Scene::getActors(uint32_t types, RigidActor** buffer, uint32_t size, uint32_t start) const
{
    uint32_t seen = 0, written = 0;
    // The start offset counts matching actors, not array slots, which is why the type test comes
    // before the increment of seen. With a dynamic and then three statics, asking for statics from
    // 1 skips the dynamic and the first static.
    for (int i = 0; i < m_Actors.size() && written < size; ++i)
        if ((m_Actors[i]->getType() & types) != 0 && seen++ >= start)
            buffer[written++] = m_Actors[i];
    return written;
}

void Scene::setGravity(const Vec3& gravity)
{
    // The copy is kept because step passes it to the cloths, which are not part of the Bullet
    // world.
    m_Gravity = gravity;
    m_World->setGravity(ToBullet(gravity));
}

void Scene::setBounceThresholdVelocity(float velocity)
{
    m_BounceThreshold = velocity;
    // Bullet's solver applies no restitution to contacts closing more slowly than this: at a
    // threshold of 2, an approach at 1.5 does not bounce.
    m_World->getSolverInfo().m_restitutionVelocityThreshold = velocity;
}

// Brings both worlds up to date at once for an actor moved outside a step; the poses a step
// produces reach the query world through refreshQueryPoses instead.
void Scene::updateBounds(RigidActor& actor)
{
    m_World->updateSingleAabb(actor.getBody());
    for (int i = 0; i < actor.getFollowers().size(); ++i)
        m_World->updateSingleAabb(actor.getFollowers()[i]);
    m_Queries->move(actor);
}

// Needs a filter shader; both callers test for one first. The key keeps the argument order, so (a,
// b) and (b, a) are separate entries, each holding what the shader said for that order. The
// pointer refers into the cache and holds until the next insert or clear.
const Scene::PairAnswer* Scene::answer(const Shape& a, const Shape& b)
{
    const PairKey key{a.getId(), b.getId()};
    if (const PairAnswer* known = m_Pairs.find(key))
        if (known->generationA == a.getFilterGeneration() && known->generationB == b.getFilterGeneration())
            return known;
    uint32_t flags = 0;
    const uint32_t verdict = m_FilterShader(FilterAttributes(a), a.getSimulationFilterData(),
                                            FilterAttributes(b), b.getSimulationFilterData(), flags);
    // Kill and suppress are treated alike: either one stops the pair from colliding.
    const bool collides = (verdict & (kFilterKill | kFilterSuppress)) == 0;
    m_Pairs.insert(key, PairAnswer{a.getFilterGeneration(), b.getFilterGeneration(), collides, flags});
    return m_Pairs.find(key);
}

bool Scene::pairCollides(const Shape& a, const Shape& b)
{
    return m_FilterShader == nullptr || answer(a, b)->collides;
}

uint32_t Scene::pairFlags(const Shape& a, const Shape& b)
{
    // Without a shader every pair touches and reports everything.
    if (m_FilterShader == nullptr)
        return kPairSolveContact | kPairTouchFound | kPairTouchPersists | kPairTouchLost | kPairContactPoints;
    const PairAnswer* known = answer(a, b);
    // A filtered pair has no flags, so reportEvents finds no report bits and does not track it.
    return known->collides ? known->pairFlags : 0u;
}

bool Scene::objectsCollide(const btCollisionObject& a, const btCollisionObject& b)
{
    // Objects with equal user pointers never pair, whatever the shader would say.
    if (a.getUserPointer() == b.getUserPointer())
        return false;
    // One accepted shape pair is enough to let the two objects through; the refused child pairs
    // among them are sorted out later by ChildPairCollides. Compounds of 3 and 4 shapes take at
    // most 12 questions.
    return AnyShape(a,
                    [&](const Shape& shapeA) {
                        return AnyShape(b, [&](const Shape& shapeB) { return pairCollides(shapeA, shapeB); });
                    });
}

bool Scene::simulate(float dt, LightCpuTask* completion)
{
    bool idle = false;
    // Claims the scene for one step. While a step is in flight this returns false and touches
    // nothing, so the running task's data stays intact.
    if (!m_Stepping.compare_exchange_strong(idle, true))
        return false;
    m_StepDt = dt;
    m_ResultsPending = true;
    m_StepTask.completion = completion;
    // The reference is held until the step task's release drops it, which keeps the completion
    // task waiting for the step. It is taken before the submit because the task may finish at
    // once.
    if (completion != nullptr)
        completion->addReference();
    m_Tasks.submit(m_StepTask);
    return true;
}

void Scene::step()
{
    // Damping is applied to the velocities before Bullet integrates them, with the same time step.
    for (int i = 0; i < m_Actors.size(); ++i)
        if (m_Actors[i]->getType() == kActorRigidDynamic)
            static_cast<RigidDynamic*>(m_Actors[i])->applyDamping(m_StepDt);
    // With zero substeps allowed, Bullet advances by the whole time step at once, without
    // interpolation: 1/30 is one step of 1/30, not two of 1/60.
    m_World->stepSimulation(m_StepDt, 0);
    for (int i = 0; i < m_Actors.size(); ++i)
    {
        if (m_Actors[i]->getType() != kActorRigidDynamic)
            continue;
        RigidDynamic& actor = *static_cast<RigidDynamic*>(m_Actors[i]);
        // The target was for this step alone; a kinematic actor given no new one stands still in
        // the next. The followers are synced after the world has moved the bodies, so they take
        // the new poses.
        actor.clearKinematicTarget();
        actor.syncFollowers();
    }
    // Answers of released shapes are never asked again; past this size the
    // cache starts over rather than grow with every shape ever made.
    for (int i = 0; i < m_Cloths.size(); ++i)
        m_Cloths[i]->step(m_StepDt, m_Gravity);
    // With 1000 overlapping pairs the cache is emptied once it holds more than 8096 answers.
    // Losing an answer costs one more shader call and changes no result.
    if (m_Pairs.size() > 4 * m_World->getPairCache()->getNumOverlappingPairs() + 4096)
        m_Pairs.clear();
}

void Scene::StepTask::release()
{
    // The completion is taken out before the flag is cleared, since from then on another thread
    // may call simulate and store a new one. The reference is dropped last, so whatever that sets
    // off already finds the step finished.
    LightCpuTask* done = completion;
    completion = nullptr;
    scene->m_Stepping.store(false, std::memory_order_release);
    if (done != nullptr)
        done->removeReference();
}

bool Scene::fetchResults(bool block)
{
    // The acquire load pairs with the release store in StepTask::release, so the step's writes are
    // visible here once the flag reads false.
    while (m_Stepping.load(std::memory_order_acquire))
    {
        if (!block)
            return false;
        std::this_thread::yield();
    }
    if (m_ResultsPending)
    {
        // Cleared before the callbacks run, so a further fetchResults, even from inside one,
        // returns true without reporting the step twice.
        m_ResultsPending = false;
        // The query world takes the step's poses before its next query.
        m_QueryPosesStale = true;
        // Without a callback object the touches are left alone and the stamp does not advance.
        if (m_Events != nullptr)
        {
            reportSleepChanges();
            reportEvents();
        }
    }
    return true;
}

// The poses are copied on the first query after a fetched step, so a run of steps without queries
// pays nothing for them.
void Scene::refreshQueryPoses()
{
    if (!m_QueryPosesStale)
        return;
    m_QueryPosesStale = false;
    // A body asleep now and at the last refresh has not moved.
    for (int i = 0; i < m_Actors.size(); ++i)
        if (m_Actors[i]->getType() == kActorRigidDynamic)
        {
            RigidDynamic& actor = *static_cast<RigidDynamic*>(m_Actors[i]);
            const bool asleep = actor.isSleeping();
            // An actor that has just fallen asleep is moved one last time, because it may have
            // moved since the previous refresh; from the next refresh on it is skipped until it
            // wakes.
            if (!asleep || !actor.m_QueryPoseAsleep)
                m_Queries->move(actor);
            actor.m_QueryPoseAsleep = asleep;
        }
}

bool Scene::raycast(const Vec3& origin, const Vec3& unitDirection, float distance, RaycastCallback& hits,
                    uint32_t hitFlags, const QueryFilterData& filterData, QueryFilterCallback* filter)
{
    refreshQueryPoses();
    return m_Queries->raycast(origin, unitDirection, distance, hits, hitFlags, filterData, filter);
}

bool Scene::overlap(const Geometry& geometry, const Transform& pose, OverlapCallback& hits,
                    const QueryFilterData& filterData, QueryFilterCallback* filter)
{
    refreshQueryPoses();
    return m_Queries->overlap(geometry, pose, hits, filterData, filter);
}

// Keeps the id maps that reportEvents consults to tell whether the shapes and actors of a lost
// pair are still in the scene. The shapes are those attached at the time of the call.
void Scene::track(RigidActor& actor, bool inScene)
{
    if (inScene)
        m_LiveActors.insert(IdKey{actor.getId()}, &actor);
    else
        m_LiveActors.remove(IdKey{actor.getId()});
    for (uint32_t i = 0; i < actor.getNbShapes(); ++i)
    {
        Shape* shape = nullptr;
        actor.getShapes(&shape, 1, i);
        if (inScene)
            m_LiveShapes.insert(IdKey{shape->getId()}, shape);
        else
            m_LiveShapes.remove(IdKey{shape->getId()});
    }
}

// Compares each dynamic actor's state with the one last reported, so an actor that wakes and falls
// asleep again between two reports causes no event. The arrays are tested for size before the
// address of their first entry is taken.
void Scene::reportSleepChanges()
{
    btAlignedObjectArray<RigidActor*> woke, slept;
    for (int i = 0; i < m_Actors.size(); ++i)
    {
        if (m_Actors[i]->getType() != kActorRigidDynamic)
            continue;
        RigidDynamic& actor = *static_cast<RigidDynamic*>(m_Actors[i]);
        const bool asleep = actor.isSleeping();
        if (asleep == actor.m_ReportedAsleep)
            continue;
        actor.m_ReportedAsleep = asleep;
        (asleep ? slept : woke).push_back(&actor);
    }
    if (woke.size() > 0)
        m_Events->onWake(&woke[0], uint32_t(woke.size()));
    if (slept.size() > 0)
        m_Events->onSleep(&slept[0], uint32_t(slept.size()));
}

// Works in three passes: gather this step's touching pairs and their points from the manifolds,
// take out the touches that were not stamped, then build the contact and trigger reports.
// Callbacks run at the end, after the touch table is up to date.
void Scene::reportEvents()
{
    // Advances once per report. A touch seen now gets the new value, so one still holding the old
    // value after the manifold loop was lost.
    ++m_Stamp;
    // The pairs of this step in the order their manifolds come, with their points.
    struct Pending
    {
        PairKey key;
        uint16_t events;
        uint16_t flags;
        int firstPoint;
        int pointCount;
    };
    struct Point
    {
        // Index into the pending array. The points of one pair may be spread over several
        // manifolds, so they are collected in arrival order and grouped later.
        int pending;
        ContactStreamRecord record;
    };
    btAlignedObjectArray<Pending> pending;
    btAlignedObjectArray<Point> points;
    btHashMap<PairKey, int> pendingOf;
    btAlignedObjectArray<TriggerPair> triggers;

    btDispatcher& dispatcher = *m_World->getDispatcher();
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m)
    {
        const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject& objectA = *manifold.getBody0();
        const btCollisionObject& objectB = *manifold.getBody1();
        // Both sides must rest; a sleeping body touched by an awake one is reported as usual.
        const bool asleep = Resting(objectA) && Resting(objectB);
        const Shape* lastA = nullptr;
        const Shape* lastB = nullptr;
        uint32_t lastFlags = 0;
        for (int p = 0; p < manifold.getNumContacts(); ++p)
        {
            const btManifoldPoint& point = manifold.getContactPoint(p);
            Shape* shapeA = ShapeOfPoint(objectA, point.m_index0);
            Shape* shapeB = ShapeOfPoint(objectB, point.m_index1);
            if (shapeA == nullptr || shapeB == nullptr || shapeA->getActor() == nullptr ||
                shapeB->getActor() == nullptr)
                continue;
            const bool triggerA = (shapeA->getFlags() & kShapeTrigger) != 0;
            const bool triggerB = (shapeB->getFlags() & kShapeTrigger) != 0;
            // Two triggers do not report each other.
            if (triggerA && triggerB)
                continue;
            const bool trigger = triggerA || triggerB;
            // Pairs that ask for no report are not tracked (a later change
            // of their flags re-filters them, and they are found then).
            if (shapeA != lastA || shapeB != lastB)
            {
                // Consecutive points of a manifold often belong to the same two shapes, so the
                // flags are looked up again only when a shape changes.
                lastA = shapeA;
                lastB = shapeB;
                lastFlags = pairFlags(*shapeA, *shapeB);
            }
            if ((lastFlags & (kPairTouchFound | kPairTouchPersists | kPairTouchLost)) == 0)
                continue;
            // Ordering the ids gives one key whichever side Bullet names first: shapes 9 and 4 are
            // stored under {4, 9} either way.
            const bool aFirst = shapeA->getId() < shapeB->getId();
            const PairKey key{aFirst ? shapeA->getId() : shapeB->getId(),
                              aFirst ? shapeB->getId() : shapeA->getId()};
            // Looked up afresh for each point, because inserting into the hash map may move its
            // values.
            Touch* touch = m_Touches.find(key);
            if (asleep)
            {
                // A resting pair keeps its state and reports nothing.
                if (touch != nullptr)
                    touch->stamp = m_Stamp;
                continue;
            }
            // Touching: a contact point within both shapes' contact offsets;
            // a trigger's overlap: a point of penetration.
            const float reach = trigger ? 0.0f : shapeA->getContactOffset() + shapeB->getContactOffset();
            // With contact offsets of 0.02 each the reach is 0.04, so points at 0.03 or at -0.01
            // touch and one at 0.05 does not. The negated test also drops a distance that is not a
            // number.
            if (!(point.getDistance() < reach))
                continue;
            int index;
            if (const int* known = pendingOf.find(key))
                index = *known;
            else
            {
                const uint32_t flags = lastFlags;
                uint16_t events;
                // With the stamp now at 8, a touch stamped 7 was there in the previous report and
                // persists; a pair with no entry is new.
                if (touch == nullptr || touch->stamp != m_Stamp - 1)
                {
                    // Shape 0 is the trigger, else the first shape Bullet named.
                    Shape* first = triggerB ? shapeB : shapeA;
                    Shape* second = first == shapeA ? shapeB : shapeA;
                    Touch fresh{{first, second},
                                {first->getActor(), second->getActor()},
                                {first->getId(), second->getId()},
                                {first->getActor()->getId(), second->getActor()->getId()},
                                flags,
                                m_Stamp,
                                trigger};
                    m_Touches.insert(key, fresh);
                    touch = m_Touches.find(key);
                    events = kPairTouchFound;
                }
                else
                {
                    // The latest flags are kept with the touch, because they decide about the lost
                    // report once the shapes can no longer be asked.
                    touch->pairFlags = flags;
                    events = kPairTouchPersists;
                }
                touch->stamp = m_Stamp;
                index = pending.size();
                // Masking may leave no events, as for a pair that asks for lost touches only. It
                // is still listed, so that its further points find it, and skipped when the
                // reports are built.
                pending.push_back(Pending{key, uint16_t(events & flags), 0, 0, 0});
                pendingOf.insert(key, index);
            }
            if (touch->trigger || (touch->pairFlags & kPairContactPoints) == 0)
                continue;
            // Shape 1's surface point and the normal from shape 1 to shape 0.
            const bool asBullet = touch->shapes[0] == shapeA;
            // Bullet's normal points from B to A. If the touch's shape 0 is on side B, the point
            // on A is used and the normal is turned round, so the order stored when the pair was
            // found keeps its meaning.
            const btVector3 position = asBullet ? point.getPositionWorldOnB() : point.getPositionWorldOnA();
            const btVector3 normal = asBullet ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
            const btVector3 impulse = normal * point.getAppliedImpulse();
            Point record{index, {}};
            for (int axis = 0; axis < 3; ++axis)
            {
                record.record.position[axis] = position[axis];
                record.record.normal[axis] = normal[axis];
                record.record.impulse[axis] = impulse[axis];
            }
            record.record.separation = point.getDistance();
            points.push_back(record);
            ++pending[index].pointCount;
        }
    }

    // Pairs not seen in this step stopped touching, or one of their shapes left.
    btAlignedObjectArray<PairKey> lost;
    // The keys are gathered first because removing an entry from Bullet's hash map moves the last
    // one into its place, and a removal during this walk would skip it.
    for (int i = 0; i < m_Touches.size(); ++i)
        if (m_Touches.getAtIndex(i)->stamp != m_Stamp)
            lost.push_back(m_Touches.getKeyAtIndex(i));
    btAlignedObjectArray<Touch> lostTouches;
    for (int i = 0; i < lost.size(); ++i)
    {
        // Copied out before the removal, since the lost reports below are built from these values.
        lostTouches.push_back(*m_Touches.find(lost[i]));
        m_Touches.remove(lost[i]);
    }

    // Triggers: found now, lost after; contacts: one report per pair.
    btAlignedObjectArray<uint8_t> stream;
    btAlignedObjectArray<ContactPair> pairs;
    btAlignedObjectArray<ContactPairHeader> headers;
    btAlignedObjectArray<int> streamAt;
    btAlignedObjectArray<int> order; // points of each pending pair, in arrival order
    order.resize(points.size());
    int next = 0;
    // A counting sort by pair: counts of 2, 0 and 3 give first points 0, 2 and 2. The counts are
    // then set to zero and serve as fill positions in the next loop, which brings them back to
    // their totals.
    for (int i = 0; i < pending.size(); ++i)
    {
        pending[i].firstPoint = next;
        next += pending[i].pointCount;
        pending[i].pointCount = 0;
    }
    for (int i = 0; i < points.size(); ++i)
    {
        Pending& owner = pending[points[i].pending];
        order[owner.firstPoint + owner.pointCount++] = i;
    }
    for (int i = 0; i < pending.size(); ++i)
    {
        // The entry exists: each pending pair was stamped in this report, so it was not among the
        // removed ones.
        const Touch& touch = *m_Touches.find(pending[i].key);
        if (pending[i].events == 0)
            continue;
        if (touch.trigger)
        {
            // Triggers report entering and leaving only; a persisting overlap is passed over.
            if ((pending[i].events & kPairTouchFound) != 0)
                triggers.push_back(TriggerPair{touch.shapes[0], touch.actors[0], touch.shapes[1],
                                               touch.actors[1], kPairTouchFound, 0});
            continue;
        }
        ContactPair pair;
        pair.shapes[0] = touch.shapes[0];
        pair.shapes[1] = touch.shapes[1];
        pair.events = pending[i].events;
        // The count stops at 65535 instead of wrapping: 70000 points give 65535.
        pair.contactCount = uint16_t(pending[i].pointCount < 0xFFFF ? pending[i].pointCount : 0xFFFF);
        streamAt.push_back(stream.size());
        if (pending[i].pointCount > 0)
        {
            // Each pair with points has its own header in the shared stream, followed by its
            // records. A pair without points adds nothing and has a stream size of 0.
            const ContactStreamHeader header{kContactStreamMagic, uint32_t(sizeof(ContactStreamRecord))};
            Append(stream, &header, sizeof(header));
            for (int k = 0; k < pending[i].pointCount; ++k)
                Append(stream, &points[order[pending[i].firstPoint + k]].record, sizeof(ContactStreamRecord));
        }
        pair.contactStreamSize = uint32_t(stream.size() - streamAt[streamAt.size() - 1]);
        pairs.push_back(pair);
        ContactPairHeader header;
        header.actors[0] = touch.actors[0];
        header.actors[1] = touch.actors[1];
        headers.push_back(header);
    }
    for (int i = 0; i < lostTouches.size(); ++i)
    {
        const Touch& touch = lostTouches[i];
        if ((touch.pairFlags & kPairTouchLost) == 0)
            continue;
        // The recorded ids are looked up, not the stored pointers, because a shape may have left
        // the scene since the touch was made. The pointers in a lost report then serve as names,
        // and the flags tell which side is gone.
        const bool live0 = m_LiveShapes.find(IdKey{touch.shapeIds[0]}) != nullptr;
        const bool live1 = m_LiveShapes.find(IdKey{touch.shapeIds[1]}) != nullptr;
        if (touch.trigger)
        {
            triggers.push_back(TriggerPair{touch.shapes[0], touch.actors[0], touch.shapes[1], touch.actors[1],
                                           kPairTouchLost,
                                           uint8_t((live0 ? 0 : kTriggerRemovedTriggerShape) |
                                                   (live1 ? 0 : kTriggerRemovedOtherShape))});
            continue;
        }
        ContactPair pair;
        pair.shapes[0] = touch.shapes[0];
        pair.shapes[1] = touch.shapes[1];
        pair.events = kPairTouchLost;
        pair.flags = uint16_t((live0 ? 0 : kPairRemovedShape0) | (live1 ? 0 : kPairRemovedShape1));
        // Lost pairs carry no points, but the offset is still stored so that streamAt, pairs and
        // headers stay in step by index.
        streamAt.push_back(stream.size());
        pairs.push_back(pair);
        // The actors of a lost pair: their names, and whether they are gone.
        ContactPairHeader header;
        header.actors[0] = touch.actors[0];
        header.actors[1] = touch.actors[1];
        header.flags = uint16_t((m_LiveActors.find(IdKey{touch.actorIds[0]}) ? 0 : kHeaderRemovedActor0) |
                                (m_LiveActors.find(IdKey{touch.actorIds[1]}) ? 0 : kHeaderRemovedActor1));
        headers.push_back(header);
    }
    for (int i = 0; i < pairs.size(); ++i)
    {
        // Pointers into the stream are set only now that it has stopped growing, since an earlier
        // append could have moved the buffer. They last for the callback, as the stream is local
        // to this method.
        if (pairs[i].contactStreamSize > 0)
            pairs[i].contactStream = &stream[streamAt[i]];
        m_Events->onContact(headers[i], &pairs[i], 1);
    }

    // Contacts go out one pair per call, before the triggers, which go out together in a single
    // call.
    if (triggers.size() > 0)
        m_Events->onTrigger(&triggers[0], uint32_t(triggers.size()));
}
} // namespace pkit
