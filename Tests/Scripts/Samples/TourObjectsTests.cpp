#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <string>

namespace
{
// The objects script in a scene built by orvel-build, run by the player for
// four frames: every line it logs, in order.
TEST(TourObjectsScript, BuildsAndChecksAHierarchyFromCode)
{
    char pattern[] = "/tmp/orvel-tourobjects-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string manifest = std::string(ORVEL_TESTS_SOURCE_DIR) + "/Scripts/Samples/tour-objects.toml";
    const std::string build = std::string("'") + ORVEL_BUILD_TOOL + "' '" + manifest + "' '" + folder +
                              "/Bundle' --assembly-dir '" + ORVEL_SCRIPT_LIBRARY_DIR + "' >/dev/null";
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
    const std::string run = std::string("'") + ORVEL_PLAYER_TOOL + "' '" + folder +
                            "/Bundle' --headless --frames 4 --quiet --log '" + folder +
                            "/log.txt' >/dev/null 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0) << run;
    std::ifstream file(folder + "/log.txt");
    std::ostringstream text;
    text << file.rdbuf();
    const std::string log = text.str();
    std::system(("rm -rf '" + folder + "'").c_str());

    const char* lines[] = {
        "objects: found by path = TourChild",
        "objects: child world position = (3.0, 2.0, 3.0)",
        "objects: tag and layer = Player 5",
        "objects: marker by type, name, in children, in parent = true true true true",
        "objects: markers below the root = 2",
        "objects: markers in a list = 2",
        "objects: greetings root, child = 2 2",
        "objects: destroyed == null, != null, exists, equals null, id kept = true false false true true",
        "objects: coroutine = resumed",
        "objects: repeats by frame 3 = 1",
    };
    size_t at = 0;
    for (const char* line : lines)
    {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
        at = found;
    }
}
} // namespace
