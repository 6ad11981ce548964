/*
 * Keeps the installed render table's address, not a copy, so the table must outlive its
 * installation.
 */
#include "Runtime/Player/PlayerRenderCalls.h"

namespace
{
const PlayerRenderCalls* s_Calls = nullptr;
}

void SetPlayerRenderCalls(const PlayerRenderCalls* calls)
{
    s_Calls = calls;
}

const PlayerRenderCalls* GetPlayerRenderCalls()
{
    return s_Calls;
}
