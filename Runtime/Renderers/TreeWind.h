#pragma once

#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>

// One tree's wind simulation: it follows a wind target (direction and
// strength) with smooth changes, adds random gusts and advances ten
// oscillator phases, and fills the fifteen output vectors tree shaders read
// (in the order of TreeWindPropertyNames, "_ST_WindVector" first). The
// owning tree writes the parameters; the rest is state. All instances share
// one gust random generator. Main thread only.
struct TreeWind
{
    static constexpr int32_t kParameterCount = 337;
    static constexpr int32_t kOutputCount = 15;
    static constexpr int32_t kOscillatorCount = 10;

    // W[0] strength response time, W[1] direction response time, the ten
    // oscillator rate curves from W[4], output curves, scalars, W[320] global
    // speed, W[326-332] gusts, W[333-336] anchor; each curve is ten samples
    // indexed by the effective strength.
    float params[kParameterCount] = {};
    // The adherence outputs 6.y and 6.z are multiplied by W[336] when set.
    bool scaleAdherenceY = false;
    bool scaleAdherenceZ = false;
    bool gustingEnabled = false;

    // Starts a smooth change toward a new target from the last update time.
    void SetWindTarget(const Vector3f& direction, float strength);
    // Advances to time t (dt is 0 on the first call); disabled resets the outputs.
    void Advance(bool enabled, double t);
    // Moves the clock without simulating, so dt later counts from t.
    void SetTime(double t) { lastTime = t; }

    float currentStrength = 0.0f;
    Vector3f currentDirection{};
    double lastTime = -1.0;
    float currentGust = 0.0f;
    double gustTarget = 0.0;
    double gustRiseEnd = 0.0, gustFallEnd = 0.0, gustStart = 0.0;
    double gustStartValue = 0.0;
    double gustHoldEnd = 0.0;
    float targetStrength = 0.0f;
    double strengthChangeStart = 0.0, strengthChangeEnd = 0.0;
    float strengthAtStart = 0.0f;
    Vector3f targetDirection{};
    Vector3f intermediateDirection{};
    double directionChangeStart = 0.0, directionChangeEnd = 0.0;
    Vector3f directionAtStart{};
    float globalOffsets[2] = {};
    float oscillatorIncrements[kOscillatorCount] = {};
    float oscillatorPhases[kOscillatorCount] = {};
    Vector4f outputs[kOutputCount] = {};

private:
    void UpdateGust(double t, double dt);
    void UpdateDirection(double t);
    void WriteOutputs(float strength);
    void ResetOutputs();
    float SampleCurve(int32_t first, float strength) const;
};

// The shared gust generator's next number in [0, 1); Reset puts back its seed.
float NextTreeWindRandom();
void ResetTreeWindRandom();
