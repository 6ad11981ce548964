#pragma once

#include "Scripts/EngineUI/Core/Selectable.h"

// How a selectable whose value runs along one axis (the slider, the scrollbar) shares the move keys with
// navigation: a key along its axis steps the value unless navigation finds a neighbour that way, and
// automatic navigation finds none along that axis, so only an explicit link leaves along it. Both
// controls have the same four directions; axis 0 is horizontal, 1 vertical.
namespace OrvelEngine::UI
{
template <typename Direction> constexpr int32_t DirectionAxis(Direction direction)
{
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}

template <typename Direction> constexpr bool DirectionReversed(Direction direction)
{
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
}

// The sign (+1 or -1) of the key step a move asks of an active, interactable control, or 0 when the move
// is left to navigation (another axis, a neighbour that way, or no move).
float AxisKeyStep(Selectable& control, NavigationDirection move, int32_t axis, bool reversed);

// True when automatic navigation must find no neighbour for a move along `moveAxis`.
bool AxisHidesNeighbour(const Selectable& control, int32_t axis, int32_t moveAxis);

// Swaps the control's own rect layout when its axis changed and mirrors it when its reversal did.
void TurnOwnLayout(Selectable& control, int32_t oldAxis, bool oldReversed, int32_t axis, bool reversed);

// Sets the direction; with `includeRectLayouts` the control's own rect layout turns and mirrors with it.
template <typename Control, typename Direction>
void ChangeAxisDirection(Control& control, Direction direction, bool includeRectLayouts)
{
    const int32_t oldAxis = control.get_axis();
    const bool oldReversed = control.get_reversed();
    control.set_direction(direction);
    if (includeRectLayouts)
        TurnOwnLayout(control, oldAxis, oldReversed, control.get_axis(), control.get_reversed());
}
} // namespace OrvelEngine::UI
