/*
 * Runs the build tool and the player as shell commands, collects the player's log as one string,
 * and searches that string for expected text. BuildAndPlay fills the log that ExpectLinesInOrder
 * reads, so a caller should stop if the first one fails.
 */
#include "Tests/Scripts/Samples/TourPlayback.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdlib.h>

namespace TourPlayback
{
void BuildAndPlay(const std::string& manifest, int frames, const char* name, std::string& log)
{
    std::string pattern = std::string("/tmp/orvel-") + name + "-XXXXXX";
    // mkdtemp writes the unique name over the six X characters, so it needs the string's own
    // mutable buffer.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string folder = pattern;
    const std::string build = std::string("'") + ORVEL_BUILD_TOOL + "' '" + manifest + "' '" + folder +
                              "/Bundle' --assembly-dir '" + ORVEL_SCRIPT_LIBRARY_DIR + "' >/dev/null";
    const std::string run = std::string("'") + ORVEL_PLAYER_TOOL + "' '" + folder +
                            "/Bundle' --headless --frames " + std::to_string(frames) + " --quiet --log '" +
                            folder + "/log.txt' >/dev/null 2>&1";
    const int built = std::system(build.c_str());
    const int played = built == 0 ? std::system(run.c_str()) : -1;
    std::ifstream file(folder + "/log.txt");
    std::ostringstream text;
    text << file.rdbuf();
    log = text.str();
    // The folder goes before the exit codes are asserted, since a failed ASSERT returns at once
    // and would leave it behind.
    std::system(("rm -rf '" + folder + "'").c_str());
    ASSERT_EQ(built, 0) << build;
    ASSERT_EQ(played, 0) << run;
}

void ExpectLinesInOrder(const std::string& log, std::initializer_list<const char*> lines)
{
    size_t at = 0;
    for (const char* line : lines)
    {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
        at = found;
    }
}
} // namespace TourPlayback
