#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace buildtest
{
// A whole file's bytes; empty when it cannot be read.
inline std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A fresh folder under /tmp named after PREFIX, removed with everything in it
// when the folder goes; orvel-build runs on a manifest written into it.
struct ToolFolder
{
    explicit ToolFolder(const std::string& prefix)
    {
        std::string pattern = "/tmp/orvel-build-" + prefix + "-XXXXXX";
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        path = pattern;
    }
    ~ToolFolder() { EXPECT_EQ(std::system(("rm -rf '" + path + "'").c_str()), 0); }
    ToolFolder(const ToolFolder&) = delete;
    ToolFolder& operator=(const ToolFolder&) = delete;

    // The command's exit status; its error text in err.
    int Run(const std::string& command, std::string& err) const
    {
        const int status = std::system((command + " 2>'" + path + "/err.txt'").c_str());
        err = ReadAll(path + "/err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // orvel-build on MANIFESTTEXT, writing the game into the folder's BUNDLE.
    int Build(const std::string& manifestText, const std::string& bundle, std::string& err) const
    {
        std::ofstream(path + "/manifest.toml") << manifestText;
        return Run("'" + std::string(ORVEL_BUILD_TOOL) + "' '" + path + "/manifest.toml' '" + path + "/" +
                       bundle + "' >/dev/null",
                   err);
    }
    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(path + "/" + name, std::ios::binary) << bytes;
    }

    std::string path;
};
} // namespace buildtest
