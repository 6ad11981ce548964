/*
 * Keeps one skinning function pointer; installing another replaces it, without chaining.
 */
#include "Runtime/Player/PlayerSkinningStep.h"

namespace
{
PlayerSkinningStep s_Step = nullptr;
}

void SetPlayerSkinningStep(PlayerSkinningStep step)
{
    s_Step = step;
}

PlayerSkinningStep GetPlayerSkinningStep()
{
    return s_Step;
}
