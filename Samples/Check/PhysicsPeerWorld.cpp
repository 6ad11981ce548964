/*
 * Builds a Bullet world from a list of boxes, steps it at a fixed 0.02 s and records which
 * messages the objects with a contact logger hear. Add turns each PeerBox into a Body at the same
 * index, and the user index on the Bullet objects leads from a contact back to that box. StepTo
 * applies the lifts that are due, advances Bullet once and calls FindTouches, which compares the
 * contact manifolds with m_Touches from the step before and hands the results to Deliver. Bullet
 * holds each body at its centre of mass, so Lift and Pose convert from that to the actor's pose.
 */
#include "Samples/Check/PhysicsPeerWorld.h"

#include "Platform/PhysicsKitLinux/KitTuning.h"
#include "Samples/Check/PhysicsMeshes.h"
#include "Samples/Check/PhysicsPeerInertia.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace
{
constexpr float kStep = 0.02f;
constexpr float kFriction = 0.6f; // the default material after the manager loads: 0.6 / 0.6 / 0
constexpr float kBounceThreshold = 2.0f;
constexpr float kContactOffset = 0.01f; // the settings' default contact offset, on every shape
constexpr int kMaxContacts = 16;        // the contacts a collision message carries at most

// Replaces Bullet's default rule, which multiplies the two values: 0.6 against 0.6 would slide
// with 0.36.
btScalar CombineFriction(const btCollisionObject* a, const btCollisionObject* b)
{
    return pkit::tuning::CombineMaterial(a->getFriction(), b->getFriction());
}

btScalar CombineRestitution(const btCollisionObject* a, const btCollisionObject* b)
{
    return pkit::tuning::CombineMaterial(a->getRestitution(), b->getRestitution());
}

// A pair of an object that rests reports nothing and keeps its state: asleep, or static.
bool Resting(const btCollisionObject& object)
{
    // A body that only wants to deactivate does not count as resting; its pairs still report until
    // its state is ISLAND_SLEEPING.
    return object.isStaticObject() || object.getActivationState() == ISLAND_SLEEPING;
}
} // namespace

// Owns everything Bullet refers to by raw pointer for one box. The triangle array points into
// mesh, the tree into triangles, and the rigid body and follower at their shapes, so these must
// neither move nor be freed while the body is in the world. Holding each Body through a unique_ptr
// keeps its address fixed while m_Bodies grows.
struct PhysicsPeerWorld::Body
{
    std::unique_ptr<btCollisionShape> box; // the box, or the mesh's shape
    SampleMesh mesh;
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::unique_ptr<btBvhTriangleMeshShape> tree;
    btAlignedObjectArray<btVector3> hull;
    // Starts below any real value, so the first measured step replaces it; a body that StepTo does
    // not measure keeps it.
    double speedExcess = -1e30;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCollisionObject> follower; // a trigger's box
    btTransform centreOfMass = btTransform::getIdentity();
};

struct PhysicsPeerWorld::Touch
{
    size_t a, b; // lower index first
    bool trigger;
    int step; // the last step that saw it
};

PhysicsPeerWorld::PhysicsPeerWorld(const std::vector<PeerBox>& boxes)
    : m_Dispatcher(&m_Configuration), m_World(&m_Dispatcher, &m_Broadphase, &m_Solver, &m_Configuration),
      m_Boxes(boxes)
{
    // These two callbacks and gDeactivationTime are globals of Bullet, shared by every world in
    // the process, not settings of m_World.
    gCalculateCombinedFrictionCallback = CombineFriction;
    gCalculateCombinedRestitutionCallback = CombineRestitution;
    gDeactivationTime = pkit::tuning::kSleepTime;
    m_World.getSolverInfo().m_numIterations = pkit::tuning::kSolverIterations;
    m_World.getSolverInfo().m_restitutionVelocityThreshold = kBounceThreshold;
    m_World.setGravity(btVector3(0, -9.81f, 0));
    for (const PeerBox& box : m_Boxes)
        Add(box);
}

// Members are destroyed in reverse order, m_Bodies before m_World. Without the removal here the
// world's own destructor would walk over objects already freed.
PhysicsPeerWorld::~PhysicsPeerWorld()
{
    for (const std::unique_ptr<Body>& body : m_Bodies)
    {
        if (body->follower)
            m_World.removeCollisionObject(body->follower.get());
        m_World.removeRigidBody(body->body.get());
    }
}

void PhysicsPeerWorld::Add(const PeerBox& box)
{
    auto body = std::make_unique<Body>();
    // The shape's centre of mass, principal frame and moments for a mass of 1.
    btTransform massFrame = btTransform::getIdentity();
    // A triangle mesh keeps these defaults: the identity frame and moments of 1.
    btVector3 moments(1, 1, 1);
    if (box.mesh.empty())
    {
        PeerBoxInertia(box.halfExtents, massFrame, moments);
        body->box = std::make_unique<btBoxShape>(box.halfExtents);
        // Bullet's box takes its margin out of the half extents, so a margin larger than the
        // thinnest one would leave a core of negative size.
        body->box->setMargin(std::min(
            {pkit::tuning::kShapeMargin, box.halfExtents.x(), box.halfExtents.y(), box.halfExtents.z()}));
    }
    else if (box.convex)
    {
        body->mesh = box.mesh == "Ramp" ? RampMesh() : IcosphereMesh();
        btConvexHullComputer computer;
        computer.compute(body->mesh.positions.data(), int(3 * sizeof(float)),
                         int(body->mesh.positions.size() / 3), 0.0f, 0.0f);
        // The hull's vertices are copied because computer goes out of scope at the end of this
        // branch.
        body->hull.copyFromArray(computer.vertices);
        PeerHullInertia(computer, massFrame, moments);
        auto hull = std::make_unique<btConvexHullShape>(&body->hull[0].x(), body->hull.size(),
                                                        int(sizeof(btVector3)));
        hull->setLocalScaling(btVector3(1, 1, 1));
        hull->setMargin(pkit::tuning::kConvexMeshMargin);
        body->box = std::move(hull);
    }
    else
    {
        body->mesh = box.mesh == "Ramp" ? RampMesh() : IcosphereMesh();
        // The part holds only pointers and strides into body->mesh: 6 bytes per triangle (three
        // 16-bit indices) and 12 per vertex (three floats). Changing the mesh's vectors later
        // would leave them dangling.
        btIndexedMesh part;
        part.m_numTriangles = int(body->mesh.indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(body->mesh.indices.data());
        part.m_triangleIndexStride = int(3 * sizeof(uint16_t));
        part.m_numVertices = int(body->mesh.positions.size() / 3);
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(body->mesh.positions.data());
        part.m_vertexStride = int(3 * sizeof(float));
        part.m_indexType = PHY_SHORT;
        part.m_vertexType = PHY_FLOAT;
        body->triangles = std::make_unique<btTriangleIndexVertexArray>();
        body->triangles->addIndexedMesh(part, PHY_SHORT);
        body->tree = std::make_unique<btBvhTriangleMeshShape>(body->triangles.get(), true);
        body->tree->setMargin(pkit::tuning::kTriangleMeshMargin);
        body->box = std::make_unique<btScaledBvhTriangleMeshShape>(body->tree.get(), btVector3(1, 1, 1));
    }
    body->compound = std::make_unique<btCompoundShape>(false, 0);
    btScalar mass = 0;
    btVector3 inertia(0, 0, 0);
    if (box.dynamic)
    {
        // Bullet's body origin becomes the centre of mass. The child shape is added at the inverse
        // of this transform, so pose * centreOfMass * inverse puts the geometry back exactly at
        // the actor's pose. A static body keeps the identity.
        body->centreOfMass = massFrame;
        inertia = moments;
        mass = 1;
    }
    // A trigger is no simulation shape: its actor's compound stays empty.
    if (!box.trigger)
        body->compound->addChildShape(body->centreOfMass.inverse(), body->box.get());
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, body->compound.get());
    const btTransform pose(box.rotation, box.position);
    info.m_startWorldTransform = pose * body->centreOfMass;
    body->body = std::make_unique<btRigidBody>(info);
    // The size before push_back is the index this body is about to get, the same as its box's in
    // m_Boxes. FindTouches relies on it for both the body and the follower.
    body->body->setUserIndex(int(m_Bodies.size()));
    if (!box.trigger)
    {
        body->body->setFriction(kFriction);
        body->body->setRestitution(0);
    }
    if (box.dynamic)
    {
        // The body was constructed with mass 0 and is therefore static so far. Mass and flags must
        // change before addRigidBody, which picks the collision group and applies gravity by
        // whether the body is static. setMassProps sets only the local inertia, so the world
        // tensor is updated after it.
        body->body->setMassProps(mass, inertia);
        body->body->setCollisionFlags(body->body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
        body->body->updateInertiaTensor();
        const float sleep = pkit::tuning::SleepSpeed(pkit::tuning::kDefaultSleepEnergy);
        body->body->setSleepingThresholds(sleep, sleep);
        body->body->setDamping(pkit::tuning::BulletDamping(pkit::tuning::kDefaultLinearDamping, kStep),
                               pkit::tuning::BulletDamping(pkit::tuning::kDefaultAngularDamping, kStep));
    }
    m_World.addRigidBody(body->body.get());
    if (box.trigger)
    {
        // The kit's trigger shape: an object without contact response at the actor's pose.
        body->follower = std::make_unique<btCollisionObject>();
        body->follower->setCollisionShape(body->box.get());
        body->follower->setCollisionFlags(
            btCollisionObject::CF_NO_CONTACT_RESPONSE |
            (box.dynamic ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
        body->follower->setWorldTransform(pose);
        body->follower->setUserIndex(int(m_Bodies.size()));
        // A static trigger's mask leaves out the static group, so it is never paired with static
        // bodies.
        const int group = box.dynamic ? btBroadphaseProxy::DefaultFilter : btBroadphaseProxy::StaticFilter;
        const int mask = box.dynamic ? btBroadphaseProxy::AllFilter
                                     : btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
        m_World.addCollisionObject(body->follower.get(), group, mask);
    }
    m_Bodies.push_back(std::move(body));
}

// Only the height changes; the velocities stay as they were, so a falling body goes on falling
// from the new place.
void PhysicsPeerWorld::Lift(Body& body, float height)
{
    // As a script's move of the transform reaches the kit: the actor's pose
    // with the transform's new position, set as a teleport that wakes the body.
    const btTransform actor = body.body->getWorldTransform() * body.centreOfMass.inverse();
    btVector3 position = actor.getOrigin();
    position.setY(position.y() + height);
    // The rotation passes through a quaternion and back, which can change its last bits compared
    // with using body.centreOfMass directly.
    const btTransform centreOfMass(body.centreOfMass.getRotation(), body.centreOfMass.getOrigin());
    const btTransform moved = btTransform(actor.getRotation(), position) * centreOfMass;
    body.body->setWorldTransform(moved);
    // Both transforms are set, so nothing is interpolated from the old place.
    body.body->setInterpolationWorldTransform(moved);
    body.body->activate(true);
    m_World.updateSingleAabb(body.body.get());
}

void PhysicsPeerWorld::StepTo(int steps)
{
    while (m_Steps < steps)
    {
        // Steps count from 1, which is why a liftStep of 0 never matches. A lift at step 5 happens
        // just before the fifth advance, so that step's contacts already see the new height.
        const int next = m_Steps + 1;
        for (size_t i = 0; i < m_Boxes.size(); ++i)
            if (m_Boxes[i].dynamic && m_Boxes[i].liftStep == next)
                Lift(*m_Bodies[i], m_Boxes[i].lift);
        // With 0 substeps Bullet advances once by exactly kStep, with no time accumulated between
        // calls.
        m_World.stepSimulation(kStep, 0);
        // Must come before FindTouches, which stamps touches and messages with m_Steps.
        m_Steps = next;
        FindTouches();
        for (size_t i = 0; i < m_Boxes.size(); ++i)
        {
            if (!m_Boxes[i].dynamic || m_Boxes[i].mesh.empty())
                continue;
            Body& body = *m_Bodies[i];
            // Height lost since the start, never below 0. A loss of 1 allows sqrt(19.62), about
            // 4.43; a body above its start is allowed no speed at all.
            const double lost = std::max(0.0, double(m_Boxes[i].position.y()) -
                                                  double(body.body->getCenterOfMassPosition().y()));
            body.speedExcess = std::max(body.speedExcess, double(body.body->getLinearVelocity().length()) -
                                                              std::sqrt(2.0 * 9.81 * lost));
        }
    }
}

double PhysicsPeerWorld::SpeedExcess(size_t index) const
{
    return m_Bodies[index]->speedExcess;
}

void PhysicsPeerWorld::Deliver(size_t a, size_t b, const char* message, int contacts, bool trigger)
{
    // Both sides hear it, each naming the other; only objects with a contact
    // logger write it down.
    for (const auto& [receiver, other] : {std::pair{a, b}, std::pair{b, a}})
        if (!m_Boxes[receiver].contactLabel.empty())
            m_Messages.push_back(PeerMessage{m_Steps, receiver, other, message, trigger ? 0 : contacts});
}

// Works in three passes: gather the touching pairs from the manifolds, deliver enter and stay
// messages, then drop the touches not stamped with this step and deliver their exits. Call it
// exactly once per step, since a pair counts as continued by its stamp from the step before.
void PhysicsPeerWorld::FindTouches()
{
    struct Seen
    {
        bool found;
        bool trigger;
        int points;
    };
    std::map<std::pair<size_t, size_t>, Seen> seen;
    // The map sorts by index; this list keeps the order in which pairs first turned up, and that
    // is the order of the messages.
    std::vector<std::pair<size_t, size_t>> order;
    const auto touchOf = [this](const std::pair<size_t, size_t>& key) -> Touch*
    {
        for (Touch& touch : m_Touches)
            if (touch.a == key.first && touch.b == key.second)
                return &touch;
        return nullptr;
    };
    for (int m = 0; m < m_Dispatcher.getNumManifolds(); ++m)
    {
        const btPersistentManifold& manifold = *m_Dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject& objectA = *manifold.getBody0();
        const btCollisionObject& objectB = *manifold.getBody1();
        const size_t a = size_t(objectA.getUserIndex());
        const size_t b = size_t(objectB.getUserIndex());
        const bool trigger = m_Boxes[a].trigger || m_Boxes[b].trigger;
        const bool resting = Resting(objectA) && Resting(objectB);
        // Bullet may give the two objects in either order, so the key puts the lower index first
        // and several manifolds of one pair add up under one key.
        const std::pair<size_t, size_t> key{std::min(a, b), std::max(a, b)};
        for (int p = 0; p < manifold.getNumContacts(); ++p)
        {
            Touch* touch = touchOf(key);
            if (resting)
            {
                // The stamp alone keeps the touch from being taken for ended below. No Seen entry
                // is made, so a sleeping collision pair hears neither stay nor exit, whatever the
                // distance of its points.
                if (touch != nullptr)
                    touch->step = m_Steps;
                continue;
            }
            // Touching: a point within both shapes' contact offsets; a
            // trigger's overlap: a point of penetration.
            const float reach = trigger ? 0.0f : 2 * kContactOffset;
            // For a collision the limit is 0.02: points 0.015 apart count, points exactly 0.02
            // apart do not. A trigger needs a distance below 0, so surfaces that just meet do not
            // overlap.
            if (!(manifold.getContactPoint(p).getDistance() < reach))
                continue;
            auto known = seen.find(key);
            if (known == seen.end())
            {
                // Decided before the stamp is renewed below; afterwards the pair would look new
                // every time.
                const bool found = touch == nullptr || touch->step != m_Steps - 1;
                if (touch == nullptr)
                {
                    m_Touches.push_back(Touch{key.first, key.second, trigger, m_Steps});
                    // push_back may move the vector's storage, so the pointer is taken only after
                    // it.
                    touch = &m_Touches.back();
                }
                touch->step = m_Steps;
                known = seen.emplace(key, Seen{found, trigger, 0}).first;
                order.push_back(key);
            }
            ++known->second.points;
        }
    }
    for (const std::pair<size_t, size_t>& key : order)
    {
        const Seen& pair = seen[key];
        if (pair.trigger)
        {
            // Only the entry is told here. The stay messages come from m_Touches at the end, which
            // also holds the resting pairs, so a sleeping body in a trigger still hears them.
            if (pair.found)
                Deliver(key.first, key.second, "OnTriggerEnter", 0, true);
            continue;
        }
        Deliver(key.first, key.second, pair.found ? "OnCollisionEnter" : "OnCollisionStay",
                std::min(pair.points, kMaxContacts), false);
    }
    for (auto touch = m_Touches.begin(); touch != m_Touches.end();)
    {
        if (touch->step == m_Steps)
        {
            ++touch;
            continue;
        }
        // Ended pairs leave m_Touches here, before the trigger stays are sent, so no pair hears
        // both its exit and a stay in one step.
        Deliver(touch->a, touch->b, touch->trigger ? "OnTriggerExit" : "OnCollisionExit", 0, touch->trigger);
        touch = m_Touches.erase(touch);
    }
    // A trigger pair's receivers hear "OnTriggerStay" every step it overlaps, from the step it began.
    for (const Touch& touch : m_Touches)
        if (touch.trigger)
            Deliver(touch.a, touch.b, "OnTriggerStay", 0, true);
}

void PhysicsPeerWorld::Pose(size_t index, double values[7], bool& asleep) const
{
    const Body& body = *m_Bodies[index];
    const btTransform pose = body.body->getWorldTransform() * body.centreOfMass.inverse();
    // q and -q are the same rotation, and the sign is passed on as Bullet gives it.
    const btQuaternion q = pose.getRotation();
    const double out[7] = {
        pose.getOrigin().x(), pose.getOrigin().y(), pose.getOrigin().z(), q.x(), q.y(), q.z(), q.w()};
    std::copy(std::begin(out), std::end(out), values);
    asleep = body.body->getActivationState() == ISLAND_SLEEPING;
}
