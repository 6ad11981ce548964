#include "Platform/PhysicsKitLinux/BatchQuery.h"
#include "Platform/PhysicsKitLinux/Foundation.h"
#include "Platform/PhysicsKitLinux/HeightField.h"
#include "Platform/PhysicsKitLinux/Material.h"
#include "Platform/PhysicsKitLinux/Physics.h"
#include "Platform/PhysicsKitLinux/RigidActor.h"
#include "Platform/PhysicsKitLinux/Scene.h"
#include "Platform/PhysicsKitLinux/SceneQuery.h"
#include "Platform/PhysicsKitLinux/Shape.h"
#include "Platform/PhysicsKitLinux/SimulationEvents.h"
#include "Platform/PhysicsKitLinux/Vehicle.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace pkit;

struct CountingAllocator : AllocatorCallback
{
    int live = 0;
    int total = 0;
    void* allocate(size_t size, const char*, const char*, int) override
    {
        ++live;
        ++total;
        return std::aligned_alloc(16, (size + 15) & ~size_t(15));
    }
    void deallocate(void* pointer) override
    {
        --live;
        std::free(pointer);
    }
};

struct RecordingErrors : ErrorCallback
{
    std::vector<std::string> messages;
    void reportError(ErrorCode, const char* message, const char*, int) override
    {
        messages.push_back(message);
    }
};

// Runs each task at once and records its name.
struct RecordingDispatcher : CpuDispatcher
{
    std::vector<std::string> names;
    void submitTask(BaseTask& task) override
    {
        names.push_back(task.getName());
        task.run();
        task.release();
    }
    uint32_t getWorkerCount() const override { return 0; }
};

struct Completion : LightCpuTask
{
    bool done = false;
    void run() override { done = true; }
    const char* getName() const override { return "completion"; }
};

uint32_t g_SuppressedLayer = 0;
uint32_t g_ReportFlags = 0;

// Suppresses pairs where either shape's word0 names the suppressed layer;
// asks for the reports of g_ReportFlags, and a trigger pair's found and lost.
uint32_t LayerShader(uint32_t attributes0, FilterData a, uint32_t attributes1, FilterData b,
                     uint32_t& pairFlags)
{
    pairFlags = kPairSolveContact | g_ReportFlags;
    if (((attributes0 | attributes1) & kFilterObjectTrigger) != 0)
        pairFlags = kPairTouchFound | kPairTouchLost;
    return (g_SuppressedLayer != 0 && (a.word0 == g_SuppressedLayer || b.word0 == g_SuppressedLayer))
               ? kFilterSuppress
               : kFilterDefault;
}

class PhysicsKit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_SuppressedLayer = 0;
        g_ReportFlags = 0;
        foundation = CreateFoundation(kKitVersion, allocator, errors);
        ASSERT_NE(foundation, nullptr);
        physics = CreatePhysics(kKitVersion, *foundation, TolerancesScale{});
        material = physics->createMaterial(0.6f, 0.6f, 0.0f);
        SceneDesc desc;
        desc.gravity = Vec3{0, -9.81f, 0};
        desc.filterShader = LayerShader;
        desc.cpuDispatcher = &dispatcher;
        scene = physics->createScene(desc);
    }
    void TearDown() override
    {
        for (RigidActor* actor : actors)
            actor->release();
        scene->release();
        physics->release();
        foundation->release();
        EXPECT_EQ(allocator.live, 0);
    }
    template <typename Actor> Actor* Add(Actor* actor, Vec3 halfExtents, uint32_t layer = 1)
    {
        Geometry box;
        box.halfExtents = halfExtents;
        Shape* shape = physics->createShape(box, material, kShapeSimulation | kShapeSceneQuery);
        shape->setSimulationFilterData(FilterData{layer, 0, 0, 0});
        actor->attachShape(*shape);
        scene->addActor(*actor);
        actors.push_back(actor);
        return actor;
    }
    RigidStatic* Ground()
    {
        return Add(physics->createRigidStatic(Transform{{0, -0.5f, 0}, {}}), {10, 0.5f, 10});
    }
    RigidDynamic* Box(float y)
    {
        return Add(physics->createRigidDynamic(Transform{{0, y, 0}, {}}), {0.5f, 0.5f, 0.5f});
    }
    void Step(int count = 1, float dt = 0.02f)
    {
        for (int i = 0; i < count; ++i)
        {
            Completion completion;
            completion.setContinuation(scene->getTaskManager(), nullptr);
            ASSERT_TRUE(scene->simulate(dt, &completion));
            completion.removeReference();
            ASSERT_TRUE(completion.done);
            ASSERT_TRUE(scene->fetchResults(true));
        }
    }

    CountingAllocator allocator;
    RecordingErrors errors;
    RecordingDispatcher dispatcher;
    Foundation* foundation = nullptr;
    Physics* physics = nullptr;
    Material* material = nullptr;
    Scene* scene = nullptr;
    std::vector<RigidActor*> actors;
};

TEST_F(PhysicsKit, BulletAllocatesThroughTheFoundationAndFreesEverything)
{
    const int before = allocator.total;
    Ground();
    Box(2);
    Step(5);
    EXPECT_GT(allocator.total, before);
    EXPECT_EQ(CreateFoundation(kKitVersion, allocator, errors), nullptr); // one at a time
}

TEST_F(PhysicsKit, StepRunsOneTaskAndTheCompletionAfterIt)
{
    Box(5);
    Step();
    ASSERT_EQ(dispatcher.names.size(), 2u);
    EXPECT_EQ(dispatcher.names[0], "pkit.step");
    EXPECT_EQ(dispatcher.names[1], "completion");
}

TEST_F(PhysicsKit, FreeFallFollowsTheStepwiseIntegration)
{
    RigidDynamic* box = Box(10);
    for (int n = 1; n <= 30; ++n)
    {
        Step();
        const double expected = 10.0 - 9.81 * 0.0004 * n * (n + 1) / 2.0;
        EXPECT_NEAR(box->getGlobalPose().p.y, expected, 1e-5) << "step " << n;
    }
}

TEST_F(PhysicsKit, ABoxComesToRestOnTheGroundAndSleeps)
{
    Ground();
    RigidDynamic* box = Box(2);
    Step(300);
    EXPECT_NEAR(box->getGlobalPose().p.y, 0.5f, 0.02f);
    EXPECT_TRUE(box->isSleeping());
    box->setGlobalPose(Transform{{0, 3, 0}, {}});
    EXPECT_FALSE(box->isSleeping()); // a teleport wakes the body
}

// The kit's damping c slows a body over a step of dt as v / (1 + c dt): a damping set between steps, the
// damping of a body added after the scene stepped and a new step length each reach the next step.
TEST_F(PhysicsKit, DampingReachesTheNextStepWhenSetAddedOrTheStepLengthChanges)
{
    const auto slowingOfOneStep = [this](RigidDynamic& body, float dt)
    {
        body.setLinearVelocity(Vec3{1, 0, 0});
        Step(1, dt);
        return body.getLinearVelocity().x;
    };
    RigidDynamic* box = Box(5);
    box->setActorFlag(kActorDisableGravity, true);
    Step(3);
    EXPECT_FLOAT_EQ(slowingOfOneStep(*box, 0.02f), 1.0f) << "no damping";
    box->setLinearDamping(2.0f);
    EXPECT_NEAR(slowingOfOneStep(*box, 0.02f), 1.0f / (1.0f + 2.0f * 0.02f), 1e-5) << "set between steps";
    EXPECT_NEAR(slowingOfOneStep(*box, 0.01f), 1.0f / (1.0f + 2.0f * 0.01f), 1e-5) << "a shorter step";

    RigidDynamic* late = physics->createRigidDynamic(Transform{{5, 5, 0}, {}});
    late->setLinearDamping(4.0f);
    late->setActorFlag(kActorDisableGravity, true);
    Add(late, {0.5f, 0.5f, 0.5f});
    EXPECT_NEAR(slowingOfOneStep(*late, 0.01f), 1.0f / (1.0f + 4.0f * 0.01f), 1e-5) << "added after steps";
    EXPECT_NEAR(slowingOfOneStep(*box, 0.01f), 1.0f / (1.0f + 2.0f * 0.01f), 1e-5) << "the first one's kept";
}

TEST_F(PhysicsKit, SuppressedPairsPassThroughUntilTheFilterRecordChanges)
{
    Ground();
    g_SuppressedLayer = 7;
    RigidDynamic* box = Add(physics->createRigidDynamic(Transform{{0, 0.6f, 0}, {}}), {0.5f, 0.5f, 0.5f}, 7);
    Step(20);
    EXPECT_LT(box->getGlobalPose().p.y, 0.0f);
    Shape* shape = nullptr;
    box->getShapes(&shape, 1);
    box->setGlobalPose(Transform{{0, 0.6f, 0}, {}});
    box->setLinearVelocity(Vec3{});
    shape->setSimulationFilterData(FilterData{1, 0, 0, 0});
    Step(100);
    EXPECT_NEAR(box->getGlobalPose().p.y, 0.5f, 0.02f);
}

TEST_F(PhysicsKit, KinematicTargetBecomesTheStepsVelocity)
{
    RigidDynamic* mover = Box(0.5f);
    mover->setRigidBodyFlag(kRigidBodyKinematic, true);
    mover->setKinematicTarget(Transform{{0.1f, 0.5f, 0}, {}});
    Step();
    EXPECT_NEAR(mover->getGlobalPose().p.x, 0.1f, 1e-5);
    EXPECT_NEAR(mover->getLinearVelocity().x, 5.0f, 1e-3);
    Step();
    EXPECT_NEAR(mover->getGlobalPose().p.x, 0.1f, 1e-5); // no new target: it stands
    Transform target;
    EXPECT_FALSE(mover->getKinematicTarget(target));
}

TEST_F(PhysicsKit, AKinematicBodyPushesADynamicOne)
{
    Ground();
    RigidDynamic* pusher = Box(0.5f);
    pusher->setRigidBodyFlag(kRigidBodyKinematic, true);
    RigidDynamic* pushed = Box(0.5f);
    pushed->setGlobalPose(Transform{{1.2f, 0.5f, 0}, {}});
    for (int i = 1; i <= 50; ++i)
    {
        pusher->setKinematicTarget(Transform{{0.02f * i, 0.5f, 0}, {}});
        Step();
    }
    EXPECT_GT(pushed->getGlobalPose().p.x, 1.5f);
}

TEST_F(PhysicsKit, ZeroInertiaComponentsLockRotation)
{
    RigidDynamic* box = Box(5);
    box->setActorFlag(kActorDisableGravity, true);
    box->setMassSpaceInertiaTensor(Vec3{0, 0, 0});
    box->addTorque(Vec3{1, 2, 3}, kImpulse);
    Step(10);
    const Quat q = box->getGlobalPose().q;
    EXPECT_FLOAT_EQ(q.w, 1.0f);
    EXPECT_FLOAT_EQ(box->getGlobalPose().p.y, 5.0f); // no gravity either
}

// One geometry's ray test: a ray starting inside or on a solid hits it where it starts, at distance 0 with
// the normal against the ray; one from outside hits its surface.
TEST(PhysicsKitGeometryQuery, ARayStartingInOrOnASolidHitsItWhereItStarts)
{
    Geometry box; // half extents 0.5
    Geometry capsule;
    capsule.type = kGeometryCapsule; // along x, radius 0.5, half height 0.5
    const Transform at{Vec3{0, 0, 2}, Quat{}};
    const struct
    {
        const char* what;
        const Geometry& geometry;
        Vec3 origin;
        float distance;
        Vec3 position;
        float normalZ;
    } cases[] = {
        {"box, from inside", box, Vec3{0.2f, 0, 2.1f}, 0, Vec3{0.2f, 0, 2.1f}, -1},
        {"box, from its face", box, Vec3{0, 0, 1.5f}, 0, Vec3{0, 0, 1.5f}, -1},
        {"box, from outside", box, Vec3{0, 0, 0}, 1.5f, Vec3{0, 0, 1.5f}, -1},
        {"capsule, from its end", capsule, Vec3{1, 0, 2}, 0, Vec3{1, 0, 2}, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        ASSERT_EQ(GeometryQuery::raycast(c.origin, Vec3{0, 0, 1}, c.geometry, at, 10, kHitDistance, 1, &hit),
                  1u);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_NEAR(hit.position.x, c.position.x, 1e-4f);
        EXPECT_NEAR(hit.position.z, c.position.z, 1e-4f);
        EXPECT_NEAR(hit.normal.z, c.normalZ, 1e-4f);
    }
    RaycastHit hit;
    EXPECT_EQ(GeometryQuery::raycast(Vec3{0, 0, 2.6f}, Vec3{0, 0, 1}, box, at, 10, kHitDistance, 1, &hit), 0u)
        << "just past the far face, going away";
}

TEST_F(PhysicsKit, MassAndInertiaFollowTheShapes)
{
    RigidDynamic* box = Add(physics->createRigidDynamic(Transform{}), {1, 0.5f, 0.5f});
    Shape* shape = nullptr;
    box->getShapes(&shape, 1);
    shape->setLocalPose(Transform{{2, 0, 0}, {}});
    box->setMassAndUpdateInertia(12);
    EXPECT_FLOAT_EQ(box->getMass(), 12);
    EXPECT_NEAR(box->getCMassLocalPose().p.x, 2, 1e-5);
    const Vec3 inertia = box->getMassSpaceInertiaTensor();
    EXPECT_NEAR(inertia.x, 12.0f / 12 * (1 + 1), 1e-4); // m/12 (b² + c²) with sides 2, 1, 1
    EXPECT_NEAR(inertia.y, 12.0f / 12 * (4 + 1), 1e-4);
    EXPECT_NEAR(box->getGlobalPose().p.x, 0, 1e-6); // the actor stays where it was
    shape->setFlags(kShapeTrigger);
    box->setMassAndUpdateInertia(3);
    EXPECT_FLOAT_EQ(box->getMassSpaceInertiaTensor().x, 1);
    EXPECT_FLOAT_EQ(box->getCMassLocalPose().p.x, 0);
}

TEST_F(PhysicsKit, ActorsCountByTypeAndShapesReportWorldBounds)
{
    Ground();
    Box(3);
    Box(4);
    EXPECT_EQ(scene->getNbActors(kActorRigidStatic), 1u);
    EXPECT_EQ(scene->getNbActors(kActorRigidDynamic), 2u);
    EXPECT_EQ(scene->getNbActors(kActorRigidStatic | kActorRigidDynamic), 3u);
    Shape* shape = nullptr;
    actors[0]->getShapes(&shape, 1);
    const Bounds3 bounds = shape->getWorldBounds();
    EXPECT_NEAR(bounds.maximum.y, 0, 1e-5);
    EXPECT_NEAR(bounds.minimum.x, -10, 1e-5);
    EXPECT_EQ(physics->getNbMaterials(), 1u);
}
TEST_F(PhysicsKit, BoxesRestOnAHeightFieldAtItsScaledHeights)
{
    // 3 rows by 4 columns: flat at height 4 except row 2, which rises to 8.
    const int16_t samples[] = {4, 4, 4, 4, 4, 4, 4, 4, 8, 8, 8, 8};
    HeightField* field = physics->createHeightField(HeightFieldDesc{3, 4, samples});
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getHeight(2, 1), 8);
    EXPECT_EQ(field->getHeight(1, 3), 4);
    Geometry terrain;
    terrain.type = kGeometryHeightField;
    terrain.heightField = field;
    terrain.heightScale = 0.25f;
    terrain.rowScale = 2;
    terrain.columnScale = 3;
    Shape* shape = physics->createShape(terrain, material, kShapeSimulation | kShapeSceneQuery);
    ASSERT_NE(shape, nullptr);
    field->release(); // the shape keeps it
    RigidStatic* ground = physics->createRigidStatic(Transform{{10, 0, 0}, {}});
    ground->attachShape(*shape);
    scene->addActor(*ground);
    actors.push_back(ground);
    const Bounds3 bounds = shape->getWorldBounds();
    EXPECT_NEAR(bounds.minimum.x, 10, 0.05);
    EXPECT_NEAR(bounds.maximum.z, 9, 0.05);
    EXPECT_NEAR(bounds.minimum.y, 1, 0.05);
    EXPECT_NEAR(bounds.maximum.y, 2, 0.05);

    RigidDynamic* flat =
        Add(physics->createRigidDynamic(Transform{{11, 3, 4.5f}, {}}), {0.25f, 0.25f, 0.25f});
    Step(200);
    EXPECT_NEAR(flat->getGlobalPose().p.y, 1.25f, 0.02f) << "on the flat part, 4 × 0.25 high";
    EXPECT_NEAR(flat->getGlobalPose().p.x, 11, 0.05f);
}

TEST_F(PhysicsKit, BadHeightFieldsAndTheirShapesAreRefused)
{
    const int16_t samples[] = {0, 0, 0, 0};
    EXPECT_EQ(physics->createHeightField(HeightFieldDesc{1, 4, samples}), nullptr);
    EXPECT_EQ(physics->createHeightField(HeightFieldDesc{2, 2, nullptr}), nullptr);
    HeightField* field = physics->createHeightField(HeightFieldDesc{2, 2, samples});
    Geometry terrain;
    terrain.type = kGeometryHeightField;
    EXPECT_EQ(physics->createShape(terrain, material, kShapeSimulation), nullptr) << "no field";
    terrain.heightField = field;
    terrain.rowScale = std::nanf("");
    EXPECT_EQ(physics->createShape(terrain, material, kShapeSimulation), nullptr);
    terrain.rowScale = 0;
    EXPECT_EQ(physics->createShape(terrain, material, kShapeSimulation), nullptr);
    field->release();
}

// Records every report of a scene as one line each, with the points read.
struct RecordingEvents : SimulationEventCallback
{
    struct Contact
    {
        ContactPairHeader header;
        ContactPair pair;
        std::vector<ContactPairPoint> points;
    };
    std::vector<Contact> contacts;
    std::vector<TriggerPair> triggers;
    std::vector<RigidActor*> woke, slept;
    void onContact(const ContactPairHeader& header, const ContactPair* pairs, uint32_t count) override
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            Contact contact{header, pairs[i], std::vector<ContactPairPoint>(64)};
            contact.points.resize(pairs[i].extractContacts(contact.points.data(), 64));
            contact.pair.contactStream = nullptr; // only valid inside the callback
            contacts.push_back(contact);
        }
    }
    void onTrigger(TriggerPair* pairs, uint32_t count) override
    {
        triggers.insert(triggers.end(), pairs, pairs + count);
    }
    void onWake(RigidActor** actors, uint32_t count) override
    {
        woke.insert(woke.end(), actors, actors + count);
    }
    void onSleep(RigidActor** actors, uint32_t count) override
    {
        slept.insert(slept.end(), actors, actors + count);
    }
    void clear()
    {
        contacts.clear();
        triggers.clear();
        woke.clear();
        slept.clear();
    }
};

class PhysicsKitEvents : public PhysicsKit
{
protected:
    void SetUp() override
    {
        PhysicsKit::SetUp();
        g_ReportFlags = kPairTouchFound | kPairTouchPersists | kPairTouchLost | kPairContactPoints;
        scene->setSimulationEventCallback(&events);
    }
    static Shape* ShapeOf(RigidActor& actor)
    {
        Shape* shape = nullptr;
        actor.getShapes(&shape, 1);
        return shape;
    }
    // Steps until the first report; the step count, or 0 after limit steps.
    int StepUntilReported(int limit)
    {
        for (int n = 1; n <= limit; ++n)
        {
            Step();
            if (!events.contacts.empty() || !events.triggers.empty())
                return n;
        }
        return 0;
    }
    RecordingEvents events;
};

TEST_F(PhysicsKitEvents, ATouchIsFoundOnceKeptWhileAwakeAndLostWhenLifted)
{
    RigidStatic* ground = Ground();
    RigidDynamic* box = Box(1);
    ASSERT_GT(StepUntilReported(100), 0);
    ASSERT_EQ(events.contacts.size(), 1u);
    const RecordingEvents::Contact& found = events.contacts[0];
    EXPECT_EQ(found.pair.events, kPairTouchFound);
    EXPECT_EQ(found.pair.flags, 0);
    EXPECT_EQ(found.header.flags, 0);
    const bool boxFirst = found.pair.shapes[0] == ShapeOf(*box);
    EXPECT_EQ(found.pair.shapes[boxFirst ? 1 : 0], ShapeOf(*ground));
    EXPECT_EQ(found.header.actors[boxFirst ? 0 : 1], box);
    ASSERT_FALSE(found.points.empty());
    for (const ContactPairPoint& point : found.points)
    {
        EXPECT_NEAR(point.normal.y, boxFirst ? 1 : -1, 1e-4) << "from shape 1 towards shape 0";
        EXPECT_NEAR(point.position.y, boxFirst ? 0 : 0.0f, 0.05);
    }
    events.clear();
    Step();
    ASSERT_EQ(events.contacts.size(), 1u);
    EXPECT_EQ(events.contacts[0].pair.events, kPairTouchPersists);
    float impulse = 0;
    for (const ContactPairPoint& point : events.contacts[0].points)
        impulse += std::fabs(point.impulse.y);
    EXPECT_GT(impulse, 0) << "a resting box pushes on the ground";

    Step(300);
    ASSERT_TRUE(box->isSleeping());
    events.clear();
    Step(5);
    EXPECT_TRUE(events.contacts.empty()) << "a sleeping pair reports nothing";
    box->setGlobalPose(Transform{{0, 5, 0}, {}});
    Step();
    ASSERT_EQ(events.contacts.size(), 1u);
    EXPECT_EQ(events.contacts[0].pair.events, kPairTouchLost);
    EXPECT_TRUE(events.contacts[0].points.empty());
    ASSERT_EQ(events.woke.size(), 1u);
    EXPECT_EQ(events.woke[0], box);
}

// Sleep and wake reports come at the fetch after the step that changed them, once per change, in the
// order the actors were added; an actor removed before that fetch is not reported.
TEST_F(PhysicsKitEvents, SleepAndWakeAreReportedOncePerChangeInTheOrderOfTheActors)
{
    Ground();
    RigidDynamic* boxes[3];
    for (int i = 0; i < 3; ++i)
    {
        boxes[i] = Box(0.5f);
        boxes[i]->setGlobalPose(Transform{{3.0f * float(i), 0.5f, 0}, {}});
    }
    Step(300);
    ASSERT_EQ(events.slept.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(events.slept[i], boxes[i]);
    EXPECT_TRUE(events.woke.empty());
    events.clear();

    boxes[2]->setGlobalPose(Transform{{6, 0.5f, 0}, {}});
    boxes[0]->setGlobalPose(Transform{{0, 0.5f, 0}, {}});
    Step();
    ASSERT_EQ(events.woke.size(), 2u);
    EXPECT_EQ(events.woke[0], boxes[0]);
    EXPECT_EQ(events.woke[1], boxes[2]);
    events.clear();
    Step();
    EXPECT_TRUE(events.woke.empty()) << "reported once";

    Completion completion;
    completion.setContinuation(scene->getTaskManager(), nullptr);
    boxes[1]->setGlobalPose(Transform{{3, 0.5f, 0}, {}});
    ASSERT_TRUE(scene->simulate(0.02f, &completion));
    completion.removeReference();
    scene->removeActor(*boxes[1]);
    ASSERT_TRUE(scene->fetchResults(true));
    EXPECT_TRUE(events.woke.empty()) << "a removed actor is not reported";
}

TEST_F(PhysicsKitEvents, OnlyTheReportsThePairAskedForAreSent)
{
    g_ReportFlags = kPairTouchFound;
    Ground();
    Box(1);
    ASSERT_GT(StepUntilReported(100), 0);
    EXPECT_EQ(events.contacts[0].pair.events, kPairTouchFound);
    EXPECT_EQ(events.contacts[0].pair.contactCount, 0) << "no points asked for";
    events.clear();
    Step(5);
    EXPECT_TRUE(events.contacts.empty());
}

TEST_F(PhysicsKitEvents, ABodyFallingThroughATriggerEntersAndLeavesIt)
{
    Geometry box;
    box.halfExtents = Vec3{2, 0.5f, 2};
    Shape* triggerShape = physics->createShape(box, material, kShapeTrigger | kShapeSceneQuery);
    RigidStatic* trigger = physics->createRigidStatic(Transform{{0, 3, 0}, {}});
    trigger->attachShape(*triggerShape);
    scene->addActor(*trigger);
    actors.push_back(trigger);
    RigidDynamic* falling = Box(5);
    const int entered = StepUntilReported(200);
    ASSERT_GT(entered, 0);
    ASSERT_EQ(events.triggers.size(), 1u);
    EXPECT_EQ(events.triggers[0].status, kPairTouchFound);
    EXPECT_EQ(events.triggers[0].triggerShape, triggerShape);
    EXPECT_EQ(events.triggers[0].otherActor, falling);
    EXPECT_TRUE(events.contacts.empty()) << "a trigger pair makes no contact reports";
    events.clear();
    const int left = StepUntilReported(200);
    ASSERT_GT(left, 1) << "nothing while inside";
    ASSERT_EQ(events.triggers.size(), 1u);
    EXPECT_EQ(events.triggers[0].status, kPairTouchLost);
    EXPECT_EQ(events.triggers[0].flags, 0);
}

TEST_F(PhysicsKitEvents, ARemovedShapeReportsItsLostPairWithItsFlagAtTheNextFetch)
{
    Geometry box;
    box.halfExtents = Vec3{2, 2, 2};
    Shape* triggerShape = physics->createShape(box, material, kShapeTrigger | kShapeSceneQuery);
    RigidStatic* trigger = physics->createRigidStatic(Transform{{0, 3, 0}, {}});
    trigger->attachShape(*triggerShape);
    scene->addActor(*trigger);
    actors.push_back(trigger);
    RigidDynamic* inside = Box(3);
    inside->setActorFlag(kActorDisableGravity, true);
    ASSERT_GT(StepUntilReported(5), 0);
    events.clear();
    Shape* gone = ShapeOf(*inside);
    actors.erase(std::find(actors.begin(), actors.end(), inside));
    inside->release();
    Step();
    ASSERT_EQ(events.triggers.size(), 1u);
    EXPECT_EQ(events.triggers[0].status, kPairTouchLost);
    EXPECT_EQ(events.triggers[0].otherShape, gone) << "by name only";
    EXPECT_EQ(events.triggers[0].flags, kTriggerRemovedOtherShape);
}

TEST_F(PhysicsKitEvents, TheStreamReaderReadsOnlyWholeRecordsOfItsOwnKind)
{
    std::vector<uint8_t> stream(sizeof(ContactStreamHeader) + 2 * sizeof(ContactStreamRecord) + 7);
    const ContactStreamHeader header{kContactStreamMagic, uint32_t(sizeof(ContactStreamRecord))};
    std::memcpy(stream.data(), &header, sizeof(header));
    ContactStreamRecord record{{1, 2, 3}, {0, 1, 0}, {0, 4, 0}, -0.01f};
    std::memcpy(stream.data() + sizeof(header), &record, sizeof(record));
    record.position[0] = 9;
    std::memcpy(stream.data() + sizeof(header) + sizeof(record), &record, sizeof(record));
    ContactPair pair;
    pair.contactStream = stream.data();
    pair.contactStreamSize = uint32_t(stream.size());
    pair.contactCount = 20; // more than the bytes hold
    ContactPairPoint points[32];
    ASSERT_EQ(pair.extractContacts(points, 32), 2u);
    EXPECT_EQ(points[0].position.y, 2);
    EXPECT_EQ(points[1].position.x, 9);
    EXPECT_EQ(points[1].impulse.y, 4);
    EXPECT_EQ(pair.extractContacts(points, 1), 1u) << "nor more than the buffer";
    pair.contactCount = 1;
    EXPECT_EQ(pair.extractContacts(points, 32), 1u);
    pair.contactCount = 2;
    pair.contactStreamSize = 4;
    EXPECT_EQ(pair.extractContacts(points, 32), 0u) << "a stream shorter than its header";
    const ContactStreamHeader foreign{0x12345678, uint32_t(sizeof(ContactStreamRecord))};
    std::memcpy(stream.data(), &foreign, sizeof(foreign));
    pair.contactStreamSize = uint32_t(stream.size());
    EXPECT_EQ(pair.extractContacts(points, 32), 0u) << "not the kit's";
}
TEST_F(PhysicsKit, AShapesNewMaterialReachesItsBodyAtOnce)
{
    RigidDynamic* box = Box(2);
    Shape* shape = nullptr;
    box->getShapes(&shape, 1);
    EXPECT_FLOAT_EQ(box->getBody()->getFriction(), 0.6f);
    Material* ice = physics->createMaterial(0.05f, 0.02f, 0.5f);
    shape->setMaterial(ice);
    EXPECT_FLOAT_EQ(box->getBody()->getFriction(), 0.02f) << "the dynamic friction";
    EXPECT_FLOAT_EQ(box->getBody()->getRestitution(), 0.5f);
    // A trigger shape has no say in the body's material.
    Geometry small;
    small.halfExtents = Vec3{0.1f, 0.1f, 0.1f};
    Shape* trigger = physics->createShape(small, material, kShapeTrigger);
    box->attachShape(*trigger);
    trigger->setMaterial(material);
    EXPECT_FLOAT_EQ(box->getBody()->getFriction(), 0.02f);
    shape->setMaterial(material);
    EXPECT_FLOAT_EQ(box->getBody()->getFriction(), 0.6f);
    ice->release();
}

// Batch queries: a pre-filter shader that passes shapes whose word0 shares a
// bit with the ray's, as touches when the ray's word1 says so.
QueryHitType MaskShader(const FilterData& query, const FilterData& shape, const void* block, uint32_t size,
                        uint32_t&)
{
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(*static_cast<const uint32_t*>(block), 0xC0FFEEu)
        << "the batch's shader data reaches its shader";
    if ((query.word0 & shape.word0) == 0)
        return kQueryHitNone;
    return query.word1 != 0 ? kQueryHitTouch : kQueryHitBlock;
}

class PhysicsKitBatch : public PhysicsKit
{
protected:
    // Static boxes of query word0 1, 2, 4 at x 0, 2, 4, and one of word0 1 above the first.
    void MakeBoxes()
    {
        const float xs[] = {0, 2, 4, 0};
        const float ys[] = {0, 0, 0, 3};
        const uint32_t words[] = {1, 2, 4, 1};
        for (int i = 0; i < 4; ++i)
        {
            RigidStatic* box =
                Add(physics->createRigidStatic(Transform{{xs[i], ys[i], 0}, {}}), {0.5f, 0.5f, 0.5f});
            Shape* shape = nullptr;
            box->getShapes(&shape, 1);
            shape->setQueryFilterData(FilterData{words[i], 0, 0, 0});
            shapes.push_back(shape);
        }
    }
    BatchQueryDesc Desc(uint32_t rays)
    {
        BatchQueryDesc desc;
        desc.maxRaycastsPerExecute = rays;
        desc.userRaycastResultBuffer = results;
        desc.userRaycastTouchBuffer = touches;
        desc.raycastTouchBufferSize = 4;
        desc.preFilterShader = MaskShader;
        desc.filterShaderData = &shaderData;
        desc.filterShaderDataSize = sizeof(shaderData);
        return desc;
    }
    static QueryFilterData Filter(uint32_t mask, bool touch)
    {
        QueryFilterData filter;
        filter.data = FilterData{mask, touch ? 1u : 0u, 0, 0};
        filter.flags = kQueryStatic | kQueryDynamic | kQueryPreFilter;
        return filter;
    }

    const uint32_t shaderData = 0xC0FFEE;
    RaycastQueryResult results[8];
    RaycastHit touches[4];
    std::vector<Shape*> shapes;
};

TEST_F(PhysicsKitBatch, RaysRunInTheirOrderThroughThePreFilterShader)
{
    MakeBoxes();
    BatchQuery* batch = scene->createBatchQuery(Desc(8));
    ASSERT_NE(batch, nullptr);
    int tags[4] = {};
    const struct
    {
        float x;
        uint32_t mask;
        bool hit;
        int shape;
        float distance;
    } cases[] = {
        {0, 1 | 4, true, 3, 6.5f}, // the upper box blocks first
        {2, 1 | 4, false, 0, 0},   // word0 2 is not in the mask
        {4, 1 | 4, true, 2, 9.5f},
        {100, ~0u, false, 0, 0}, // nothing there
    };
    for (int i = 0; i < 4; ++i)
        batch->raycast(Vec3{cases[i].x, 10, 0}, Vec3{0, -1, 0}, 100, 0,
                       kHitPosition | kHitNormal | kHitDistance, Filter(cases[i].mask, false), &tags[i]);
    EXPECT_EQ(batch->getNbQueued(), 4u);
    batch->execute();
    EXPECT_EQ(batch->getNbQueued(), 0u) << "execute empties the queue";
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(results[i].queryStatus, kBatchQuerySuccess);
        EXPECT_EQ(results[i].userData, &tags[i]);
        EXPECT_EQ(results[i].hasBlock, cases[i].hit);
        EXPECT_EQ(results[i].nbTouches, 0u);
        if (!cases[i].hit || !results[i].hasBlock)
            continue;
        EXPECT_EQ(results[i].block.shape, shapes[size_t(cases[i].shape)]);
        EXPECT_NEAR(results[i].block.distance, cases[i].distance, 1e-4f);
    }
    batch->release();
    EXPECT_EQ(scene->getNbBatchQueries(), 0u);
}

TEST_F(PhysicsKitBatch, TouchesShareTheBufferAndAFullRoomIsAnOverflow)
{
    MakeBoxes();
    BatchQuery* batch = scene->createBatchQuery(Desc(8));
    ASSERT_NE(batch, nullptr);
    batch->raycast(Vec3{0, 10, 0}, Vec3{0, -1, 0}, 100, 1, kHitDistance,
                   Filter(1, true)); // two boxes, room for one
    batch->raycast(Vec3{0, 10, 0}, Vec3{0, -1, 0}, 100, 4, kHitDistance,
                   Filter(1, true)); // the rest of the buffer
    batch->raycast(Vec3{4, 10, 0}, Vec3{0, -1, 0}, 100, 4, kHitDistance, Filter(4, true)); // the last place
    batch->execute();
    EXPECT_EQ(results[0].queryStatus, kBatchQueryOverflow);
    EXPECT_EQ(results[0].nbTouches, 1u);
    EXPECT_EQ(results[0].touches, &touches[0]);
    EXPECT_EQ(results[1].queryStatus, kBatchQuerySuccess);
    EXPECT_EQ(results[1].nbTouches, 2u);
    EXPECT_EQ(results[1].touches, &touches[1]);
    EXPECT_FALSE(results[1].hasBlock) << "touching hits block nothing";
    EXPECT_EQ(results[2].nbTouches, 1u);
    EXPECT_EQ(results[2].touches, &touches[3]);
    EXPECT_EQ(results[2].queryStatus, kBatchQueryOverflow) << "a filled room ends the ray";
    // Left for the scene's release, which frees it (the allocator counts at tear-down).
}

TEST_F(PhysicsKitBatch, ABatchTakesNoMoreRaysThanItsMaximumAndNeedsARoomForResults)
{
    MakeBoxes();
    BatchQueryDesc noRoom = Desc(4);
    noRoom.userRaycastResultBuffer = nullptr;
    EXPECT_EQ(scene->createBatchQuery(noRoom), nullptr);
    ASSERT_EQ(errors.messages.size(), 1u);

    BatchQuery* batch = scene->createBatchQuery(Desc(1));
    ASSERT_NE(batch, nullptr);
    batch->raycast(Vec3{0, 10, 0}, Vec3{0, -1, 0}, 100, 0);
    batch->raycast(Vec3{4, 10, 0}, Vec3{0, -1, 0}, 100, 0);
    EXPECT_EQ(batch->getNbQueued(), 1u);
    EXPECT_EQ(errors.messages.size(), 2u);
    // An empty batch (as with no vehicles) executes to nothing.
    BatchQuery* empty = scene->createBatchQuery(Desc(0));
    ASSERT_NE(empty, nullptr);
    results[0].queryStatus = 7;
    empty->execute();
    EXPECT_EQ(results[0].queryStatus, 7) << "no result is written";
    empty->release();
    batch->release();
}
TEST_F(PhysicsKit, TheVehicleCallsTakeNoVehicleAndTheFrictionTableItsRoom)
{
    // The library is process-wide: the engine's physics may have set it up already.
    const bool wasUp = isVehicleSDKInitialised();
    if (!wasUp)
    {
        ASSERT_TRUE(initVehicleSDK(*physics));
    }
    EXPECT_FALSE(initVehicleSDK(*physics)) << "set up once";
    RaycastQueryResult results[1];
    BatchQueryDesc desc;
    desc.maxRaycastsPerExecute = 1;
    desc.userRaycastResultBuffer = results;
    BatchQuery* batch = scene->createBatchQuery(desc);
    ASSERT_NE(batch, nullptr);

    EXPECT_EQ(VehicleDrivableSurfaceToTireFrictionPairs::allocate(0, 1), nullptr);
    VehicleDrivableSurfaceToTireFrictionPairs* friction =
        VehicleDrivableSurfaceToTireFrictionPairs::allocate(1, 2);
    ASSERT_NE(friction, nullptr);
    const Material* surfaces[] = {material, material};
    const uint32_t types[] = {0, 1};
    friction->setup(2, 2, surfaces, types); // two tyre types in a table of one
    EXPECT_EQ(friction->getNbTireTypes(), 0u);
    friction->setup(1, 2, surfaces, types);
    EXPECT_EQ(friction->getNbSurfaceTypes(), 2u);
    EXPECT_EQ(friction->getTypePairFriction(1, 0), 1.0f);
    friction->setTypePairFriction(1, 0, 0.25f);
    EXPECT_EQ(friction->getTypePairFriction(1, 0), 0.25f);
    EXPECT_EQ(friction->getTypePairFriction(2, 0), 0.0f) << "outside the table";
    errors.messages.clear();

    vehicleSuspensionRaycasts(*batch, 0, nullptr, 1, results);
    vehicleUpdates(0.02f, Vec3{0, -9.81f, 0}, *friction, 0, nullptr, nullptr);
    EXPECT_TRUE(errors.messages.empty());
    vehicleSuspensionRaycasts(*batch, 1, nullptr, 1, results);
    vehicleUpdates(0.02f, Vec3{0, -9.81f, 0}, *friction, 2, nullptr, nullptr);
    EXPECT_EQ(errors.messages.size(), 2u) << "no vehicle kind exists to take";
    friction->release();
    batch->release();
    if (!wasUp)
    {
        closeVehicleSDK();
        EXPECT_FALSE(isVehicleSDKInitialised());
    }
}
} // namespace

// A shape taken off a body in a scene leaves the scene's queries with it: a ray no longer finds it
// (a query object left behind would name the freed shape).
TEST_F(PhysicsKit, AShapeDetachedFromABodyLeavesTheScenesQueries)
{
    RigidDynamic* body = Box(3);
    Geometry box;
    box.halfExtents = Vec3{0.5f, 0.5f, 0.5f};
    Shape* extra = physics->createShape(box, material, kShapeSimulation | kShapeSceneQuery);
    extra->setLocalPose(Transform{{5, 0, 0}, {}});
    body->attachShape(*extra);
    RaycastCallback before(nullptr, 0);
    ASSERT_TRUE(scene->raycast(Vec3{5, 10, 0}, Vec3{0, -1, 0}, 20, before));
    ASSERT_TRUE(before.hasBlock) << "the attached shape is hit";
    extra->release();
    RaycastCallback after(nullptr, 0);
    scene->raycast(Vec3{5, 10, 0}, Vec3{0, -1, 0}, 20, after);
    EXPECT_FALSE(after.hasBlock);
    RaycastCallback kept(nullptr, 0);
    ASSERT_TRUE(scene->raycast(Vec3{0, 10, 0}, Vec3{0, -1, 0}, 20, kept));
    EXPECT_TRUE(kept.hasBlock) << "the body's own shape stays";
}
