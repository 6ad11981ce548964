// The physics fixed step with its transform write-back for 1,000 and 10,000
// boxes falling on a ground box, against the same scene stepped directly in
// Bullet; and the per-frame interpolation of 1,000 bodies against a plain
// loop of the same lerps and transform writes.
#include "Benchmarks/Support/BenchmarkEngineClasses.h"
#include "Platform/PhysicsKitLinux/KitTuning.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Startup/IncludedClasses.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace
{
// Boxes on a grid two apart, in layers three apart from y 1.
Vector3f BoxPosition(int index)
{
    const int side = 50;
    return Vector3f(float(index % side) * 2.0f - 50.0f, 1.0f + 3.0f * float(index / (side * side)),
                    float((index / side) % side) * 2.0f - 50.0f);
}

// Every included class with the physics kit set up, a physics and a time manager.
struct EngineBench
{
    EngineBench()
    {
        StartEngineClasses();
        GetManagerTable().SetManager(kPhysicsManagerSlot,
                                     static_cast<GameManager*>(Object::Produce(
                                         PhysicsManager::kClassID, 0, kMemBaseObject, kCreationModeNormal)));
        time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        GetManagerTable().SetManager(kTimeManagerSlot, time);
        Orvel::GameObject* ground = CreateGameObject("Ground", {"Transform", "BoxCollider"});
        ground->GetTransform()->SetLocalScale(Vector3f(200, 1, 200));
        ground->GetTransform()->SetLocalPosition(Vector3f(0, -0.5f, 0));
    }
    // Adds boxes up to count; each has a body and a box collider.
    void Fill(int count, uint8_t interpolation)
    {
        for (int i = int(bodies.size()); i < count; ++i)
        {
            Orvel::GameObject* box = CreateGameObject("Box", {"Transform", "Rigidbody", "BoxCollider"});
            box->GetTransform()->SetLocalPosition(BoxPosition(i));
            bodies.push_back(static_cast<Rigidbody*>(box->FindComponentOfClass(Rigidbody::kClassID)));
        }
        for (Rigidbody* body : bodies)
            body->SetInterpolation(interpolation);
    }
    void Clear()
    {
        for (Rigidbody* body : bodies)
            DestroyObjectImmediate(body->GetGameObject(), true);
        bodies.clear();
    }
    TimeManager* time = nullptr;
    std::vector<Rigidbody*> bodies;
};

EngineBench& SharedEngine()
{
    static EngineBench bench;
    return bench;
}

// Each iteration: the boxes dropped anew (untimed), then the first 20 steps,
// in which they fall, land and start to settle.
constexpr int kStepsPerRun = 20;

void EngineFixedStep(benchmark::State& state)
{
    EngineBench& bench = SharedEngine();
    for (auto _ : state)
    {
        state.PauseTiming();
        bench.Clear();
        bench.Fill(int(state.range(0)), 0);
        state.ResumeTiming();
        for (int i = 0; i < kStepsPerRun; ++i)
            PhysicsManager::Simulate();
    }
    bench.Clear();
    state.SetItemsProcessed(state.iterations() * state.range(0) * kStepsPerRun);
}

// The same scene in Bullet alone, built as the kit builds it. Like the engine's world, one world and its
// ground last the whole run and the boxes are dropped anew each iteration: a fresh world each time would
// measure a different broadphase, pair cache and manifold pool than the engine steps.
struct BulletScene
{
    BulletScene() : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration)
    {
        world.getSolverInfo().m_numIterations = pkit::tuning::kSolverIterations;
        world.setGravity(btVector3(0, -9.81f, 0));
        groundBox = std::make_unique<btBoxShape>(btVector3(100, 0.5f, 100));
        groundBox->setMargin(pkit::tuning::kShapeMargin);
        Add(*groundBox, btVector3(0, -0.5f, 0), 0);
        box = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
        box->setMargin(pkit::tuning::kShapeMargin);
    }
    ~BulletScene()
    {
        Clear();
        world.removeRigidBody(bodies.front().get());
    }
    void Fill(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            const Vector3f p = BoxPosition(i);
            Add(*box, btVector3(p.x, p.y, p.z), 1);
        }
    }
    // Removes every box, keeping the ground.
    void Clear()
    {
        for (size_t i = 1; i < bodies.size(); ++i)
            world.removeRigidBody(bodies[i].get());
        bodies.resize(1);
        compounds.resize(1);
    }
    void Add(btBoxShape& shape, const btVector3& position, btScalar mass)
    {
        compounds.push_back(std::make_unique<btCompoundShape>(false, 0));
        compounds.back()->addChildShape(btTransform::getIdentity(), &shape);
        btVector3 inertia(0, 0, 0);
        if (mass > 0)
            shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compounds.back().get(), inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), position);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        const float sleep = pkit::tuning::SleepSpeed(pkit::tuning::kDefaultSleepEnergy);
        bodies.back()->setSleepingThresholds(sleep, sleep);
        bodies.back()->setDamping(0,
                                  pkit::tuning::BulletDamping(pkit::tuning::kDefaultAngularDamping, 0.02f));
        world.addRigidBody(bodies.back().get());
    }
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::unique_ptr<btBoxShape> groundBox, box;
    std::vector<std::unique_ptr<btCompoundShape>> compounds;
    std::vector<std::unique_ptr<btRigidBody>> bodies; // [0]: the ground
};

void BulletStep(benchmark::State& state)
{
    SharedEngine(); // the same foundation allocates Bullet's blocks in both runs
    static BulletScene scene;
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.Clear();
        scene.Fill(int(state.range(0)));
        state.ResumeTiming();
        for (int i = 0; i < kStepsPerRun; ++i)
            scene.world.stepSimulation(0.02f, 0);
    }
    scene.Clear();
    state.SetItemsProcessed(state.iterations() * state.range(0) * kStepsPerRun);
}

void EngineInterpolation(benchmark::State& state)
{
    EngineBench& bench = SharedEngine();
    bench.Fill(1000, 1);
    bench.time->BeginFrame(0.0);
    bench.time->BeginFixedStep(0.02);
    PhysicsManager::Simulate();
    PhysicsManager::Simulate();
    bench.time->EndFixedSteps();
    bench.time->BeginFrame(0.03);
    for (auto _ : state)
        CallPlayerLoopHook(kHookPhysicsInterpolation);
    bench.Clear();
    state.SetItemsProcessed(state.iterations() * 1000);
}

void PlainInterpolation(benchmark::State& state)
{
    EngineBench& bench = SharedEngine();
    bench.Fill(1000, 0);
    PhysicsManager::Simulate();
    std::vector<Vector3f> from(bench.bodies.size()), to(bench.bodies.size());
    std::vector<Quaternionf> turnFrom(bench.bodies.size()), turnTo(bench.bodies.size());
    for (size_t i = 0; i < bench.bodies.size(); ++i)
    {
        from[i] = BoxPosition(int(i));
        to[i] = bench.bodies[i]->GetPosition();
        turnTo[i] = bench.bodies[i]->GetRotation();
    }
    // The same writes as the hook's, with the physics classes' change messages off as there.
    GetPhysicsManager().SetTransformMessagesEnabled(false);
    SetMessageSupported(Rigidbody::kClassID, kTransformChanged.messageIndex, false);
    for (auto _ : state)
        for (size_t i = 0; i < bench.bodies.size(); ++i)
            bench.bodies[i]->GetGameObject()->GetTransform()->SetPositionAndRotation(
                from[i] + (to[i] - from[i]) * 0.5f, Slerp(turnFrom[i], turnTo[i], 0.5f));
    SetMessageSupported(Rigidbody::kClassID, kTransformChanged.messageIndex, true);
    GetPhysicsManager().SetTransformMessagesEnabled(true);
    bench.Clear();
    state.SetItemsProcessed(state.iterations() * 1000);
}

BENCHMARK(EngineFixedStep)->Arg(1000)->Arg(10000)->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BulletStep)->Arg(1000)->Arg(10000)->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineInterpolation)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainInterpolation)->Unit(benchmark::kMicrosecond);
} // namespace
