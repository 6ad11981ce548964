// orvel-data: command-line access to the engine's data files.
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Tools/OrvelData/OrvelDataCommand.h"

#include <cstring>

namespace
{
// Add a subcommand here (and its OrvelDataCommand in its own file).
const OrvelDataCommand* const kCommands[] = {
    &kArchiveCommand,
    &kInspectCommand,
    &kDumpCommand,
    &kSceneCommand,
};

void PrintUsage()
{
    ConsolePrintf("Usage: orvel-data <command> [arguments]\n\nCommands:\n");
    for (const OrvelDataCommand* command : kCommands)
        ConsolePrintf("  %-10s %s\n", command->name, command->summary);
    ConsolePrintf("\n'orvel-data <command> --help' describes a command.\n");
}

int Dispatch(int argc, char** argv)
{
    if (argc < 2 || strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0 ||
        strcmp(argv[1], "help") == 0)
    {
        PrintUsage();
        return argc < 2 ? 2 : 0;
    }
    for (const OrvelDataCommand* command : kCommands)
        if (strcmp(argv[1], command->name) == 0)
            return command->run(argc - 2, argv + 2);
    ConsolePrintf("orvel-data: unknown command '%s'\n\n", argv[1]);
    PrintUsage();
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    InitializeMemory();
    int result = Dispatch(argc, argv);
    CleanupMemory();
    return result;
}
