#pragma once

#include "Runtime/Math/Vector3f.h"

// A sphere as centre and radius.
struct Sphere
{
    Vector3f center;
    float radius = 0.0f;
};
