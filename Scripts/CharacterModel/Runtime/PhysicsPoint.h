#pragma once

#include "Platform/Calvex/Calvex.h"

// One point of a pendulum: its mass (1 when made), position, velocity,
// acceleration and force, and the position and velocity of the last step,
// all in model units per second.
namespace Puppet
{
class PhysicsPoint : public calvex::MObject
{
    CALVEX_CLASS(PhysicsPoint, calvex::MObject);

public:
    float mass;
    float x;
    float y;
    float vx;
    float vy;
    float ax;
    float ay;
    float fx;
    float fy;
    float lastX;
    float lastY;
    float lastVx;
    float lastVy;

    void Ctor();

    // Velocity and acceleration from the move since the last step, dt seconds
    // ago, and the force they take; then this becomes the last step.
    void Measure(float dt);
    // The current position and velocity become the last step's.
    void KeepAsLast();
};
} // namespace Puppet
