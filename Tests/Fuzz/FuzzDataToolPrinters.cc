// Runs the data tool's inspect and dump (text and JSON) over an arbitrary file:
// whatever it holds, each prints, or refuses with a reason, without overruns.
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Tools/OrvelData/OrvelDataCommand.h"
#include "Tools/OrvelData/ToolErrors.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
int Silence(int32_t, const char*, va_list)
{
    return 0;
}

void IgnoreError(const char*)
{
}

void Run(const OrvelDataCommand& command, std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    command.run(static_cast<int>(argv.size()), argv.data());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeMemory();
    SetConsolePrintHook(&Silence);
    SetErrorHook(&IgnoreError);
    // One read manager for the whole run, which the commands read through
    // and leave running: starting and stopping its thread three times an
    // input cost most of each run.
    CreateAsyncReadManager();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/orvel-fuzz-printed-" + std::to_string(getpid());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    const bool written = std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (written)
    {
        Run(kInspectCommand, {path});
        Run(kDumpCommand, {path});
        Run(kDumpCommand, {path, "--json"});
        // Waits for the closes the commands queued, so that no work of this
        // input is left for the next: memory still held after an input makes
        // libFuzzer run it again to look for a leak.
        AsyncReadCloseFile(path.c_str());
    }
    std::remove(path.c_str());
    return 0;
}
