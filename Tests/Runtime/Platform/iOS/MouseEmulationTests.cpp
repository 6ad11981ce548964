/*
 * Checks how touches drive an emulated mouse: held buttons, pointer position and delta, and the
 * queue of GUI events. A test sends touches, runs MouseFrame to publish them and collect the
 * queued events, reads the input state, and calls EndFrame before the next step. Touches are sent
 * in points and read back in pixels at twice the value, so 80 becomes 160.
 */
#include "Tests/Runtime/Platform/iOS/TouchTestSupport.h"

#include <limits>

namespace
{
using appkit::TouchPhase;
// GetKey takes these key numbers, while a queued event carries the button index 0 or 1.
constexpr int32_t kMouse0 = 323;
constexpr int32_t kMouse1 = 324;

struct Queued
{
    int64_t type;
    int32_t button;
    Vector2f position;
};

class MouseEmulationTest : public TouchTest
{
protected:
    // One frame of the shell: touches are published, the mouse follows, the
    // GUI events of the frame are taken, and the frame's input ends.
    std::vector<Queued> MouseFrame()
    {
        Frame();
        std::vector<Queued> queued;
        InputEvent event;
        while (GetGUIEventManager().PopEvent(event))
            queued.push_back({event.type, event.button, event.mousePosition});
        return queued;
    }
    // Kept apart from MouseFrame so that a test can still read the frame's mouse delta before the
    // input moves on.
    void EndFrame() { m_Input->NewFrame(); }
};

TEST_F(MouseEmulationTest, OneFingerPressesButtonZeroAndDragsIt)
{
    auto finger = Finger();
    Send(finger, TouchPhase::kBegan, 80.0f, 120.0f, 1.0);
    auto down = MouseFrame();
    EXPECT_TRUE(m_Input->GetKey(kMouse0));
    EXPECT_FALSE(m_Input->GetKey(kMouse1));
    // The press is looked for at the back of the queue, so other events may come before it in the
    // same frame.
    ASSERT_FALSE(down.empty());
    EXPECT_EQ(down.back().type, InputEvent::kMouseDown);
    EXPECT_EQ(down.back().button, 0);
    // Screen pixels y up become GUI positions y down: the finger's own spot.
    EXPECT_FLOAT_EQ(down.back().position.x, 160.0f);
    EXPECT_FLOAT_EQ(down.back().position.y, 240.0f);
    EndFrame();

    Send(finger, TouchPhase::kMoved, 90.0f, 120.0f, 1.1);
    auto drag = MouseFrame();
    ASSERT_EQ(drag.size(), 1u);
    EXPECT_EQ(drag[0].type, InputEvent::kMouseDrag);
    EXPECT_EQ(drag[0].button, 0);
    // The finger moved from 80 to 90 points, which is 10 points or 20 pixels; y did not change.
    EXPECT_EQ(m_Input->GetMouseDelta(), Vector2f(20.0f, 0.0f));
}

TEST_F(MouseEmulationTest, TwoFingersHoldTwoButtonsAndDragWithTheSecond)
{
    auto a = Finger();
    auto b = Finger();
    Send(a, TouchPhase::kBegan, 0.0f, 0.0f, 1.0);
    Send(b, TouchPhase::kBegan, 100.0f, 0.0f, 1.0);
    MouseFrame();
    EndFrame();
    EXPECT_TRUE(m_Input->GetKey(kMouse0));
    EXPECT_TRUE(m_Input->GetKey(kMouse1));
    // The pointer sits midway between the fingers: (0 + 200) / 2 = 100. Moving the first finger to
    // 20 pixels below shifts the mean to 110, so a drag is queued although the second finger
    // rests.
    EXPECT_FLOAT_EQ(m_Input->GetMousePosition().x, 100.0f); // the mean of 0 and 200 pixels

    Send(a, TouchPhase::kMoved, 10.0f, 0.0f, 1.1);
    auto drag = MouseFrame();
    ASSERT_EQ(drag.size(), 1u);
    EXPECT_EQ(drag[0].type, InputEvent::kMouseDrag);
    EXPECT_EQ(drag[0].button, 1);
}

TEST_F(MouseEmulationTest, LiftingTheLastFingerReleasesAndMovesTheHotSpotAway)
{
    auto finger = Finger();
    Send(finger, TouchPhase::kBegan, 80.0f, 120.0f, 1.0);
    MouseFrame();
    EndFrame();
    Send(finger, TouchPhase::kEnded, 80.0f, 120.0f, 1.1);
    auto up = MouseFrame();
    EXPECT_FALSE(m_Input->GetKey(kMouse0));
    // Two releases are queued: one where the finger lifted, then one at the largest float
    // position, which leaves the pointer over no control.
    ASSERT_EQ(up.size(), 2u);
    EXPECT_EQ(up[0].type, InputEvent::kMouseUp);
    EXPECT_FLOAT_EQ(up[0].position.x, 160.0f);
    EXPECT_EQ(up[1].type, InputEvent::kMouseUp);
    const float far = std::numeric_limits<float>::max();
    EXPECT_EQ(up[1].position, Vector2f(far, far));
}

// The switch governs the emulated button keys alone; the GUI queue still receives the press.
TEST_F(MouseEmulationTest, WithoutTheSwitchKeysStayButGUIEventsAreQueued)
{
    m_Input->SetSimulateMouseWithTouches(false);
    Send(Finger(), TouchPhase::kBegan, 80.0f, 120.0f, 1.0);
    auto down = MouseFrame();
    EXPECT_FALSE(m_Input->GetKey(kMouse0));
    ASSERT_FALSE(down.empty());
    EXPECT_EQ(down.back().type, InputEvent::kMouseDown);
}

TEST_F(MouseEmulationTest, APointerThatStaysStillQueuesNoMove)
{
    auto finger = Finger();
    Send(finger, TouchPhase::kBegan, 80.0f, 120.0f, 1.0);
    MouseFrame();
    EndFrame();
    // The finger is still down in this second frame, so a held button by itself must not produce
    // an event.
    EXPECT_TRUE(MouseFrame().empty()); // stationary: no delta, no button change
}
} // namespace
