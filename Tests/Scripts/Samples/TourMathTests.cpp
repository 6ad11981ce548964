#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <string>

namespace
{
std::string Read(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The math script in a scene built by orvel-build from the manifest that
// sets each of its math fields by stored names (the fuzz seed of those
// fields), run by the player: every line it logs, the stored fields included.
TEST(TourMathScript, LogsTheMathAndTheFieldsItsManifestSet)
{
    char pattern[] = "/tmp/orvel-tourmath-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string manifest =
        std::string(ORVEL_TESTS_SOURCE_DIR) + "/Fuzz/Seeds/manifest-math-fields.toml";
    const std::string build = std::string("'") + ORVEL_BUILD_TOOL + "' '" + manifest + "' '" + folder +
                              "/Bundle' --assembly-dir '" + ORVEL_SCRIPT_LIBRARY_DIR + "' >/dev/null";
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
    const std::string run = std::string("'") + ORVEL_PLAYER_TOOL + "' '" + folder +
                            "/Bundle' --headless --frames 3 --quiet --log '" + folder +
                            "/log.txt' >/dev/null 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0) << run;
    const std::string log = Read(folder + "/log.txt");
    std::system(("rm -rf '" + folder + "'").c_str());

    const char* lines[] = {
        "math: vector equal at 1e-5 = false",
        "math: normalized 2e-5 = (1.0, 0.0, 0.0)",
        "math: angle to zero = 90.0000",
        "math: colour32 = RGBA(127, 255, 255, 0)",
        "math: rect contains far corner = false",
        "math: quarter turn = (0.0, 0.7, 0.0, 0.7)",
        "math: round 2.5 3.5 -2.5 = 2 4 -2",
        "math: wrap -1 by 3 = 2.0000",
        "math: gamma 0.5 = 0.2140",
        "math: curve at 0, 0.5, 1, 2 = 0.0000 5.0000 10.0000 10.0000",
        "math: gradient keys = 3 colour, 2 alpha",
        "math: layers = 261",
        "math: tint = RGBA(255, 128, 0, 255)",
        "math: padding = RectOffset (l:5 r:7 t:1 b:2), horizontal 12, vertical 3",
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
