#pragma once

// How our physics kit maps onto Bullet: every value that is a choice of this
// mapping rather than a caller's setting. The sample check builds its Bullet
// world from these same values, so an engine scene and a Bullet-only scene
// step alike.
namespace pkit::tuning
{
// Collision margin of box and capsule shapes. Boxes keep their outer size
// (Bullet's box shape carries the margin inside its extents).
constexpr float kShapeMargin = 0.04f;
// Height fields keep no margin: Bullet would add it above the surface, so
// bodies would rest that much too high.
constexpr float kHeightFieldMargin = 0.0f;
// Triangle meshes keep none for the same reason.
constexpr float kTriangleMeshMargin = 0.0f;
// Bullet's hull shape adds its margin outside the hull's points; a small one
// keeps hulls close to their size while the contact search stays robust.
constexpr float kConvexMeshMargin = 0.01f;
// Sequential-impulse solver iterations per step (a world-wide value in Bullet).
constexpr int kSolverIterations = 10;
// Friction and restitution of a contact: the average of both materials.
constexpr float CombineMaterial(float a, float b)
{
    return (a + b) * 0.5f;
}
// Sleep: Bullet's linear and angular thresholds from the kit's mass-normalised
// kinetic energy e (v = sqrt(2 e)), and the seconds a body must stay below them.
constexpr float kSleepTime = 2.0f;
constexpr float kDefaultSleepEnergy = 0.005f;
constexpr float kDefaultLinearDamping = 0.0f;
constexpr float kDefaultAngularDamping = 0.05f;
// CCD: a body moving more than this part of its smallest half extent in one
// step is swept, with a sphere of that part's radius.
constexpr float kCcdThresholdPart = 0.5f;
// Mass and inertia of a new dynamic actor.
constexpr float kDefaultMass = 1.0f;
} // namespace pkit::tuning

#include <cmath>

namespace pkit::tuning
{
// The kit's damping c slows a body as v' = v / (1 + c dt); Bullet's as
// v' = v (1 - d)^dt with d in 0..1. This d gives the kit's slowing over a step of dt.
inline float BulletDamping(float c, float dt)
{
    if (c <= 0.0f || dt <= 0.0f)
        return 0.0f;
    return 1.0f - std::pow(1.0f + c * dt, -1.0f / dt);
}

// Bullet's sleep threshold (a speed) from the kit's mass-normalised energy.
inline float SleepSpeed(float energy)
{
    return std::sqrt(2.0f * std::fmax(energy, 0.0f));
}
} // namespace pkit::tuning
