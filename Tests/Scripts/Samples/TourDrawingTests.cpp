/*
 * Builds the drawing sample, plays it for 30 frames in a separate player process and checks three
 * results: the script's log, the player's own output and a PNG of the last frame. All of them are
 * collected before the temporary folder is removed, and only then does the test judge them.
 */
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

// The drawing script in a scene built by orvel-build, played by the player for 30 frames on the OpenGL ES
// device (Mesa): the lines it logs, no logged errors, and frame 30 written as PNG.
TEST(TourDrawingScript, DrawsThirtyFramesAndLogsWhatItRead)
{
    char pattern[] = "/tmp/orvel-tourdrawing-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string manifest = std::string(ORVEL_SHAPES_MANIFEST);
    // Cuts the file name off at the last slash, so "/a/b/Shapes.toml" gives "/a/b", where
    // TourDrawing.toml is looked for.
    const std::string manifestFolder = manifest.substr(0, manifest.rfind('/'));
    const std::string build = std::string("'") + ORVEL_BUILD_TOOL + "' '" + manifestFolder +
                              "/TourDrawing.toml' '" + folder + "/Bundle' --assembly-dir '" +
                              ORVEL_SCRIPT_LIBRARY_DIR + "' >/dev/null";
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
    // Software rendering with SDL's offscreen and dummy drivers lets the run do without a GPU, a
    // display or a sound device.
    const std::string run =
        std::string("LIBGL_ALWAYS_SOFTWARE=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") +
        ORVEL_PLAYER_TOOL + "' '" + folder + "/Bundle' --headless --frames 30 --size 160x90 --png-dir '" +
        folder + "/png' --png-frames 30 --log '" + folder + "/log.txt' >'" + folder + "/out.txt' 2>&1";
    // Kept and not asserted here, so that a failed run still has its output read and its folder
    // removed.
    const int status = std::system(run.c_str());
    const std::string log = Read(folder + "/log.txt");
    const std::string out = Read(folder + "/out.txt");
    // Tells only that the file can be opened; the pixels are not compared.
    const bool png = std::ifstream(folder + "/png/frame-00030.png").good();
    std::system(("rm -rf '" + folder + "'").c_str());
    ASSERT_EQ(status, 0) << run << "\n" << out << log;

    const char* lines[] = {
        "drawing: property ID of null = -1",
        "drawing: passes = 1",
        "drawing: keywords = 0",
        "drawing: unknown shader found = false",
        "drawing: sorting layer 0 = 0",
        "drawing: frame 30 with 9 grid vertices",
    };
    size_t at = 0;
    for (const char* line : lines)
    {
        const size_t found = log.find(line, at);
        // This stands in the test body, so the first missing line ends the test and the two checks
        // below are not reached.
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
        at = found;
    }
    // Searched in the player's console output, not in the log file; a count of 10 would not match,
    // as its first digit is 1.
    EXPECT_NE(out.find("log errors: 0"), std::string::npos) << out << log;
    EXPECT_TRUE(png) << "frame 30 was not written";
}
} // namespace
