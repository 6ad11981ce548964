/*
 * Derives a point's velocity, acceleration and force from its change of position between steps. In
 * the pendulum the suspension point goes through Measure, while the weight has its values computed
 * by the hair and uses KeepAsLast alone.
 */
#include "Scripts/CharacterModel/Runtime/PhysicsPoint.h"

namespace Puppet
{
void PhysicsPoint::Reflect(calvex::ClassBuilder<PhysicsPoint>& r)
{
    using calvex::FA::Public;
    r.Field("mass", &PhysicsPoint::mass, Public);
    r.Field("x", &PhysicsPoint::x, Public);
    r.Field("y", &PhysicsPoint::y, Public);
    r.Field("vx", &PhysicsPoint::vx, Public);
    r.Field("vy", &PhysicsPoint::vy, Public);
    r.Field("ax", &PhysicsPoint::ax, Public);
    r.Field("ay", &PhysicsPoint::ay, Public);
    r.Field("fx", &PhysicsPoint::fx, Public);
    r.Field("fy", &PhysicsPoint::fy, Public);
    r.Field("lastX", &PhysicsPoint::lastX, Public);
    r.Field("lastY", &PhysicsPoint::lastY, Public);
    r.Field("lastVx", &PhysicsPoint::lastVx, Public);
    r.Field("lastVy", &PhysicsPoint::lastVy, Public);
    r.Method(".ctor", &PhysicsPoint::Ctor);
}

void PhysicsPoint::Ctor()
{
    mass = 1.0f;
}

void PhysicsPoint::Measure(float dt)
{
    // dt must not be 0. Moving from x = 0 at rest to 0.1 in 0.5 s gives vx 0.2 and ax 0.4.
    const float k = 1.0f / dt;
    vx = (x - lastX) * k;
    vy = (y - lastY) * k;
    ax = (vx - lastVx) * k;
    ay = (vy - lastVy) * k;
    fx = ax * mass;
    fy = ay * mass;
    KeepAsLast();
}

void PhysicsPoint::KeepAsLast()
{
    lastX = x;
    lastY = y;
    lastVx = vx;
    lastVy = vy;
}
} // namespace Puppet
