/*
 * Checks the stack of GUI clips that turns an event's mouse position into local coordinates, and
 * the state kept around an OnGUI call. BeginGUIClip and EndGUIClip bracket the work on an event:
 * the first sets up the base entry, and the second removes one entry, puts the absolute mouse
 * position back into the event and logs an error if the stack is unbalanced. Between them, tests
 * may push entries and apply the top one. The fixture's DisplayGUIState is shared by these calls,
 * so tests that loop over cases have to leave it balanced or reset it.
 */
#include "Runtime/GUI/GUIClip.h"

#include "Runtime/GUI/DisplayGUIState.h"
#include "Runtime/Interfaces/IIMGUI.h"
#include "Runtime/Math/Vector4f.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class GUIClip : public LogTest
{
protected:
    // Declared before the state that points to it, so it is constructed first and destroyed last.
    GlobalGUIFlags flags;
    DisplayGUIState state{0, &flags};

    InputEvent Event(int64_t type, Vector2f mouse, Vector2f delta = {})
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = mouse;
        event.delta = delta;
        return event;
    }
};

// Multiplies the matrix by the point (x, y, 0, 1). The third column drops out because z is 0, and
// w is returned undivided, so a caller that wants projected coordinates divides by it.
Vector4f Transform(const Matrix4x4f& m, float x, float y)
{
    return {m.Get(0, 0) * x + m.Get(0, 1) * y + m.Get(0, 3), m.Get(1, 0) * x + m.Get(1, 1) * y + m.Get(1, 3),
            m.Get(2, 0) * x + m.Get(2, 1) * y + m.Get(2, 3), m.Get(3, 0) * x + m.Get(3, 1) * y + m.Get(3, 3)};
}
} // namespace

TEST_F(GUIClip, BaseEntryMapsGUIPixelsOntoTheTargetYDown)
{
    InputEvent event = Event(InputEvent::kMouseDown, {0.0f, 0.0f});
    BeginGUIClip(state, event);
    struct Case
    {
        float x, y, ndcX, ndcY;
    };
    // GUI y runs down while normalized device y runs up: the top left pixel (0, 0) lands on (-1,
    // 1) and the bottom right (256, 128) on (1, -1).
    for (const Case& c : {Case{0, 0, -1, 1}, Case{256, 128, 1, -1}, Case{128, 64, 0, 0}, Case{256, 0, 1, 1}})
    {
        const Vector4f p = Transform(CalculateGUIClipProjection(state.clips, 256.0f, 128.0f, 1.0f), c.x, c.y);
        EXPECT_NEAR(p.x / p.w, c.ndcX, 1e-4f) << c.x << "," << c.y;
        EXPECT_NEAR(p.y / p.w, c.ndcY, 1e-4f) << c.x << "," << c.y;
    }
    EndGUIClip(state, event);
}

TEST_F(GUIClip, MouseInsideTheBaseEntryOnlyWithinItsRectangle)
{
    struct Case
    {
        Vector2f mouse;
        int64_t type;
        int32_t scriptType;
    };
    // Type 11 is the ignored event. Mouse types 0, 1 and 16 turn into it when the mouse is
    // outside, while 4 and 17 pass anywhere. The rectangle includes -10000 and 29999 but not
    // 30000, so its far edge is exclusive.
    for (const Case& c :
         {Case{{10.0f, 10.0f}, 0, 0}, Case{{1e30f, 1e30f}, 0, 11}, Case{{1e30f, 1e30f}, 1, 11},
          Case{{1e30f, 1e30f}, 4, 4}, Case{{-10000.0f, 29999.0f}, 1, 1}, Case{{30000.0f, 0.0f}, 16, 11},
          Case{{1e30f, 1e30f}, 17, 17}})
    {
        InputEvent event = Event(c.type, c.mouse);
        BeginGUIClip(state, event);
        EXPECT_EQ(GetEventTypeForScripts(state, event), c.scriptType) << c.mouse.x << " type " << c.type;
        EndGUIClip(state, event);
        EXPECT_EQ(event.mousePosition, c.mouse);
    }
}

TEST_F(GUIClip, DisabledStateLetsOnlyRepaintLayoutAndUsedThrough)
{
    state.enabled = 0;
    // Marks the mouse as inside, so that a type turned into 11 can be blamed on the disabled state
    // alone.
    state.mouseInClip = -1;
    for (int64_t type = 0; type <= 17; ++type)
    {
        InputEvent event = Event(type, {});
        // Types 7, 8 and 12 are the repaint, layout and used events of the test's name.
        const bool passes = type == 7 || type == 8 || type == 12;
        EXPECT_EQ(GetEventTypeForScripts(state, event), passes ? type : 11) << type;
    }
}

TEST_F(GUIClip, ScrollDeltaIsKeptOtherDeltasRecomputed)
{
    InputEvent scroll = Event(6, {5.0f, 5.0f}, {0.0f, 3.0f});
    BeginGUIClip(state, scroll);
    EXPECT_EQ(scroll.delta, (Vector2f{0.0f, 3.0f}));
    EndGUIClip(state, scroll);

    // A pushed entry at (100, 50) makes the event's mouse and delta relative to it.
    InputEvent drag = Event(InputEvent::kMouseDrag, {120.0f, 70.0f}, {4.0f, 2.0f});
    BeginGUIClip(state, drag);
    GUIClipEntry entry;
    entry.absoluteRect = Rectf{100.0f, 50.0f, 50.0f, 50.0f};
    entry.givenRect = entry.absoluteRect;
    state.clips.entries.push_back(entry);
    ApplyTopGUIClip(state, drag);
    // The entry's origin is subtracted: 120 - 100 = 20 and 70 - 50 = 20. The delta is a difference
    // of two positions, so the shift leaves it at (4, 2).
    EXPECT_EQ(drag.mousePosition, (Vector2f{20.0f, 20.0f}));
    EXPECT_EQ(drag.delta, (Vector2f{4.0f, 2.0f}));
    EXPECT_EQ(state.mouseInClip, -1);
    // The visible rectangle is in the entry's own coordinates, hence the origin of 0 and not (100,
    // 50).
    EXPECT_EQ(state.visibleRect, (Rectf{0.0f, 0.0f, 50.0f, 50.0f}));
    // Popped before the end call, which expects just the base entry; a second one would be logged
    // as a push without a pop.
    state.clips.entries.pop_back();
    EndGUIClip(state, drag);
    EXPECT_EQ(drag.mousePosition, (Vector2f{120.0f, 70.0f}));
    EXPECT_EQ(drag.delta, (Vector2f{4.0f, 2.0f}));
}

TEST_F(GUIClip, UnbalancedClipsLogUnlessTheEventIsIgnoredOrUsed)
{
    const std::string pushing =
        "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)";
    const std::string popping =
        "GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)";
    struct Case
    {
        int64_t type;
        int32_t entries;
        std::vector<std::string> errors;
        size_t left;
    };
    // Ending with one entry is balanced. Two leave one behind and log the pushing error, none logs
    // the popping error, and types 11 and 12 stay silent in either case.
    for (const Case& c : {Case{0, 1, {}, 0}, Case{0, 2, {pushing}, 1}, Case{7, 0, {popping}, 0},
                          Case{12, 2, {}, 1}, Case{11, 0, {}, 0}, Case{12, 0, {}, 0}})
    {
        m_Capture.entries.clear();
        InputEvent event = Event(c.type, {3.0f, 4.0f});
        state.clips.entries.clear();
        for (int32_t i = 0; i < c.entries; ++i)
            state.clips.entries.push_back(MakeBaseGUIClipEntry());
        // Differs from the event's own (3, 4), which shows whether the end call wrote the position
        // back. With an empty stack it does not.
        state.clips.absoluteMousePosition = Vector2f{9.0f, 9.0f};
        EndGUIClip(state, event);
        EXPECT_EQ(m_Capture.Messages(kLogTypeError), c.errors) << c.type << " with " << c.entries;
        EXPECT_EQ(state.clips.entries.size(), c.left);
        EXPECT_EQ(event.mousePosition, c.entries == 0 ? (Vector2f{3.0f, 4.0f}) : (Vector2f{9.0f, 9.0f}));
    }
}

TEST_F(GUIClip, ClipTextureMatrixMapsTheRectOntoTheInnerTexels)
{
    const Matrix4x4f m = CalculateGUIClipTextureMatrix(Rectf{10.0f, 20.0f, 100.0f, 50.0f});
    const Vector4f low = Transform(m, 10.0f, 20.0f);
    const Vector4f high = Transform(m, 110.0f, 70.0f);
    // The rectangle spans 1/16 to 15/16 of the texture, leaving a border of 1/16 on each side.
    // Over a width of 100 that is 0.875 / 100 = 0.00875 per pixel.
    EXPECT_NEAR(low.x, 1.0f / 16.0f, 1e-6f);
    EXPECT_NEAR(low.y, 1.0f / 16.0f, 1e-6f);
    EXPECT_NEAR(high.x, 15.0f / 16.0f, 1e-6f);
    EXPECT_NEAR(high.y, 15.0f / 16.0f, 1e-6f);
    EXPECT_EQ(low.z, 1.0f);
    // A width of zero makes the horizontal scale a division by zero, and the result is infinite
    // rather than replaced.
    EXPECT_TRUE(std::isinf(CalculateGUIClipTextureMatrix(Rectf{0.0f, 0.0f, 0.0f, 5.0f}).Get(0, 0)));
}

TEST_F(GUIClip, BeginOnGUIResetsTheCallStateAndRecord)
{
    BehaviourGUIRecord record;
    // The record and state start with values other than the expected ones, so that every reset
    // below is visible.
    record.firstKeyboardControl = 4;
    record.holdsKeyboardFocus = 1;
    state.enabled = 0;
    state.changed = 1;
    state.color = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    BeginOnGUI(state, record);
    // The state keeps a pointer to the caller's record, which has to stay alive until EndOnGUI
    // clears it.
    EXPECT_EQ(state.behaviourRecord, &record);
    EXPECT_EQ(state.enabled, 1);
    EXPECT_EQ(state.changed, 0);
    EXPECT_EQ(state.depth, 1);
    EXPECT_EQ(state.color, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(record.firstKeyboardControl, -1);
    EXPECT_EQ(record.holdsKeyboardFocus, 0);
    EXPECT_EQ(state.onGUINesting, 1u);
    EndOnGUI(state);
    EXPECT_EQ(state.behaviourRecord, nullptr);
    EXPECT_EQ(state.onGUINesting, 0u);
}

TEST_F(GUIClip, WithoutWindowsEveryWindowReadsAsTheZeroRectAndMovesAreIgnored)
{
    for (int32_t id : {0, 7, -1})
    {
        MoveGUIWindow(state, id, Rectf{10.0f, 20.0f, 30.0f, 40.0f});
        EXPECT_EQ(GetGUIWindowRect(state, id), (Rectf{0.0f, 0.0f, 0.0f, 0.0f})) << id;
    }
}
