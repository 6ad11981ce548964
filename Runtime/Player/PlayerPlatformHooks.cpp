#include "Runtime/Player/PlayerPlatformHooks.h"

namespace
{
const PlayerPlatformHooks* s_Hooks = nullptr;
} // namespace

void SetPlayerPlatformHooks(const PlayerPlatformHooks* hooks)
{
    s_Hooks = hooks;
}

const PlayerPlatformHooks* GetPlayerPlatformHooks()
{
    return s_Hooks;
}
