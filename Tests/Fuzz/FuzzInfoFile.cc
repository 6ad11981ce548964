// Feeds arbitrary bytes to the bundle's information file reader as a file,
// through the path the player and the engine read it by.
#include "Platform/BundleInfo.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
int s_File = -1;
std::string s_Path;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    // An in-memory regular file, rewritten for every input.
    s_File = memfd_create("orvel-fuzz-info", 0);
    if (s_File < 0)
        std::abort();
    s_Path = "/proc/self/fd/" + std::to_string(s_File);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (ftruncate(s_File, 0) != 0 || pwrite(s_File, data, size, 0) != ssize_t(size))
        std::abort();
    std::string why;
    if (!CheckInfoFile(s_Path.c_str(), why) && size <= (1u << 20))
        std::abort(); // a regular file under the cap is always readable
    for (const char* key : {"CFBundleIdentifier", "CFBundleVersion", "CFBundleShortVersionString", "", "#"})
    {
        String value;
        if (ReadInfoFileValue(s_Path.c_str(), key, value) && value.find('\n') != std::string_view::npos)
            std::abort(); // values are one line each
    }
    return 0;
}
