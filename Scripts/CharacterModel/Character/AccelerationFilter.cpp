/*
 * Turns raw acceleration readings into a steadied x, y, z and a measure of shaking.
 * SetAcceleration stores the latest reading and updates the shake value; Update then moves the
 * smoothed values towards that reading and blends them into the instance's own array, which the
 * getters return. Readings, smoothed values, shake and the last update time are static and shared
 * by all instances; only the filtered array belongs to one.
 */
#include "Scripts/CharacterModel/Character/AccelerationFilter.h"

#include "Scripts/CharacterModel/Runtime/ModelClock.h"

#include <algorithm>

namespace Puppet
{
namespace
{
constexpr float kSmoothingStep = 0.04f;
// Comes to 0.012 per millisecond: a 16 ms step weighs 0.192, and the cap of 0.5 is reached after
// about 42 ms.
constexpr float kWeightPerMillisecond = 0.2f * 60.0f / 1000.0f;
constexpr float kMaxWeight = 0.5f;
constexpr float kShakeNew = 0.3f;
constexpr float kShakeCarried = 0.7f;

// Moves by at most 0.04 per call whatever the time step, so a jump from 0 to 1 takes about 25
// updates, while a smaller difference is closed at once.
void Smooth(float& smoothed, float current)
{
    smoothed += std::clamp(current - smoothed, -kSmoothingStep, kSmoothingStep);
}
} // namespace

void AccelerationFilter::Reflect(calvex::ClassBuilder<AccelerationFilter>& r)
{
    using calvex::FA::Public;
    r.Field("filtered", &AccelerationFilter::filtered, calvex::FA::Private);
    r.StaticField("smoothedX", &AccelerationFilter::smoothedX, Public);
    r.StaticField("smoothedY", &AccelerationFilter::smoothedY, Public);
    r.StaticField("smoothedZ", &AccelerationFilter::smoothedZ, Public);
    r.StaticField("currentX", &AccelerationFilter::currentX, Public);
    r.StaticField("currentY", &AccelerationFilter::currentY, Public);
    r.StaticField("currentZ", &AccelerationFilter::currentZ, Public);
    r.StaticField("previousX", &AccelerationFilter::previousX, Public);
    r.StaticField("previousY", &AccelerationFilter::previousY, Public);
    r.StaticField("previousZ", &AccelerationFilter::previousZ, Public);
    r.StaticField("lastTimeMillis", &AccelerationFilter::lastTimeMillis, Public);
    r.StaticField("shake", &AccelerationFilter::shake, Public);
    r.Method(".ctor", &AccelerationFilter::Ctor);
    r.Method("SetAcceleration", &AccelerationFilter::SetAcceleration);
    r.Method("Update", &AccelerationFilter::Update);
    r.Method("GetShake", &AccelerationFilter::GetShake);
    r.Method("ResetShake", &AccelerationFilter::ResetShake);
    r.Method("GetX", &AccelerationFilter::GetX);
    r.Method("GetY", &AccelerationFilter::GetY);
    r.Method("GetZ", &AccelerationFilter::GetZ);
    r.Method("Abs", &AccelerationFilter::Abs);
    r.Method("ResetShared", &AccelerationFilter::ResetShared);
}

void AccelerationFilter::Ctor()
{
    // Update and the getters use this array without a null check, so the constructor must have
    // run. It leaves the shared values alone: a new instance joins whatever state they are in.
    filtered = calvex::Array<float>::New(3);
}

void AccelerationFilter::SetAcceleration(float x, float y, float z)
{
    currentX = x;
    currentY = y;
    currentZ = z;
    const float change = Abs(x - previousX) + Abs(y - previousY) + Abs(z - previousZ);
    // A running mix of new change and old shake. From rest, a reading of (1, 0, 0) gives 0.3; the
    // same reading again changes nothing and lets it fade to 0.21.
    shake = change * kShakeNew + shake * kShakeCarried;
    // Must come after the change is computed, or every difference would be zero.
    previousX = x;
    previousY = y;
    previousZ = z;
}

void AccelerationFilter::Update()
{
    Smooth(smoothedX, currentX);
    Smooth(smoothedY, currentY);
    Smooth(smoothedZ, currentZ);
    // The first update has no time step to scale by; it takes the largest weight.
    const int64_t now = ModelClock::GetTimeMillis();
    const float weight =
        lastTimeMillis == kNever
            ? kMaxWeight
            : std::min(static_cast<float>(now - lastTimeMillis) * kWeightPerMillisecond, kMaxWeight);
    lastTimeMillis = now;
    float* values = filtered->Elements();
    // The new value lies between the smoothed and the old one: at weight 0.5, smoothed 0.04 and
    // old 0 give 0.02.
    values[0] = weight * smoothedX + (1.0f - weight) * values[0];
    values[1] = weight * smoothedY + (1.0f - weight) * values[1];
    values[2] = weight * smoothedZ + (1.0f - weight) * values[2];
}

float AccelerationFilter::GetX() const
{
    return (*filtered)[0];
}

float AccelerationFilter::GetY() const
{
    return (*filtered)[1];
}

float AccelerationFilter::GetZ() const
{
    return (*filtered)[2];
}

float AccelerationFilter::Abs(float value)
{
    return value < 0.0f ? -value : value;
}

// Clears only the shared state; the filtered arrays of existing instances keep their values.
// Setting kNever makes the next Update take the largest weight instead of measuring a step from an
// old time.
void AccelerationFilter::ResetShared()
{
    smoothedX = smoothedY = smoothedZ = 0.0f;
    currentX = currentY = currentZ = 0.0f;
    previousX = previousY = previousZ = 0.0f;
    lastTimeMillis = kNever;
    shake = 0.0f;
}
} // namespace Puppet
