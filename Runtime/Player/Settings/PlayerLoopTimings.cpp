#include "Runtime/Player/Settings/PlayerLoopTimings.h"

PlayerLoopTimings& GetPlayerLoopTimings()
{
    static PlayerLoopTimings timings;
    return timings;
}
