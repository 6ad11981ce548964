/*
 * Turns one frame of mouse state into GUI events, queued in the order movement, then button 0,
 * then button 1. It reads the press and release marks of the input manager, so it has to run
 * before NewFrame clears them. One event object is filled with the shared values and reused, with
 * only its type and button changing between uses.
 */
#include "Runtime/Input/PointerEvents.h"

#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"

#include <algorithm>
#include <limits>

namespace
{
float SquaredLength(const Vector2f& v)
{
    return v.x * v.x + v.y * v.y;
}

// Held now and already before this frame.
bool StaysHeld(const InputManager& input, int32_t code)
{
    // A button pressed this frame does not count yet, so movement in the frame of the press is
    // queued as a move ahead of the down event.
    return input.GetKey(code) && !input.GetKeyDown(code);
}
} // namespace

void QueuePointerEvents(const InputManager& input, GUIEventManager& queue, int32_t displayIndex,
                        float screenHeight, int32_t clickCount)
{
    InputEvent event(displayIndex);
    // The vertical axis is flipped: at a height of 600, y = 100 becomes 500.
    event.mousePosition = Vector2f(input.GetMousePosition().x, screenHeight - input.GetMousePosition().y);
    event.delta = input.GetMouseDelta();
    event.pressure = 1.0f;
    event.clickCount = std::max(clickCount, 1);

    // The lengths are squared, so 1e-6 corresponds to a movement of 0.001.
    if (SquaredLength(input.GetMouseDelta()) > 1e-6f || SquaredLength(input.GetScrollDelta()) > 1e-6f)
    {
        event.type = InputEvent::kMouseMove;
        event.button = 0;
        if (StaysHeld(input, kFirstMouseButtonKeyCode))
            event.type = InputEvent::kMouseDrag;
        else if (StaysHeld(input, kFirstMouseButtonKeyCode + 1))
        {
            event.type = InputEvent::kMouseDrag;
            event.button = 1;
        }
        queue.QueueEvent(event);
    }
    for (int32_t button = 0; button < 2; ++button)
    {
        const int32_t code = kFirstMouseButtonKeyCode + button;
        event.button = button;
        // Down is tested before up, and not as an alternative, so a click that starts and ends
        // within one frame queues both in order.
        if (input.GetKeyDown(code))
        {
            event.type = InputEvent::kMouseDown;
            queue.QueueEvent(event);
        }
        if (input.GetKeyUp(code))
        {
            event.type = InputEvent::kMouseUp;
            queue.QueueEvent(event);
            InputEvent away(displayIndex);
            away.type = InputEvent::kMouseUp;
            const float far = std::numeric_limits<float>::max();
            away.mousePosition = Vector2f(far, far);
            queue.QueueEvent(away);
        }
    }
}
