#include "Runtime/Input/TimeManager.h"

#include "Platform/ElapsedTime.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kDefaultFixedTimestep = 0.02f;
constexpr float kDefaultMaximumTimestep = 1.0f / 3.0f;
constexpr float kDefaultTimeScale = 1.0f;
// The step taken by the first frame after a reset, a level load or a pause, in
// place of the real time that passed.
constexpr float kStepAfterPause = 0.02f;
constexpr float kMinimumFrameStep = 1e-5f;
constexpr float kMinimumFixedTimestep = 0.0001f;
constexpr float kMaximumFixedTimestep = 10.0f;

float InverseOf(float delta)
{
    return delta > kMinimumFrameStep ? 1.0f / delta : 1.0f;
}

// A NaN or infinite setting would stall the clocks or the fixed-step loop; it
// becomes the default, with one warning naming it.
void ReplaceNonFinite(float& value, float fallback, const char* name)
{
    if (std::isfinite(value))
        return;
    ORVEL_LOG_WARNING(Format("The time setting \"%s\" is %s, not a finite number; using its default %g.",
                             name, std::isnan(value) ? "NaN" : "infinite", double(fallback))
                          .c_str());
    value = fallback;
}
} // namespace

TimeManager::TimeManager(int32_t label, CreationMode mode) : GlobalGameManager(label, mode)
{
    m_FixedClock.delta = kDefaultFixedTimestep;
    ResetTime(IsPlayModeActive());
}

void TimeManager::Reset()
{
    m_FixedClock.delta = kDefaultFixedTimestep;
    m_MaximumTimestep = kDefaultMaximumTimestep;
    m_TimeScale = kDefaultTimeScale;
}

void TimeManager::CheckConsistency()
{
    ReplaceNonFinite(m_FixedClock.delta, kDefaultFixedTimestep, "Fixed Timestep");
    ReplaceNonFinite(m_MaximumTimestep, kDefaultMaximumTimestep, "Maximum Allowed Timestep");
    ReplaceNonFinite(m_TimeScale, kDefaultTimeScale, "m_TimeScale");
    m_FixedClock.delta = std::clamp(m_FixedClock.delta, kMinimumFixedTimestep, kMaximumFixedTimestep);
    m_MaximumTimestep = std::max(m_MaximumTimestep, m_FixedClock.delta);
}

void TimeManager::AfterLoad(int32_t /*mode*/)
{
    // The player's loads run no consistency check, and a stored fixed timestep of 0 or
    // NaN would keep the fixed-step loop from ever ending: the settings are mended here
    // too (a second check finds nothing to change and logs nothing).
    CheckConsistency();
    m_FixedClock.inverseDelta = 1.0f / m_FixedClock.delta;
    m_FixedClock.smoothDelta = m_FixedClock.delta;
}

void TimeManager::ResetTime(bool withDelta)
{
    m_FixedClock.current = 0.0;
    m_FixedClock.previous = 0.0;
    m_FixedClock.inverseDelta = 1.0f / m_FixedClock.delta;

    m_DynamicClock = ClockState();
    m_DynamicClock.delta = withDelta ? kStepAfterPause : 0.0f;
    m_DynamicClock.inverseDelta = withDelta ? 1.0f / kStepAfterPause : 0.0f;
    m_ActiveClock = m_DynamicClock;
    m_InsideFixedStep = false;

    m_FirstFrameAfterReset = true;
    m_FirstFrameAfterPause = true;
    m_FirstFixedFrameAfterReset = true;
    m_FrameCount = 0;
    m_RenderFrameCount = 0;

    m_ZeroTime = m_RealStartTime = GetElapsedSeconds();
    m_LevelLoadOffset = 0.0;
    m_UnscaledTime = 0.0;
    m_UnscaledDeltaTime = 0.0;
}

// Products with the time scale are taken in single precision and added to the
// double clock. At a time scale of exactly 1 the clock follows the monotonic
// time without rounding, so long runs do not drift.
double TimeManager::NextFrameTime(double now, double previous) const
{
    if (m_FirstFrameAfterPause)
        return previous + m_TimeScale * kStepAfterPause;
    const double elapsed = (now - m_ZeroTime) - previous;
    if (elapsed > m_MaximumTimestep)
        return previous + m_TimeScale * m_MaximumTimestep;
    if (elapsed < kMinimumFrameStep)
        return previous + m_TimeScale * kMinimumFrameStep;
    if (std::fabs(m_TimeScale - 1.0f) <= 1e-6f)
        return now - m_ZeroTime;
    return previous + m_TimeScale * static_cast<float>(elapsed);
}

void TimeManager::Update()
{
    m_FixedStepsThisFrame = 0;
    ++m_FrameCount;
    ++m_RenderFrameCount;

    const double now = GetElapsedSeconds();
    const double sinceStart = now - m_RealStartTime;
    m_UnscaledDeltaTime = sinceStart - m_UnscaledTime;
    m_UnscaledTime = sinceStart;

    if (m_FirstFrameAfterReset)
    {
        m_FirstFrameAfterReset = false;
        return;
    }

    ClockState& clock = m_DynamicClock;
    const double previous = clock.current;
    const double next = NextFrameTime(now, previous);
    clock.previous = previous;
    clock.current = next;
    clock.delta = static_cast<float>(next - previous);
    clock.inverseDelta = InverseOf(clock.delta);

    clock.smoothWeight = clock.smoothWeight * 0.8f + 0.2f;
    const float k = 0.2f / clock.smoothWeight;
    clock.smoothDelta = (1.0f - k) * clock.smoothDelta + k * clock.delta;

    m_ActiveClock = clock;
    // Time lost to clamping is given up for good: the next frame measures from here.
    m_ZeroTime = now - next;

    if (m_FirstFrameAfterPause)
    {
        m_FirstFrameAfterPause = false;
        clock.smoothWeight = 0.0f;
    }
}

double TimeManager::GetMaximumFixedStepsPerFrame() const
{
    // The divisor is taken at least the smallest fixed timestep the consistency check allows, so
    // settings that never went through the check still give a finite bound.
    return std::ceil(double(m_MaximumTimestep) / double(std::max(m_FixedClock.delta, kMinimumFixedTimestep)));
}

bool TimeManager::StepFixedTime()
{
    // Bounds the work of one frame whatever the clocks hold: a huge time scale
    // or a fixed clock too large to move by one step would otherwise never
    // let the loop end. Steps left over are caught up in later frames. Written
    // so that a bound that is not a number ends the loop too.
    if (!(double(m_FixedStepsThisFrame) < GetMaximumFixedStepsPerFrame()))
    {
        EndFixedSteps();
        return false;
    }
    const double next = m_FixedClock.current + m_FixedClock.delta;
    if (m_FirstFixedFrameAfterReset)
    {
        // The first step after a reset runs at the unchanged fixed time.
        m_FixedClock.previous = m_FixedClock.current;
    }
    else
    {
        if (next > m_DynamicClock.current)
        {
            EndFixedSteps();
            return false;
        }
        m_FixedClock.previous = m_FixedClock.current;
        m_FixedClock.current = next;
    }
    m_ActiveClock = m_FixedClock;
    m_InsideFixedStep = true;
    m_FirstFixedFrameAfterReset = false;
    ++m_FixedStepsThisFrame;
    return true;
}

void TimeManager::OnLevelLoaded()
{
    m_LevelLoadOffset = -m_DynamicClock.current;
    m_FirstFrameAfterReset = true;
    m_FirstFrameAfterPause = true;
}

void TimeManager::BeginFrame(double frameTime)
{
    m_DynamicClock.previous = m_DynamicClock.current;
    m_DynamicClock.current = frameTime;
    m_DynamicClock.delta = static_cast<float>(frameTime - m_DynamicClock.previous);
    m_DynamicClock.inverseDelta = InverseOf(m_DynamicClock.delta);
    EndFixedSteps();
    m_FixedStepsThisFrame = 0;
    ++m_FrameCount;
}

void TimeManager::BeginFixedStep(double fixedTime)
{
    m_FixedClock.previous = m_FixedClock.current;
    m_FixedClock.current = fixedTime;
    m_ActiveClock = m_FixedClock;
    m_InsideFixedStep = true;
}

void TimeManager::EndFixedSteps()
{
    m_ActiveClock = m_DynamicClock;
    m_InsideFixedStep = false;
}

double TimeManager::GetRealtimeSinceStartup() const
{
    return GetElapsedSeconds() - m_RealStartTime;
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(TimeManager)

TimeManager* GetTimeManagerPtr()
{
    return static_cast<TimeManager*>(GetManagerTable().GetManagerIfExists(kTimeManagerSlot));
}

TimeManager& GetTimeManager()
{
    return *GetTimeManagerPtr();
}

void RegisterClass_TimeManager()
{
    if (Object::ClassIDToClassInfo(GlobalGameManager::kClassID) == nullptr)
        RegisterClass_GlobalGameManager();
    Object::RegisterClass(TimeManager::kClassID, GlobalGameManager::kClassID, "TimeManager",
                          sizeof(TimeManager), &ProduceObject<TimeManager>, false);
}
