/*
 * Compares the script-facing Time getters with the time manager behind them while the tests move
 * m_Time by hand. RunFrame and BeginFrame advance the frame clock, BeginFixedStep switches
 * deltaTime and time to the fixed clock, and EndFixedSteps switches them back.
 */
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
    // Taken before the fixed step, to show below that the frame's delta comes back unchanged.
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
    // Called after two of the three frames, so the time since the load must fall behind the total.
    m_Time->OnLevelLoaded();
    RunFrame(0.25);
    EXPECT_EQ(Time::get_timeSinceLevelLoad(), float(m_Time->GetTimeSinceLevelLoad()));
    EXPECT_LT(Time::get_timeSinceLevelLoad(), Time::get_time());
    EXPECT_EQ(Time::get_unscaledTime(), float(m_Time->GetUnscaledTime()));
    EXPECT_EQ(Time::get_unscaledDeltaTime(), float(m_Time->GetUnscaledDeltaTime()));
    EXPECT_EQ(Time::get_timeScale(), m_Time->GetTimeScale());
    // Real time runs on between the two reads, so the script value is read first and the later one
    // can only be equal or greater.
    const float before = Time::get_realtimeSinceStartup();
    EXPECT_GE(float(m_Time->GetRealtimeSinceStartup()), before);
}

// The one-call read gives what the separate reads give, bit for bit, on every clock.
TEST_F(TimeTest, TheDeltaAndTimeReadMatchesTheSeparateReads)
{
    // time is reused for the scaled and the unscaled read, so it is compared right after each
    // call.
    const auto expectSame = [](const char* where)
    {
        float time = -1.0f;
        EXPECT_EQ(Time::Internal_GetDeltaAndTime(false, time), Time::get_deltaTime()) << where;
        EXPECT_EQ(time, Time::get_time()) << where;
        EXPECT_EQ(Time::Internal_GetDeltaAndTime(true, time), Time::get_unscaledDeltaTime()) << where;
        EXPECT_EQ(time, Time::get_unscaledTime()) << where;
    };
    // A measured frame moves the unscaled clock too.
    m_Time->Update();
    m_Time->Update();
    // The unscaled clock must have left zero, or the comparison after it would prove little.
    EXPECT_GT(Time::get_unscaledTime(), 0.0f);
    expectSame("measured frame");
    RunFrame(0.5);
    RunFrame(0.25);
    expectSame("frame");
    m_Time->BeginFixedStep(m_FixedNow + m_Time->GetFixedDeltaTime());
    expectSame("fixed step");
    float time = 0.0f;
    EXPECT_EQ(Time::Internal_GetDeltaAndTime(false, time), m_Time->GetFixedDeltaTime());
    m_Time->EndFixedSteps();
    expectSame("after the fixed steps");
}
} // namespace
