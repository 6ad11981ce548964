#include "Tools/OrvelPlayer/PlayerOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <vector>

namespace
{
struct Parsed
{
    int status;
    PlayerOptions options;
    std::string out;
    std::string err;
};

Parsed Parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "orvel-player");
    Parsed parsed;
    parsed.status = ParsePlayerOptions(int(args.size()), args.data(), parsed.options, parsed.out, parsed.err);
    return parsed;
}

TEST(PlayerOptionsTest, EveryOptionIsRead)
{
    const Parsed p = Parse({"/games/tiny", "--headless", "--frames", "120", "--size", "640x480", "--input",
                            ORVEL_SAMPLE_MANIFEST, "--deterministic", "--log", "/tmp/run.log",
                            "--quit-after-seconds", "2.5"});
    ASSERT_EQ(p.status, -1) << p.err;
    EXPECT_EQ(p.options.bundleFolder, "/games/tiny");
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.options.frames, 120u);
    EXPECT_EQ(p.options.width, 640);
    EXPECT_EQ(p.options.height, 480);
    EXPECT_EQ(p.options.inputScript, ORVEL_SAMPLE_MANIFEST);
    EXPECT_TRUE(p.options.deterministic);
    EXPECT_EQ(p.options.logFile, "/tmp/run.log");
    EXPECT_EQ(p.options.quitAfterSeconds, 2.5);

    const Parsed defaults = Parse({});
    ASSERT_EQ(defaults.status, -1);
    EXPECT_TRUE(defaults.options.bundleFolder.empty());
    EXPECT_EQ(defaults.options.frames, 0u);
    EXPECT_EQ(defaults.options.width, 1136);
}

TEST(PlayerOptionsTest, BadUsageExitsWithTwoAndSaysWhy)
{
    struct Case
    {
        std::vector<const char*> args;
        const char* said;
    };
    const Case cases[] = {
        {{"--frames", "0"}, "must be a number above 0"},
        {{"--frames", "many"}, "--frames"},
        {{"--size", "640"}, "expected WxH"},
        {{"--size", "0x480"}, "expected WxH"},
        {{"--size", "640x480x2"}, "expected WxH"},
        {{"--input", "/nonexistent/input.txt"}, "/nonexistent/input.txt"},
        {{"--quit-after-seconds", "-1"}, "must be a number above 0"},
        {{"--speed", "2"}, "--speed"},
        {{"a", "b"}, "b"},
    };
    for (const Case& c : cases)
    {
        const Parsed p = Parse(c.args);
        EXPECT_EQ(p.status, kPlayerExitUsage) << c.args[0];
        EXPECT_NE(p.err.find(c.said), std::string::npos) << c.args[0] << ": " << p.err;
    }
}

TEST(PlayerOptionsTest, HelpExitsCleanlyAndListsTheOptions)
{
    const Parsed p = Parse({"--help"});
    EXPECT_EQ(p.status, kPlayerExitClean);
    for (const char* option :
         {"--headless", "--frames", "--size", "--input", "--deterministic", "--log", "--quit-after-seconds"})
        EXPECT_NE(p.out.find(option), std::string::npos) << option;
}

TEST(PlayerOptionsTest, ScreenSizesAreWidthByHeight)
{
    int32_t w = 0;
    int32_t h = 0;
    EXPECT_TRUE(ParseScreenSize("1x16384", w, h));
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 16384);
    for (const char* bad : {"", "x", "10x", "x10", "16385x10", "-5x10", "10 x10", "10x10 "})
        EXPECT_FALSE(ParseScreenSize(bad, w, h)) << bad;
}
} // namespace

namespace
{
// The player program itself on the sample bundle, its output streams in files.
class PlayerProgramTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/orvel-player-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        s_Folder = pattern;
        const std::string build = std::string("'") + ORVEL_BUILD_TOOL + "' '" + ORVEL_SAMPLE_MANIFEST +
                                  "' '" + s_Folder + "/Bundle' >/dev/null";
        ASSERT_EQ(std::system(build.c_str()), 0);
    }
    static void TearDownTestSuite() { std::system(("rm -rf '" + s_Folder + "'").c_str()); }

    struct Result
    {
        int status;
        std::string out;
        std::string err;
    };
    // Standard output goes through a pipe, as in "orvel-player ... | less".
    static Result Run(const std::string& arguments, const std::string& directory = "/")
    {
        const std::string command = "cd '" + directory + "' && '" + ORVEL_PLAYER_TOOL + "' " + arguments +
                                    " 2>'" + s_Folder + "/err.txt' | cat >'" + s_Folder +
                                    "/out.txt'; exit \\${PIPESTATUS[0]}";
        const int raw = std::system(("bash -c \"" + command + "\"").c_str());
        return {WEXITSTATUS(raw), Read(s_Folder + "/out.txt"), Read(s_Folder + "/err.txt")};
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream file(path);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    static std::string Bundle() { return "'" + s_Folder + "/Bundle'"; }
    static inline std::string s_Folder;
};

TEST_F(PlayerProgramTest, ReachingTheFrameLimitIsACleanQuitWithASummary)
{
    const Result r = Run(Bundle() + " --headless --frames 5");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("frames: 5\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("frame time: mean "), std::string::npos);
    EXPECT_NE(r.out.find("objects alive: "), std::string::npos);
    EXPECT_NE(r.out.find("objects left: 0\n"), std::string::npos) << "the shutdown destroys every object";
    EXPECT_NE(r.out.find("log errors: 0\n"), std::string::npos);
    // The log is on standard error although standard output is a pipe.
    EXPECT_NE(r.err.find("-> applicationDidFinishLaunching()"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("-> applicationWillTerminate()"), std::string::npos);
    EXPECT_EQ(r.out.find("-> application"), std::string::npos);
}

TEST_F(PlayerProgramTest, ABundleFolderMayBeGivenRelativeToTheWorkingDirectory)
{
    const Result r = Run("Bundle --headless --frames 2", s_Folder);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("frames: 2\n"), std::string::npos) << r.err;
}

TEST_F(PlayerProgramTest, TheLogFileTakesTheLog)
{
    const std::string log = s_Folder + "/player.log";
    const Result r = Run(Bundle() + " --headless --quit-after-seconds 0.25 --log '" + log + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(Read(log).find("-> applicationWillTerminate()"), std::string::npos);
    EXPECT_EQ(r.err.find("-> application"), std::string::npos) << r.err;
    // At 30 frames a second (every second refresh of 60): the hidden first frame at
    // 1/60 s, then 2/60 .. 16/60 s, the first frame at or past a quarter second.
    EXPECT_NE(r.out.find("frames: 9\n"), std::string::npos) << r.out;
}

TEST_F(PlayerProgramTest, StartUpFailuresAndBadUsageHaveTheirStatus)
{
    const Result missing = Run("'" + s_Folder + "/NoSuchBundle' --headless --frames 1");
    EXPECT_EQ(missing.status, kPlayerExitStartupFailure);
    EXPECT_NE(missing.err.find("is no bundle folder"), std::string::npos) << missing.err;
    EXPECT_TRUE(missing.out.find("frames:") == std::string::npos);

    const Result usage = Run("--frames");
    EXPECT_EQ(usage.status, kPlayerExitUsage);

    const std::string script = s_Folder + "/bad-input.txt";
    std::ofstream(script) << "1 touch 0 move 1 1\n";
    const Result input = Run(Bundle() + " --headless --input '" + script + "'");
    EXPECT_EQ(input.status, kPlayerExitUsage);
    EXPECT_NE(input.err.find("frame 1: finger 0 is not down"), std::string::npos) << input.err;
}
} // namespace
