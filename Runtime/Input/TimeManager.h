#pragma once

#include "Runtime/BaseClasses/GameManager.h"

#include <cstdint>

// One clock of the time manager: the time of the current and previous frame or
// fixed step, their difference, its smoothed value and its inverse.
struct ClockState
{
    double current = 0.0;
    double previous = 0.0;
    float delta = 0.0f;
    float smoothDelta = 0.0f;
    float smoothWeight = 0.0f;
    float inverseDelta = 0.0f; // 1 / delta, or 1 when delta is 1e-5 or less
};

// The global manager that keeps the game clock (manager slot 7). Once per frame
// the player loop calls Update, which advances the frame clock by the monotonic
// time passed (scaled by the time scale, clamped to the maximum timestep), and
// then StepFixedTime until it answers false, one fixed step per true answer. All
// readers see the active clock: the fixed clock inside a fixed step, the frame
// clock otherwise. A frame runs at most GetMaximumFixedStepsPerFrame fixed steps,
// whatever the clocks hold. The time source is GetElapsedSeconds (Platform/ElapsedTime.h),
// which tests and deterministic runs replace. Main thread only.
class TimeManager : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 5;

    TimeManager(int32_t label, CreationMode mode);
    ~TimeManager() override = default;

    int32_t GetClassID() const override { return kClassID; }
    // The stored defaults: fixed timestep 0.02, maximum timestep one third, time scale 1.
    void Reset() override;
    // A setting that is NaN or infinite becomes its default (with a warning), then the
    // fixed timestep is kept in 0.0001..10 and the maximum timestep at least the fixed timestep.
    void CheckConsistency() override;
    // Runs the consistency check first, as no load path of the player does.
    void AfterLoad(int32_t mode) override;

    // Restarts every clock at 0. With delta the frame clock starts with a 0.02 s
    // step, else with 0. The next Update only counts the frame.
    void ResetTime(bool withDelta);
    // Once per frame, before the fixed steps.
    void Update();
    // One fixed step per true answer; false once the fixed clock has caught up
    // with the frame clock or the frame has run its most steps, the frame clock
    // active again.
    bool StepFixedTime();
    // The maximum allowed timestep over the fixed timestep, rounded up.
    double GetMaximumFixedStepsPerFrame() const;
    // After a scene load: the time since level load restarts; the next frame only
    // counts, the one after advances by a 0.02 s step.
    void OnLevelLoaded();
    // After a pause change: the next frame advances by a 0.02 s step, not by the
    // time spent paused.
    void MarkFirstFrameAfterPause() { m_FirstFrameAfterPause = true; }

    // Set the clocks to given times without measuring, for callers that drive
    // time themselves: a frame at frameTime (the frame count grows), a fixed step
    // at fixedTime (active until EndFixedSteps).
    void BeginFrame(double frameTime);
    void BeginFixedStep(double fixedTime);
    void EndFixedSteps();

    // The active clock.
    double GetCurTime() const { return m_ActiveClock.current; }
    float GetDeltaTime() const { return m_ActiveClock.delta; }
    float GetSmoothDeltaTime() const { return m_ActiveClock.smoothDelta; }
    float GetInvDeltaTime() const { return m_ActiveClock.inverseDelta; }
    double GetTimeSinceLevelLoad() const { return m_ActiveClock.current + m_LevelLoadOffset; }
    bool IsInsideFixedStep() const { return m_InsideFixedStep; }

    double GetFixedTime() const { return m_FixedClock.current; }
    float GetFixedDeltaTime() const { return m_FixedClock.delta; }
    double GetFrameTime() const { return m_DynamicClock.current; }
    const ClockState& GetDynamicClock() const { return m_DynamicClock; }
    const ClockState& GetFixedClock() const { return m_FixedClock; }

    double GetUnscaledTime() const { return m_UnscaledTime; }
    double GetUnscaledDeltaTime() const { return m_UnscaledDeltaTime; }
    double GetRealtimeSinceStartup() const;
    float GetTimeScale() const { return m_TimeScale; }
    // Games keep the stored setting; the player's test runs change it between frames (finite, 0 or more).
    void SetTimeScale(float scale) { m_TimeScale = scale; }
    float GetMaximumDeltaTime() const { return m_MaximumTimestep; }
    int32_t GetFrameCount() const { return m_FrameCount; }
    int32_t GetRenderFrameCount() const { return m_RenderFrameCount; }

    // The frame rate the player loop expects from vertical sync (0 without); kept, not read.
    void SetFrameRateHint(int32_t hint) { m_FrameRateHint = hint; }
    int32_t GetFrameRateHint() const { return m_FrameRateHint; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        GlobalGameManager::Transfer(transfer);
        transfer.Transfer(m_FixedClock.delta, "Fixed Timestep");
        transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep");
        transfer.Transfer(m_TimeScale, "m_TimeScale");
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    double NextFrameTime(double now, double previous) const;

    ClockState m_FixedClock;   // delta is the stored fixed timestep
    ClockState m_DynamicClock; // the frame clock, scaled
    ClockState m_ActiveClock;  // what every reader sees
    bool m_FirstFrameAfterReset = false;
    bool m_FirstFrameAfterPause = false;
    bool m_FirstFixedFrameAfterReset = false;
    int32_t m_FrameCount = 0;
    int32_t m_RenderFrameCount = 0;
    int64_t m_FixedStepsThisFrame = 0;
    double m_ZeroTime = 0.0; // monotonic time at frame time 0, moved on by every clamped frame
    double m_RealStartTime = 0.0;
    double m_LevelLoadOffset = 0.0;
    double m_UnscaledTime = 0.0;
    double m_UnscaledDeltaTime = 0.0;
    bool m_InsideFixedStep = false;
    float m_TimeScale = 1.0f;
    float m_MaximumTimestep = 1.0f / 3.0f;
    int32_t m_FrameRateHint = -1;
};

// The manager of slot 7, or null before the global managers exist.
TimeManager* GetTimeManagerPtr();
TimeManager& GetTimeManager();

void RegisterClass_TimeManager();
