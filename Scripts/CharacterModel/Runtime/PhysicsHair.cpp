/*
 * Swings a weight on a rod below a suspension point and couples it to a model's parameters. Setup
 * and the Add methods prepare the hair without a model; Update then receives the model and the
 * time. When time has passed, source parameters move the suspension point or the gravity offset,
 * Step advances the weight, the new angle is measured, and target parameters receive the angle or
 * its rate. The two points carry position and velocity from one step to the next, so this order
 * matters.
 */
#include "Scripts/CharacterModel/Runtime/PhysicsHair.h"

#include "Scripts/CharacterModel/Runtime/PuppetModel.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"

#include <cmath>

namespace Puppet
{
namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kGravity = 9.8f;
constexpr float kDefaultLength = 0.3f;
constexpr float kDefaultResistance = 0.5f;
constexpr float kDefaultMass = 0.1f;

// The parameter's index, from the cache while it still names the parameter: the search over the
// table would be most of a hair's update.
int32_t IndexOf(PuppetState& state, const calvex::Ref<ParameterId>& id, int32_t& cache)
{
    // The range test runs first, so neither the initial -1 nor an index past a shortened table
    // reaches the array. Comparing pointers is enough because identifiers are interned.
    if (cache < 0 || cache >= state.paramCount ||
        (*state.paramIds)[static_cast<uint32_t>(cache)].Get() != id.Get())
        cache = state.GetParamIndex(id);
    return cache;
}
} // namespace

void PhysicsHair::Reflect(calvex::ClassBuilder<PhysicsHair>& r)
{
    using calvex::FA::Public;
    r.Field("suspension", &PhysicsHair::suspension, Public);
    r.Field("weight", &PhysicsHair::weight, Public);
    r.Field("length", &PhysicsHair::length, Public);
    r.Field("angleOffset", &PhysicsHair::angleOffset, Public);
    r.Field("airResistance", &PhysicsHair::airResistance, Public);
    r.Field("angle", &PhysicsHair::angle, Public);
    r.Field("lastAngle", &PhysicsHair::lastAngle, Public);
    r.Field("angularVelocity", &PhysicsHair::angularVelocity, Public);
    r.Field("startTime", &PhysicsHair::startTime, Public);
    r.Field("lastTime", &PhysicsHair::lastTime, Public);
    r.Field("started", &PhysicsHair::started, Public);
    r.Field("sources", &PhysicsHair::sources, Public);
    r.Field("targets", &PhysicsHair::targets, Public);
    r.Method(".ctor", &PhysicsHair::Ctor);
    r.Method("Setup", &PhysicsHair::Setup);
    r.Method("AddSrcParam", &PhysicsHair::AddSrcParam);
    r.Method("AddTargetParam", &PhysicsHair::AddTargetParam);
    r.Method("GetAngleOffset", &PhysicsHair::GetAngleOffset);
    r.Method("SetAngleOffset", &PhysicsHair::SetAngleOffset);
    r.Method("GetAngle", &PhysicsHair::GetAngle);
    r.Method("GetAngularVelocity", &PhysicsHair::GetAngularVelocity);
    r.Method("Update", &PhysicsHair::Update);
}

void PhysicsHair::Ctor()
{
    // Setup writes through both points, so they must exist before it runs.
    suspension = calvex::New<PhysicsPoint>();
    weight = calvex::New<PhysicsPoint>();
    sources = Sources::New();
    targets = Targets::New();
    Setup(kDefaultLength, kDefaultResistance, kDefaultMass);
}

void PhysicsHair::Setup(float rodLength, float resistance, float mass)
{
    length = rodLength;
    airResistance = resistance;
    suspension->mass = mass;
    weight->mass = mass;
    weight->x = 0.0f;
    weight->y = rodLength;
    // With lastAngle equal to angle and the weight's last position equal to its new one, the jump
    // to (0, rodLength) does not count as movement in the next step.
    lastAngle = angle;
    weight->KeepAsLast();
}

void PhysicsHair::AddSrcParam(int32_t kind, const calvex::Ref<calvex::String>& id, float scale,
                              float sourceWeight)
{
    // The name is interned here but looked up in a model's table during Update, so no model is
    // needed yet.
    sources->Add(calvex::New<PhysicsSource>(kind, ParameterId::Get(id), scale, sourceWeight));
}

void PhysicsHair::AddTargetParam(int32_t kind, const calvex::Ref<calvex::String>& id, float scale,
                                 float targetWeight)
{
    targets->Add(calvex::New<PhysicsTarget>(kind, ParameterId::Get(id), scale, targetWeight));
}

void PhysicsHair::Update(const calvex::Ref<PuppetModel>& model, int64_t timeMillis)
{
    PuppetModel& m = *model;
    // A flag, not a start time of 0: a time base that starts at the load gives 0 in its first
    // millisecond, and a frozen clock gives it every frame.
    if (!started)
    {
        started = true;
        startTime = timeMillis;
        lastTime = timeMillis;
        // The rod length now comes from where the points are and replaces the one from Setup: (0,
        // 0) and (0, 0.3) give 0.3.
        length = std::hypot(suspension->x - weight->x, suspension->y - weight->y);
        return;
    }
    const float dt = static_cast<float>(timeMillis - lastTime) / 1000.0f;
    // Step and the rate below divide by dt, so a repeated timestamp skips them and the last angle
    // is written again.
    if (dt != 0.0f)
    {
        ApplySources(*m.state);
        Step(dt);
        angle = MeasureAngle();
        angularVelocity = (angle - lastAngle) / dt;
        lastAngle = angle;
    }
    ApplyTargets(m);
    lastTime = timeMillis;
}

void PhysicsHair::ApplySources(PuppetState& state)
{
    for (int32_t i = sources->Count() - 1; i >= 0; --i)
    {
        PhysicsSource& source = *sources->At(i);
        const float v = source.scale * state.GetParamFloat(IndexOf(state, source.id, source.paramIndex));
        float& driven = source.kind == PhysicsSource::kY       ? suspension->y
                        : source.kind == PhysicsSource::kAngle ? angleOffset
                                                               : suspension->x;
        // Moves the driven value part of the way to v: from 0.2 toward 1.0 with weight 0.5 gives
        // 0.6, and weight 1 replaces it.
        driven += (v - driven) * source.weight;
    }
}

void PhysicsHair::ApplyTargets(PuppetModel& model)
{
    for (int32_t i = targets->Count() - 1; i >= 0; --i)
    {
        PhysicsTarget& target = *targets->At(i);
        const float value = target.kind == PhysicsTarget::kAngularVelocity ? angularVelocity : angle;
        model.SetParamFloat(IndexOf(*model.state, target.id, target.paramIndex), target.scale * value,
                            target.weight);
    }
}

void PhysicsHair::Step(float dt)
{
    const float k = 1.0f / dt;
    PhysicsPoint& s = *suspension;
    PhysicsPoint& w = *weight;
    // Fills s.fx and s.fy from the suspension point's own motion; the weight's forces below use
    // them.
    s.Measure(dt);

    const float theta = static_cast<float>(std::atan2(s.y - w.y, s.x - w.x));
    const float sine = std::sin(-theta);
    const float cosine = std::cos(-theta);
    // A weight straight below has theta at -90 degrees, so with no offset this cosine is about 0
    // and gravity does not push it. An angleOffset shifts the angle at which that balance lies.
    const float g =
        kGravity * w.mass * static_cast<float>(std::cos(-theta - angleOffset * kDegreesToRadians));
    w.fx = sine * g - sine * sine * s.fx - airResistance * w.vx;
    w.fy = cosine * g - cosine * sine * s.fy - airResistance * w.vy;
    // The mass is a divisor and must not be 0. It cancels out of the gravity term but not out of
    // the air resistance, so a lighter weight is slowed more.
    w.ax = w.fx / w.mass;
    w.ay = w.fy / w.mass;
    w.x += (w.vx + w.ax * dt) * dt;
    w.y += (w.vy + w.ay * dt) * dt;

    const float d = std::hypot(w.x - s.x, w.y - s.y);
    if (d == 0.0f)
    {
        // No direction to keep: the weight hangs straight below.
        w.x = s.x;
        w.y = s.y + length;
    }
    else
    {
        // Puts the weight back on the rod along its current direction: an offset of (0.3, 0.4) has
        // d = 0.5 and, with length 0.3, becomes (0.18, 0.24).
        w.x = s.x + (w.x - s.x) * length / d;
        w.y = s.y + (w.y - s.y) * length / d;
    }
    // Taken from the move after the rod correction, so the velocity holds no motion that the rod
    // took away. It needs the old lastX and lastY, hence KeepAsLast comes after.
    w.vx = (w.x - w.lastX) * k;
    w.vy = (w.y - w.lastY) * k;
    w.KeepAsLast();
}

float PhysicsHair::MeasureAngle() const
{
    const double dx = static_cast<double>(suspension->x) - weight->x;
    const double dy = static_cast<double>(suspension->y) - weight->y;
    // A weight at (0.3, 0) from the suspension point gives atan2(-0.3, 0) = -90 degrees and so
    // +90: swinging toward +x is positive.
    return static_cast<float>(std::atan2(dx, -dy) * -180.0 / kPi);
}
} // namespace Puppet
