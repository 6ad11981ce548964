/*
 * Runs the blink as a small state machine that advances when UpdateParam is called: waiting,
 * closing, closed, opening and back to waiting. Phase progress is the clock time since
 * stateStartTime divided by the phase's duration. CalcNextBlink sets the next start each time the
 * machine enters waiting, so a new interval leaves a blink already scheduled where it is.
 */
#include "Scripts/CharacterModel/Framework/EyeBlinkMotion.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/ModelClock.h"
#include "Scripts/CharacterModel/Runtime/PuppetMath.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"

namespace Puppet
{
void EyeBlinkMotion::Reflect(calvex::ClassBuilder<EyeBlinkMotion>& r)
{
    using calvex::FA::Public;
    r.Field("nextBlinkTime", &EyeBlinkMotion::nextBlinkTime, Public);
    r.Field("stateStartTime", &EyeBlinkMotion::stateStartTime, Public);
    r.Field("state", &EyeBlinkMotion::state, Public);
    r.Field("closeIfZero", &EyeBlinkMotion::closeIfZero, Public);
    r.Field("eyeIdLeft", &EyeBlinkMotion::eyeIdLeft, Public);
    r.Field("eyeIdRight", &EyeBlinkMotion::eyeIdRight, Public);
    r.Field("blinkIntervalMs", &EyeBlinkMotion::blinkIntervalMs, Public);
    r.Field("closingMs", &EyeBlinkMotion::closingMs, Public);
    r.Field("closedMs", &EyeBlinkMotion::closedMs, Public);
    r.Field("openingMs", &EyeBlinkMotion::openingMs, Public);
    r.Method(".ctor", &EyeBlinkMotion::Ctor);
    r.Method("CalcNextBlink", &EyeBlinkMotion::CalcNextBlink);
    r.Method("SetInterval", &EyeBlinkMotion::SetInterval);
    r.Method("SetEyeMotion", &EyeBlinkMotion::SetEyeMotion);
    r.Method<&EyeBlinkMotion::UpdateParam>("UpdateParam");
}

void EyeBlinkMotion::Ctor()
{
    nextBlinkTime = 0;
    stateStartTime = 0;
    // This state takes the default branch of UpdateParam, so the zero times above are replaced or
    // ignored before they can trigger a blink.
    state = kFirstUse;
    closeIfZero = true;
    eyeIdLeft = calvex::NewString(std::string_view(kEyeOpenLeftId));
    eyeIdRight = calvex::NewString(std::string_view(kEyeOpenRightId));
    blinkIntervalMs = 4000;
    closingMs = 100;
    closedMs = 50;
    openingMs = 150;
}

int64_t EyeBlinkMotion::CalcNextBlink()
{
    const int64_t now = ModelClock::GetTimeMillis();
    const double r = PuppetMath::NextRandom();
    // With the 4000 ms interval and r = 0.5 this adds 3999.5 ms, truncated to now + 3999.
    return static_cast<int64_t>(static_cast<double>(now) + r * (2.0 * blinkIntervalMs - 1.0));
}

// UpdateParam reads the durations afresh, so a change made during a blink applies to the phase in
// progress.
void EyeBlinkMotion::SetEyeMotion(int32_t closing, int32_t closed, int32_t opening)
{
    closingMs = closing;
    closedMs = closed;
    openingMs = opening;
}

void EyeBlinkMotion::UpdateParam(const calvex::Ref<PuppetModel>& model)
{
    const int64_t now = ModelClock::GetTimeMillis();
    const float elapsed = static_cast<float>(now - stateStartTime);
    float value = 1.0f;
    switch (state)
    {
    case kWaiting:
        if (nextBlinkTime < now)
        {
            state = kClosing;
            stateStartTime = now;
        }
        break;
    case kClosing:
    {
        // 40 ms into a 100 ms closing gives closed = 0.4 and writes 0.6.
        float closed = elapsed / static_cast<float>(closingMs);
        if (closed >= 1.0f)
        {
            state = kClosed;
            stateStartTime = now;
            // Without this cap a late update, say at 130 ms, would write -0.3.
            closed = 1.0f;
        }
        value = 1.0f - closed;
        break;
    }
    case kClosed:
        if (elapsed / static_cast<float>(closedMs) >= 1.0f)
        {
            state = kOpening;
            // The next phase counts from this update, not from the planned end, so overshoot is
            // not carried over.
            stateStartTime = now;
        }
        value = 0.0f;
        break;
    case kOpening:
        value = elapsed / static_cast<float>(openingMs);
        if (value < 1.0f)
            break;
        // A finished opening shares the first use's path: eyes fully open and a new blink
        // scheduled.
        [[fallthrough]];
    default:
        state = kWaiting;
        nextBlinkTime = CalcNextBlink();
        value = 1.0f;
        break;
    }
    const float written = closeIfZero ? value : -value;
    model->SetParamFloat(eyeIdLeft, written);
    model->SetParamFloat(eyeIdRight, written);
}
} // namespace Puppet
