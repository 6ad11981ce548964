#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

// Bullet alone, set up as the engine's physics kit sets up the Physics
// sample: one body per box over a compound of its box (a dynamic one offset
// by its centre of mass), a trigger box as a static body without simulation
// shapes and a no-response object following it, in the manifest's order. A
// mesh collider's shape is the kit's: a scaled BVH triangle mesh of the
// mesh's triangles, or a hull shape over btConvexHullComputer's hull. A
// dynamic body's centre of mass and inertia come from its shape's geometry
// (PhysicsPeerInertia.h), summed apart from the kit.
// Each step it finds the touching pairs the way the kit's event reports do
// and records what the scripts hear of them.
struct PeerBox
{
    std::string name;         // the game object's name
    std::string label;        // the pose probe's label, empty without one
    std::string contactLabel; // the contact logger's label, empty without one
    btVector3 position, halfExtents;
    btQuaternion rotation;
    bool dynamic = false;
    bool trigger = false;
    int liftStep = 0; // the fixed step whose script lifts the box by lift (0: never)
    float lift = 0.0f;
    // A mesh collider's mesh ("Ramp" or "Icosphere", PhysicsMeshes.h) in place of the box.
    std::string mesh;
    bool convex = false;
};

// One message a box or trigger hears in a step: "OnCollisionEnter" and the
// rest, the other object and, for collisions, the contact count.
struct PeerMessage
{
    int step = 0;
    size_t receiver = 0, other = 0; // indices into the boxes
    std::string message;
    int contacts = 0;
};

class PhysicsPeerWorld
{
public:
    explicit PhysicsPeerWorld(const std::vector<PeerBox>& boxes);
    ~PhysicsPeerWorld();
    PhysicsPeerWorld(const PhysicsPeerWorld&) = delete;
    PhysicsPeerWorld& operator=(const PhysicsPeerWorld&) = delete;

    // Steps until steps fixed steps are done, lifting boxes as their scripts do.
    void StepTo(int steps);
    // The actor's pose of box index: position, then rotation.
    void Pose(size_t index, double values[7], bool& asleep) const;
    // The most a body's speed passed sqrt(2 g × the height it lost) in any step so far (<= 0: never).
    double SpeedExcess(size_t index) const;
    // The messages of every step so far, step by step.
    const std::vector<PeerMessage>& Messages() const { return m_Messages; }

private:
    struct Body;
    struct Touch;
    void Add(const PeerBox& box);
    void Lift(Body& body, float height);
    void FindTouches();
    void Deliver(size_t a, size_t b, const char* message, int contacts, bool trigger);

    btDefaultCollisionConfiguration m_Configuration;
    btCollisionDispatcher m_Dispatcher;
    btDbvtBroadphase m_Broadphase;
    btSequentialImpulseConstraintSolver m_Solver;
    btDiscreteDynamicsWorld m_World;
    std::vector<PeerBox> m_Boxes;
    std::vector<std::unique_ptr<Body>> m_Bodies;
    std::vector<Touch> m_Touches; // the pairs touching after the last step
    std::vector<PeerMessage> m_Messages;
    int m_Steps = 0;
};
