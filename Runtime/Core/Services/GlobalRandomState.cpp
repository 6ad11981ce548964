/*
 * Holds the one global generator state, seeded from whole seconds during static initialisation.
 */
#include "Runtime/Core/Services/GlobalRandomState.h"

#include <ctime>

namespace
{
RandomState MakeTimeSeededState()
{
    RandomState state;
    SeedRandomState(state, static_cast<uint32_t>(time(nullptr)));
    return state;
}

RandomState s_GlobalRandomState = MakeTimeSeededState();
} // namespace

void SeedRandomState(RandomState& state, uint32_t seed)
{
    // Products wrap modulo 2^32. Seed 0 makes y 1, so the state is never all zero.
    state.x = seed;
    state.y = seed * 1812433253u + 1u;
    state.z = seed * 88293849u + 1812433254u;
    state.w = seed * 1790253981u + 1900727103u;
}

RandomState& GetGlobalRandomState()
{
    return s_GlobalRandomState;
}
