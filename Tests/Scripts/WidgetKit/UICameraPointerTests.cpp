/*
 * Plays sequences of touches and mouse moves through the event camera and compares the exact order
 * of the notifications that come out. PointerSequences sets up two widgets, and its Play runs a
 * frame for each list of fingers and returns the events gathered since the last TakeEvents.
 * MouseSequences reuses the widgets but switches the camera to the mouse, with Move in the part of
 * Play. Selection, hover and touch records are static in UICamera and outlive a step, so expected
 * lists depend on what was selected or hovered before, and leftover events have to be taken before
 * a new sequence starts.
 */
#include "Tests/Scripts/WidgetKit/EventCameraFixture.h"

#include <string>
#include <tuple>
#include <vector>

namespace
{
using calvex::Ref;
using WidgetKit::UICamera;
using Frames = std::vector<std::vector<EventCameraFixture::Finger>>;

// "Play" above "Quit", each 200 x 80, on the root's panel.
class PointerSequences : public EventCameraFixture
{
protected:
    void SetUp() override
    {
        EventCameraFixture::SetUp();
        m_Play = Widget("Play", 0, 100, 200, 80, 1);
        m_Quit = Widget("Quit", 0, -100, 200, 80, 1);
        // The first frame and the emptied log keep events caused by the setup out of the first
        // sequence.
        Frame();
        TakeEvents();
    }
    // Events left from earlier steps would be returned together with the new ones, so a test that
    // changes the selection by hand calls TakeEvents first.
    std::vector<std::string> Play(const Frames& frames)
    {
        for (const auto& touches : frames)
            Frame(touches);
        return TakeEvents();
    }

    Ref<WidgetKit::UIWidget> m_Play;
    Ref<WidgetKit::UIWidget> m_Quit;
};

// Phases for the second value of a finger, which reads: id, phase, x, y and, where given, the tap
// count reported by the platform.
constexpr int32_t kBegan = 0, kMoved = 1, kStationary = 2, kEnded = 3;

TEST_F(PointerSequences, TouchesPressSelectDragDropAndClickByTheirThresholds)
{
    // A drag starts somewhere above 39 and by 41 pixels. In the 41 pixel row the finger is
    // released at (41, -100), inside "Quit", so "Quit" gets a drop with "Play" as the dragged
    // object, and neither widget gets a click.
    const struct Case
    {
        const char* name;
        Frames frames;
        std::vector<std::string> events;
    } cases[] = {
        {"tap",
         {{{0, kBegan, 0, 100}}, {{0, kEnded, 0, 100}}},
         {"press Play true", "select Play true", "press Play false", "click Play"}},
        {"39 pixels: no drag",
         {{{0, kBegan, 0, 100}}, {{0, kMoved, 39, 100}}, {{0, kEnded, 39, 100}}},
         {"press Play true", "select Play true", "press Play false", "click Play"}},
        {"41 pixels, released over Quit",
         {{{0, kBegan, 0, 100}}, {{0, kMoved, 41, 100}}, {{0, kEnded, 41, -100}}},
         {"press Play true", "select Play true", "dragstart Play", "dragover Play Play", "drag Play 41,0",
          "dragout Play Play", "dragend Play", "press Play false", "drop Quit Play"}},
        {"nothing under the finger: the root's object",
         {{{0, kBegan, 400, 0}}, {{0, kEnded, 400, 0}}},
         {"press UI Root true", "select UI Root true", "press UI Root false", "click UI Root"}},
        {"a second tap reported by the platform double-clicks",
         {{{0, kBegan, 0, 100, 2}}, {{0, kEnded, 0, 100, 2}}},
         {"press Play true", "select Play true", "press Play false", "click Play", "doubleclick Play"}},
        {"first seen ended: pressed and released at once",
         {{{0, kEnded, 0, 100}}},
         {"press Play true", "select Play true", "press Play false", "click Play"}},
        {"a finger that vanishes is released as cancelled",
         {{{0, kBegan, 0, 100}}, {{0, kStationary, 0, 100}}, {}},
         {"press Play true", "select Play true", "press Play false"}},
        {"a negative finger id is no finger (it would name a mouse button's record)",
         {{{-1, kBegan, 0, 100}}, {{-1, kEnded, 0, 100}}},
         {}},
        {"a dragging finger that vanishes ends its drag",
         {{{0, kBegan, 0, 100}}, {{0, kMoved, 50, 100}}, {}},
         {"press Play true", "select Play true", "dragstart Play", "dragover Play Play", "drag Play 50,0",
          "dragout Play Play", "dragend Play", "press Play false"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Selecting nothing makes every row start alike. Otherwise "Play" would stay selected
        // after the first tap and the later rows would lack their select events.
        UICamera::SetSelectedObject(nullptr);
        TakeEvents();
        std::vector<std::string> events = c.events;
        // Index 1 puts the line right after the press and before the new selection. The row with
        // the negative finger id expects no events, and there begin() + 1 would point past the end
        // of the list.
        if (!events.empty())
            events.insert(events.begin() + 1,
                          "select null false"); // the delegate hears the empty selection go
        EXPECT_EQ(Play(c.frames), events);
        // Whether the finger ended or vanished, its record has to be gone and nothing may stay
        // pressed, or the next row would start with a stale touch.
        EXPECT_EQ(UICamera::activeTouches->Count(), 0);
        EXPECT_EQ(UICamera::CountInputSources(), 0);
        EXPECT_FALSE(UICamera::IsPressed(m_Play->get_gameObject()));
        Frame();
        Frame();
    }
}

TEST_F(PointerSequences, AReceiverHearsEachNotificationAfterItsDelegateAndALongPressOnce)
{
    // From here on "Play" also logs the messages it receives itself, which is why an "On..." line
    // follows each delegate line about it. "select null false" has no such partner because no
    // object is there to receive it.
    Receive(m_Play->get_gameObject());
    EXPECT_EQ(Play({{{0, kBegan, 0, 100}}, {{0, kEnded, 0, 100}}}),
              (std::vector<std::string>{"press Play true", "OnPress Play true", "select null false",
                                        "select Play true", "OnSelect Play true", "press Play false",
                                        "OnPress Play false", "click Play", "OnClick Play"}));
    // Held for 32 frames at 30 a second, more than the second the long press takes.
    Frames hold{{{1, kBegan, 0, 100}}};
    // The 32 held frames last 32 / 30, about 1.07 s. The finger stays in place, so no drag gets in
    // the way of the long press.
    for (int i = 0; i < 32; ++i)
        hold.push_back({{1, kStationary, 0, 100}});
    hold.push_back({{1, kEnded, 0, 100}});
    std::vector<std::string> held = Play(hold);
    const std::vector<std::string> expected{"press Play true", "OnPress Play true", "OnLongPress Play",
                                            "press Play false", "OnPress Play false"};
    EXPECT_EQ(held, expected) << "no click after a long press; the selection did not change";
}

TEST_F(PointerSequences, EveryFingerHasARecordUnlessMultiTouchIsOff)
{
    // Both fingers begin in one frame and are handled in list order: 5 selects "Play", then 7
    // takes the selection away for "Quit".
    Frame({{5, kBegan, 0, 100}, {7, kBegan, 0, -100}});
    EXPECT_EQ(TakeEvents(),
              (std::vector<std::string>{"press Play true", "select null false", "select Play true",
                                        "press Quit true", "select Play false", "select Quit true"}));
    ASSERT_EQ(UICamera::activeTouchIds->Count(), 2);
    EXPECT_EQ(UICamera::activeTouchIds->At(0), 5);
    EXPECT_EQ(UICamera::activeTouchIds->At(1), 7);
    EXPECT_EQ(UICamera::CountInputSources(), 2);
    // Both fingers are lifted before multi-touch goes off, and "Quit" stays selected. That is
    // where "select Quit false" in the next sequence comes from.
    Frame({{5, kEnded, 0, 100}, {7, kEnded, 0, -100}});
    TakeEvents();

    m_EventCamera->allowMultiTouch = false;
    Frame({{5, kBegan, 0, 100}, {7, kBegan, 0, -100}});
    EXPECT_EQ(TakeEvents(),
              (std::vector<std::string>{"press Play true", "select Quit false", "select Play true"}));
    // Finger 7 gets no record and no press, and the record of finger 5 is kept under the id 1.
    // Code that looks up a finger by the platform's id won't find it in this mode.
    ASSERT_EQ(UICamera::activeTouchIds->Count(), 1);
    EXPECT_EQ(UICamera::activeTouchIds->At(0), 1) << "the first touch is finger 1";
    EXPECT_TRUE(UICamera::IsPressed(m_Play->get_gameObject()));
    EXPECT_FALSE(UICamera::IsPressed(m_Quit->get_gameObject()));
}

TEST_F(PointerSequences, UnderTouchNothingIsHighlightedAndEventsKeepTheirPressCamera)
{
    Frame({{0, kBegan, 0, 100}});
    EXPECT_EQ(UICamera::currentScheme, UICamera::ControlScheme::Touch);
    // The touch does set hoveredObject, yet IsHighlighted answers false under the Touch scheme, so
    // the two can't stand in for each other.
    EXPECT_EQ(UICamera::hoveredObject.Get(), m_Play->get_gameObject().Get());
    EXPECT_FALSE(UICamera::IsHighlighted(m_Play->get_gameObject()));
    // The record is read while the finger is down, because activeTouches is empty after the
    // release.
    EXPECT_EQ(UICamera::activeTouches->At(0)->pressedCam.Get(), m_Camera.Get());
    EXPECT_TRUE(UICamera::activeTouches->At(0)->IsOverUI());
    Frame({{0, kEnded, 0, 100}});
    // The press left "Play" selected. Once the scheme is Controller, IsHighlighted goes by that
    // selection and not by the pointer.
    UICamera::currentScheme = UICamera::ControlScheme::Controller;
    EXPECT_TRUE(UICamera::IsHighlighted(m_Play->get_gameObject())) << "the selection, for keys";
}

// The mouse, through the input manager's state.
class MouseSequences : public PointerSequences
{
protected:
    void SetUp() override
    {
        PointerSequences::SetUp();
        m_EventCamera->useTouch = false;
        m_EventCamera->useMouse = true;
        // The mouse rests at x = -400, outside both widgets, where it hovers the root's object.
        // The first move onto "Play" therefore begins with "hover UI Root false".
        SetMouse(-400, 0, false);
        Frame();
        TakeEvents();
    }
    // Moves of the mouse, each a frame, the left button held or not.
    std::vector<std::string> Move(std::vector<std::tuple<float, float, bool>> steps, double seconds = 0.05)
    {
        // The flag is the state of the button and not an event: a press is a step with true after
        // one with false, and a release is the reverse.
        for (const auto& [x, y, held] : steps)
        {
            SetMouse(x, y, held);
            Frame({}, seconds);
        }
        return TakeEvents();
    }
};

void KeepClicking(Ref<OrvelEngine::GameObject>, bool pressed)
{
    // The handler also runs for the release, with pressed false. The mode is set at the press, so
    // it is in place before the release decides about the click.
    if (pressed)
        UICamera::currentTouch->clickNotification = UICamera::ClickNotification::Always;
}

TEST_F(MouseSequences, ThresholdsDecideDragAndClickAndQuickClicksDoubleClick)
{
    // The mouse starts a drag within 5 pixels, where a finger needed about 40, and loses its click
    // somewhere above 5 and by 11 pixels.
    EXPECT_EQ(Move({{0, 100, false}, {0, 100, true}, {5, 100, true}, {5, 100, false}}),
              (std::vector<std::string>{"hover UI Root false", "hover Play true", "press Play true",
                                        "select null false", "select Play true", "dragstart Play",
                                        "dragover Play Play", "drag Play 5,0", "dragout Play Play",
                                        "dragend Play", "press Play false", "hover Play true", "click Play"}))
        << "5 pixels start a drag and the release over the pressed object still clicks";
    // "Play" is still hovered and selected from the first sequence, so this one begins directly
    // with the press. The drag of 11 counts from the press at x = 0, not from x = 5, where the
    // mouse was before.
    EXPECT_EQ(Move({{0, 100, true}, {11, 100, true}, {11, 100, false}}),
              (std::vector<std::string>{"press Play true", "dragstart Play", "dragover Play Play",
                                        "drag Play 11,0", "dragout Play Play", "dragend Play",
                                        "press Play false", "hover Play true"}))
        << "11 pixels cancel a click based on the movement";
    // Combine keeps the logging handler already in onPress. Binding KeepClicking alone would drop
    // the press lines from the log.
    UICamera::onPress =
        UICamera::StateHandler::Combine(UICamera::onPress, UICamera::StateHandler::Bind<&KeepClicking>());
    // Steps of 0.2 s put this click well over 0.35 s after the one in the first sequence. With the
    // default 0.05 s it would come only 0.3 s after it and could end in a double click.
    std::vector<std::string> always = Move({{0, 100, true}, {11, 100, true}, {11, 100, false}}, 0.2);
    ASSERT_FALSE(always.empty());
    EXPECT_EQ(always.back(), "click Play") << "a receiver asked for the click whatever the movement";
    // The releases are steps two and four, 0.2 s apart at 0.1 s a step.
    std::vector<std::string> twice =
        Move({{0, 100, true}, {0, 100, false}, {0, 100, true}, {0, 100, false}}, 0.1);
    ASSERT_FALSE(twice.empty());
    EXPECT_EQ(twice.back(), "doubleclick Play") << "the second click within 0.35 s";
}

TEST_F(MouseSequences, AStillMouseIsHitTestedOnceEvery50thOfASecond)
{
    // (0, 0) lies in the gap between the widgets, which reach down to y = 60 and up to y = -60.
    // The new widget then appears under a mouse that doesn't move.
    Move({{0, 0, false}});
    Ref<WidgetKit::UIWidget> late = Widget("Late", 0, 0, 40, 40, 3);
    Frame({}, 0.01);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{}) << "too soon after the last hit test";
    // Together the two frames make 0.025 s, more than the 0.02 s between hit tests, so this one
    // finds the new widget.
    Frame({}, 0.015);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"hover UI Root false", "hover Late true"}));
    EXPECT_TRUE(UICamera::IsHighlighted(late->get_gameObject()));
}
} // namespace
