#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/CharacterModel/Runtime/PhysicsPoint.h"
#include "Scripts/CharacterModel/Runtime/PhysicsSource.h"
#include "Scripts/CharacterModel/Runtime/PhysicsTarget.h"

#include <cstdint>

// A two-point pendulum for hair and other swinging parts: a suspension point
// that model parameters drive (sources) and a weight that hangs from it on a
// rod under gravity and air resistance. Its angle (degrees, 0 hanging
// straight down, +y) and angular velocity (degrees per second) go back into
// model parameters (targets).
//
// Update takes the time in milliseconds on any clock that does not run
// backwards. The first update only measures the rod; every later one with
// time passed applies the sources (last added first), steps and measures the
// angle; every later one, also within the same millisecond, writes the
// targets (last added first). Points that coincide put the weight at rod
// length straight below the suspension point.
namespace Puppet
{
class PuppetModel;
class PuppetState;

class PhysicsHair : public calvex::MObject
{
    CALVEX_CLASS(PhysicsHair, calvex::MObject);

public:
    using Sources = calvex::List<calvex::Ref<PhysicsSource>>;
    using Targets = calvex::List<calvex::Ref<PhysicsTarget>>;

    calvex::Ref<PhysicsPoint> suspension;
    calvex::Ref<PhysicsPoint> weight;
    float length;
    float angleOffset;
    float airResistance;
    float angle;
    float lastAngle;
    float angularVelocity;
    int64_t startTime;
    int64_t lastTime;
    bool started;
    calvex::Ref<Sources> sources;
    calvex::Ref<Targets> targets;

    // Set up with length 0.3, air resistance 0.5, mass 0.1.
    void Ctor();

    // Gives both points the mass and hangs the weight at (0, length), at rest
    // as far as the next step can tell.
    void Setup(float rodLength, float resistance, float mass);
    void AddSrcParam(int32_t kind, const calvex::Ref<calvex::String>& id, float scale, float sourceWeight);
    void AddTargetParam(int32_t kind, const calvex::Ref<calvex::String>& id, float scale, float targetWeight);

    float GetAngleOffset() const { return angleOffset; }
    void SetAngleOffset(float degrees) { angleOffset = degrees; }
    float GetAngle() const { return angle; }
    float GetAngularVelocity() const { return angularVelocity; }

    void Update(const calvex::Ref<PuppetModel>& model, int64_t timeMillis);

private:
    void ApplySources(PuppetState& state);
    void ApplyTargets(PuppetModel& model);
    void Step(float dt);
    // The weight's angle from straight below the suspension point.
    float MeasureAngle() const;
};
} // namespace Puppet
