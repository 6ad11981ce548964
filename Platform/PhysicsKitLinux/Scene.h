#pragma once

#include "Platform/PhysicsKitLinux/Foundation.h"
#include "Platform/PhysicsKitLinux/KitTypes.h"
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
    // Actors whose type is in the mask.
    uint32_t getNbActors(uint32_t types) const;
    uint32_t getActors(uint32_t types, RigidActor** buffer, uint32_t size, uint32_t start = 0) const;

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
    // Ends the step; without block, false when it is still running.
    bool fetchResults(bool block);
    void release();

    // Kit-internal.
    btDiscreteDynamicsWorld& getWorld() { return *m_World; }
    void updateBounds(RigidActor& actor);
    // The filter shader's answer for a shape pair: may they touch.
    bool pairCollides(const Shape& a, const Shape& b);
    bool objectsCollide(const btCollisionObject& a, const btCollisionObject& b);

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

    btCollisionConfiguration* m_Configuration;
    btCollisionDispatcher* m_Dispatcher;
    btBroadphaseInterface* m_Broadphase;
    btConstraintSolver* m_Solver;
    btDiscreteDynamicsWorld* m_World;
    btOverlapFilterCallback* m_OverlapFilter;
    FilterShader m_FilterShader;
    TaskManager m_Tasks;
    uint32_t m_Flags;
    Vec3 m_Gravity;
    float m_BounceThreshold;
    float m_StepDt = 0.0f;
    btAlignedObjectArray<RigidActor*> m_Actors;
    btHashMap<PairKey, PairAnswer> m_Pairs;
    StepTask m_StepTask;
    std::atomic<bool> m_Stepping{false};
};
} // namespace pkit
