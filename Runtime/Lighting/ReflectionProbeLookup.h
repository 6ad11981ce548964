#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AABB.h"

#include <cstdint>

class Transform;

// The reflection probe a render node samples.
struct ReflectionProbeHit
{
    uint64_t texture = ~uint64_t(0);
    int32_t index = -1;
};

// The registered box probe a node samples alone (the texture's device ID and
// the probe's index in the manager's box data). Without a probe on the
// anchor's own game object, an anchor that resolves places the bounds'
// centre at its position first, so the choice is made from there.
bool FindProbeForNode(const PPtr<Transform>& anchor, AABB& bounds, ReflectionProbeHit& hit);
