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

// The probe for a node's bounds. A probe anchor that resolves places the
// bounds' centre at the anchor's position first, so every probe choice is
// made from it. No probes are built here: the answer is always none.
bool FindProbeForNode(const PPtr<Transform>& anchor, AABB& bounds, ReflectionProbeHit& hit);
