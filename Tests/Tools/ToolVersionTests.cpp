/*
 * Runs the command-line tools through the shell and checks what they print, with standard output
 * and standard error kept apart in two files of a temporary folder that is removed after the run.
 * One test covers --version for the tools in its table, the other the player's log with and
 * without --verbose.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
struct ToolRun
{
    // Stays -1 when no temporary folder could be made, so a check for 0 fails instead of passing
    // on empty texts.
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

ToolRun RunTool(const std::string& command)
{
    char folder[] = "/tmp/orvel-version-XXXXXX";
    ToolRun run;
    if (mkdtemp(folder) == nullptr)
        return run;
    const std::string out = std::string(folder) + "/out", err = std::string(folder) + "/err";
    const int status = std::system((command + " >'" + out + "' 2>'" + err + "'").c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    std::system(("rm -rf '" + std::string(folder) + "'").c_str());
    return run;
}

TEST(ToolVersion, EveryToolPrintsItsNameAndVersionAndExitsCleanly)
{
    const struct
    {
        const char* tool;
        const char* name;
    } tools[] = {{ORVEL_PLAYER_TOOL, "orvel-player"},
                 {ORVEL_BUILD_TOOL, "orvel-build"},
                 {ORVEL_DATA_TOOL, "orvel-data"},
                 {ORVEL_MODEL_TOOL, "orvel-model"}};
    for (const auto& t : tools)
    {
        SCOPED_TRACE(t.name);
        const ToolRun run = RunTool(std::string("'") + t.tool + "' --version");
        EXPECT_EQ(run.status, 0);
        // Compares the whole text, so an extra line or a missing newline fails too.
        EXPECT_EQ(run.out, std::string(t.name) + " " + ORVEL_VERSION_STRING + "\n");
        EXPECT_EQ(run.err, "");
    }
}

// The driver's extension list is a hundred lines: the log has it only when asked for.
TEST(ToolVersion, ThePlayerListsTheDriversExtensionsOnlyWhenVerbose)
{
    for (const bool verbose : {false, true})
    {
        SCOPED_TRACE(verbose);
        const ToolRun run = RunTool(std::string("'") + ORVEL_PLAYER_TOOL +
                                    "' --headless --frames 1 --gfx-api gles" + (verbose ? " --verbose" : ""));
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("Renderer: "), std::string::npos) << run.err;
        // Without --verbose a single such name in the log fails the test; with it, the lack of one
        // does.
        EXPECT_EQ(run.err.find("GL_OES_") != std::string::npos, verbose) << run.err;
    }
}
} // namespace
