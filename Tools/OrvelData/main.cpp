// orvel-data: command-line access to the engine's data files.
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Startup/EngineStartupTables.h"
#include "Tools/OrvelData/OrvelDataCommand.h"
#include "Tools/OrvelData/ToolErrors.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Add a subcommand here (and its OrvelDataCommand in its own file).
const OrvelDataCommand* const kCommands[] = {
    &kArchiveCommand, &kInspectCommand, &kDumpCommand, &kSceneCommand, &kBundleCommand,
};

// Builds the list from kCommands, so a command added there shows up here without further work. The
// summary starts in the same column for names of up to ten characters.
int PrintCommands(bool asked)
{
    std::string usage = "Usage: orvel-data <command> [arguments]\n\nCommands:\n";
    for (const OrvelDataCommand* command : kCommands)
    {
        char line[160];
        std::snprintf(line, sizeof(line), "  %-10s %s\n", command->name, command->summary);
        usage += line;
    }
    usage += "\n'orvel-data <command> --help' describes a command.\n";
    return PrintUsage(usage.c_str(), asked);
}

int Dispatch(int argc, char** argv)
{
    // The length test comes first because argv[1] may only be read when an argument exists. Asking
    // for help exits with 0, while giving no command prints the same text as an error and exits
    // with 2.
    if (argc < 2 || strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0 ||
        strcmp(argv[1], "help") == 0)
        return PrintCommands(argc >= 2);
    if (strcmp(argv[1], "--version") == 0)
    {
        std::printf("orvel-data %s\n", ORVEL_VERSION_STRING);
        return 0;
    }
    // The command gets only what follows its own name: for "orvel-data dump x", argc 3 becomes 1
    // and its argv[0] is "x".
    for (const OrvelDataCommand* command : kCommands)
        if (strcmp(argv[1], command->name) == 0)
            return command->run(argc - 2, argv + 2);
    PrintError("orvel-data: unknown command '%s'\n\n", argv[1]);
    return PrintCommands(false);
}

// The engine's log entries are diagnostics: standard error, beside the tool's own errors.
int RouteLogEntries(int32_t level, const char* format, va_list arguments)
{
    // Entries of this level are not written here and are answered with 1; the others go to
    // standard error and answer 0.
    if (level == kConsoleLevelPrintf)
        return 1;
    std::vfprintf(stderr, format, arguments);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    // Memory is set up before anything else and cleaned up last. The result is kept in a variable
    // so that cleanup runs after the command has returned and before the process exits.
    InitializeMemory();
    InstallEngineStartupTables();
    SetConsolePrintHook(&RouteLogEntries);
    int result = Dispatch(argc, argv);
    CleanupMemory();
    return result;
}
