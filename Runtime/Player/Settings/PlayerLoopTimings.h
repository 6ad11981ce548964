#pragma once

#include <cstdint>

// What the player loop spent per phase since the last presented frame, in
// ticks of the monotonic clock, and the fixed steps of the last frame. The
// player loop fills and resets it; the graphics back end and the platform
// layer read it with their frame statistics.
struct PlayerLoopTimings
{
    uint64_t fixedBehaviourTime = 0;
    uint64_t physicsTime = 0;
    uint64_t behaviourTime = 0;
    uint64_t coroutineTime = 0;
    uint64_t skinningTime = 0;
    uint64_t animationTime = 0;
    uint64_t renderTime = 0;
    uint32_t fixedSteps = 0;
};

PlayerLoopTimings& GetPlayerLoopTimings();
