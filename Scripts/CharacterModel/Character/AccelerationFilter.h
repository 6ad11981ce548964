#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// The device tilt as a character leans with it, and the shake measure. The
// raw reading, its smoothing (each axis moves at most 0.04 towards the
// reading per update) and the shake sum (the three axes' changes × 0.3 plus
// 0.7 of the last sum) are shared by every filter; each filter eases its own
// `filtered` values towards the smoothed ones by the time since the last
// update of any filter (0.2 per 1/60 s, at most 0.5). The first update after
// start, or after ResetShared, weighs 0.5. Main thread only, unlocked.
namespace Puppet
{
class AccelerationFilter : public calvex::MObject
{
    CALVEX_CLASS(AccelerationFilter, calvex::MObject);

public:
    static constexpr int64_t kNever = -1;
    static constexpr float kShakeThreshold = 1.5f;

    // x, y, z.
    calvex::Ref<calvex::Array<float>> filtered;

    static inline float smoothedX, smoothedY, smoothedZ;
    static inline float currentX, currentY, currentZ;
    static inline float previousX, previousY, previousZ;
    static inline int64_t lastTimeMillis = kNever;
    static inline float shake;

    void Ctor();

    // The latest raw reading; adds its change to the shake sum.
    static void SetAcceleration(float x, float y, float z);
    // Smooths the shared values towards the reading, then eases this filter towards them.
    void Update();
    static float GetShake() { return shake; }
    static void ResetShake() { shake = 0.0f; }
    float GetX() const;
    float GetY() const;
    float GetZ() const;
    static float Abs(float value);

    // Back to the state at start (every shared value 0, no update yet).
    static void ResetShared();
};
} // namespace Puppet
