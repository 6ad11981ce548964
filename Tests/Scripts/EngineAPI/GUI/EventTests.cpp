/*
 * Checks the script-side event object against the native input record behind it and the
 * per-display GUI state. Tests write fields straight into the native record through Record and
 * Make, then read them back through the script getters, so filtering and ownership show up as
 * differences between the two sides. The display states, the event queue and the one master event
 * are shared by the tests, so the fixture resets the first two around each test, and the test that
 * finalizes the master event rebuilds it itself.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/GUI/DisplayGUIState.h"
#include "Runtime/GUI/IMGUIManager.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Scripts/EngineAPI/GUI/Event.h"

#include <cstring>

namespace
{
using calvex::New;
using calvex::Ref;
using OrvelEngine::Event;

class GUIEventHandles : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        // This must be read before CreateIMGUIManager, because afterwards the pointer no longer
        // tells whether the manager was there already. TearDown destroys the manager only if this
        // fixture brought it in.
        m_Created = GetIMGUIManagerPtr() == nullptr;
        CreateIMGUIManager();
        GetGUIEventManager().Clear();
    }
    void TearDown() override
    {
        GetGUIEventManager().Clear();
        // Tests switch displays off, move the mouse into a clip and replace current events, so
        // each display goes back to enabled, outside the clip and without the test's event.
        for (int32_t display = 0; display < kGUIDisplayCount; ++display)
        {
            GetDisplayGUIState(display)->SetCurrentEvent(nullptr);
            GetDisplayGUIState(display)->enabled = 1;
            GetDisplayGUIState(display)->mouseInClip = 0;
        }
        if (m_Created)
            DestroyIMGUIManager();
        ScriptFixture::TearDown();
    }
    // The reference points into the record held by the event, so it is good only while that event
    // lives and has not been finalized. A temporary event works within a single expression.
    static InputEvent& Record(const Ref<Event>& event) { return *static_cast<InputEvent*>(event->m_Ptr); }
    // The display goes through the constructor, which lets a test pass numbers such as 9 or -1.
    // The other fields are written into the record directly, so no setter can alter them.
    static Ref<Event> Make(int64_t type, int32_t modifiers = 0, uint16_t keyCode = 0, int32_t display = 0)
    {
        Ref<Event> event = New<Event>(display);
        Record(event).type = type;
        Record(event).modifiers = modifiers;
        Record(event).keyCode = keyCode;
        return event;
    }

private:
    bool m_Created = false;
};

TEST_F(GUIEventHandles, FreshEventIsIgnoredWithAnEmptyCommandName)
{
    const Ref<Event> event = New<Event>();
    EXPECT_EQ(event->get_rawType(), 11);
    EXPECT_EQ(event->get_commandName()->ToUtf8(), "");
    EXPECT_EQ(Record(event).displayIndex, 0);
    EXPECT_EQ(Record(New<Event>(3)).displayIndex, 3);
}

// Modifier value 32 is bit five, so 32 and 0 compare equal while 1 and 0 do not. Types 7 and 13
// compare unequal even with identical fields, and a type 7 event equals only itself by identity.
TEST_F(GUIEventHandles, EqualityIgnoresOnlyModifierBitFive)
{
    struct Case
    {
        int64_t typeA;
        int32_t modifiersA;
        int64_t typeB;
        int32_t modifiersB;
        bool equal;
    };
    for (const Case& c : {Case{4, 32, 4, 0, true}, Case{4, 1, 4, 0, false}, Case{4, 0, 5, 0, false},
                          Case{7, 0, 7, 0, false}, Case{13, 0, 13, 0, false}})
    {
        const Ref<Event> a = Make(c.typeA, c.modifiersA, 97);
        const Ref<Event> b = Make(c.typeB, c.modifiersB, 97);
        EXPECT_EQ(a->Equals(b), c.equal)
            << c.typeA << "/" << c.modifiersA << " vs " << c.typeB << "/" << c.modifiersB;
    }
    const Ref<Event> repaint = Make(7);
    EXPECT_TRUE(repaint->Equals(repaint));
    EXPECT_FALSE(repaint->Equals(nullptr));
}

TEST_F(GUIEventHandles, HashMixesKeyCodeAndModifiers)
{
    // 97 * 37 is 3589, and bringing in modifier 2 gives 3591.
    EXPECT_EQ(Make(4, 2, 97)->GetHashCode(), 3591);
    // Bit 0 of 37 is already set, so 37 | 1 stays 37. Adding would give 38 and exclusive or 36, so
    // this case pins down the or.
    EXPECT_EQ(Make(7, 1)->GetHashCode(), 37 | 1);
}

TEST_F(GUIEventHandles, TypeIsFilteredByTheStateOfTheEventsDisplay)
{
    // With display 0 disabled, a type 0 event reads as 11 through get_type, while get_rawType
    // still gives the stored 0.
    GetDisplayGUIState(0)->enabled = 0;
    const Ref<Event> down = Make(0);
    EXPECT_EQ(down->get_type(), 11);
    EXPECT_EQ(down->get_rawType(), 0);

    // Display 2 is enabled with the mouse inside its clip: the same down reads as it is there.
    GetDisplayGUIState(2)->mouseInClip = -1;
    EXPECT_EQ(Make(0, 0, 0, 2)->get_type(), 0);
    // Displays outside 0-7 read against display 0.
    EXPECT_EQ(Make(0, 0, 0, 9)->get_type(), 11);
    // Type 7 passes the filter although display -1 falls back to the disabled display 0.
    EXPECT_EQ(Make(7, 0, 0, -1)->get_type(), 7);
}

TEST_F(GUIEventHandles, PopEventMovesTheOldestQueuedEvent)
{
    const Ref<Event> event = Make(4, 0, 13);
    // A failed pop must leave the target as it was, so type 4 and key code 13 are read back
    // afterwards.
    EXPECT_FALSE(Event::PopEvent(event));
    EXPECT_EQ(event->get_rawType(), 4);
    EXPECT_EQ(event->get_keyCode(), 13);

    InputEvent command;
    command.type = 13;
    command.SetCommandName("Copy");
    GetGUIEventManager().QueueEvent(command);
    ASSERT_TRUE(Event::PopEvent(event));
    EXPECT_EQ(GetGUIEventManager().GetEventCount(), 0);
    EXPECT_EQ(event->get_rawType(), 13);
    EXPECT_EQ(event->get_commandName()->ToUtf8(), "Copy");
    // Both names read "Copy", so the two can differ only as addresses. Sharing one buffer would
    // leave two records releasing or changing the same name.
    EXPECT_NE(Record(event).commandName, command.commandName) << "the event owns its copy of the name";
    EXPECT_EQ(Raised([] { Event::PopEvent(nullptr); }), "System.NullReferenceException: GetRef");
}

TEST_F(GUIEventHandles, MasterEventBecomesTheStatesCurrentEventUntilItIsCleanedUp)
{
    Event::Internal_MakeMasterEventCurrent(1);
    const Ref<Event> master = Event::get_current();
    ASSERT_FALSE(master.IsNull());
    EXPECT_EQ(GetDisplayGUIState(1)->currentEvent, master->m_Ptr);
    // The state only borrows the master event's record here, so the flag must be off, or the state
    // would treat a record held by the script object as its own.
    EXPECT_FALSE(GetDisplayGUIState(1)->ownsCurrentEvent);
    Event::Internal_MakeMasterEventCurrent(2);
    EXPECT_EQ(Event::get_current().Get(), master.Get()) << "one master event for every pass";
    EXPECT_EQ(GetDisplayGUIState(2)->currentEvent, master->m_Ptr);

    // Cleaning it up hands the states owned events again, which a dispatch may write into.
    master->Finalize();
    for (int32_t display : {1, 2})
    {
        EXPECT_TRUE(GetDisplayGUIState(display)->ownsCurrentEvent) << display;
        EXPECT_NE(GetDisplayGUIState(display)->currentEvent, nullptr) << display;
        // Writing through the pointer shows that it leads to a live record and not to the one just
        // given up.
        GetDisplayGUIState(display)->currentEvent->type = InputEvent::kRepaint;
    }
    EXPECT_EQ(Raised([&] { (void)master->get_rawType(); }), "System.NullReferenceException: GetRef");
    // Finalize left the shared object without a native record, and the constructor run in place
    // gives it one again.
    master->Ctor(0); // the master event stays for later passes
}

TEST_F(GUIEventHandles, AnEventOfAnUnknownDisplayNeverBecomesCurrent)
{
    const Ref<Event> event = New<Event>(12);
    // Comparing the pointer as well as the ownership flag also catches one owned event being
    // swapped for another.
    InputEvent* before = GetDisplayGUIState(0)->currentEvent;
    Event::Internal_MakeMasterEventCurrent(12);
    for (int32_t display = 0; display < kGUIDisplayCount; ++display)
        EXPECT_TRUE(GetDisplayGUIState(display)->ownsCurrentEvent) << display;
    EXPECT_EQ(GetDisplayGUIState(0)->currentEvent, before);
    (void)event;
}

TEST_F(GUIEventHandles, TextFormNamesTypeAndFields)
{
    // A type 4 event prints its type, modifiers and key code as numbers, while the type 7 event
    // below prints the bare type number.
    EXPECT_EQ(Make(4, 2, 97)->ToString()->ToUtf8(), "Event:4   Modifiers:2   KeyCode:97");
    EXPECT_EQ(Make(7)->ToString()->ToUtf8(), "7");
}
} // namespace
