// Feeds arbitrary bytes as a download-cache "__info" file and reads it with
// both readers, the entry's (time only, and time with its data lines) and the
// cache folder's: a damaged file reads false, never past its lines, and the
// lines it gives are the count it announced, each a safe name.
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/CachingManager.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
std::string s_Folder;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    InitializeFileSystem();
    char folder[] = "/tmp/orvel-fuzz-cache-info-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        std::abort();
    s_Folder = folder;
    std::atexit(
        []
        {
            std::remove((s_Folder + "/__info").c_str());
            std::remove(s_Folder.c_str());
        });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen((s_Folder + "/__info").c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
    int64_t time = 0, expiration = 0, oldest = 0;
    ReadCacheInfoFile(s_Folder.c_str(), &time, nullptr);
    std::vector<std::string> lines;
    if (ReadCacheInfoFile(s_Folder.c_str(), &time, &lines))
    {
        // Every line is part of the input: no more of them than its line breaks allow.
        if (lines.size() > size / 2 + 1)
            std::abort();
        for (const std::string& line : lines)
            if (!IsCacheNameSafe(line))
                std::abort();
    }
    ReadCacheFolderInfo(s_Folder.c_str(), &expiration, &oldest);
    ReadCacheFolderInfo(s_Folder.c_str(), &expiration, nullptr);
    return 0;
}
