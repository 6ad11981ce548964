#include "Platform/PhysicsKitLinux/Scene.h"

#include "Platform/PhysicsKitLinux/BulletConvert.h"
#include "Platform/PhysicsKitLinux/KitTuning.h"
#include "Platform/PhysicsKitLinux/RigidActor.h"
#include "Platform/PhysicsKitLinux/Shape.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include <thread>

namespace pkit
{
namespace
{
btScalar CombineFriction(const btCollisionObject* a, const btCollisionObject* b)
{
    return tuning::CombineMaterial(a->getFriction(), b->getFriction());
}

btScalar CombineRestitution(const btCollisionObject* a, const btCollisionObject* b)
{
    return tuning::CombineMaterial(a->getRestitution(), b->getRestitution());
}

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
    if (a == nullptr || b == nullptr || a->getActor() == nullptr || a->getActor()->getScene() == nullptr)
        return true;
    return a->getActor()->getScene()->pairCollides(*a, *b);
}

struct OverlapFilter : btOverlapFilterCallback
{
    explicit OverlapFilter(Scene& owner) : scene(owner) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override
    {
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
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        if (const Shape* child = KitShape(compound.getChildShape(i)); child != nullptr && visit(*child))
            return true;
    return false;
}

uint32_t FilterAttributes(const Shape& shape)
{
    return (shape.getFlags() & kShapeTrigger) != 0 ? kFilterObjectTrigger : 0u;
}
} // namespace

unsigned int Scene::PairKey::getHash() const
{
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
    m_World->getPairCache()->setOverlapFilterCallback(m_OverlapFilter);
    m_World->getSolverInfo().m_numIterations = tuning::kSolverIterations;
    m_World->setGravity(ToBullet(m_Gravity));
    setBounceThresholdVelocity(m_BounceThreshold);
    gCompoundChildShapePairCallback = ChildPairCollides;
    gCompoundCompoundChildShapePairCallback = ChildPairCollides;
    gCalculateCombinedFrictionCallback = CombineFriction;
    gCalculateCombinedRestitutionCallback = CombineRestitution;
    gDeactivationTime = tuning::kSleepTime;
    m_StepTask.scene = this;
}

Scene::~Scene()
{
    while (m_Actors.size() > 0)
        removeActor(*m_Actors[m_Actors.size() - 1]);
    delete m_World;
    delete m_OverlapFilter;
    delete m_Solver;
    delete m_Broadphase;
    delete m_Dispatcher;
    delete m_Configuration;
}

void Scene::release()
{
    fetchResults(true);
    delete this;
}

void Scene::addActor(RigidActor& actor)
{
    if (actor.getScene() != nullptr)
        return;
    actor.setScene(this);
    m_Actors.push_back(&actor);
    m_World->addRigidBody(actor.getBody());
    const bool isStatic = actor.getType() == kActorRigidStatic;
    const int group = isStatic ? btBroadphaseProxy::StaticFilter : btBroadphaseProxy::DefaultFilter;
    const int mask = isStatic ? btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter
                              : btBroadphaseProxy::AllFilter;
    for (int i = 0; i < actor.getFollowers().size(); ++i)
        m_World->addCollisionObject(actor.getFollowers()[i], group, mask);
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
    m_Actors.remove(&actor);
    actor.setScene(nullptr);
}

uint32_t Scene::getNbActors(uint32_t types) const
{
    uint32_t count = 0;
    for (int i = 0; i < m_Actors.size(); ++i)
        count += (m_Actors[i]->getType() & types) != 0;
    return count;
}

uint32_t Scene::getActors(uint32_t types, RigidActor** buffer, uint32_t size, uint32_t start) const
{
    uint32_t seen = 0, written = 0;
    for (int i = 0; i < m_Actors.size() && written < size; ++i)
        if ((m_Actors[i]->getType() & types) != 0 && seen++ >= start)
            buffer[written++] = m_Actors[i];
    return written;
}

void Scene::setGravity(const Vec3& gravity)
{
    m_Gravity = gravity;
    m_World->setGravity(ToBullet(gravity));
}

void Scene::setBounceThresholdVelocity(float velocity)
{
    m_BounceThreshold = velocity;
    m_World->getSolverInfo().m_restitutionVelocityThreshold = velocity;
}

void Scene::updateBounds(RigidActor& actor)
{
    m_World->updateSingleAabb(actor.getBody());
    for (int i = 0; i < actor.getFollowers().size(); ++i)
        m_World->updateSingleAabb(actor.getFollowers()[i]);
}

bool Scene::pairCollides(const Shape& a, const Shape& b)
{
    if (m_FilterShader == nullptr)
        return true;
    const PairKey key{a.getId(), b.getId()};
    if (const PairAnswer* known = m_Pairs.find(key))
        if (known->generationA == a.getFilterGeneration() && known->generationB == b.getFilterGeneration())
            return known->collides;
    uint32_t pairFlags = 0;
    const uint32_t answer = m_FilterShader(FilterAttributes(a), a.getSimulationFilterData(),
                                           FilterAttributes(b), b.getSimulationFilterData(), pairFlags);
    const bool collides = (answer & (kFilterKill | kFilterSuppress)) == 0;
    m_Pairs.insert(key, PairAnswer{a.getFilterGeneration(), b.getFilterGeneration(), collides, pairFlags});
    return collides;
}

bool Scene::objectsCollide(const btCollisionObject& a, const btCollisionObject& b)
{
    if (a.getUserPointer() == b.getUserPointer())
        return false;
    return AnyShape(a,
                    [&](const Shape& shapeA) {
                        return AnyShape(b, [&](const Shape& shapeB) { return pairCollides(shapeA, shapeB); });
                    });
}

bool Scene::simulate(float dt, LightCpuTask* completion)
{
    bool idle = false;
    if (!m_Stepping.compare_exchange_strong(idle, true))
        return false;
    m_StepDt = dt;
    m_StepTask.completion = completion;
    if (completion != nullptr)
        completion->addReference();
    m_Tasks.submit(m_StepTask);
    return true;
}

void Scene::step()
{
    for (int i = 0; i < m_Actors.size(); ++i)
        if (m_Actors[i]->getType() == kActorRigidDynamic)
            static_cast<RigidDynamic*>(m_Actors[i])->applyDamping(m_StepDt);
    m_World->stepSimulation(m_StepDt, 0);
    for (int i = 0; i < m_Actors.size(); ++i)
    {
        if (m_Actors[i]->getType() != kActorRigidDynamic)
            continue;
        RigidDynamic& actor = *static_cast<RigidDynamic*>(m_Actors[i]);
        actor.clearKinematicTarget();
        actor.syncFollowers();
    }
    // Answers of released shapes are never asked again; past this size the
    // cache starts over rather than grow with every shape ever made.
    if (m_Pairs.size() > 4 * m_World->getPairCache()->getNumOverlappingPairs() + 4096)
        m_Pairs.clear();
}

void Scene::StepTask::release()
{
    LightCpuTask* done = completion;
    completion = nullptr;
    scene->m_Stepping.store(false, std::memory_order_release);
    if (done != nullptr)
        done->removeReference();
}

bool Scene::fetchResults(bool block)
{
    while (m_Stepping.load(std::memory_order_acquire))
    {
        if (!block)
            return false;
        std::this_thread::yield();
    }
    return true;
}
} // namespace pkit
