/*
 * Turns raw touches and mouse buttons into press, drag, click, hover and drop notifications. A
 * pass fills a pointer record with position, movement and the object under it, publishes it
 * through the static currentTouch and currentTouchID, and hands it to ProcessPointer, which runs
 * the press and drag step and the release step. The record must be complete before that call,
 * because both steps compare its last, current, pressed and dragged objects to decide what to
 * send. Receivers run in the middle of a pass and can change the shared static state, so several
 * steps hold local references or check currentTouch again afterwards.
 */
#include "Scripts/WidgetKit/Core/UICamera.h"

#include "Scripts/EngineAPI/Input/Input.h"
#include "Scripts/WidgetKit/Core/UnscaledClock.h"

#include <vector>

using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::Input;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;

// The event camera's pointer passes: touches, the mouse, and the press,
// drag and release of one pointer record.
namespace WidgetKit
{
namespace
{
float SquaredLength(Vector2 v)
{
    return v.x * v.x + v.y * v.y;
}

// Common form for a touch from a custom source and one from the engine, so that ProcessTouches
// needs no second path.
struct TouchReading
{
    int32_t fingerId = 0;
    int32_t phase = 0;
    Vector2 position{};
    int32_t tapCount = 0;
};

TouchReading ReadTouch(int32_t index)
{
    TouchReading reading;
    if (!UICamera::touchQuery.IsEmpty())
    {
        Ref<UICamera::Touch> touch = UICamera::touchQuery(index);
        if (!touch.IsNull())
            reading = TouchReading{touch->fingerId, touch->phase, touch->position, touch->tapCount};
        return reading;
    }
    const OrvelEngine::Touch touch = Input::GetTouch(index);
    return TouchReading{touch.m_FingerId, touch.m_Phase, touch.m_Position, touch.m_TapCount};
}

// The fingers of this frame's touches; reused so that a frame allocates nothing.
std::vector<int32_t>& SeenFingers()
{
    // ProcessTouches clears this at the start of a pass; clearing keeps the capacity.
    static std::vector<int32_t> s_Seen;
    return s_Seen;
}
} // namespace

void UICamera::ProcessTouches()
{
    EnsureStaticState();
    // The count and the touches are switched by two separate delegates, so a custom source has to
    // set both, or indexes counted by one source would be read from the other.
    const int32_t count = !touchCountQuery.IsEmpty() ? touchCountQuery() : Input::get_touchCount();
    std::vector<int32_t>& seen = SeenFingers();
    seen.clear();
    for (int32_t i = 0; i < count; ++i)
    {
        const TouchReading touch = ReadTouch(i);
        // Negative ids name the mouse buttons' records: a finger reported with one is no finger.
        if (allowMultiTouch && touch.fingerId < 0)
            continue;
        // Without multi-touch the first touch uses record 1 whatever its finger id, and the loop
        // ends after it.
        currentTouchID = allowMultiTouch ? touch.fingerId : 1;
        seen.push_back(currentTouchID);
        currentTouch = GetPointer(currentTouchID);
        // A set touchBegan starts the press even when the reported phase is not 0. It is cleared
        // below so that it counts for one pass.
        const bool pressed = touch.phase == 0 || currentTouch->touchBegan;
        const bool released = touch.phase == 3 || touch.phase == 4;
        currentTouch->touchBegan = false;
        currentScheme = ControlScheme::Touch;
        // On a press the stored position belongs to an earlier moment, so the difference would be
        // a false jump; the movement starts at zero.
        currentTouch->delta =
            pressed ? Vector2{}
                    : Vector2{touch.position.x - currentTouch->pos.x, touch.position.y - currentTouch->pos.y};
        currentTouch->pos = touch.position;
        // A miss falls back to fallThrough, and if that does not exist to the generic handler,
        // which may be unset too, so current can end up null.
        if (!Raycast(Vector3{currentTouch->pos.x, currentTouch->pos.y, 0.0f}))
            hoveredObject = fallThrough;
        if (!Exists(hoveredObject.Get()))
            hoveredObject = genericEventHandler;
        // Must run before current is overwritten: ProcessPress compares the two to see that the
        // finger has crossed to another object.
        currentTouch->last = currentTouch->current;
        currentTouch->current = hoveredObject;
        lastEventPosition = currentTouch->pos;
        // The camera of the press is kept, and stays currentCamera while the pressed object
        // exists, even if the finger moves into another camera's view.
        if (pressed)
            currentTouch->pressedCam = currentCamera;
        else if (Exists(currentTouch->pressed.Get()))
            currentCamera = currentTouch->pressedCam;
        // Lets the platform's tap count decide a double click. On the release pass clickTime
        // becomes the present, so the 0.35 second test in ProcessRelease passes even when the taps
        // were 0.5 seconds apart. It has to precede ProcessPointer.
        if (touch.tapCount > 1)
            currentTouch->clickTime = UnscaledClock::GetTime();
        ProcessPointer(pressed, released);
        if (released)
            RemovePointer(currentTouchID);
        if (!currentTouch.IsNull())
            currentTouch->last = nullptr;
        currentTouch = nullptr;
        if (!allowMultiTouch)
            break;
    }
    // Runs with a count of zero as well, so that the last finger to vanish is also released.
    CancelAbsentTouches(seen);
    if (count > 0)
    {
        touchesUsedLastFrame = true;
        return;
    }
    // The first pass without touches only clears the flag. With touches in frame 5 and none after,
    // frame 6 skips the mouse and frame 7 processes it.
    if (touchesUsedLastFrame)
        touchesUsedLastFrame = false;
    else if (useMouse)
        ProcessMouse();
}

void UICamera::CancelAbsentTouches(const std::vector<int32_t>& seen)
{
    // A finger the platform stopped reporting without an end phase would keep
    // its object pressed for ever: its record is released as cancelled.
    for (int32_t i = activeTouchIds->Count(); i-- > 0;)
    {
        // Receivers notified by ProcessCancel may shorten the list, so the index is checked again
        // before use.
        if (i >= activeTouchIds->Count())
            continue;
        const int32_t id = activeTouchIds->At(i);
        bool present = false;
        for (int32_t finger : seen)
            present = present || finger == id;
        if (present)
            continue;
        // Receivers read the current touch while notified, so both statics name the lost finger
        // before ProcessCancel runs.
        currentTouchID = id;
        currentTouch = activeTouches->At(i);
        ProcessCancel();
        RemovePointer(id);
        currentTouch = nullptr;
    }
    currentTouchID = -100;
}

// Sends the closing notifications first and clears the pressed and dragged objects last, so
// receivers can still read them from the record. The local reference keeps the record alive if a
// receiver clears currentTouch.
void UICamera::ProcessCancel()
{
    Ref<PointerState> touch = currentTouch;
    touch->pressStarted = false;
    if (Exists(touch->pressed.Get()))
    {
        // The drag leaves the object the finger was last seen over.
        if (touch->dragStarted)
        {
            // ProcessTouches sets last to null after handling a finger, so current is the field
            // that still holds the object it was over.
            NotifyPair(onDragOut, touch->current, Message::DragOut, touch->dragged);
            NotifyObject(onDragEnd, touch->dragged, Message::DragEnd);
        }
        NotifyState(onPress, touch->pressed, Message::Press, false);
    }
    touch->dragStarted = false;
    touch->pressed = nullptr;
    touch->dragged = nullptr;
}

// One position and one hit test serve all three button records; the first record also carries the
// hover state. Hover false goes out before the buttons are processed and hover true after them.
void UICamera::ProcessMouse()
{
    EnsureStaticState();
    bool justPressed = false;
    bool anyHeld = false;
    for (int32_t b = 0; b < 3; ++b)
    {
        if (Input::GetMouseButtonDown(b))
        {
            currentScheme = ControlScheme::Mouse;
            justPressed = true;
            anyHeld = true;
        }
        else if (Input::GetMouseButton(b))
        {
            currentScheme = ControlScheme::Mouse;
            anyHeld = true;
        }
    }
    // After a touch, movement alone does not bring the mouse back: the scheme stays Touch until
    // the loop above finds a button down or held.
    if (currentScheme == ControlScheme::Touch)
        return;
    const Vector3 mouse = Input::get_mousePosition();
    const Vector2 pos{mouse.x, mouse.y};
    Ref<PointerState> first = mousePointers->At(0);
    const Vector2 delta{pos.x - first->pos.x, pos.y - first->pos.y};
    const float d2 = SquaredLength(delta);
    bool moved = false;
    // Coming from the controller, a mouse at rest must not take over, so without a button it needs
    // a squared movement of at least 0.001.
    if (currentScheme != ControlScheme::Mouse)
    {
        if (d2 < 0.001f)
            return;
        currentScheme = ControlScheme::Mouse;
        moved = true;
    }
    else
        moved = d2 > 0.001f;
    lastEventPosition = pos;
    for (int32_t i = 0; i < 3; ++i)
    {
        mousePointers->At(i)->pos = pos;
        mousePointers->At(i)->delta = delta;
    }
    const float now = UnscaledClock::GetTime();
    // A still mouse with no button held is tested again once 0.02 seconds have passed, which
    // catches objects moving under it; movement or a held button tests at once.
    if (anyHeld || moved || nextRaycastTime < now)
    {
        nextRaycastTime = now + 0.02f;
        if (!Raycast(mouse))
            hoveredObject = fallThrough;
        if (!Exists(hoveredObject.Get()))
            hoveredObject = genericEventHandler;
        for (int32_t i = 0; i < 3; ++i)
            mousePointers->At(i)->current = hoveredObject;
    }
    // The end of the previous pass stored that pass's object in last, so this detects a change
    // between two passes.
    const bool highlightChanged = !Same(first->last, first->current);
    if (highlightChanged)
        currentScheme = ControlScheme::Mouse;
    currentTouch = first;
    currentTouchID = -1;
    // A held button stops the tooltip timer. Otherwise movement pushes a running timer back: at
    // time 10 with a delay of 1 it is set to 11. With no timer running, a shown tooltip is hidden
    // instead.
    if (anyHeld)
        tooltipTime = 0.0f;
    else if (moved && (highlightChanged || !stickyTooltip))
    {
        if (tooltipTime != 0.0f)
            tooltipTime = now + tooltipDelay;
        else
            HideTooltipIfShown();
    }
    if (moved && !onMouseMove.IsEmpty())
    {
        onMouseMove(first->delta);
        currentTouch = nullptr;
    }
    if ((justPressed || !anyHeld) && highlightChanged && Exists(hoverTarget.Get()))
    {
        HideTooltipIfShown();
        // A local copy, because a receiver may change hoverTarget between the delegate and the
        // message.
        const Ref<GameObject> left = hoverTarget;
        NotifyState(onHover, left, Message::Hover, false);
        hoverTarget = nullptr;
    }
    for (int32_t b = 0; b < 3; ++b)
    {
        const bool down = Input::GetMouseButtonDown(b);
        const bool up = Input::GetMouseButtonUp(b);
        if (down || up)
            currentScheme = ControlScheme::Mouse;
        currentTouch = mousePointers->At(b);
        // Buttons 0, 1 and 2 become ids -1, -2 and -3, which cannot clash with finger ids.
        currentTouchID = -1 - b;
        currentKey = 323 + b;
        if (down)
        {
            currentTouch->pressedCam = currentCamera;
            currentTouch->pressTime = now;
        }
        else if (Exists(currentTouch->pressed.Get()))
            currentCamera = currentTouch->pressedCam;
        ProcessPointer(down, up);
        currentKey = 0;
    }
    if (!anyHeld && highlightChanged)
    {
        currentScheme = ControlScheme::Mouse;
        tooltipTime = now + tooltipDelay;
        hoverTarget = first->current;
        currentTouch = first;
        currentTouchID = -1;
        const Ref<GameObject> entered = hoverTarget;
        NotifyState(onHover, entered, Message::Hover, true);
    }
    currentTouch = nullptr;
    // Closes the pass: the next one compares against this object for hover changes and drag
    // crossings.
    for (int32_t i = 0; i < 3; ++i)
        mousePointers->At(i)->last = first->current;
}

// Plays the left mouse button as finger 1, using the first mouse record. With the button idle it
// returns early and leaves the record untouched.
void UICamera::ProcessFakeTouches()
{
    EnsureStaticState();
    const bool down = Input::GetMouseButtonDown(0);
    const bool up = Input::GetMouseButtonUp(0);
    const bool held = Input::GetMouseButton(0);
    if (!down && !up && !held)
        return;
    currentTouchID = 1;
    currentTouch = mousePointers->At(0);
    currentTouch->touchBegan = down;
    if (down)
        currentTouch->pressTime = UnscaledClock::GetTime();
    const Vector3 mouse = Input::get_mousePosition();
    const Vector2 position{mouse.x, mouse.y};
    currentTouch->delta =
        down ? Vector2{} : Vector2{position.x - currentTouch->pos.x, position.y - currentTouch->pos.y};
    currentTouch->pos = position;
    if (!Raycast(Vector3{position.x, position.y, 0.0f}))
        hoveredObject = fallThrough;
    if (!Exists(hoveredObject.Get()))
        hoveredObject = genericEventHandler;
    currentTouch->last = currentTouch->current;
    currentTouch->current = hoveredObject;
    lastEventPosition = position;
    if (down)
        currentTouch->pressedCam = currentCamera;
    else if (Exists(currentTouch->pressed.Get()))
        currentCamera = currentTouch->pressedCam;
    ProcessPointer(down, up);
    if (up)
        RemovePointer(currentTouchID);
    if (!currentTouch.IsNull())
        currentTouch->last = nullptr;
    currentTouch = nullptr;
}

// With an object already pressed, the release comes before the press step, so the release pass's
// own movement is not added to the drag. With none pressed, the press comes first, so a tap that
// begins and ends within one pass still gets both.
void UICamera::ProcessPointer(bool pressed, bool released)
{
    if (currentTouch.IsNull())
        return;
    const bool isMouse = currentScheme == ControlScheme::Mouse;
    const float drag = isMouse ? mouseDragThreshold : touchDragThreshold;
    const float click = isMouse ? mouseClickThreshold : touchClickThreshold;
    // Squared to match SquaredLength without a root: a threshold of 4 gives 16, so a movement of
    // (3, 2), squared 13, is not yet a drag.
    const float drag2 = drag * drag;
    const float click2 = click * click;
    if (Exists(currentTouch->pressed.Get()))
    {
        if (released)
            ProcessRelease(isMouse, drag2);
        ProcessPress(pressed, click2, drag2);
        // Read again because receivers in the steps above may have cleared currentTouch.
        Ref<PointerState> touch = currentTouch;
        if (!touch.IsNull() && Exists(touch->pressed.Get()) && Same(touch->pressed, touch->current) &&
            touch->clickNotification != ClickNotification::None && !touch->dragStarted &&
            touch->GetTimeSincePress() > tooltipDelay)
        {
            // Makes the long press fire once per press and also keeps the later release from
            // clicking.
            touch->clickNotification = ClickNotification::None;
            if (longPressTooltip)
            {
                tooltipTarget = touch->pressed;
                ShowTooltip(true);
            }
            Notify(touch->current, MessageName(Message::LongPress), Ref<calvex::MObject>());
        }
        return;
    }
    if (isMouse || pressed || released)
    {
        ProcessPress(pressed, click2, drag2);
        if (released)
            ProcessRelease(isMouse, drag2);
    }
}

void UICamera::ProcessPress(bool pressed, float click2, float drag2)
{
    Ref<PointerState> touch = currentTouch;
    if (touch.IsNull())
        return;
    if (pressed)
    {
        HideTooltipIfShown();
        touch->pressStarted = true;
        if (!onPress.IsEmpty() && Exists(touch->pressed.Get()))
            onPress(touch->pressed, false);
        Notify(touch->pressed, MessageName(Message::Press), calvex::Boxed<bool>::New(false));
        touch->pressed = touch->current;
        touch->dragged = touch->current;
        // Set before the press notification, so a receiver can choose another click rule for this
        // press and have it kept.
        touch->clickNotification = ClickNotification::BasedOnDelta;
        touch->totalDelta = Vector2{};
        touch->dragStarted = false;
        if (!onPress.IsEmpty() && Exists(touch->pressed.Get()))
            onPress(touch->pressed, true);
        Notify(touch->pressed, MessageName(Message::Press), calvex::Boxed<bool>::New(true));
        // Repeated because a receiver of the press may have shown a tooltip.
        HideTooltipIfShown();
        SetSelectedObject(touch->pressed);
        return;
    }
    if (!Exists(touch->pressed.Get()))
        return;
    if (touch->delta.x == 0.0f && touch->delta.y == 0.0f && Same(touch->current, touch->last))
        return;
    // Sums net displacement, not path length: 5 to the right and 5 back leave 0.
    touch->totalDelta = Vector2{touch->totalDelta.x + touch->delta.x, touch->totalDelta.y + touch->delta.y};
    const float mag = SquaredLength(touch->totalDelta);
    bool justStarted = false;
    if (!touch->dragStarted)
    {
        // Crossing to another object starts a drag below the threshold too. The old object gets
        // its drag over here, so that the drag out sent further down has a match.
        if (!Same(touch->last, touch->current))
        {
            touch->dragStarted = true;
            touch->delta = touch->totalDelta;
            isDragging = true;
            NotifyObject(onDragStart, touch->dragged, Message::DragStart);
            NotifyPair(onDragOver, touch->last, Message::DragOver, touch->dragged);
            isDragging = false;
        }
        else if (mag > drag2)
        {
            // The first drag carries all movement since the press. With a threshold of 10 and two
            // steps of 6, the sum of 12 passes on the second step and is delivered whole.
            touch->dragStarted = true;
            touch->delta = touch->totalDelta;
            justStarted = true;
        }
    }
    if (!touch->dragStarted)
        return;
    HideTooltipIfShown();
    isDragging = true;
    // Taken before the receivers run: a click already ruled out stays ruled out, whatever they
    // set.
    const ClickNotification before = touch->clickNotification;
    if (justStarted)
    {
        NotifyObject(onDragStart, touch->dragged, Message::DragStart);
        NotifyPair(onDragOver, touch->current, Message::DragOver, touch->dragged);
    }
    else if (!Same(touch->last, touch->current))
    {
        NotifyPair(onDragOut, touch->last, Message::DragOut, touch->dragged);
        NotifyPair(onDragOver, touch->current, Message::DragOver, touch->dragged);
    }
    if (!onDrag.IsEmpty())
        onDrag(touch->dragged, touch->delta);
    Notify(touch->dragged, MessageName(Message::Drag), calvex::Boxed<Vector2>::New(touch->delta));
    touch->last = touch->current;
    isDragging = false;
    if (before == ClickNotification::None)
        touch->clickNotification = ClickNotification::None;
    else if (click2 < mag && touch->clickNotification == ClickNotification::BasedOnDelta)
        touch->clickNotification = ClickNotification::None;
}

void UICamera::ProcessRelease(bool isMouse, float drag2)
{
    Ref<PointerState> touch = currentTouch;
    if (touch.IsNull())
        return;
    touch->pressStarted = false;
    if (Exists(touch->pressed.Get()))
    {
        if (touch->dragStarted)
        {
            // Uses last, the object that was told of the drag over; current may already be a new
            // object that was not.
            NotifyPair(onDragOut, touch->last, Message::DragOut, touch->dragged);
            NotifyObject(onDragEnd, touch->dragged, Message::DragEnd);
        }
        NotifyState(onPress, touch->pressed, Message::Press, false);
        if (isMouse)
            NotifyState(onHover, touch->current, Message::Hover, true);
        hoverTarget = touch->current;
        // Separates a click from a drop. Releasing a dragged object over itself takes the click
        // branch, so it gets no drop, and clicks only if its click rule survived the movement.
        const bool clicks =
            Same(touch->dragged, touch->current) ||
            (currentScheme != ControlScheme::Controller &&
             touch->clickNotification != ClickNotification::None && drag2 > SquaredLength(touch->totalDelta));
        if (clicks)
        {
            if (touch->clickNotification != ClickNotification::None && Same(touch->pressed, touch->current))
            {
                const float t = UnscaledClock::GetTime();
                NotifyObject(onClick, touch->pressed, Message::Click);
                // A record that never clicked has no earlier click to pair with.
                if (touch->clickTime != 0.0f && t < touch->clickTime + 0.35f)
                    NotifyObject(onDoubleClick, touch->pressed, Message::DoubleClick);
                // Also stored after a double click, so clicks at 1.0, 1.2 and 1.4 seconds give
                // double clicks at 1.2 and at 1.4.
                touch->clickTime = t;
            }
        }
        else if (touch->dragStarted)
            NotifyPair(onDrop, touch->current, Message::Drop, touch->dragged);
    }
    // Cleared last, because the receivers above may read the pressed and dragged objects through
    // currentTouch.
    touch->dragStarted = false;
    touch->pressed = nullptr;
    touch->dragged = nullptr;
}
} // namespace WidgetKit
