#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Scripts/EngineAPI/Core/Time.h"

namespace
{
using OrvelEngine::Time;

using TimeTest = ScriptFixture;

TEST_F(TimeTest, AFixedStepReadsTheFixedClockAndTheFrameItsOwn)
{
    RunFrame(0.5);
    m_Time->BeginFrame(0.53);
    EXPECT_EQ(Time::get_deltaTime(), m_Time->GetDeltaTime());
    const float frameDelta = Time::get_deltaTime();
    m_Time->BeginFixedStep(m_FixedNow + m_Time->GetFixedDeltaTime());
    EXPECT_EQ(Time::get_deltaTime(), m_Time->GetFixedDeltaTime());
    EXPECT_EQ(Time::get_time(), float(m_FixedNow + m_Time->GetFixedDeltaTime()));
    m_Time->EndFixedSteps();
    EXPECT_EQ(Time::get_deltaTime(), frameDelta);
    EXPECT_EQ(Time::get_time(), float(m_Time->GetCurTime()));
}

TEST_F(TimeTest, TheOtherClocksReadTheTimeManager)
{
    RunFrame(0.25);
    RunFrame(0.25);
    m_Time->OnLevelLoaded();
    RunFrame(0.25);
    EXPECT_EQ(Time::get_timeSinceLevelLoad(), float(m_Time->GetTimeSinceLevelLoad()));
    EXPECT_LT(Time::get_timeSinceLevelLoad(), Time::get_time());
    EXPECT_EQ(Time::get_unscaledTime(), float(m_Time->GetUnscaledTime()));
    EXPECT_EQ(Time::get_unscaledDeltaTime(), float(m_Time->GetUnscaledDeltaTime()));
    EXPECT_EQ(Time::get_timeScale(), m_Time->GetTimeScale());
    const float before = Time::get_realtimeSinceStartup();
    EXPECT_GE(float(m_Time->GetRealtimeSinceStartup()), before);
}
} // namespace
