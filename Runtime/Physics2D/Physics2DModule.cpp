#include "Runtime/Physics2D/Physics2DModule.h"

#include "Runtime/Core/Callbacks/ModuleLifecycle.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <string>

namespace
{
// One bit per engine routine, set each time it runs.
enum EngineRoutine : uint32_t
{
    kResetMassData = 1u << 0,
};
struct RoutineName
{
    uint32_t bit;
    const char* name;
};
constexpr RoutineName kRoutines[] = {{kResetMassData, "b2Body::ResetMassData"}};

uint32_t s_RoutinesRun = 0;
int32_t s_MassResetSuspended = 0;

void CreateModule()
{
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
    delete GetPhysics2DManager();
    SetIPhysics2D(nullptr);
}

void NoOperation()
{
}

// The library's rule, for dynamic bodies without a Rigidbody2D.
void ComputeShapeMass(b2Fixture* list, float& mass, b2Vec2& center, float& inertia)
{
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
    if (s_MassResetSuspended > 0)
        return;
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
    if (shapesMass > 0.0f)
        center *= 1.0f / shapesMass;
    else
        shapesMass = 1.0f;
    auto* rigidbody = reinterpret_cast<Rigidbody2D*>(m_userData.pointer);
    if (rigidbody != nullptr && rigidbody->GetUseAutoMass())
    {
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
            m_I = inertia - m_mass * b2Dot(center, center);
            m_invI = 1.0f / m_I;
        }
    }
    else
    {
        m_mass = mass;
        if (!fixedRotation)
        {
            m_I = inertia > 0.0f ? (inertia - shapesMass * b2Dot(center, center)) * mass / shapesMass : 1.0f;
            m_invI = 1.0f / m_I;
        }
    }
    m_invMass = 1.0f / m_mass;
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
    {
        b2World world(b2Vec2(0.0f, -10.0f));
        b2BodyDef bodyDef;
        bodyDef.type = b2_dynamicBody;
        b2Body* body = world.CreateBody(&bodyDef);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        body->CreateFixture(&box, 1.0f);
        world.Step(0.02f, 8, 3);
    }
    for (const RoutineName& routine : kRoutines)
        if ((s_RoutinesRun & routine.bit) == 0)
            return routine.name;
    return nullptr;
}

void RegisterPhysics2DModule()
{
    ModuleLifecycleCallbacks& callbacks = GetModuleLifecycleCallbacks();
    callbacks.unused.Register(&NoOperation);
    callbacks.create.Register(&CreateModule);
    callbacks.destroy.Register(&DestroyModule);
}
