#pragma once

#include "Runtime/BaseClasses/GameManager.h"

#include <cstdint>

// The global manager that keeps the game clock (manager slot 7): the fixed-rate
// clock, the frame clock, and which of them is current. For now it holds the
// clocks and their three stored settings; the player loop sets the clocks
// through the Begin/End calls below at the start of each frame and fixed step.
class TimeManager : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 5;

    TimeManager(int32_t label, CreationMode mode);
    ~TimeManager() override = default;

    int32_t GetClassID() const override { return kClassID; }
    // The stored defaults: fixed timestep 0.02, maximum timestep one third, time scale 1.
    void Reset() override;

    double GetFixedTime() const { return m_FixedTime; }
    double GetFrameTime() const { return m_FrameTime; }
    // The fixed-step time while a fixed step runs, the frame time otherwise.
    double GetCurTime() const { return m_InsideFixedStep ? m_FixedTime : m_FrameTime; }
    int32_t GetFrameCount() const { return m_FrameCount; }
    bool IsInsideFixedStep() const { return m_InsideFixedStep; }
    float GetFixedDeltaTime() const { return m_FixedTimestep; }

    // A new frame at the given frame time: the frame count grows by one.
    void BeginFrame(double frameTime);
    // A fixed step at the given fixed time; the current time is the fixed time until EndFixedSteps.
    void BeginFixedStep(double fixedTime);
    void EndFixedSteps() { m_InsideFixedStep = false; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        GlobalGameManager::Transfer(transfer);
        transfer.Transfer(m_FixedTimestep, "Fixed Timestep");
        transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep");
        transfer.Transfer(m_TimeScale, "m_TimeScale");
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    double m_FixedTime = 0.0;
    double m_FrameTime = 0.0;
    int32_t m_FrameCount = 0;
    bool m_InsideFixedStep = false;
    float m_FixedTimestep = 0.02f;
    float m_MaximumTimestep = 1.0f / 3.0f;
    float m_TimeScale = 1.0f;
};

// The manager of slot 7, or null before the global managers exist.
TimeManager* GetTimeManagerPtr();
TimeManager& GetTimeManager();

void RegisterClass_TimeManager();
