/*
 * Runs a single frame with a held key and an untaken mouse event, and checks the clock, the fixed
 * steps and the input state left afterwards.
 */
#include "Tests/Runtime/Input/InputTestSupport.h"

#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Settings/PlayerLoopTimings.h"

namespace
{
class PlayerLoopFrame : public InputFrameTest
{
};
} // namespace

TEST_F(PlayerLoopFrame, AdvancesTheClockRunsFixedStepsAndEndsTheFrameInput)
{
    m_Clock.Advance(0.02);
    PlayerLoop(); // the fixed clock catches up with the start frames
    const int32_t right = KeyNameToCode("right");
    m_Input->SetKeyState(right, true);
    InputEvent event;
    event.type = InputEvent::kMouseDown;
    GetGUIEventManager().QueueEvent(event);
    // Read after the settling pass, so the differences below belong to the one measured frame.
    const double before = m_Time->GetCurTime();
    const int32_t frames = m_Time->GetFrameCount();

    m_Clock.Advance(0.1);
    PlayerLoop();
    EXPECT_NEAR(m_Time->GetCurTime() - before, 0.1, 1e-9);
    EXPECT_EQ(m_Time->GetFrameCount(), frames + 1);
    EXPECT_FALSE(m_Time->IsInsideFixedStep());
    EXPECT_EQ(GetPlayerLoopTimings().fixedSteps, 5u) << "0.1 s of 0.02 s steps";
    // 0.1 s of holding the key gives 0.3, a rise of 3 per second.
    EXPECT_NEAR(m_Input->GetAxis("Horizontal"), 0.3f, 1e-5f) << "axes updated with the frame's delta";
    // The end of the frame clears the press but not the held state.
    EXPECT_FALSE(m_Input->GetKeyDown(right)) << "the press was this frame's";
    EXPECT_TRUE(m_Input->GetKey(right));
    EXPECT_EQ(GetGUIEventManager().GetEventCount(), 0) << "an event not taken within its frame is dropped";
}
