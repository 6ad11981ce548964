#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// Makes the character blink at random intervals by writing both eye-open
// parameters (1 open, 0 shut; negated when closeIfZero is false) once per
// update. The first update only schedules a blink, uniformly between 0 and
// 2 × interval − 1 ms ahead on the model clock, drawn from the runtime's
// shared random generator; a blink then closes, stays shut and opens
// (100 + 50 + 150 ms unless set). An update makes at most one state change,
// so a long frame while closing ends shut, not open. Main thread only.
namespace Puppet
{
class PuppetModel;

class EyeBlinkMotion : public calvex::MObject
{
    CALVEX_CLASS(EyeBlinkMotion, calvex::MObject);

public:
    static constexpr int32_t kFirstUse = 0;
    static constexpr int32_t kWaiting = 1;
    static constexpr int32_t kClosing = 2;
    static constexpr int32_t kClosed = 3;
    static constexpr int32_t kOpening = 4;

    int64_t nextBlinkTime;
    int64_t stateStartTime;
    int32_t state;
    bool closeIfZero;
    calvex::Ref<calvex::String> eyeIdLeft;
    calvex::Ref<calvex::String> eyeIdRight;
    int32_t blinkIntervalMs;
    int32_t closingMs;
    int32_t closedMs;
    int32_t openingMs;

    void Ctor();

    // Now plus a random share of 2 × interval − 1 ms.
    int64_t CalcNextBlink();
    void SetInterval(int32_t millis) { blinkIntervalMs = millis; }
    void SetEyeMotion(int32_t closing, int32_t closed, int32_t opening);
    void UpdateParam(const calvex::Ref<PuppetModel>& model);
};
} // namespace Puppet
