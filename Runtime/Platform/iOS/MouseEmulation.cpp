/*
 * Turns the tracked touches into mouse buttons, a pointer and GUI mouse events. Each update sets
 * the buttons from the direct touch count, then moves the pointer, then queues events for what
 * differs from s_Mouse, the state the previous update left. The events read position and delta
 * back from the input manager, so the pointer step must run before them.
 */
#include "Runtime/Platform/iOS/MouseEmulation.h"

#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Platform/iOS/TouchTracker.h"
#include "Runtime/Player/ScreenManager.h"

#include <limits>

namespace
{
struct EmulationState
{
    uint32_t previousActiveCount = 0;
    Vector2f lastPosition;
    // Two entries, not three: GUI events cover buttons 0 and 1, while the third button reaches
    // only the key states.
    bool previousButtons[2] = {false, false};
};
EmulationState s_Mouse;

struct ButtonsDown
{
    bool down[3] = {false, false, false};
};

ButtonsDown UpdateButtons(InputManager* input)
{
    ButtonsDown buttons;
    uint32_t active = 0;
    for (int32_t i = 0; i < 3; ++i)
    {
        active = GetActiveDirectTouchCount();
        buttons.down[i] = uint32_t(i) < active;
        if (input == nullptr || !input->GetSimulateMouseWithTouches())
            continue;
        // With two touches before and one now, button 0 is set down, button 1 is released because
        // 1 < 2, and button 2 is left alone, since no touch held it before.
        if (buttons.down[i])
            input->SetKeyState(kFirstMouseButtonKeyCode + i, true);
        else if (uint32_t(i) < s_Mouse.previousActiveCount)
            input->SetKeyState(kFirstMouseButtonKeyCode + i, false);
    }
    // Updated after the loop, which needs the old count; FillEmulatedMouseEvent later reads it as
    // this update's count.
    s_Mouse.previousActiveCount = active;
    return buttons;
}

// Indirect touches count in the mean's divisor but not in its sum.
void UpdatePointer(InputManager* input)
{
    const uint32_t count = GetTouchCount();
    // With no touches the pointer stays where it was, and the mean below never divides by zero.
    if (count == 0 || input == nullptr)
        return;
    Vector2f sum;
    TouchRecord touch;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (GetTouch(i, touch) && touch.type != 1)
        {
            sum.x += touch.position.x;
            sum.y += touch.position.y;
        }
    }
    // Touches at (100, 200) and (300, 400) give (200, 300); with a last position of (190, 300) the
    // delta is (10, 0).
    const Vector2f position(sum.x / float(count), sum.y / float(count));
    input->SetMousePosition(position);
    input->SetMouseDelta(Vector2f(position.x - s_Mouse.lastPosition.x, position.y - s_Mouse.lastPosition.y));
    s_Mouse.lastPosition = position;
}

InputEvent FillEmulatedMouseEvent(int32_t displayIndex, const InputManager* input)
{
    InputEvent event(displayIndex);
    const ScreenManager* screen = GetScreenManagerPtr();
    const float height = screen != nullptr ? float(screen->GetHeight()) : 0.0f;
    if (input != nullptr)
    {
        // Flips y for the GUI: with a height of 1000, a pointer at y 300 becomes 700.
        event.mousePosition = Vector2f(input->GetMousePosition().x, height - input->GetMousePosition().y);
        event.delta = input->GetMouseDelta();
    }
    event.pressure = 1.0f;
    event.clickCount = 1;
    TouchRecord touch;
    for (uint32_t i = 0; i < s_Mouse.previousActiveCount; ++i)
    {
        if (GetTouch(i, touch) && touch.tapCount > event.clickCount)
            event.clickCount = touch.tapCount;
    }
    return event;
}

void QueueEmulatedMouseButtonEvent(int32_t displayIndex, const InputManager* input, int32_t button, bool down)
{
    GUIEventManager& queue = GetGUIEventManager();
    InputEvent event = FillEmulatedMouseEvent(displayIndex, input);
    event.button = button;
    event.type = down ? InputEvent::kMouseDown : InputEvent::kMouseUp;
    queue.QueueEvent(event);
    if (down)
        return;
    // Far off screen, so nothing under the lifted finger stays hot.
    InputEvent away(displayIndex);
    away.type = InputEvent::kMouseUp;
    const float far = std::numeric_limits<float>::max();
    away.mousePosition = Vector2f(far, far);
    queue.QueueEvent(away);
}

void QueueEmulatedMouseEvents(int32_t displayIndex, const InputManager* input, const ButtonsDown& buttons)
{
    const Vector2f delta = input != nullptr ? input->GetMouseDelta() : Vector2f();
    // Compares the squared length, so movement of up to about 0.001 units queues no move.
    if (delta.x * delta.x + delta.y * delta.y > 1e-6f)
    {
        InputEvent event = FillEmulatedMouseEvent(displayIndex, input);
        event.type = InputEvent::kMouseMove;
        event.button = 0;
        // A drag needs the button down in both updates. previousButtons is refreshed only in the
        // loop below, so the update in which a finger lands queues a move, if the pointer moved,
        // and then a down.
        if (buttons.down[0] && s_Mouse.previousButtons[0])
            event.type = InputEvent::kMouseDrag;
        if (buttons.down[1] && s_Mouse.previousButtons[1])
        {
            event.type = InputEvent::kMouseDrag;
            event.button = 1;
        }
        GetGUIEventManager().QueueEvent(event);
    }
    for (int32_t button = 0; button < 2; ++button)
    {
        if (buttons.down[button] == s_Mouse.previousButtons[button])
            continue;
        QueueEmulatedMouseButtonEvent(displayIndex, input, button, buttons.down[button]);
        s_Mouse.previousButtons[button] = buttons.down[button];
    }
}
} // namespace

void UpdateTouchMouseEmulation(int32_t displayIndex)
{
    InputManager* input = GetInputManagerPtr();
    const ButtonsDown buttons = UpdateButtons(input);
    UpdatePointer(input);
    QueueEmulatedMouseEvents(displayIndex, input, buttons);
}

void ResetTouchMouseEmulation()
{
    // Queues no mouse-up and changes no key state; the next pointer update measures its delta from
    // (0, 0).
    s_Mouse = EmulationState{};
}
