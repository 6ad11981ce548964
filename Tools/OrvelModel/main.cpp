// orvel-model: character model files from TOML descriptions, and their dumps.
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Startup/EngineStartupTables.h"
#include "Tools/OrvelModel/ModelTool.h"

#include <cstdarg>
#include <cstdio>

namespace
{
// What the engine and the character library log while a file is dumped are diagnostics: standard error.
int RouteLogEntries(int32_t, const char* format, va_list arguments)
{
    std::vfprintf(stderr, format, arguments);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    InitializeMemory();
    InstallEngineStartupTables();
    SetConsolePrintHook(&RouteLogEntries);
    const int result = RunModelTool(argc, argv);
    CleanupMemory();
    return result;
}
