/*
 * Checks the input event and the queue that holds events for the GUI. An event owns its command
 * name, so copies made on queueing and popping stay valid after the queue drops its own. The queue
 * refuses two event types, hands events out in arrival order, and also lets a caller edit or
 * remove events in place by index. The queue tests share one global manager.
 */
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Input/GUIEventManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
InputEvent Event(int64_t type, int32_t button, int32_t display = 0)
{
    InputEvent event(display);
    event.type = type;
    event.button = button;
    return event;
}

// The manager outlives each test, so it is cleared on both sides: before, against leftovers from
// elsewhere, and after, so that nothing leaks into later tests.
class GUIEventQueue : public testing::Test
{
protected:
    // Runs once, before gtest constructs the first fixture, so the initialisations are done by the
    // time the queue member fetches the manager.
    static void SetUpTestSuite() { ExecuteInitializations(); }
    void SetUp() override { GetGUIEventManager().Clear(); }
    void TearDown() override { GetGUIEventManager().Clear(); }
    GUIEventManager& queue = GetGUIEventManager();
};
} // namespace

TEST(InputEvent, FreshEventIsIgnoredTypeOnItsDisplay)
{
    InputEvent event(3);
    EXPECT_EQ(event.type, InputEvent::kIgnore);
    EXPECT_EQ(event.displayIndex, 3);
    EXPECT_EQ(event.button, 0);
    EXPECT_EQ(event.clickCount, 0);
    EXPECT_EQ(event.commandName, nullptr);
}

TEST(InputEvent, CopiesOwnTheirCommandName)
{
    InputEvent original;
    original.type = InputEvent::kMouseDown;
    original.SetCommandName("Copy");
    InputEvent copy(original);
    ASSERT_NE(copy.commandName, original.commandName);
    EXPECT_STREQ(copy.commandName, "Copy");

    InputEvent assigned;
    // The target already has a name, so the assignment has to replace one rather than fill an
    // empty slot.
    assigned.SetCommandName("Paste");
    assigned = original;
    EXPECT_STREQ(assigned.commandName, "Copy");
    EXPECT_NE(assigned.commandName, original.commandName);
    assigned = InputEvent();
    EXPECT_EQ(assigned.commandName, nullptr) << "assigning an event without a name drops the old one";
    // Self-assignment must keep the name: releasing the old string before copying it would lose
    // the source as well.
    InputEvent& self = original;
    original = self;
    EXPECT_STREQ(original.commandName, "Copy");
}

TEST_F(GUIEventQueue, NeverQueuedTypesAreDropped)
{
    // A default event has the type kIgnore, the first of the two refused types.
    queue.QueueEvent(InputEvent());
    queue.QueueEvent(Event(InputEvent::kNeverQueued, 0));
    EXPECT_EQ(queue.GetEventCount(), 0);
    queue.QueueEvent(Event(InputEvent::kUsed, 0));
    EXPECT_EQ(queue.GetEventCount(), 1) << "only the two never-queued types are refused";
}

TEST_F(GUIEventQueue, PopTakesEventsInArrivalOrderWithTheirOwnNames)
{
    InputEvent out = Event(InputEvent::kMouseDrag, 9);
    EXPECT_FALSE(queue.PopEvent(out));
    EXPECT_EQ(out.type, InputEvent::kMouseDrag) << "an empty queue leaves the caller's event alone";
    EXPECT_EQ(out.button, 9);

    InputEvent named = Event(InputEvent::kMouseDown, 0);
    named.SetCommandName("SelectAll");
    queue.QueueEvent(named);
    queue.QueueEvent(Event(InputEvent::kMouseUp, 1));
    ASSERT_TRUE(queue.PopEvent(out));
    // Clearing here drops the queue's remaining event, and the popped one must keep its name
    // regardless.
    queue.Clear();
    EXPECT_EQ(out.type, InputEvent::kMouseDown);
    EXPECT_STREQ(out.commandName, "SelectAll") << "the popped copy outlives the queue's";
    EXPECT_FALSE(queue.PopEvent(out)) << "clearing dropped the second event";
}

TEST_F(GUIEventQueue, UsedEventsRemovedFromTheHighestIndexDownLeaveTheRest)
{
    for (int32_t button = 0; button < 3; ++button)
        queue.QueueEvent(Event(InputEvent::kMouseDown, button));
    // The GUI's walk: note the used events, then remove them from the back.
    queue.GetEvent(0).type = InputEvent::kUsed;
    queue.GetEvent(2).type = InputEvent::kUsed;
    // Removing an event shifts the later ones down, so a walk from the back never skips any. Here
    // indices 2 and 0 are removed and button 1 remains; a forward walk would step over the event
    // that moves into a freed index.
    for (int32_t i = queue.GetEventCount() - 1; i >= 0; --i)
    {
        if (queue.GetEvent(i).type == InputEvent::kUsed)
            queue.RemoveEvent(i);
    }
    ASSERT_EQ(queue.GetEventCount(), 1);
    EXPECT_EQ(queue.GetEvent(0).button, 1);
    // One event is left at index 0, so 1 is just past the end.
    queue.RemoveEvent(1);
    queue.RemoveEvent(-1);
    EXPECT_EQ(queue.GetEventCount(), 1) << "indices outside the queue remove nothing";
}

TEST_F(GUIEventQueue, LastEventOfEachDisplay)
{
    queue.QueueEvent(Event(InputEvent::kMouseDown, 0, 0));
    queue.QueueEvent(Event(InputEvent::kMouseDown, 1, 1));
    queue.QueueEvent(Event(InputEvent::kMouseUp, 2, 0));
    ASSERT_NE(queue.FindLastEventForDisplay(0), nullptr);
    // Display 0 received buttons 0 and 2 with an event for display 1 between them; the later one,
    // 2, is returned.
    EXPECT_EQ(queue.FindLastEventForDisplay(0)->button, 2);
    EXPECT_EQ(queue.FindLastEventForDisplay(1)->button, 1);
    EXPECT_EQ(queue.FindLastEventForDisplay(7), nullptr);
}
