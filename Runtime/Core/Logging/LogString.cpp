// Minimal console log until the full log (hooks, once-only, printers) lands.
#include "Runtime/Core/Logging/LogString.h"

#include <cstdarg>
#include <cstdio>

void LogString(const char* message, int32_t, const char*, int32_t, uint32_t, int32_t, int32_t, void*)
{
    ConsolePrintf("%s\n", message);
}

void ConsolePrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vfprintf(stdout, format, args);
    va_end(args);
    fflush(stdout);
}
