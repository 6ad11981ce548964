/*
 * Keeps the address of the installed texture-pool table, null until one is set; callers test for
 * null.
 */
#include "Runtime/Player/PlayerRenderTextureCalls.h"

namespace
{
const PlayerRenderTextureCalls* s_Calls = nullptr;
}

void SetPlayerRenderTextureCalls(const PlayerRenderTextureCalls* calls)
{
    s_Calls = calls;
}

const PlayerRenderTextureCalls* GetPlayerRenderTextureCalls()
{
    return s_Calls;
}
