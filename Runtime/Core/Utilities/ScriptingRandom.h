#pragma once

#include <cstdint>

// The scripting API's one process-wide xorshift128 generator. It is seeded
// from the calendar clock (whole seconds) while the program loads, so each
// launch draws a different sequence unless a script sets a seed. No lock:
// the scripts' main thread is its only user.
struct ScriptingRandomState
{
    uint32_t x, y, z, w;

    // x = seed, then each word the previous one times 1812433253 plus 1 (mod 2^32).
    void Seed(uint32_t seed);
    // One xorshift128 step; the new w.
    uint32_t Next();
};

ScriptingRandomState& GetScriptingRandom();
// Seeds the state from the C library's time, truncated to 32 bits.
void SeedScriptingRandomFromClock();
