#pragma once

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

// What an animator hands to "OnAnimatorMoveBuiltin" (payload kind 100006):
// the root motion of one update as a position delta and the rotation to
// reach, how much gravity still acts (1 fully), and whether a receiver took it
// (then the animator does not move the transform itself).
struct AnimatorMoveRecord
{
    Vector3f deltaPosition{0, 0, 0};
    Quaternionf targetRotation;
    float gravityWeight = 1.0f;
    bool handled = false;
};
