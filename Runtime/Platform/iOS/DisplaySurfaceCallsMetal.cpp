/*
 * Keeps the Metal call table by address, so the table must stay alive while installed.
 */
#include "Runtime/Platform/iOS/DisplaySurfaceCallsMetal.h"

namespace
{
const DisplaySurfaceCallsMetal* s_Calls = nullptr;
}

void SetDisplaySurfaceCallsMetal(const DisplaySurfaceCallsMetal* calls)
{
    s_Calls = calls;
}

const DisplaySurfaceCallsMetal* GetDisplaySurfaceCallsMetal()
{
    return s_Calls;
}
