/*
 * Checks in what order the manager hands events to its scripts and what it does with the event,
 * the mouse flag and keyboard control afterwards. A dispatch test registers FakeGUIScript objects,
 * sends an event through DoGUIEvent or the input queue, and compares the shared log and the
 * event's final type. Script bodies steer the dispatch by the depth they leave during layout and
 * by changing the event type to kUsed. In the log 0 is a mouse down, 4 a key down, 7 a repaint, 8
 * a layout and 12 a used event.
 */
#include "Runtime/GUI/IMGUIManager.h"

#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Tests/Runtime/GUI/IMGUITestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
struct ScriptSetup
{
    bool layout;
    bool usesEvent;      // uses every non-layout event it sees
    int32_t layoutDepth; // depth left after its layout call (the state starts each call at 1)
};

struct DispatchCase
{
    const char* name;
    std::vector<ScriptSetup> scripts;
    int64_t type;
    bool isInput;
    std::vector<std::string> expectedCalls;
    int64_t expectedType;
};

class GUIDispatch : public GUIManagerTest, public testing::WithParamInterface<DispatchCase>
{
};

// Names scripts by position, so a table row can hold at most three of them.
const char* const kNames[] = {"A", "B", "C"};
} // namespace

TEST_P(GUIDispatch, CallsScriptsInOrderAndReportsTheFinalType)
{
    const DispatchCase& c = GetParam();
    // Scripts live on the heap because their links point back at them, so their addresses must
    // stay fixed when the vector grows. They unlink themselves when the vector goes, before
    // TearDown may destroy the manager.
    std::vector<std::unique_ptr<FakeGUIScript>> scripts;
    for (size_t index = 0; index < c.scripts.size(); ++index)
    {
        const ScriptSetup setup = c.scripts[index];
        auto script = std::make_unique<FakeGUIScript>(kNames[index], &calls, setup.layout);
        script->body = [setup](DisplayGUIState& state, InputEvent& event, int32_t)
        {
            // A layout event keeps its type and sets the depth that orders the pass after it;
            // other events are the ones that can become kUsed.
            if (event.type == InputEvent::kLayout)
                state.depth = setup.layoutDepth;
            else if (setup.usesEvent)
                event.type = InputEvent::kUsed;
        };
        Add(*script);
        scripts.push_back(std::move(script));
    }
    InputEvent event = Event(c.type);
    manager->DoGUIEvent(event, c.isInput);
    EXPECT_EQ(calls, c.expectedCalls);
    EXPECT_EQ(event.type, c.expectedType);
}

// In these rows scripts without layout run in the order they were added, and using an input event
// stops the rest. Scripts with layout first all get type 8; then input goes from the lowest depth
// up and a repaint from the highest down, so depths 5 and 2 give B, A for input but A, B for
// repaint. Equal depths keep the order for input and reverse it for repaint. Use does not stop a
// repaint: B is still called and sees 12. A plain script that uses the event leaves a later layout
// script its layout call alone.
INSTANTIATE_TEST_SUITE_P(
    Orders, GUIDispatch,
    testing::Values(
        DispatchCase{
            "PlainFirstUserStopsTheSecond", {{false, true, 1}, {false, true, 1}}, 0, true, {"A:0"}, 12},
        DispatchCase{
            "PlainUnusedReachesAll", {{false, false, 1}, {false, false, 1}}, 0, true, {"A:0", "B:0"}, 0},
        DispatchCase{"LayoutPassComesFirst",
                     {{true, false, 1}, {true, false, 1}},
                     0,
                     true,
                     {"A:8", "B:8", "A:0", "B:0"},
                     0},
        DispatchCase{"LayoutUserStopsLaterDepths",
                     {{true, true, 1}, {true, true, 1}},
                     4,
                     true,
                     {"A:8", "B:8", "A:4"},
                     12},
        DispatchCase{"EqualDepthsRepaintReversed",
                     {{true, false, 1}, {true, false, 1}},
                     7,
                     false,
                     {"A:8", "B:8", "B:7", "A:7"},
                     7},
        DispatchCase{"InputByAscendingDepth",
                     {{true, false, 5}, {true, false, 2}},
                     1,
                     true,
                     {"A:8", "B:8", "B:1", "A:1"},
                     1},
        DispatchCase{"RepaintByDescendingDepth",
                     {{true, true, 5}, {true, true, 2}},
                     7,
                     false,
                     {"A:8", "B:8", "A:7", "B:12"},
                     12},
        DispatchCase{"PlainUsedStillLaysOutButSkipsLayoutInput",
                     {{false, true, 1}, {true, true, 1}},
                     0,
                     true,
                     {"A:0", "B:8"},
                     12}),
    [](const testing::TestParamInfo<DispatchCase>& info) { return std::string(info.param.name); });

TEST_F(GUIManagerTest, NoScriptsLeavesTheEventAndKeyboardControl)
{
    manager->SetKeyboardControl(0, 7);
    InputEvent event = Event(InputEvent::kMouseDown);
    manager->DoGUIEvent(event, true);
    EXPECT_EQ(event.type, InputEvent::kMouseDown);
    // With a script present the same unused mouse down would reset the control to 0, as the next
    // test checks.
    EXPECT_EQ(manager->GetKeyboardControl(0), 7u);
}

TEST_F(GUIManagerTest, UnusedMouseDownDropsKeyboardControlUsedKeepsIt)
{
    FakeGUIScript script("A", &calls);
    bool use = false;
    script.body = [&use](DisplayGUIState&, InputEvent& event, int32_t)
    {
        if (use && event.type == InputEvent::kMouseDown)
            event.type = InputEvent::kUsed;
    };
    Add(script);
    // The used click must come first: it raises the mouse-used flag, and the unused click after it
    // has to leave that flag up. Control 42 survives the first round and drops to 0 in the second.
    for (bool used : {true, false})
    {
        use = used;
        manager->SetKeyboardControl(0, 42);
        InputEvent event = Event(InputEvent::kMouseDown);
        manager->DoGUIEvent(event, true);
        EXPECT_EQ(manager->GetKeyboardControl(0), used ? 42u : 0u) << "used " << used;
        EXPECT_TRUE(manager->GetMouseUsed()) << "a used click keeps the mouse used until the next repaint";
    }
    InputEvent repaint = Event(InputEvent::kRepaint);
    manager->DoGUIEvent(repaint, false);
    EXPECT_FALSE(manager->GetMouseUsed());
}

TEST_F(GUIManagerTest, DisplayMaskChoosesTheDisplays)
{
    FakeGUIScript script("A", &calls);
    // Bit n of the mask stands for display n, so 2 selects display 1 alone. The log does not name
    // the display; its single entry shows that one of three events got through.
    script.mask = 2;
    Add(script);
    for (int32_t display : {0, 1, 2})
    {
        InputEvent event = Event(InputEvent::kMouseDown, display);
        manager->DoGUIEvent(event, true);
    }
    EXPECT_EQ(calls, std::vector<std::string>{"A:0"});
}

TEST_F(GUIManagerTest, EventsOfUnknownDisplaysAreNotDispatched)
{
    FakeGUIScript script("A", &calls);
    // With every bit set the mask refuses no display, so the empty log comes from the manager's
    // own check of the index, negative values included.
    script.mask = 0xffffffffu;
    Add(script);
    for (int32_t display : {-1, 8, 9, 1 << 30})
    {
        InputEvent event = Event(InputEvent::kMouseDown, display);
        manager->DoGUIEvent(event, true);
        EXPECT_EQ(event.type, InputEvent::kMouseDown);
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(GUIManagerTest, NestedDispatchBeyondTheDisplayStackIsRefused)
{
    FakeGUIScript script("A", nullptr);
    int32_t depth = 0, deepest = 0;
    script.body = [&](DisplayGUIState&, InputEvent&, int32_t)
    {
        ++depth;
        deepest = std::max(deepest, depth);
        InputEvent nested = Event(InputEvent::kKeyDown);
        // Bounds the recursion, so a manager that accepted each level would fail the expectation
        // below instead of recursing without end.
        if (depth < 1000)
            manager->DoGUIEvent(nested, true);
        --depth;
    };
    Add(script);
    InputEvent event = Event(InputEvent::kKeyDown);
    manager->DoGUIEvent(event, true);
    EXPECT_EQ(deepest, kGUIDisplayStackCapacity);
    // Nested dispatches of one display share its clip stack, so the outer ends also report their pops.
    const std::vector<std::string> errors = m_Capture.Messages(kLogTypeError);
    // One refusal is expected because each body tries a single nested dispatch, and just the
    // innermost accepted one is turned down.
    EXPECT_EQ(std::count(errors.begin(), errors.end(),
                         "GUI events nest too deeply; the nested event is not dispatched"),
              1);
    EXPECT_EQ(GetCurrentDisplayGUIState(), GetDisplayGUIState(0));
}

TEST_F(GUIManagerTest, ScriptRemovedByAnotherDuringTheEventIsNotCalled)
{
    auto second = std::make_unique<FakeGUIScript>("B", &calls, true);
    FakeGUIScript first("A", &calls, true);
    first.body = [&second](DisplayGUIState&, InputEvent& event, int32_t)
    {
        // The removal waits for the mouse down, when B has had its layout call and is next in line
        // at equal depth. Its destructor unlinks it, and the dispatch must then pass over it.
        if (event.type != InputEvent::kLayout)
            second.reset();
    };
    Add(first);
    Add(*second);
    InputEvent event = Event(InputEvent::kMouseDown);
    manager->DoGUIEvent(event, true);
    EXPECT_EQ(calls, (std::vector<std::string>{"A:8", "B:8", "A:0"}));
}

namespace
{
struct CycleRecord
{
    int32_t first, last, previous, next;
    bool focused;
};

struct CycleCase
{
    const char* name;
    std::vector<CycleRecord> records;
    bool forward;
    int32_t expected;
};

class KeyboardCycle : public testing::TestWithParam<CycleCase>
{
};
} // namespace

TEST_P(KeyboardCycle, PicksTheNextControl)
{
    // Sized in full before any address is taken, because growth would move the records and leave
    // the pointers dangling.
    std::vector<BehaviourGUIRecord> records(GetParam().records.size());
    std::vector<BehaviourGUIRecord*> pointers;
    for (size_t index = 0; index < records.size(); ++index)
    {
        const CycleRecord& r = GetParam().records[index];
        records[index].firstKeyboardControl = r.first;
        records[index].lastKeyboardControl = r.last;
        records[index].previousKeyboardControl = r.previous;
        records[index].nextKeyboardControl = r.next;
        records[index].holdsKeyboardFocus = r.focused ? 1 : 0;
        pointers.push_back(&records[index]);
    }
    EXPECT_EQ(CycleKeyboardControl(pointers, GetParam().forward), GetParam().expected);
}

// An ID of -1 means none. Forward takes the focused script's next ID, or else the first ID of the
// following script, wrapping at the end; backward mirrors this with the previous and last IDs. So
// {1, 3, 2, -1} followed by {5, 6} goes forward to 5. A neighbour is taken as it stands: previous
// 4 wins although that script's range starts at 5. Without focus, scripts without IDs are skipped,
// and 0 results when no script has one.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyboardCycle,
    testing::Values(
        CycleCase{"Empty", {}, true, 0},
        CycleCase{"NoIDs", {{-1, -1, -1, -1, false}, {-1, -1, -1, -1, false}}, true, 0},
        CycleCase{"NoIDsBackward", {{-1, -1, -1, -1, true}}, false, 0},
        CycleCase{"NoFocusStartsAtFirst", {{-1, -1, -1, -1, false}, {5, 6, -1, -1, false}}, true, 5},
        CycleCase{"NoFocusBackwardStartsAtEnd", {{1, 2, -1, -1, false}, {5, 6, -1, -1, false}}, false, 6},
        CycleCase{"NextInsideTheFocusedScript", {{1, 3, -1, 2, true}, {5, 6, -1, -1, false}}, true, 2},
        CycleCase{"LastControlMovesToTheNextScript", {{1, 3, 2, -1, true}, {5, 6, -1, -1, false}}, true, 5},
        CycleCase{"ForwardWrapsToTheFirstScript", {{1, 3, -1, -1, false}, {5, 6, -1, -1, true}}, true, 1},
        CycleCase{"PreviousInsideTheFocusedScript", {{1, 3, -1, -1, false}, {5, 6, 4, -1, true}}, false, 4},
        CycleCase{"BackwardWrapsToTheLastScript", {{1, 3, -1, -1, true}, {5, 6, -1, -1, false}}, false, 6},
        CycleCase{"ForwardFromTheOnlyScriptReturnsToIt", {{1, 3, -1, -1, true}}, true, 1}),
    [](const testing::TestParamInfo<CycleCase>& info) { return std::string(info.param.name); });

TEST_F(GUIManagerTest, TabCyclesKeyboardControlBothWays)
{
    FakeGUIScript a("A", nullptr, true), b("B", nullptr, true);
    // A holds controls 1 and 2, B holds 3; the focused script tells its neighbours.
    auto controls = [this](int32_t first, int32_t last)
    {
        return [this, first, last](DisplayGUIState& state, InputEvent&, int32_t)
        {
            BehaviourGUIRecord& record = *state.behaviourRecord;
            record.firstKeyboardControl = first;
            record.lastKeyboardControl = last;
            const uint32_t focus = state.keyboardControl;
            record.holdsKeyboardFocus = focus >= uint32_t(first) && focus <= uint32_t(last);
            // At its last control the script reports no next neighbour, and that gap is what sends
            // the cycle on to the other script.
            if (record.holdsKeyboardFocus && focus < uint32_t(last))
                record.nextKeyboardControl = int32_t(focus) + 1;
            if (record.holdsKeyboardFocus && focus > uint32_t(first))
                record.previousKeyboardControl = int32_t(focus) - 1;
            (void)manager;
        };
    };
    a.body = controls(1, 2);
    b.body = controls(3, 3);
    Add(a);
    Add(b);
    auto tab = [this](bool shift)
    {
        InputEvent event = Event(InputEvent::kKeyDown);
        event.character = 9;
        event.modifiers = shift ? 1 : 0;
        manager->DoGUIEvent(event, true);
        return manager->GetKeyboardControl(0);
    };
    // From 0, which no script holds, the cycle starts at 1, steps inside A to 2, crosses to B's 3
    // and wraps. Backward, 1 wraps to 3, and 3 leads to A's last control, 2.
    EXPECT_EQ(tab(false), 1u);
    EXPECT_EQ(tab(false), 2u);
    EXPECT_EQ(tab(false), 3u);
    EXPECT_EQ(tab(false), 1u);
    EXPECT_EQ(tab(true), 3u);
    EXPECT_EQ(tab(true), 2u);
}

TEST_F(GUIManagerTest, TabWithoutControlIDsClearsKeyboardControl)
{
    FakeGUIScript a("A", nullptr, true);
    Add(a);
    manager->SetKeyboardControl(0, 9);
    InputEvent event = Event(InputEvent::kKeyDown);
    event.character = 25;
    manager->DoGUIEvent(event, true);
    EXPECT_EQ(manager->GetKeyboardControl(0), 0u);
}

class GUIInputHook : public GUIManagerTest
{
protected:
    void SetUp() override
    {
        // Initializations run before the base set-up, which creates a manager only if there is
        // none by then. The event queue outlives a test, so it is emptied here and again in
        // TearDown.
        ExecuteInitializations();
        GUIManagerTest::SetUp();
        GetGUIEventManager().Clear();
    }
    void TearDown() override
    {
        GetGUIEventManager().Clear();
        GUIManagerTest::TearDown();
    }
};

TEST_F(GUIInputHook, UsedEventsLeaveTheQueueMovesStayUndispatched)
{
    FakeGUIScript script("A", &calls);
    script.body = [](DisplayGUIState&, InputEvent& event, int32_t)
    {
        if (event.type == InputEvent::kMouseDown)
            event.type = InputEvent::kUsed;
    };
    Add(script);
    GUIEventManager& queue = GetGUIEventManager();
    for (int64_t type :
         {InputEvent::kMouseMove, InputEvent::kMouseDown, InputEvent::kKeyDown, InputEvent::kMouseDown})
        queue.QueueEvent(Event(type));
    manager->ProcessInputEvents();
    // The move gives no log entry but stays queued. Both mouse downs are used and taken out; the
    // key down is offered and left.
    EXPECT_EQ(calls, (std::vector<std::string>{"A:0", "A:4", "A:0"}));
    ASSERT_EQ(queue.GetEventCount(), 2);
    EXPECT_EQ(queue.GetEvent(0).type, InputEvent::kMouseMove);
    EXPECT_EQ(queue.GetEvent(1).type, InputEvent::kKeyDown);
}

TEST_F(GUIInputHook, RepaintReusesTheLastMousePositionOfItsDisplay)
{
    FakeGUIScript script("A", nullptr);
    script.mask = 3;
    std::vector<Vector2f> seen;
    script.body = [&seen](DisplayGUIState&, InputEvent& event, int32_t)
    {
        if (event.type == InputEvent::kRepaint)
            seen.push_back(event.mousePosition);
    };
    Add(script);
    InputEvent down = Event(InputEvent::kMouseDown, 1);
    down.mousePosition = Vector2f{30.0f, 40.0f};
    GetGUIEventManager().QueueEvent(down);
    manager->ProcessInputEvents();
    // The second pass runs on an empty queue and must not forget the position recorded by the
    // first.
    GetGUIEventManager().Clear();
    manager->ProcessInputEvents();
    manager->Repaint(1);
    manager->Repaint(0);
    // Display 8 is out of range and adds no entry. Display 0 got no input here, so its repaint
    // must not see display 1's position.
    manager->Repaint(8);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (Vector2f{30.0f, 40.0f}));
    EXPECT_EQ(seen[1], (Vector2f{0.0f, 0.0f}));
    EXPECT_EQ(manager->GetLastEvent(1).displayIndex, 1);
}
