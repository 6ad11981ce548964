/*
 * Checks how one frame of mouse state becomes queued GUI events: their kind, button and order.
 * Tests set position, movement and buttons on the manager, QueuePointerEvents reads these into the
 * queue, and NewFrame then clears the movement and the button edges, which is why movement in the
 * frame of a press is a move and in later frames a drag. No clock is involved, so BeginFrame is
 * not used.
 */
#include "Tests/Runtime/Input/InputTestSupport.h"

#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/PointerEvents.h"

#include <limits>
#include <vector>

namespace
{
constexpr int32_t kMouse0 = 323;
constexpr int32_t kMouse1 = 324;

struct Seen
{
    int64_t type;
    int32_t button;
    bool offScreen;
};

class PointerEventsTest : public InputFrameTest
{
protected:
    void SetUp() override
    {
        InputFrameTest::SetUp();
        // The queue does not belong to the fixture, so leftovers of another test would be counted
        // here.
        GetGUIEventManager().Clear();
    }
    void TearDown() override
    {
        GetGUIEventManager().Clear();
        InputFrameTest::TearDown();
    }

    // The events one frame queues, then the frame's end.
    std::vector<Seen> Queue()
    {
        GUIEventManager& queue = GetGUIEventManager();
        QueuePointerEvents(*m_Input, queue, 1, 480.0f, 0);
        std::vector<Seen> seen;
        for (int32_t i = 0; i < queue.GetEventCount(); ++i)
        {
            const InputEvent& e = queue.GetEvent(i);
            EXPECT_EQ(e.displayIndex, 1);
            // The largest float as x marks an event placed off the screen.
            seen.push_back({e.type, e.button, e.mousePosition.x == std::numeric_limits<float>::max()});
        }
        queue.Clear();
        m_Input->NewFrame();
        return seen;
    }
};

// It sits in the same namespace as Seen so that the vector comparison inside EXPECT_EQ finds it by
// argument-dependent lookup.
bool operator==(const Seen& a, const Seen& b)
{
    return a.type == b.type && a.button == b.button && a.offScreen == b.offScreen;
}
} // namespace

TEST_F(PointerEventsTest, PressDragReleaseOfTheFirstButton)
{
    // The height passed below is 480, so y = 30 is reported as 480 - 30 = 450.
    m_Input->SetMousePosition(Vector2f(100.0f, 30.0f));
    m_Input->SetMouseDelta(Vector2f(2.0f, 0.0f));
    m_Input->SetKeyState(kMouse0, true);
    GUIEventManager& queue = GetGUIEventManager();
    QueuePointerEvents(*m_Input, queue, 1, 480.0f, 0);
    ASSERT_EQ(queue.GetEventCount(), 2);
    const InputEvent& move = queue.GetEvent(0);
    EXPECT_EQ(move.type, InputEvent::kMouseMove) << "the press is this frame's: not a drag yet";
    EXPECT_EQ(move.mousePosition, Vector2f(100.0f, 450.0f)) << "measured from the bottom";
    EXPECT_EQ(move.delta, Vector2f(2.0f, 0.0f));
    EXPECT_EQ(move.pressure, 1.0f);
    EXPECT_EQ(move.clickCount, 1);
    EXPECT_EQ(queue.GetEvent(1).type, InputEvent::kMouseDown);
    queue.Clear();
    m_Input->NewFrame();

    m_Input->SetMouseDelta(Vector2f(0.0f, 3.0f));
    EXPECT_EQ(Queue(), (std::vector<Seen>{{InputEvent::kMouseDrag, 0, false}}));
    EXPECT_TRUE(Queue().empty()) << "no movement, no change: nothing";

    // A release queues a second up event off the screen after the one at the pointer.
    m_Input->SetKeyState(kMouse0, false);
    EXPECT_EQ(Queue(),
              (std::vector<Seen>{{InputEvent::kMouseUp, 0, false}, {InputEvent::kMouseUp, 0, true}}));
}

TEST_F(PointerEventsTest, SecondButtonDragsAndScrollCountsAsMovement)
{
    m_Input->SetKeyState(kMouse1, true);
    EXPECT_EQ(Queue(), (std::vector<Seen>{{InputEvent::kMouseDown, 1, false}}));
    m_Input->SetScrollDelta(Vector2f(0.0f, 1.0f));
    EXPECT_EQ(Queue(), (std::vector<Seen>{{InputEvent::kMouseDrag, 1, false}}));
    m_Input->SetMouseDelta(Vector2f(0.0005f, 0.0f));
    EXPECT_TRUE(Queue().empty()) << "movement below the threshold";
    m_Input->SetKeyState(kMouse1, false);
    m_Input->SetKeyState(kMouse0, true);
    m_Input->SetKeyState(kMouse0, false);
    // Events go button by button, press before release, and each release is followed by the
    // off-screen one. That one carries button 0 even after the release of button 1.
    EXPECT_EQ(Queue(), (std::vector<Seen>{{InputEvent::kMouseDown, 0, false},
                                          {InputEvent::kMouseUp, 0, false},
                                          {InputEvent::kMouseUp, 0, true},
                                          {InputEvent::kMouseUp, 1, false},
                                          {InputEvent::kMouseUp, 0, true}}));
}
