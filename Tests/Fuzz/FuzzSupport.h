#pragma once

// What the fuzz targets start with: the engine's memory, and a console that
// prints nothing (every input would print its refusals).
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstdarg>
#include <cstdint>

inline int SilentConsole(int32_t, const char*, va_list)
{
    return 0;
}

inline void StartQuietFuzzing()
{
    InitializeMemory();
    SetConsolePrintHook(&SilentConsole);
}
