/*
 * Runs whole frames of the player loop on a clock moved by hand and checks where in the frame
 * director graphs are prepared and processed, and how their time advances. Phases 0 and 1 run once
 * per fixed step, phases 2 to 5 once per frame. The fixture swaps in a fresh director manager, and
 * its Play and Frame helpers start players and return the trace of one frame.
 */
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/Settings/PlayerLoopTimings.h"
#include "Tests/Runtime/Animation/Director/DirectorTestSupport.h"
#include "Tests/Runtime/Input/InputTestSupport.h"

#include <algorithm>

namespace
{
// The real player loop, headless, with a director manager of the test's own
// installed in its slots.
class DirectorPlayerLoop : public InputFrameTest
{
protected:
    void SetUp() override
    {
        InputFrameTest::SetUp();
        // Only the fact that a manager existed is kept; TearDown then creates a new one in its
        // place.
        m_HadManager = GetDirectorManagerPtr() != nullptr;
        DestroyDirectorManager();
        CreateDirectorManager();
        m_Clock.Advance(0.02);
        PlayerLoop(); // the fixed clock catches up with the start frames
        TakeDirectorTrace();
    }
    void TearDown() override
    {
        // The players go before the manager they are registered with.
        m_Players.clear();
        DestroyDirectorManager();
        if (m_HadManager)
            CreateDirectorManager();
        ResetPlayerLoopState();
        TakeDirectorTrace();
        InputFrameTest::TearDown();
    }
    TestDirectorPlayer& Play(Playable& root, int32_t phase, int32_t timeMode = 1)
    {
        // The vector owns the player through a pointer, so the returned reference stays valid when
        // later calls make the vector grow.
        m_Players.push_back(std::make_unique<TestDirectorPlayer>());
        TestDirectorPlayer& player = *m_Players.back();
        player.preparePhase = phase;
        player.callbackPhase = phase;
        player.timeMode = timeMode;
        player.Play(&root, nullptr);
        return player;
    }
    std::vector<std::string> Frame()
    {
        // Drops what was recorded since the last frame, such as the bind walk of a Play call.
        TakeDirectorTrace();
        m_Clock.Advance(1.0 / 30.0);
        PlayerLoop();
        return TakeDirectorTrace();
    }

    std::vector<std::unique_ptr<TestDirectorPlayer>> m_Players;
    bool m_HadManager = false;
};

TEST_F(DirectorPlayerLoop, EachGraphIsPreparedAndProcessedInItsPhaseOfTheFrame)
{
    std::vector<std::unique_ptr<RecordingPlayable>> roots;
    // Registered from the last phase to the first, so the expected order can only come from the
    // phases, not from the order of registration.
    for (int32_t phase = 5; phase >= 0; --phase)
    {
        roots.push_back(std::make_unique<RecordingPlayable>("p" + std::to_string(phase)));
        Play(*roots.back(), phase);
    }
    TakeDirectorTrace();
    for (int32_t frame = 0; frame < 30; ++frame)
    {
        const std::vector<std::string> trace = Frame();
        // The number of fixed steps can differ between frames, so it is read after each one. With
        // two steps, the p0 and p1 lines appear twice, in turn, before p2.
        const uint32_t steps = GetPlayerLoopTimings().fixedSteps;
        std::vector<std::string> expected;
        for (uint32_t step = 0; step < steps; ++step)
            expected.insert(expected.end(), {"prepare p0", "process p0", "prepare p1", "process p1"});
        for (int32_t phase = 2; phase <= 5; ++phase)
        {
            const std::string name = "p" + std::to_string(phase);
            expected.insert(expected.end(), {"prepare " + name, "process " + name});
        }
        ASSERT_EQ(trace, expected) << "frame " << frame;
    }
}

TEST_F(DirectorPlayerLoop, TimeAdvancesWithTheFrameOrOncePerFixedStep)
{
    RecordingPlayable scaled("scaled");
    RecordingPlayable unscaled("unscaled");
    RecordingPlayable fixed("fixed");
    // Time mode 1 follows the scaled delta time and mode 2 the unscaled one. The third player also
    // has mode 1, but in phase 0 it advances by the fixed step.
    TestDirectorPlayer& scaledPlayer = Play(scaled, 2, 1);
    TestDirectorPlayer& unscaledPlayer = Play(unscaled, 2, 2);
    TestDirectorPlayer& fixedPlayer = Play(fixed, 0);
    uint32_t steps = 0;
    double scaledSum = 0.0;
    double unscaledSum = 0.0;
    for (int32_t frame = 0; frame < 30; ++frame)
    {
        Frame();
        // The timings and deltas describe the latest frame, so they are summed frame by frame.
        steps += GetPlayerLoopTimings().fixedSteps;
        scaledSum += m_Time->GetDeltaTime();
        unscaledSum += m_Time->GetUnscaledDeltaTime();
    }
    EXPECT_NEAR(scaledPlayer.GetTime(), 1.0, 1e-4) << "30 frames of 1/30 s";
    EXPECT_NEAR(scaledPlayer.GetTime(), scaledSum, 1e-6);
    EXPECT_NEAR(unscaledPlayer.GetTime(), unscaledSum, 1e-6);
    // The frame id counts advances: one per frame in phase 2, one per fixed step in phase 0.
    EXPECT_EQ(scaledPlayer.GetGraph()->frame.frameID, 30u);
    EXPECT_EQ(fixedPlayer.GetGraph()->frame.frameID, steps);
    EXPECT_NEAR(fixedPlayer.GetTime(), steps * double(m_Time->GetFixedDeltaTime()), 1e-6);
}
} // namespace
