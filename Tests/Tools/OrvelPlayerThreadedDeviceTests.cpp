// The player's --gfx-threaded: the Basics sample played through the threaded
// client and its render worker makes the same calls on the device as the
// direct run, and the Shapes sample on OpenGL ES draws the same pixels.
#include "Runtime/Graphics/Device/Recording/ThreadedLogComparison.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class PlayerThreadedDeviceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/orvel-threaded-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + m_Folder + "'").c_str()); }

    // The device log of one run, empty when the player failed.
    std::string RunAndLog(const std::string& name, const std::string& extra)
    {
        const std::string log = m_Folder + "/" + name + ".txt";
        const std::string command = std::string("'") + ORVEL_PLAYER_TOOL +
                                    "' --headless --frames 600 --gfx-api recording --gfx-log '" + log + "' " +
                                    extra + " >'" + m_Folder + "/" + name + "-out.txt' 2>&1";
        if (std::system(command.c_str()) != 0)
        {
            ADD_FAILURE() << name << " run failed:\n" << ReadFile(m_Folder + "/" + name + "-out.txt");
            return {};
        }
        return ReadFile(log);
    }

    // The PNG frames one OpenGL ES run of the Shapes sample writes, by file name.
    std::map<std::string, std::string> RunShapesFrames(const std::string& name, const std::string& extra)
    {
        const std::string folder = m_Folder + "/" + name;
        const std::string out = m_Folder + "/" + name + "-out.txt";
        const std::string command = std::string("'") + ORVEL_PLAYER_TOOL +
                                    "' --headless --frames 60 --gfx-api gles --png-dir '" + folder +
                                    "' --png-frames 1,30,31,60 " + extra + " '" + ORVEL_SHAPES_BUNDLE +
                                    "' >'" + out + "' 2>&1";
        if (std::system(command.c_str()) != 0)
        {
            ADD_FAILURE() << name << " run failed:\n" << ReadFile(out);
            return {};
        }
        EXPECT_NE(ReadFile(out).find("log errors: 0"), std::string::npos) << ReadFile(out);
        std::map<std::string, std::string> frames;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            frames[entry.path().filename().string()] = ReadFile(entry.path().string());
        return frames;
    }

    std::string m_Folder;
};

TEST_F(PlayerThreadedDeviceTest, TheThreadedRunMakesTheDirectRunsCallsOnTheDevice)
{
    const std::string direct = RunAndLog("direct", "");
    const std::string threaded = RunAndLog("threaded", "--gfx-threaded");
    ASSERT_FALSE(direct.empty());
    ASSERT_FALSE(threaded.empty());
    EXPECT_NE(ReadFile(m_Folder + "/threaded-out.txt").find("creating device client; threaded=1"),
              std::string::npos);
    EXPECT_EQ(ReadFile(m_Folder + "/direct-out.txt").find("creating device client"), std::string::npos);
    // Every frame begins, ends and presents on the back end, in the same order.
    size_t presents = 0;
    for (size_t at = direct.find("\nPresentFrame\n"); at != std::string::npos;
         at = direct.find("\nPresentFrame\n", at + 1))
        ++presents;
    EXPECT_GT(presents, 500u);
    const GfxLogDifference difference = CompareThreadedGfxLogTexts(direct, threaded);
    EXPECT_TRUE(difference.same) << DescribeGfxLogDifference(difference);
}
// The shell builds its display surface on the main thread while the worker
// holds the context, and the shapes' programs are bound with values the main
// thread prepared: both must reach the worker for the frames to match.
TEST_F(PlayerThreadedDeviceTest, TheThreadedGLESRunDrawsTheDirectRunsPixels)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "Mesa's software rasteriser is not instrumented: the direct run alone reports races";
#endif
    const std::map<std::string, std::string> direct = RunShapesFrames("direct", "");
    const std::map<std::string, std::string> threaded = RunShapesFrames("threaded", "--gfx-threaded");
    ASSERT_EQ(direct.size(), 4u);
    ASSERT_EQ(threaded.size(), direct.size());
    // The material changes colour after frame 30, so the frames differ among themselves.
    EXPECT_NE(direct.at("frame-00030.png"), direct.at("frame-00031.png"));
    for (const auto& [file, bytes] : direct)
        EXPECT_TRUE(threaded.at(file) == bytes) << file << " differs";
}
} // namespace
