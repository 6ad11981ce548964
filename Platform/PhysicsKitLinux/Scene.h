#pragma once

#include "Platform/PhysicsKitLinux/Foundation.h"
#include "Platform/PhysicsKitLinux/KitTypes.h"
#include "Platform/PhysicsKitLinux/SceneQuery.h"
#include "Platform/PhysicsKitLinux/SimulationEvents.h"
#include "Platform/PhysicsKitLinux/Tasks.h"

#include <LinearMath/btAlignedObjectArray.h>
#include <LinearMath/btHashMap.h>

#include <atomic>

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
struct btOverlapFilterCallback;

// A simulation scene: one Bullet discrete dynamics world. simulate hands the
// dispatcher one task that runs stepSimulation(dt, 0) and then releases the
// completion task; fetchResults waits for that task. The filter shader runs
// once per new shape pair (from the broadphase and from Bullet's compound
// child-pair callbacks), its answer kept per pair until a filter record of
// either shape changes.
namespace pkit
{
class BatchQuery;
class Cloth;
struct BatchQueryDesc;
class QueryWorld;
class RigidActor;
class Shape;

enum SceneFlag : uint32_t
{
    kSceneEnableCCD = 4,
    kSceneAdaptiveForce = 16,
};

struct SceneDesc
{
    Vec3 gravity;
    FilterShader filterShader = nullptr;
    CpuDispatcher* cpuDispatcher = nullptr;
    uint32_t flags = 0;
    float bounceThresholdVelocity = 2.0f;
};

class Scene : public KitAllocated
{
public:
    void addActor(RigidActor& actor);
    void removeActor(RigidActor& actor);
    // Actors whose type is in the mask (cloths count as kActorCloth).
    uint32_t getNbActors(uint32_t types) const;
    uint32_t getActors(uint32_t types, RigidActor** buffer, uint32_t size, uint32_t start = 0) const;
    // Cloths step after the rigid bodies, in the order added; a scene's
    // release removes them without freeing them.
    void addCloth(Cloth& cloth);
    void removeCloth(Cloth& cloth);
    uint32_t getCloths(Cloth** buffer, uint32_t size, uint32_t start = 0) const;

    void setGravity(const Vec3& gravity);
    Vec3 getGravity() const { return m_Gravity; }
    void setBounceThresholdVelocity(float velocity);
    float getBounceThresholdVelocity() const { return m_BounceThreshold; }
    uint32_t getFlags() const { return m_Flags; }
    TaskManager& getTaskManager() { return m_Tasks; }

    // Starts one step of dt; completion (when given) runs once it is over.
    // False while a step is running.
    bool simulate(float dt, LightCpuTask* completion);
    bool checkResults() const { return !m_Stepping.load(std::memory_order_acquire); }
    // Ends the step; without block, false when it is still running. The
    // step's events reach the callback here, on the calling thread.
    bool fetchResults(bool block);
    void setSimulationEventCallback(SimulationEventCallback* callback) { m_Events = callback; }

    // Scene queries over the scene-query shapes (SceneQuery.h); poses are
    // those of the last fetch and of every move since. Main thread, not
    // while a step runs.
    bool raycast(const Vec3& origin, const Vec3& unitDirection, float distance, RaycastCallback& hits,
                 uint32_t hitFlags = kHitPosition | kHitNormal | kHitDistance,
                 const QueryFilterData& filterData = QueryFilterData{},
                 QueryFilterCallback* filter = nullptr);
    bool overlap(const Geometry& geometry, const Transform& pose, OverlapCallback& hits,
                 const QueryFilterData& filterData = QueryFilterData{},
                 QueryFilterCallback* filter = nullptr);
    SimulationEventCallback* getSimulationEventCallback() const { return m_Events; }
    // A batch of ray casts on this scene (BatchQuery.h); null for a
    // description without room for its results. Batches left at the scene's
    // release go with it.
    BatchQuery* createBatchQuery(const BatchQueryDesc& desc);
    void releaseBatchQuery(BatchQuery& query);
    uint32_t getNbBatchQueries() const { return uint32_t(m_BatchQueries.size()); }
    void release();

    // Kit-internal.
    btDiscreteDynamicsWorld& getWorld() { return *m_World; }
    void updateBounds(RigidActor& actor);
    // The filter shader's answer for a shape pair: may they touch.
    bool pairCollides(const Shape& a, const Shape& b);
    bool objectsCollide(const btCollisionObject& a, const btCollisionObject& b);
    // The pair flags the filter shader gave a pair; 0 for a suppressed one.
    uint32_t pairFlags(const Shape& a, const Shape& b);
    // The query world with the poses of the last fetch and every move since.
    QueryWorld& getQueries()
    {
        refreshQueryPoses();
        return *m_Queries;
    }

private:
    friend class Physics;
    explicit Scene(const SceneDesc& desc);
    ~Scene();
    void step();

    class StepTask : public BaseTask
    {
    public:
        Scene* scene = nullptr;
        LightCpuTask* completion = nullptr;
        void run() override { scene->step(); }
        const char* getName() const override { return "pkit.step"; }
        void release() override;
    };

    struct PairKey
    {
        uint64_t a, b;
        unsigned int getHash() const;
        bool equals(const PairKey& other) const { return a == other.a && b == other.b; }
    };
    struct PairAnswer
    {
        uint32_t generationA, generationB;
        bool collides;
        uint32_t pairFlags;
    };
    const PairAnswer* answer(const Shape& a, const Shape& b);

    // Event reports: the pairs touching after the last step (by shape IDs,
    // lower first), and the shapes and actors in the scene by ID.
    struct IdKey
    {
        uint64_t id;
        unsigned int getHash() const { return unsigned(id ^ (id >> 32)); }
        bool equals(const IdKey& other) const { return id == other.id; }
    };
    struct Touch
    {
        Shape* shapes[2];
        RigidActor* actors[2];
        uint64_t shapeIds[2];
        uint64_t actorIds[2];
        uint32_t pairFlags;
        uint32_t stamp;
        bool trigger;
    };
    void reportEvents();
    void reportSleepChanges();
    void track(RigidActor& actor, bool inScene);
    // The poses of the last fetch reach the query world when a query needs them.
    void refreshQueryPoses();

    btCollisionConfiguration* m_Configuration;
    btCollisionDispatcher* m_Dispatcher;
    btBroadphaseInterface* m_Broadphase;
    btConstraintSolver* m_Solver;
    btDiscreteDynamicsWorld* m_World;
    btOverlapFilterCallback* m_OverlapFilter;
    QueryWorld* m_Queries;
    FilterShader m_FilterShader;
    TaskManager m_Tasks;
    uint32_t m_Flags;
    Vec3 m_Gravity;
    float m_BounceThreshold;
    float m_StepDt = 0.0f;
    btAlignedObjectArray<RigidActor*> m_Actors;
    btAlignedObjectArray<Cloth*> m_Cloths;
    btHashMap<PairKey, PairAnswer> m_Pairs;
    StepTask m_StepTask;
    std::atomic<bool> m_Stepping{false};
    bool m_ResultsPending = false;
    bool m_QueryPosesStale = false;
    SimulationEventCallback* m_Events = nullptr;
    btHashMap<PairKey, Touch> m_Touches;
    btHashMap<IdKey, Shape*> m_LiveShapes;
    btHashMap<IdKey, RigidActor*> m_LiveActors;
    uint32_t m_Stamp = 0;
    btAlignedObjectArray<BatchQuery*> m_BatchQueries;
};
} // namespace pkit
