#pragma once

#include <cstdint>

class GUIEventManager;
class InputManager;

// What the platform layer queues for the GUI once per frame from the input
// manager's mouse state: a move (or a drag while the first or second button
// stays held) when the pointer or the scroll moved, then for buttons 0 and 1 a
// down event when pressed and an up event when released since the last frame.
// Each up event is followed by an up event far off screen, so nothing under the
// pointer stays hot. Positions count from the bottom of a screen of the given
// height; clickCount is the largest tap count of the current touches (at least 1).
void QueuePointerEvents(const InputManager& input, GUIEventManager& queue, int32_t displayIndex,
                        float screenHeight, int32_t clickCount);
