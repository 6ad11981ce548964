/*
 * Supplies the program's own bodies for six Box2D routines and registers the module that depends
 * on them. On creation a probe world is stepped and each routine marks its bit in s_RoutinesRun;
 * the manager is made only when no bit is missing and a kinematic sensor touched a static body.
 * Within a step, AddPair flags new contacts, a first Collide pass evaluates the flagged ones, the
 * solvers move the bodies, and a second pass evaluates contacts at the new poses. Both passes are
 * the same function, told apart by a file-level switch that must be on only during the first.
 */
#include "Runtime/Physics2D/Physics2DModule.h"

#include "Runtime/Core/Callbacks/ModuleLifecycle.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <box2d/b2_timer.h>
#include <box2d/box2d.h>

#include <cstdint>
#include <string>

namespace
{
// One bit per engine routine, set each time it runs.
enum EngineRoutine : uint32_t
{
    // A routine added to the replaced set needs a bit here, a row in kRoutines and a line setting
    // the bit before its first return.
    kResetMassData = 1u << 0,
    kAddPair = 1u << 1,
    kCollide = 1u << 2,
    kContactUpdate = 1u << 3,
    kShouldCollide = 1u << 4,
    kStep = 1u << 5,
};
struct RoutineName
{
    uint32_t bit;
    const char* name;
};
constexpr RoutineName kRoutines[] = {
    {kResetMassData, "b2Body::ResetMassData"}, {kAddPair, "b2ContactManager::AddPair"},
    {kCollide, "b2ContactManager::Collide"},   {kContactUpdate, "b2Contact::Update"},
    {kShouldCollide, "b2Body::ShouldCollide"}, {kStep, "b2World::Step"}};

uint32_t s_RoutinesRun = 0;
// A count, so suspensions can nest: with two alive, the end of the inner one leaves 1 and resets
// stay off until the outer one ends.
int32_t s_MassResetSuspended = 0;
// Set by the engine's step around its first contact pass: the library's Collide takes no argument.
bool s_CollideOnlyFlagged = false;

// These bits share b2Contact::m_flags with the library's own, so they must not overlap its e_
// values.
constexpr uint32 kCollideNextStep = CollisionListener2D::kCollideNextStepFlag;
constexpr uint32 kDisabledForStep = CollisionListener2D::kDisabledForStepFlag;

void CreateModule()
{
    // The routines rely on one another (the flag AddPair sets means something only to the Collide
    // here), so one missing routine turns the whole module off.
    if (const char* missing = FindBox2DRoutineNotRun())
    {
        ORVEL_LOG_ERROR((std::string("2D physics: the engine's ") + missing +
                         " did not run (the library's version would); the 2D physics module is off")
                            .c_str());
        return;
    }
    SetIPhysics2D(new Physics2DManager());
}

void DestroyModule()
{
    // The manager is found through its registration, so it is deleted before the registration is
    // cleared. If creation gave up, this deletes null, which does nothing.
    delete GetPhysics2DManager();
    SetIPhysics2D(nullptr);
}

void NoOperation()
{
}

// The library's rule, for dynamic bodies without a Rigidbody2D.
void ComputeShapeMass(b2Fixture* list, float& mass, b2Vec2& center, float& inertia)
{
    // Adds to the caller's sums, which must start at zero. The centre stays a mass-weighted sum
    // and the inertia is about the body's origin; ResetMassData does the division and the shift.
    // Masses 1 at x = 0 and 3 at x = 4 sum to 12, so the centre is x = 3.
    for (b2Fixture* fixture = list; fixture != nullptr; fixture = fixture->GetNext())
    {
        if (fixture->GetDensity() == 0.0f || fixture->IsSensor())
            continue;
        b2MassData data;
        fixture->GetMassData(&data);
        mass += data.mass;
        center += data.mass * data.center;
        inertia += data.I;
    }
}
} // namespace

MassResetSuspension::MassResetSuspension()
{
    ++s_MassResetSuspended;
}

MassResetSuspension::~MassResetSuspension()
{
    --s_MassResetSuspended;
}

// The engine's mass reset: the body's mass is the Rigidbody2D's, its inertia the shapes' scaled
// to that mass (1 without contributing shapes); kept in this object with the module's
// registration, so the two are linked or dropped together.
void b2Body::ResetMassData()
{
    s_RoutinesRun |= kResetMassData;
    // Leaving before anything is cleared keeps the previous mass data in force, so a reset has to
    // follow once the last suspension ends.
    if (s_MassResetSuspended > 0)
        return;
    // Static and kinematic bodies keep these zeros, which Box2D reads as infinite mass. A dynamic
    // body with fixed rotation keeps the zero inertia, so no torque can turn it.
    m_mass = 0.0f;
    m_invMass = 0.0f;
    m_I = 0.0f;
    m_invI = 0.0f;
    m_sweep.localCenter.SetZero();
    if (m_type != b2_dynamicBody)
    {
        m_sweep.c0 = m_xf.p;
        m_sweep.c = m_xf.p;
        m_sweep.a0 = m_sweep.a;
        return;
    }
    float shapesMass = 0.0f;
    float inertia = 0.0f;
    b2Vec2 center(0.0f, 0.0f);
    ComputeShapeMass(m_fixtureList, shapesMass, center, inertia);
    // With no contributing shape the centre is still zero, and a mass of 1 keeps the divisions
    // below defined.
    if (shapesMass > 0.0f)
        center *= 1.0f / shapesMass;
    else
        shapesMass = 1.0f;
    auto* rigidbody = reinterpret_cast<Rigidbody2D*>(m_userData.pointer);
    if (rigidbody != nullptr && rigidbody->GetUseAutoMass())
    {
        // The store has to precede the GetMass call below, which is where the body's mass is read
        // from.
        shapesMass = b2Clamp(shapesMass, 1e-4f, 1e6f);
        rigidbody->StoreAutoMass(shapesMass);
    }
    const float mass = rigidbody != nullptr ? rigidbody->GetMass() : shapesMass;
    const bool fixedRotation = (m_flags & e_fixedRotationFlag) != 0;
    if (rigidbody == nullptr)
    {
        // Box2D's own rule: shapes' mass, inertia about the centre of mass.
        m_mass = shapesMass;
        if (inertia > 0.0f && !fixedRotation)
        {
            // The shapes' inertia is about the body's origin but m_I is about the centre of mass,
            // hence the parallel axis term. Mass 4, centre at distance 3 and inertia 40 give 40 -
            // 4 * 9 = 4.
            m_I = inertia - m_mass * b2Dot(center, center);
            m_invI = 1.0f / m_I;
        }
    }
    else
    {
        m_mass = mass;
        if (!fixedRotation)
        {
            // The same shift, then scaled from the shapes' mass to the Rigidbody2D's: with the
            // shapes' mass 4, centre at distance 3, inertia 40 and a body mass of 8, (40 - 36) * 8
            // / 4 = 8.
            m_I = inertia > 0.0f ? (inertia - shapesMass * b2Dot(center, center)) * mass / shapesMass : 1.0f;
            m_invI = 1.0f / m_I;
        }
    }
    m_invMass = 1.0f / m_mass;
    // Saved before the sweep is overwritten, because the linear velocity is that of the centre of
    // mass. Moving the centre while the body spins needs the correction below to keep the body's
    // motion unchanged: spin 2 and a shift of (1, 0) add (0, 2).
    const b2Vec2 oldCenter = m_sweep.c;
    m_sweep.localCenter = center;
    m_sweep.c0 = m_sweep.c = b2Mul(m_xf, m_sweep.localCenter);
    m_linearVelocity += b2Cross(m_angularVelocity, m_sweep.c - oldCenter);
    if (rigidbody != nullptr)
        rigidbody->UpdateConstraintJoints(false);
}

const char* FindBox2DRoutineNotRun()
{
    s_RoutinesRun = 0;
    bool sensorTouchesStatic = false;
    {
        b2World world(b2Vec2(0.0f, -10.0f));
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        b2BodyDef staticDef;
        b2Body* ground = world.CreateBody(&staticDef);
        ground->CreateFixture(&box, 0.0f);
        b2BodyDef bodyDef;
        bodyDef.type = b2_dynamicBody;
        // The ground box's top is at 0.5 and this box's bottom at 0.4, so the two overlap and a
        // contact is made. The density of 1 below makes CreateFixture ask for a mass reset.
        bodyDef.position.Set(0.0f, 0.9f);
        world.CreateBody(&bodyDef)->CreateFixture(&box, 1.0f);
        // The library refuses a kinematic and a static body; the engine lets a trigger touch.
        b2BodyDef kinematicDef;
        kinematicDef.type = b2_kinematicBody;
        // The sensor covers x from 0 to 1 and y from -1 to 0: it overlaps the ground box but not
        // the dynamic one, so its contact with the ground tests the kinematic rule alone.
        kinematicDef.position.Set(0.5f, -0.5f);
        b2Body* kinematic = world.CreateBody(&kinematicDef);
        b2FixtureDef sensor;
        sensor.shape = &box;
        sensor.isSensor = true;
        kinematic->CreateFixture(&sensor);
        world.Step(0.02f, 8, 3);
        for (const b2ContactEdge* edge = kinematic->GetContactList(); edge != nullptr; edge = edge->next)
            sensorTouchesStatic |= edge->other == ground && edge->contact->IsTouching();
    }
    for (const RoutineName& routine : kRoutines)
        if ((s_RoutinesRun & routine.bit) == 0)
            return routine.name;
    // A set bit shows only that the routine ran at least once; the touching sensor shows that its
    // rule also decided the kinematic and static pair.
    if (!sensorTouchesStatic)
        return "b2Body::ShouldCollide";
    return nullptr;
}

// The engine's versions of five more library routines, so that contacts are evaluated at the poses a
// step produced (the callback pass after it then reports what the transforms show) and kinematic
// triggers touch static colliders. Kept beside b2Body::ResetMassData for the same reason.

bool b2Body::ShouldCollide(const b2Body* other) const
{
    s_RoutinesRun |= kShouldCollide;
    // The rule on the other body types is the contact filter's.
    if (m_type == b2_staticBody && other->m_type == b2_staticBody)
        return false;
    // One joint that forbids collision refuses the pair, even if another joint between the same
    // bodies allows it.
    for (b2JointEdge* edge = m_jointList; edge != nullptr; edge = edge->next)
        if (edge->other == other && !edge->joint->GetCollideConnected())
            return false;
    return true;
}

void b2ContactManager::AddPair(void* proxyUserDataA, void* proxyUserDataB)
{
    s_RoutinesRun |= kAddPair;
    auto* proxyA = static_cast<b2FixtureProxy*>(proxyUserDataA);
    auto* proxyB = static_cast<b2FixtureProxy*>(proxyUserDataB);
    b2Fixture* fixtureA = proxyA->fixture;
    b2Fixture* fixtureB = proxyB->fixture;
    int32 indexA = proxyA->childIndex;
    int32 indexB = proxyB->childIndex;
    b2Body* bodyA = fixtureA->GetBody();
    b2Body* bodyB = fixtureB->GetBody();
    if (bodyA == bodyB)
        return;
    // The broad phase can report a pair that already has a contact. Its fixtures may be stored in
    // either order, so both are compared, each with its child index.
    for (b2ContactEdge* edge = bodyB->GetContactList(); edge != nullptr; edge = edge->next)
    {
        if (edge->other != bodyA)
            continue;
        const b2Fixture* fA = edge->contact->GetFixtureA();
        const b2Fixture* fB = edge->contact->GetFixtureB();
        const int32 iA = edge->contact->GetChildIndexA();
        const int32 iB = edge->contact->GetChildIndexB();
        if ((fA == fixtureA && fB == fixtureB && iA == indexA && iB == indexB) ||
            (fA == fixtureB && fB == fixtureA && iA == indexB && iB == indexA))
            return;
    }
    if (!bodyB->ShouldCollide(bodyA))
        return;
    if (m_contactFilter != nullptr && !m_contactFilter->ShouldCollide(fixtureA, fixtureB))
        return;
    b2Contact* c = b2Contact::Create(fixtureA, indexA, fixtureB, indexB, m_allocator);
    // Box2D has no contact type for some shape pairs, such as two edges, and returns null for
    // them.
    if (c == nullptr)
        return;
    // A new contact is evaluated in the next step's first pass.
    c->m_flags |= kCollideNextStep;
    // Creation may swap the fixtures.
    bodyA = c->GetFixtureA()->GetBody();
    bodyB = c->GetFixtureB()->GetBody();
    // The contact joins three linked lists at the front: the manager's and, through its two nodes,
    // one per body. Node A hangs on body A and names body B as the other, so the bodies must be
    // the ones re-read above.
    c->m_prev = nullptr;
    c->m_next = m_contactList;
    if (m_contactList != nullptr)
        m_contactList->m_prev = c;
    m_contactList = c;
    c->m_nodeA.contact = c;
    c->m_nodeA.other = bodyB;
    c->m_nodeA.prev = nullptr;
    c->m_nodeA.next = bodyA->m_contactList;
    if (bodyA->m_contactList != nullptr)
        bodyA->m_contactList->prev = &c->m_nodeA;
    bodyA->m_contactList = &c->m_nodeA;
    c->m_nodeB.contact = c;
    c->m_nodeB.other = bodyA;
    c->m_nodeB.prev = nullptr;
    c->m_nodeB.next = bodyB->m_contactList;
    if (bodyB->m_contactList != nullptr)
        bodyB->m_contactList->prev = &c->m_nodeB;
    bodyB->m_contactList = &c->m_nodeB;
    ++m_contactCount;
}

void b2ContactManager::Collide()
{
    s_RoutinesRun |= kCollide;
    b2Contact* c = m_contactList;
    while (c != nullptr)
    {
        // Read before the flag is cleared, so this pass still sees it. The unrestricted pass
        // clears it too, so a contact made while solving is not picked up again by the next step's
        // first pass.
        const bool flagged = (c->m_flags & (kCollideNextStep | b2Contact::e_filterFlag)) != 0;
        c->m_flags &= ~kCollideNextStep;
        if (s_CollideOnlyFlagged && !flagged)
        {
            c = c->GetNext();
            continue;
        }
        b2Fixture* fixtureA = c->GetFixtureA();
        b2Fixture* fixtureB = c->GetFixtureB();
        const int32 indexA = c->GetChildIndexA();
        const int32 indexB = c->GetChildIndexB();
        b2Body* bodyA = fixtureA->GetBody();
        b2Body* bodyB = fixtureB->GetBody();
        if ((c->m_flags & b2Contact::e_filterFlag) != 0)
        {
            if (!bodyB->ShouldCollide(bodyA) ||
                (m_contactFilter != nullptr && !m_contactFilter->ShouldCollide(fixtureA, fixtureB)))
            {
                // Destroy frees the contact, so the next one is fetched first.
                b2Contact* refused = c;
                c = refused->GetNext();
                Destroy(refused);
                continue;
            }
            c->m_flags &= ~b2Contact::e_filterFlag;
        }
        // A pair with no awake, non-static body is left as it was, touching state included. Step
        // updates the triggers among such pairs itself.
        const bool activeA = bodyA->IsAwake() && bodyA->m_type != b2_staticBody;
        const bool activeB = bodyB->IsAwake() && bodyB->m_type != b2_staticBody;
        if (!activeA && !activeB)
        {
            c = c->GetNext();
            continue;
        }
        const int32 proxyIdA = fixtureA->m_proxies[indexA].proxyId;
        const int32 proxyIdB = fixtureB->m_proxies[indexB].proxyId;
        if (!m_broadPhase.TestOverlap(proxyIdA, proxyIdB))
        {
            b2Contact* gone = c;
            c = gone->GetNext();
            Destroy(gone);
            continue;
        }
        c->Update(m_contactListener);
        c = c->GetNext();
    }
}

void b2Contact::Update(b2ContactListener* listener)
{
    s_RoutinesRun |= kContactUpdate;
    // Read at each use, so a changed setting takes effect at once.
    const Physics2DSettings* settings = GetPhysics2DSettings();
    m_restitutionThreshold = settings != nullptr ? settings->velocityThreshold : 1.0f;
    // Copied before Evaluate overwrites it: the impulse matching and PreSolve both need the old
    // points.
    b2Manifold oldManifold = m_manifold;
    // A contact a script disabled for this step stays disabled.
    if ((m_flags & kDisabledForStep) == 0)
        m_flags |= e_enabledFlag;
    bool touching = false;
    const bool wasTouching = (m_flags & e_touchingFlag) == e_touchingFlag;
    const bool sensor = m_fixtureA->IsSensor() || m_fixtureB->IsSensor();
    b2Body* bodyA = m_fixtureA->GetBody();
    b2Body* bodyB = m_fixtureB->GetBody();
    const b2Transform& xfA = bodyA->GetTransform();
    const b2Transform& xfB = bodyB->GetTransform();
    if (sensor)
    {
        touching =
            b2TestOverlap(m_fixtureA->GetShape(), m_indexA, m_fixtureB->GetShape(), m_indexB, xfA, xfB);
        m_manifold.pointCount = 0;
    }
    else
    {
        Evaluate(&m_manifold, xfA, xfB);
        touching = m_manifold.pointCount > 0;
        // Warm starting: carry the impulses of matching points over.
        for (int32 i = 0; i < m_manifold.pointCount; ++i)
        {
            b2ManifoldPoint* now = m_manifold.points + i;
            // A point without a match starts from zero. The id key names the shape features that
            // formed the point, so it can match between steps though the position moved.
            now->normalImpulse = 0.0f;
            now->tangentImpulse = 0.0f;
            for (int32 j = 0; j < oldManifold.pointCount; ++j)
            {
                const b2ManifoldPoint* before = oldManifold.points + j;
                if (before->id.key == now->id.key)
                {
                    now->normalImpulse = before->normalImpulse;
                    now->tangentImpulse = before->tangentImpulse;
                    break;
                }
            }
        }
        // A solid contact that starts or ends changes what holds the bodies, so sleeping ones are
        // woken; triggers do not wake anything here.
        if (touching != wasTouching)
        {
            bodyA->SetAwake(true);
            bodyB->SetAwake(true);
        }
    }
    // Stored before the callbacks, so a listener that asks the contact sees the new state.
    if (touching)
        m_flags |= e_touchingFlag;
    else
        m_flags &= ~e_touchingFlag;
    if (listener == nullptr)
        return;
    if (!wasTouching && touching)
        listener->BeginContact(this);
    if (wasTouching && !touching)
        listener->EndContact(this);
    if (!sensor && touching)
        listener->PreSolve(this, &oldManifold);
}

void b2World::Step(float dt, int32 velocityIterations, int32 positionIterations)
{
    s_RoutinesRun |= kStep;
    b2Timer stepTimer;
    if (m_newContacts)
    {
        m_contactManager.FindNewContacts();
        m_newContacts = false;
    }
    // Held through the second contact pass as well, so listeners called from either pass find the
    // world locked, and Box2D refuses to create or destroy bodies then.
    m_locked = true;
    b2TimeStep step;
    step.dt = dt;
    step.velocityIterations = velocityIterations;
    step.positionIterations = positionIterations;
    // With dt 0 neither solver runs, but both contact passes do. dtRatio rescales the warm
    // starting impulses when the step length changes: 0.02 after 0.01 gives 2.
    step.inv_dt = dt > 0.0f ? 1.0f / dt : 0.0f;
    step.dtRatio = m_inv_dt0 * dt;
    step.warmStarting = m_warmStarting;
    {
        // Only contacts made since the last step and those flagged for filtering: the others were
        // evaluated at the end of the last step.
        b2Timer timer;
        // Lowered again right after the call; left on, the pass at the end of the step would skip
        // every contact without a flag.
        s_CollideOnlyFlagged = true;
        m_contactManager.Collide();
        s_CollideOnlyFlagged = false;
        m_profile.collide = timer.GetMilliseconds();
    }
    if (m_stepComplete && step.dt > 0.0f)
    {
        b2Timer timer;
        Solve(step);
        m_profile.solve = timer.GetMilliseconds();
    }
    if (m_continuousPhysics && step.dt > 0.0f)
    {
        b2Timer timer;
        SolveTOI(step);
        m_profile.solveTOI = timer.GetMilliseconds();
    }
    // A step of zero length keeps the earlier value, so the next real step still gets a meaningful
    // ratio.
    if (step.dt > 0.0f)
        m_inv_dt0 = step.inv_dt;
    if (m_clearForces)
        ClearForces();
    // Triggers among sleeping or static bodies, which the pass below skips, keep being updated.
    for (b2Contact* c = m_contactManager.m_contactList; c != nullptr; c = c->GetNext())
    {
        if (!c->IsEnabled() || (!c->GetFixtureA()->IsSensor() && !c->GetFixtureB()->IsSensor()))
            continue;
        const b2Body* bodyA = c->GetFixtureA()->GetBody();
        const b2Body* bodyB = c->GetFixtureB()->GetBody();
        const bool activeA = bodyA->IsAwake() && bodyA->GetType() != b2_staticBody;
        const bool activeB = bodyB->IsAwake() && bodyB->GetType() != b2_staticBody;
        if (!activeA && !activeB)
            c->Update(m_contactManager.m_contactListener);
    }
    // Every contact at the poses this step wrote, so begin and end describe the state after it.
    m_contactManager.Collide();
    m_locked = false;
    m_profile.step = stepTimer.GetMilliseconds();
}

void RegisterPhysics2DModule()
{
    ModuleLifecycleCallbacks& callbacks = GetModuleLifecycleCallbacks();
    callbacks.unused.Register(&NoOperation);
    callbacks.create.Register(&CreateModule);
    callbacks.destroy.Register(&DestroyModule);
}
