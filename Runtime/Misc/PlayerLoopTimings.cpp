/*
 * Hands every caller the same record, constructed on the first call.
 */
#include "Runtime/Misc/PlayerLoopTimings.h"

PlayerLoopTimings& GetPlayerLoopTimings()
{
    static PlayerLoopTimings timings;
    return timings;
}
