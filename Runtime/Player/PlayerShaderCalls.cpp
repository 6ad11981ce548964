/*
 * Keeps the address of the installed shader table; null means none is installed.
 */
#include "Runtime/Player/PlayerShaderCalls.h"

namespace
{
const PlayerShaderCalls* s_Calls = nullptr;
}

void SetPlayerShaderCalls(const PlayerShaderCalls* calls)
{
    s_Calls = calls;
}

const PlayerShaderCalls* GetPlayerShaderCalls()
{
    return s_Calls;
}
