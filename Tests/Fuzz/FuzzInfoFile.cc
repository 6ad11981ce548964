// Feeds arbitrary bytes to the bundle's information file reader as a file,
// through the path the player and the engine read it by.
#include "Platform/Services/BundleInfo.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
const FuzzInputFile* s_Input = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    // An in-memory regular file, rewritten for every input.
    s_Input = new FuzzInputFile("orvel-fuzz-info");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    s_Input->Write(data, size);
    std::string why;
    if (!CheckInfoFile(s_Input->GetPath(), why) && size <= (1u << 20))
        std::abort(); // a regular file under the cap is always readable
    for (const char* key : {"CFBundleIdentifier", "CFBundleVersion", "CFBundleShortVersionString", "", "#"})
    {
        String value;
        if (ReadInfoFileValue(s_Input->GetPath(), key, value) && value.find('\n') != std::string_view::npos)
            std::abort(); // values are one line each
    }
    return 0;
}
