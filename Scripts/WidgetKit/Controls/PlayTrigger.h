#pragma once

#include <cstdint>

namespace WidgetKit
{
// When the animation and tween triggers play: a notification, with the
// argument that fires it. Hover and Press are two-way: true plays forward,
// false backward, and the trigger remembers which it last did.
enum class PlayTrigger : int32_t
{
    Click = 0,
    Hover = 1,
    Press = 2,
    HoverTrue = 3,
    HoverFalse = 4,
    PressTrue = 5,
    PressFalse = 6,
    // The toggle on the same object changed: on forward, off backward.
    Activate = 7,
    ActivateTrue = 8,
    ActivateFalse = 9,
    DoubleClick = 10,
    Select = 11,
    SelectTrue = 12,
    SelectFalse = 13,
};

// What a trigger does with an inactive target: play nothing, or activate it and play.
enum class EnableCondition : int32_t
{
    DoNothing = 0,
    EnableThenPlay = 1,
};

// When a trigger deactivates its target: after finishing in reverse, never,
// or after finishing forward (compared with play directions as a number).
enum class DisableCondition : int32_t
{
    DisableAfterReverse = -1,
    DoNotDisable = 0,
    DisableAfterForward = 1,
};
} // namespace WidgetKit
