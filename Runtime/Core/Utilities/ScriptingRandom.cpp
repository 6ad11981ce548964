/*
 * Keeps one generator state, seeds it during static initialisation and hands it out by reference,
 * so callers share a single sequence.
 */
#include "Runtime/Core/Utilities/ScriptingRandom.h"

#include <ctime>

namespace
{
constexpr uint32_t kSeedMultiplier = 1812433253u;

ScriptingRandomState s_State;

// Among the load-time initialisers, before any script can draw.
const bool s_Seeded = (SeedScriptingRandomFromClock(), true);
} // namespace

void ScriptingRandomState::Seed(uint32_t seed)
{
    // Seed 0 still works: y becomes 1, so the state is never all zero, which Next could not leave.
    x = seed;
    y = x * kSeedMultiplier + 1u;
    z = y * kSeedMultiplier + 1u;
    w = z * kSeedMultiplier + 1u;
}

uint32_t ScriptingRandomState::Next()
{
    const uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
}

ScriptingRandomState& GetScriptingRandom()
{
    return s_State;
}

void SeedScriptingRandomFromClock()
{
    s_State.Seed(static_cast<uint32_t>(std::time(nullptr)));
}
