/*
 * Builds a Box2D world from a PeerScene, advances it one fixed step at a time and answers
 * questions about poses, contacts and sleep. The constructor creates the bodies and then the
 * fixtures; Step runs the library and records which bodies have touched something. The queries
 * look objects up by name in m_Bodies and m_Fixtures, whose raw pointers belong to m_World and
 * stay valid as long as it does.
 */
#include "Samples/Check/Physics2DPeerWorld.h"

#include <box2d/box2d.h>

#include <cmath>

namespace
{
// A box on its own body is given in body space, since the body carries the pose. The ground body
// stays at the origin, so there the object's pose goes into the corners: a 1 by 1 box at x 3,
// unturned, spans x 2.5 to 3.5.
b2Fixture* AddBox(b2Body& body, const PeerObject& object, bool onGround)
{
    const PeerBox& box = object.box;
    const float hx = box.sizeX * 0.5f, hy = box.sizeY * 0.5f;
    const float local[4][2] = {{box.offsetX - hx, box.offsetY - hy},
                               {box.offsetX + hx, box.offsetY - hy},
                               {box.offsetX + hx, box.offsetY + hy},
                               {box.offsetX - hx, box.offsetY + hy}};
    // On the ground body the corners are in world space, as the engine's transform matrix puts them.
    const float c = onGround ? std::cos(object.angle) : 1.0f;
    const float s = onGround ? std::sin(object.angle) : 0.0f;
    const float px = onGround ? object.x : 0.0f, py = onGround ? object.y : 0.0f;
    b2Vec2 points[4];
    for (int i = 0; i < 4; ++i)
        points[i].Set(c * local[i][0] + -s * local[i][1] + px, s * local[i][0] + c * local[i][1] + py);
    b2PolygonShape shape;
    shape.Set(points, 4);
    b2FixtureDef def;
    def.shape = &shape;
    def.friction = 0.4f;
    def.restitution = 0.0f;
    def.density = 1.0f;
    def.isSensor = box.isTrigger;
    // CreateFixture clones the shape, so the local one may go out of scope.
    return body.CreateFixture(&def);
}
} // namespace

// m_Scene is a reference that Step reads each time, so the scene must outlive this world.
PeerWorld::PeerWorld(const PeerScene& scene)
    : m_Scene(scene), m_World(std::make_unique<b2World>(b2Vec2(scene.gravityX, scene.gravityY)))
{
    b2BodyDef groundDef;
    b2Body* ground = m_World->CreateBody(&groundDef);
    // The engine's scene load makes every rigid body before any collider builds its fixtures.
    std::vector<b2Body*> bodies;
    for (const PeerObject& object : scene.objects)
    {
        // One entry per object, the ground unless a body replaces it, keeps bodies and
        // scene.objects on the same index for the fixture loop.
        bodies.push_back(ground);
        if (!object.hasBody)
            continue;
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(object.x, object.y);
        def.angle = object.angle;
        def.linearDamping = object.body.linearDrag;
        def.angularDamping = object.body.angularDrag;
        def.gravityScale = object.body.gravityScale;
        bodies.back() = m_World->CreateBody(&def);
        m_Bodies.push_back({object.name, bodies.back(), false});
    }
    for (size_t i = 0; i < scene.objects.size(); ++i)
        if (scene.objects[i].hasBox)
            m_Fixtures.emplace_back(scene.objects[i].name,
                                    AddBox(*bodies[i], scene.objects[i], bodies[i] == ground));
}

// Defined here because the header only forward-declares b2World, and unique_ptr needs the complete
// type to delete it.
PeerWorld::~PeerWorld() = default;

void PeerWorld::Step()
{
    m_World->Step(m_Scene.fixedTimestep, m_Scene.velocityIterations, m_Scene.positionIterations);
    ++m_Steps;
    // A listed contact only means that the bounding boxes overlap, hence IsTouching. The flag is
    // never cleared, so a later separation does not undo it.
    for (Tracked& tracked : m_Bodies)
        for (b2ContactEdge* edge = tracked.body->GetContactList(); edge != nullptr; edge = edge->next)
            tracked.touched = tracked.touched ||
                              (edge->contact->IsTouching() && !edge->contact->GetFixtureA()->IsSensor() &&
                               !edge->contact->GetFixtureB()->IsSensor());
}

// With duplicate names the first body wins. On false, pose is left as it was.
bool PeerWorld::FindPose(const std::string& name, Pose& pose) const
{
    for (const Tracked& tracked : m_Bodies)
        if (tracked.name == name)
        {
            const b2Vec2 position = tracked.body->GetPosition();
            pose = {position.x, position.y, tracked.body->GetAngle(), tracked.body->IsAwake(),
                    tracked.touched};
            return true;
        }
    return false;
}

bool PeerWorld::Touching(const std::string& a, const std::string& b) const
{
    const b2Fixture* fixtureA = nullptr;
    const b2Fixture* fixtureB = nullptr;
    for (const auto& [name, fixture] : m_Fixtures)
    {
        // With duplicate names the last fixture wins.
        fixtureA = name == a ? fixture : fixtureA;
        fixtureB = name == b ? fixture : fixtureB;
    }
    if (fixtureA == nullptr || fixtureB == nullptr)
        return false;
    const b2Transform& xfA = fixtureA->GetBody()->GetTransform();
    const b2Transform& xfB = fixtureB->GetBody()->GetTransform();
    // Sensors get no contact points from the library, so the shapes are tested for overlap
    // instead.
    if (fixtureA->IsSensor() || fixtureB->IsSensor())
        return b2TestOverlap(fixtureA->GetShape(), 0, fixtureB->GetShape(), 0, xfA, xfB);
    b2Manifold manifold;
    // The casts hold because AddBox, the source of all these fixtures, makes only polygon shapes.
    b2CollidePolygons(&manifold, static_cast<const b2PolygonShape*>(fixtureA->GetShape()), xfA,
                      static_cast<const b2PolygonShape*>(fixtureB->GetShape()), xfB);
    return manifold.pointCount > 0;
}

// The ground is not tracked, so a scene without bodies counts as asleep.
bool PeerWorld::AllAsleep() const
{
    for (const Tracked& tracked : m_Bodies)
        if (tracked.body->IsAwake())
            return false;
    return true;
}
