#pragma once

#include "Runtime/Math/Vector2f.h"

#include <cstdint>

class Collider2D;
class Rigidbody2D;

// One touching pair of 2D colliders, followed from the library's begin and
// end through the callback pass after the step. Collider A and B are the
// library contact's fixture A and B when the record was (re)started; the
// normal points from A towards B and the relative velocity is B's minus A's.
// Copies of it are what collision messages carry to their receivers.
struct CollisionRecord2D
{
    enum State : int32_t
    {
        kGone = 0,
        kEntered = 1,
        kExited = 2,
        kEnteredAndExited = 3,
        kStaying = 4,
        kRecreating = 5,
    };

    Rigidbody2D* rigidbodyA = nullptr;
    Rigidbody2D* rigidbodyB = nullptr;
    Collider2D* colliderA = nullptr;
    Collider2D* colliderB = nullptr;
    int32_t pointCount = 0;
    int32_t touchingCount = 0;
    Vector2f normal;
    Vector2f points[2];
    float separations[2] = {0.0f, 0.0f};
    Vector2f relativeVelocity;
    int32_t state = kGone;
    // Set while the record is delivered to A's side, whose view is the negated one.
    bool flipped = false;
    bool isTrigger = false;
    bool reported = false;
    bool enabled = true;
};
