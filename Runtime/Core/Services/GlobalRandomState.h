#pragma once

#include <cstdint>

// The four-word state of the xorshift-128 generator behind the scripting
// random functions. Main thread only.
struct RandomState
{
    uint32_t x, y, z, w;
};

RandomState& GetGlobalRandomState();
// Seeds the state from a 32-bit value (the static initialiser uses the time).
void SeedRandomState(RandomState& state, uint32_t seed);
