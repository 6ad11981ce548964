#pragma once

#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/LocalFileSystemPosix.h"

#include <cstring>
#include <string>

// Local files that claim only the paths under a prefix, so a test can mount
// a second handler beside the root and tell which one served a path.
class PrefixHandler : public LocalFileSystemPosix
{
public:
    explicit PrefixHandler(std::string prefix) : m_Prefix(std::move(prefix)) {}

    bool HandlesPath(const char* path) override
    {
        return std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
    }
    bool IsAbsolute(const char* path) override { return HandlesPath(path); }
    String ToAbsolute(const char* path) override { return String(path); }
    const char* GetName() override { return "Prefix"; }

private:
    std::string m_Prefix;
};
