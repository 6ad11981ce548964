/*
 * Tests the player at three levels: its option parser called directly, its stop-signal handling
 * inside the test process, and the built program run as a child. The program tests share one
 * bundle built for the whole suite, and a test that needs a damaged one works on a copy. Most runs
 * go through the shell, with the output streams in files that are read back afterwards; the signal
 * and terminal tests start the program themselves. The checks rest on the exit status, the summary
 * on standard output, the log on standard error and the files a run leaves.
 */
#include "Tests/Classes/RecordingHost.h"

#include "Classes/OrvelAppController.h"
#include "Platform/AppKitLinux/HeadlessBackend.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Platform/AppKitLinux/SystemVersion.h"
#include "Runtime/Graphics/Device/Recording/GfxLog.h"
#include "Tools/OrvelPlayer/PlayerOptions.h"
#include "Tools/OrvelPlayer/StopSignals.h"

#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <pty.h>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
struct Parsed
{
    // -1 when the options are good and the player should go on; otherwise the status to exit with,
    // for bad usage as well as for help.
    int status;
    PlayerOptions options;
    std::string out;
    std::string err;
};

Parsed Parse(std::vector<const char*> args)
{
    // The parser expects a main-style argument list, so the program's name goes in front and
    // callers pass only what follows it.
    args.insert(args.begin(), "orvel-player");
    Parsed parsed;
    parsed.status = ParsePlayerOptions(int(args.size()), args.data(), parsed.options, parsed.out, parsed.err);
    return parsed;
}

TEST(PlayerOptionsTest, EveryOptionIsRead)
{
    // The input script and the certificate file must be readable to be accepted, so an existing
    // file, the manifest, is named for both. The frame list is given out of order and with a
    // repeat, and 4294967295 is the largest seed that is accepted.
    const Parsed p = Parse({"/games/tiny",
                            "--headless",
                            "--frames",
                            "120",
                            "--size",
                            "640x480",
                            "--input",
                            ORVEL_SAMPLE_MANIFEST,
                            "--deterministic",
                            "--gi-sync",
                            "--log",
                            "/tmp/run.log",
                            "--quit-after-seconds",
                            "2.5",
                            "--gfx-api",
                            "recording",
                            "--gles-api",
                            "2",
                            "--gfx-log",
                            "/tmp/gfx.txt",
                            "--png-dir",
                            "/tmp/frames",
                            "--png-frames",
                            "120,1,60,60",
                            "--web-ca-file",
                            ORVEL_SAMPLE_MANIFEST,
                            "--random-seed",
                            "4294967295",
                            "--time-scale-after",
                            "300=0",
                            "-no-extensions",
                            "-force-clamped",
                            "-force-desktop-glcontext"});
    // With any other status the options may be half filled, so the checks below would only add
    // noise.
    ASSERT_EQ(p.status, -1) << p.err;
    EXPECT_EQ(p.options.bundleFolder, "/games/tiny");
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.options.frames, 120u);
    EXPECT_EQ(p.options.width, 640);
    EXPECT_EQ(p.options.height, 480);
    EXPECT_EQ(p.options.inputScript, ORVEL_SAMPLE_MANIFEST);
    EXPECT_TRUE(p.options.deterministic);
    EXPECT_TRUE(p.options.giSync);
    EXPECT_EQ(p.options.logFile, "/tmp/run.log");
    EXPECT_EQ(p.options.quitAfterSeconds, 2.5);
    EXPECT_EQ(p.options.gfxAPI, "recording");
    EXPECT_EQ(p.options.glesAPI, 2);
    EXPECT_EQ(p.options.gfxLogFile, "/tmp/gfx.txt");
    EXPECT_EQ(p.options.pngDir, "/tmp/frames");
    EXPECT_EQ(p.options.pngFrames, (std::vector<uint64_t>{1, 60, 120})) << "sorted, without repeats";
    EXPECT_EQ(p.options.webCAFile, ORVEL_SAMPLE_MANIFEST);
    EXPECT_TRUE(p.options.hasRandomSeed);
    EXPECT_EQ(p.options.randomSeed, 4294967295u);
    // "300=0" splits at the equals sign into the frame and the scale that applies after it; a
    // scale of 0 is accepted, while frame 0 is refused.
    EXPECT_EQ(p.options.timeScaleAfterFrame, 300u);
    EXPECT_EQ(p.options.timeScale, 0.0f);
    EXPECT_TRUE(p.options.noExtensions);
    EXPECT_TRUE(p.options.forceClamped);
    EXPECT_TRUE(p.options.forceDesktopGLContext);

    // An empty command line is valid; it gives the defaults, in which 0 or an empty string mostly
    // means that nothing was asked for.
    const Parsed defaults = Parse({});
    ASSERT_EQ(defaults.status, -1);
    EXPECT_TRUE(defaults.options.bundleFolder.empty());
    EXPECT_EQ(defaults.options.frames, 0u);
    EXPECT_EQ(defaults.options.width, 1136);
    EXPECT_EQ(defaults.options.gfxAPI, "gles");
    EXPECT_EQ(defaults.options.glesAPI, 0) << "the bundle's build settings choose";
    EXPECT_TRUE(defaults.options.gfxLogFile.empty()) << "no device log unless asked";
    EXPECT_TRUE(defaults.options.pngDir.empty()) << "no frames written unless asked";
    EXPECT_TRUE(defaults.options.pngFrames.empty());
    EXPECT_TRUE(defaults.options.webCAFile.empty()) << "the system's certificate authorities";
    EXPECT_FALSE(defaults.options.hasRandomSeed) << "seeded from the clock";
    EXPECT_FALSE(defaults.options.hasLocalTime) << "the machine's clock";
    EXPECT_EQ(defaults.options.timeScaleAfterFrame, 0u) << "the bundle's time scale throughout";
    EXPECT_FALSE(defaults.options.giSync) << "the GI solve runs beside the frames";
    EXPECT_FALSE(defaults.options.noExtensions || defaults.options.forceClamped ||
                 defaults.options.forceDesktopGLContext);
    // Anywhere on the line, as the engine finds them.
    const Parsed first = Parse({"-force-clamped", "/games/tiny", "--frames", "3"});
    ASSERT_EQ(first.status, -1) << first.err;
    EXPECT_TRUE(first.options.forceClamped);
    EXPECT_EQ(first.options.bundleFolder, "/games/tiny");
    // The default level is 0, so a 3 here can only come from the option.
    EXPECT_EQ(Parse({"--gfx-api", "gles", "--gles-api", "3"}).options.glesAPI, 3);
}

TEST(PlayerOptionsTest, BadUsageExitsWithTwoAndSaysWhy)
{
    struct Case
    {
        std::vector<const char*> args;
        // A part of the expected error text: the reason, the option or the value at fault.
        const char* said;
    };
    // Many values sit just past a limit: port 65536, seed 4294967296, 4097 connections. Others
    // overflow on conversion: 1e400 is too large for a double, and 1e39 for the float that holds a
    // time scale. 2025-02-29 and 2025-06-31 have the right form but are no dates. Options that
    // depend on each other are covered too: a frame list needs a frame folder, and a bind address
    // needs a server.
    const Case cases[] = {
        {{"--frames", "0"}, "must be a whole number from 1"},
        {{"--frames", "many"}, "must be a whole number from 1"},
        {{"--frames", "-1"}, "must be a whole number from 1"},
        {{"--frames", "99999999999999999999999"}, "must be a whole number from 1"},
        {{"--size", "640"}, "expected WxH"},
        {{"--size", "0x480"}, "expected WxH"},
        {{"--size", "640x480x2"}, "expected WxH"},
        {{"--input", "/nonexistent/input.txt"}, "/nonexistent/input.txt"},
        {{"--web-ca-file", "/nonexistent/ca.pem"}, "/nonexistent/ca.pem"},
        {{"--quit-after-seconds", "-1"}, "must be a finite number above 0"},
        {{"--quit-after-seconds", "inf"}, "must be a finite number above 0"},
        {{"--quit-after-seconds", "nan"}, "must be a finite number above 0"},
        {{"--quit-after-seconds", "1e400"}, "must be a finite number above 0"},
        {{"--speed", "2"}, "--speed"},
        {{"--gfx-api", "vulkan"}, "vulkan"},
        {{"--gles-api", "4"}, "must be 2 (OpenGL ES 2.0) or 3 (OpenGL ES 3.x), got \"4\""},
        {{"--gles-api", "abc"}, "--gles-api: must be 2 (OpenGL ES 2.0) or 3 (OpenGL ES 3.x), got \"abc\""},
        // The engine's switches have one dash and no value.
        {{"--no-extensions"}, "--no-extensions"},
        {{"-no-extension"}, "-no-extension"},
        {{"--gfx-log"}, "--gfx-log"},
        {{"--png-dir"}, "--png-dir"},
        {{"--png-frames", "1,2"}, "--png-dir"},
        {{"--png-dir", "/tmp/f", "--png-frames", "0"}, "expected frame numbers from 1"},
        {{"--png-dir", "/tmp/f", "--png-frames", "1,,2"}, "expected frame numbers from 1"},
        {{"--png-dir", "/tmp/f", "--png-frames", "1,2,"}, "expected frame numbers from 1"},
        {{"--png-dir", "/tmp/f", "--png-frames", "-3"}, "expected frame numbers from 1"},
        {{"--png-dir", "/tmp/f", "--png-frames", "1 2"}, "expected frame numbers from 1"},
        {{"--png-dir", "/tmp/f", "--png-frames", ""}, "expected frame numbers from 1"},
        {{"--png-dir", "/tmp/f", "--png-frames", "99999999999999999999999"}, "expected frame numbers from 1"},
        {{"a", "b"}, "b"},
        {{"--window", "--headless"}, "excludes"},
        {{"--random-seed", "-1"}, "--random-seed: must be a whole number from 0 to 4294967295, got \"-1\""},
        {{"--random-seed", "4294967296"}, "must be a whole number from 0 to 4294967295"},
        {{"--random-seed", "seven"}, "must be a whole number from 0 to 4294967295"},
        {{"--local-time", "2025-06-20"}, "--local-time: expected a date and time YYYY-MM-DDTHH:MM:SS"},
        {{"--local-time", "2025-06-31T08:00:00"}, "expected a date and time"},
        {{"--local-time", "2025-02-29T08:00:00"}, "expected a date and time"},
        {{"--local-time", "2025-06-20T08:00:00Z"}, "expected a date and time"},
        {{"--local-time", "2025-06-20 08:00:00"}, "expected a date and time"},
        {{"--local-time", "+025-06-20T08:00:00"}, "expected a date and time"},
        {{"--local-time", "0000-01-01T00:00:00"}, "expected a date and time"},
        {{"--network-server", "65536"}, "--network-server: expected PORT or PORT,CONNECTIONS"},
        {{"--network-server", "-1"}, "expected PORT or PORT,CONNECTIONS"},
        {{"--network-server", "80,0"}, "expected PORT or PORT,CONNECTIONS"},
        {{"--network-server", "80,4097"}, "expected PORT or PORT,CONNECTIONS"},
        {{"--network-server", "80,"}, "expected PORT or PORT,CONNECTIONS"},
        {{"--network-connect", "127.0.0.1"}, "--network-connect: expected HOST:PORT"},
        {{"--network-connect", ":80"}, "expected HOST:PORT"},
        {{"--network-connect", "127.0.0.1:0"}, "expected HOST:PORT"},
        {{"--network-connect", "127.0.0.1:65536"}, "expected HOST:PORT"},
        {{"--network-server", "0", "--network-connect", "127.0.0.1:80"}, "excludes"},
        {{"--network-bind", "127.0.0.1"}, "requires --network-server"},
        {{"--network-server", "0", "--network-bind", "localhost"},
         "--network-bind: expected an IPv4 address"},
        {{"--network-server", "0", "--network-bind", "127.0.0"}, "expected an IPv4 address"},
        {{"--network-server", "0", "--network-bind", "127.0.0.1:80"}, "expected an IPv4 address"},
        {{"--network-server", "0", "--network-bind", "::1"}, "expected an IPv4 address"},
        {{"--network-server", "0", "--network-proxy", "127.0.0.1"}, "--network-proxy: expected HOST:PORT"},
        {{"--network-server", "0", "--network-proxy", "127.0.0.1:0,pw"}, "expected HOST:PORT"},
        {{"--network-server", "0", "--network-proxy", ",pw"}, "expected HOST:PORT"},
        {{"--network-proxy", "127.0.0.1:10746"}, "requires --network-server or --network-connect"},
        {{"--time-scale-after", "300"}, "--time-scale-after: expected N=S"},
        {{"--time-scale-after", "0=1"}, "expected N=S"},
        {{"--time-scale-after", "=1"}, "expected N=S"},
        {{"--time-scale-after", "300="}, "expected N=S"},
        {{"--time-scale-after", "300=-0.5"}, "expected N=S"},
        {{"--time-scale-after", "300=nan"}, "expected N=S"},
        {{"--time-scale-after", "300=inf"}, "expected N=S"},
        {{"--time-scale-after", "300=1e39"}, "expected N=S"},
        {{"--time-scale-after", "300=0.5x"}, "expected N=S"},
    };
    for (const Case& c : cases)
    {
        const Parsed p = Parse(c.args);
        EXPECT_EQ(p.status, kPlayerExitUsage) << c.args[0];
        // The list may name an option that is itself valid, as in the cases that give
        // "--png-frames" without a folder, so the text decides whether the right rule refused it.
        EXPECT_NE(p.err.find(c.said), std::string::npos) << c.args[0] << ": " << p.err;
    }
}

TEST(PlayerOptionsTest, TheNetworkOptionsNameAServerOrTheServerToConnectTo)
{
    const Parsed none = Parse({});
    // -1 stands for no server, because 0 is a port that the server option accepts.
    EXPECT_EQ(none.options.networkServerPort, -1);
    EXPECT_TRUE(none.options.networkConnectHost.empty());

    // Port 0 is allowed for a server, whereas the connect option refuses it. Without a count after
    // the port, 32 connections are allowed, and without a bind address the server listens on
    // 0.0.0.0.
    const Parsed server = Parse({"--network-server", "0", "--network-password", "secret"});
    ASSERT_EQ(server.status, -1) << server.err;
    EXPECT_EQ(server.options.networkServerPort, 0);
    EXPECT_EQ(server.options.networkConnections, 32u);
    EXPECT_EQ(server.options.networkPassword, "secret");
    EXPECT_EQ(server.options.networkBindAddress, "0.0.0.0");

    const Parsed loopback = Parse({"--network-server", "0", "--network-bind", "127.0.0.1"});
    ASSERT_EQ(loopback.status, -1) << loopback.err;
    EXPECT_EQ(loopback.options.networkBindAddress, "127.0.0.1");

    // The number after the comma replaces the default of 32 connections.
    const Parsed limited = Parse({"--network-server", "25000,4"});
    ASSERT_EQ(limited.status, -1) << limited.err;
    EXPECT_EQ(limited.options.networkServerPort, 25000);
    EXPECT_EQ(limited.options.networkConnections, 4u);

    const Parsed client = Parse({"--network-connect", "localhost:25000"});
    ASSERT_EQ(client.status, -1) << client.err;
    EXPECT_EQ(client.options.networkConnectHost, "localhost");
    EXPECT_EQ(client.options.networkConnectPort, 25000);
    EXPECT_TRUE(client.options.networkProxyHost.empty());

    const Parsed proxied =
        Parse({"--network-connect", "localhost:25000", "--network-proxy", "proxy:10746,a,b"});
    ASSERT_EQ(proxied.status, -1) << proxied.err;
    EXPECT_EQ(proxied.options.networkProxyHost, "proxy");
    EXPECT_EQ(proxied.options.networkProxyPort, 10746);
    // The password begins after the first comma and keeps later ones: "proxy:10746,a,b" gives the
    // password "a,b".
    EXPECT_EQ(proxied.options.networkProxyPassword, "a,b");
    const Parsed open = Parse({"--network-server", "0", "--network-proxy", "127.0.0.1:10746"});
    ASSERT_EQ(open.status, -1) << open.err;
    // Without a comma the proxy has no password, and that is no error.
    EXPECT_TRUE(open.options.networkProxyPassword.empty());
}

TEST(PlayerOptionsTest, HelpExitsCleanlyAndListsTheOptions)
{
    const Parsed p = Parse({"--help"});
    // Help has its own status, not the -1 that means go on, so the player ends without starting a
    // run.
    EXPECT_EQ(p.status, kPlayerExitClean);
    for (const char* option : {"--headless",
                               "--window",
                               "--frames",
                               "--size",
                               "--input",
                               "--deterministic",
                               "--log",
                               "--quit-after-seconds",
                               "--quiet",
                               "--gfx-api",
                               "--gles-api",
                               "--gfx-log",
                               "--png-dir",
                               "--png-frames",
                               "--local-time",
                               "--random-seed",
                               "--time-scale-after",
                               "-no-extensions",
                               "-force-clamped",
                               "-force-desktop-glcontext"})
        EXPECT_NE(p.out.find(option), std::string::npos) << option;
}

TEST(PlayerOptionsTest, TheLocalTimeNamesAnInstantInTheZone)
{
    const char* old = std::getenv("TZ");
    // Copied before the loop, since setenv may invalidate the pointer that getenv returned. After
    // the loop the pointer is only compared with null.
    const std::string previous = old != nullptr ? old : "";
    struct Case
    {
        const char* zone;
        const char* text;
        int64_t seconds;
    };
    // Each case reads the text as local time in its zone. Tokyo is 9 hours ahead of UTC, so 08:00
    // there is 32400 seconds earlier than 08:00 UTC. Berlin is one hour ahead in winter, so its
    // new year falls at 1735689600 - 3600 = 1735686000. The last case is a leap day, which 2024
    // has.
    const Case cases[] = {
        {"UTC", "2025-06-20T08:00:00", 1750406400},
        {"Asia/Tokyo", "2025-06-20T08:00:00", 1750406400 - 9 * 3600},
        {"Europe/Berlin", "2025-01-01T00:00:00", 1735686000},
        {"UTC", "2024-02-29T23:59:59", 1709251199},
    };
    for (const Case& c : cases)
    {
        // The zone is process-wide state, so each case sets it before the conversion.
        setenv("TZ", c.zone, 1);
        int64_t microseconds = 0;
        EXPECT_TRUE(ParseLocalTime(c.text, microseconds)) << c.zone << " " << c.text;
        EXPECT_EQ(microseconds, c.seconds * 1000000) << c.zone << " " << c.text;
    }
    // Puts the variable back as it was, and removes it if it was not set, so later tests see the
    // zone the process started with.
    if (old != nullptr)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");
    // Makes the C library take up the restored zone now; changing the variable alone does not.
    tzset();
}

TEST(PlayerOptionsTest, ScreenSizesAreWidthByHeight)
{
    int32_t w = 0;
    int32_t h = 0;
    // Both ends of the range pass here; 16385 below is one too many.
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
    // Builds the sample bundle once for the suite, as the tests only read it. All of them share
    // the folder, so each test picks its own file names or clears what it reuses.
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/orvel-player-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        s_Folder = pattern;
        const std::string build = std::string("'") + ORVEL_BUILD_TOOL + "' '" + ORVEL_SAMPLE_MANIFEST +
                                  "' '" + s_Folder + "/Bundle' --assembly-dir '" + ORVEL_SCRIPT_LIBRARY_DIR +
                                  "' >/dev/null";
        // An ASSERT here leaves the suite's setup.
        ASSERT_EQ(std::system(build.c_str()), 0);
    }
    // The folder is removed only after the last test, so files of one test can still be there when
    // the next one runs.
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
        // PIPESTATUS gives the player's status instead of that of cat, and exists in bash but not
        // in a plain sh, hence the bash -c. The outer shell sees the whole command in double
        // quotes, so the dollar sign is escaped to reach bash unexpanded. For the same reason
        // arguments are quoted with single quotes: a double quote would end the command early.
        const std::string command = "cd '" + directory + "' && '" + ORVEL_PLAYER_TOOL + "' " + arguments +
                                    " 2>'" + s_Folder + "/err.txt' | cat >'" + s_Folder +
                                    "/out.txt'; exit \\${PIPESTATUS[0]}";
        const int raw = std::system(("bash -c \"" + command + "\"").c_str());
        // The pipeline has ended by now, so both files are complete. Each run overwrites them, so
        // the texts are copied into the result.
        return {WEXITSTATUS(raw), Read(s_Folder + "/out.txt"), Read(s_Folder + "/err.txt")};
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream file(path);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Already in single quotes, ready to be put into a command line.
    static std::string Bundle() { return "'" + s_Folder + "/Bundle'"; }
    static inline std::string s_Folder;
};

TEST_F(PlayerProgramTest, ReachingTheFrameLimitIsACleanQuitWithASummary)
{
    // The frame limit makes the run end by itself; the summary must then name exactly that number
    // of frames.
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
    // The log must not leak into standard output, where it would mix with the summary.
    EXPECT_EQ(r.out.find("-> application"), std::string::npos);
}

TEST_F(PlayerProgramTest, ABundleFolderMayBeGivenRelativeToTheWorkingDirectory)
{
    // Run changes into the scratch folder first, so the bare name "Bundle" is found from there.
    const Result r = Run("Bundle --headless --frames 2", s_Folder);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("frames: 2\n"), std::string::npos) << r.err;
}

TEST_F(PlayerProgramTest, TheLogFileTakesTheLog)
{
    const std::string log = s_Folder + "/player.log";
    // A quarter second is 15 refreshes of 1/60 s. The even refreshes 2 to 16 make eight frames,
    // and with the two before them the summary counts ten.
    const Result r = Run(Bundle() + " --headless --quit-after-seconds 0.25 --log '" + log + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(Read(log).find("-> applicationWillTerminate()"), std::string::npos);
    // With a log file given, standard error no longer carries the log.
    EXPECT_EQ(r.err.find("-> application"), std::string::npos) << r.err;
    // At 30 frames a second (every second refresh of 60): the hidden first frame and
    // the game view's first repaint at 1/60 s, then 2/60 .. 16/60 s, the first frame
    // at or past a quarter second.
    EXPECT_NE(r.out.find("frames: 10\n"), std::string::npos) << r.out;
}

TEST_F(PlayerProgramTest, StartUpFailuresAndBadUsageHaveTheirStatus)
{
    const std::string script = s_Folder + "/bad-input.txt";
    struct Case
    {
        std::string arguments;
        int status;
        std::string said;
        const char* input = nullptr; // the script's text, for "--input"
    };
    // Builds a case around an input script: the error must begin with the script's own path,
    // followed by the line number and the reason. The script's text is kept in the case and
    // written just before its run.
    const auto input = [&](const char* text, const std::string& said) {
        return Case{Bundle() + " --headless --input '" + script + "'", kPlayerExitUsage, script + said, text};
    };
    const Case cases[] = {
        {"'" + s_Folder + "/NoSuchBundle' --headless --frames 1", kPlayerExitStartupFailure,
         "/NoSuchBundle\" is no bundle folder (it has no Data folder)"},
        // Longer than the system takes: refused as a folder, not an abort.
        {"'/" + std::string(5000, 'a') + "' --headless --frames 1", kPlayerExitStartupFailure,
         "is no bundle folder (File name too long)"},
        {std::string("'") + ORVEL_SAMPLE_MANIFEST + "' --headless --frames 1", kPlayerExitStartupFailure,
         std::string("is no bundle folder (it is a manifest; build its bundle folder with \"orvel-build '") +
             ORVEL_SAMPLE_MANIFEST + "' OUT-FOLDER\" and play OUT-FOLDER)"},
        {"'" + s_Folder + "/Bundle/Info.txt' --headless --frames 1", kPlayerExitStartupFailure,
         "is no bundle folder (it is a file; a bundle folder is what \"orvel-build MANIFEST OUT-FOLDER\" "
         "writes)"},
        {"--frames", kPlayerExitUsage, "--frames"},
        input("1 touch 0 move 1 1\n", ":1: finger 0 is not down at frame 1"),
        input("1 key down space\n5 key down nosuchkey\n", ":2: unknown key name \"nosuchkey\""),
        input("\n3 touch 0 down nan 1\n", ":2: x and y must be finite numbers"),
        {Bundle() + " --headless --input /dev/zero", kPlayerExitUsage,
         "cannot read \"/dev/zero\": a device, not a file"},
        {Bundle() + " --headless --frames 1 --log /dev/null/run.log", kPlayerExitUsage,
         "cannot make the folder of the log file \"/dev/null/run.log\": Not a directory"},
        {Bundle() + " --headless --frames 1 --log /proc/run.log", kPlayerExitUsage,
         "cannot write the log file \"/proc/run.log\": "},
        {Bundle() + " --headless --frames 1 --png-dir /dev/null/frames", kPlayerExitUsage,
         "cannot make the frame folder \"/dev/null/frames\""},
    };
    for (const Case& c : cases)
    {
        // One case holds a path of 5000 characters, so the messages show only the first 80.
        const std::string shown = c.arguments.substr(0, 80);
        // The cases share one script path, so the text is replaced before each run that needs it.
        if (c.input != nullptr)
            std::ofstream(script, std::ios::trunc) << c.input;
        const Result r = Run(c.arguments);
        EXPECT_EQ(r.status, c.status) << shown << ": " << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << shown << ": " << r.err;
        // The summary is printed only after a run, so its absence shows that none took place.
        EXPECT_EQ(r.out.find("frames:"), std::string::npos) << shown;
    }
}

// A copy of the sample bundle with one file of its data damaged. With recorded, the digest list of
// the script libraries takes the damaged file's digest, as a list made again by hand would.
std::string DamagedBundle(const std::string& folder, const std::string& file, const std::string& damage,
                          bool recorded = false)
{
    // There is one damaged copy at a time: each call removes the last one, and a caller must be
    // done with it before asking for the next.
    const std::string bundle = folder + "/Damaged";
    const std::string path = bundle + "/Data/" + file;
    // The quoted path is appended to the damage, which must therefore be a command that takes it
    // last. "truncate -s 700" becomes "truncate -s 700 '.../level0'", and a trailing ">" redirects
    // into the file. Where the path is needed in the middle, the damage defines a shell function f
    // and ends with its name, so that the path arrives as $1.
    std::string command = "rm -rf '" + bundle + "' && cp -r '" + folder + "/Bundle' '" + bundle + "' && " +
                          damage + " '" + path + "'";
    // Runs after the damage, so the list holds the digests of the changed libraries and the digest
    // check passes. This lets a case reach the checks that come after it.
    if (recorded)
        command += " && cd '" + bundle + "/Data/Managed' && sha256sum *.so > Libraries.sha256";
    // An ASSERT cannot be used in a function that returns a value, so a failed command is reported
    // and the run goes on.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return bundle;
}

TEST_F(PlayerProgramTest, ADamagedBundleEndsTheStartWithStatusOneAfterAnOrderlyShutdown)
{
    struct Case
    {
        const char* file;
        const char* damage; // a command given the file's path
        const char* said;   // the engine's reason
        bool recorded = false;
    };
    // The library cut to 3000 bytes appears twice. With the old digest list it is refused for its
    // SHA-256; with the list made again the digest fits and the loader itself finds it truncated.
    // The libraries swapped for others are recorded for the same reason, so that their SDK or
    // their missing base library is what gets reported.
    const Case cases[] = {
        {"level0", "truncate -s 700", "first scene failed to load"},
        {"globalgamemanagers.assets", "rm", "gfx initialization failed"},
        {"globalgamemanagers.assets", "head -c 5000 /dev/urandom >", "gfx initialization failed"},
        {"globalgamemanagers", "truncate -s 300", "engine initialization failed"},
        {"globalgamemanagers", "rm", "No GlobalGameManagers file was found"},
        // A NUL in a stored assembly name: the message goes on past it.
        {"globalgamemanagers", "perl -pi -e 's/Assembly-CSharp/Assembly\\0CSharp/'",
         "assembly name \"Assembly\\x00CSharp.dll\" is not a plain file name"},
        // The game's script library: none of its classes is registered, and the game does not start.
        // One byte of its symbols made the dynamic linker fault; the digest tells first.
        {"Managed/Assembly-CSharp.so",
         "f() { printf X | dd bs=1 seek=1000 conv=notrunc status=none of=\"$1\"; }; f",
         "Managed/Assembly-CSharp.so: damaged: its SHA-256 is "},
        {"Managed/Assembly-CSharp.so", "truncate -s 3000",
         "Managed/Assembly-CSharp.so: damaged: its SHA-256 is "},
        {"Managed/Assembly-CSharp.so", "truncate -s 3000", "Managed/Assembly-CSharp.so: truncated: ", true},
        {"Managed/Assembly-CSharp.so", "rm", "Managed/Assembly-CSharp.so: no such file"},
        {"Managed/Libraries.sha256", "rm", "Managed/Libraries.sha256: cannot read the file"},
        {"Managed/Libraries.sha256", "echo >", "Managed/Libraries.sha256: line 1: "},
        {"Managed/Assembly-CSharp.so", "cp '" ORVEL_SCRIPT_LIBRARY_DIR "/LoaderOtherSdk.so'",
         "Managed/Assembly-CSharp.so: built with SDK ", true},
        // One that builds on a library the bundle does not list.
        {"Managed/Assembly-CSharp.so", "cp '" ORVEL_SCRIPT_LIBRARY_DIR "/LoaderDependent.so'",
         "Managed/Assembly-CSharp.so: needs the script library LoaderBase.so (it builds on it), which is no "
         "assembly of the list",
         true},
    };
    for (const Case& c : cases)
    {
        const std::string shown = std::string(c.file) + " (" + c.damage + ")";
        const std::string bundle = DamagedBundle(s_Folder, c.file, c.damage, c.recorded);
        const Result r = Run("'" + bundle + "' --headless --frames 3");
        // Every kind of damage gives the same status; only the message tells them apart.
        EXPECT_EQ(r.status, kPlayerExitStartupFailure) << shown << ": " << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << shown << ": " << r.err;
        // The graphics device is not what failed.
        const std::string_view said = c.said;
        // Faults in the script libraries, and in an assembly's stored name, share one summary line
        // about the script assemblies and must not be blamed on the graphics device.
        if (std::string_view(c.file).starts_with("Managed/") || said.starts_with("assembly name"))
        {
            EXPECT_NE(r.err.find("the game's script assemblies did not load"), std::string::npos) << shown;
            EXPECT_EQ(r.err.find("gfx initialization failed"), std::string::npos) << shown;
        }
        EXPECT_EQ(r.err.find("no allocator owns"), std::string::npos) << shown << ": " << r.err;
        // The terminate callback must appear in the log even though the start failed, which shows
        // that the shutdown path was taken.
        EXPECT_NE(r.err.find("-> applicationWillTerminate()"), std::string::npos) << shown << ": " << r.err;
        EXPECT_EQ(r.out.find("frames:"), std::string::npos) << shown;
    }
}

// The stored string "<length><name>" of a file given a length far past its object's bytes, so that object's
// read runs past its stored size.
void LengthenStoredName(const std::string& path, const std::string& name)
{
    // Opening for both input and output keeps the contents; output alone would empty the file.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // These iterators read from the buffer directly and leave the stream's state flags alone, so
    // the seek and the write below still work after reading to the end.
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const uint32_t length = uint32_t(name.size());
    // Searching for the length together with the name skips places where the name is only part of
    // a longer string. "Low" is looked for as the bytes 3, 0, 0, 0 and then the letters, on a
    // little-endian machine. The first match is the one changed.
    const size_t at = bytes.find(std::string(reinterpret_cast<const char*>(&length), 4) + name);
    // Leaves only this helper when it fails; the calling test goes on with the file unchanged.
    ASSERT_NE(at, std::string::npos) << name << " in " << path;
    // A length of 3 becomes 100003. Only the four length bytes are overwritten, so the file keeps
    // its size and its other offsets stay right, and the fault shows first when the object is
    // read.
    const uint32_t longer = length + 100000;
    file.seekp(std::streamoff(at));
    file.write(reinterpret_cast<const char*>(&longer), 4);
}

// An object of a critical file that reads past its stored bytes ends the start as a missing file does: the
// reads' own errors, then one line naming the file, the object and the fault.
TEST_F(PlayerProgramTest, ACriticalFileWhoseObjectReadsPastItsSizeEndsTheStartWithStatusOne)
{
    struct Case
    {
        const char* file;
        // Picks the object to damage: the first place in the file that stores this string belongs
        // to the object the message must name.
        const char* name; // a stored string of the object damaged
        const char* said;
    };
    const Case cases[] = {
        {"level0", "Hidden",
         "PlayerStartFirstScene: \"level0\" could not be loaded: Failed to load 'level0' because it is "
         "damaged: "
         "the GameObject of path ID "},
        // Preloaded, then loaded with the other managers.
        {"globalgamemanagers", "Low",
         "PlayerInitEngineNoGraphics settings: Failed to load 'globalgamemanagers' because it is damaged: "
         "the "
         "QualitySettings of path ID "},
        {"globalgamemanagers", "Back",
         "PlayerInitEngineGraphics: Failed to load 'globalgamemanagers' because it is damaged: the "
         "TagManager "
         "of path ID "},
        {"globalgamemanagers.assets", "Spinner",
         "PlayerInitEngineGraphics: Failed to load 'globalgamemanagers.assets' because it is damaged: the "
         "MonoScript of path ID "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + " " + c.name);
        // The shell's "true" ignores its argument, so this is a plain copy; the damage follows on
        // the next line.
        const std::string bundle = DamagedBundle(s_Folder, c.file, "true");
        LengthenStoredName(bundle + "/Data/" + c.file, c.name);
        const Result r = Run("'" + bundle + "' --headless --frames 3");
        EXPECT_EQ(r.status, kPlayerExitStartupFailure) << r.err;
        const size_t said = r.err.find(c.said);
        // An ASSERT, because the position found is where the next two searches begin.
        ASSERT_NE(said, std::string::npos) << r.err;
        // Starts from the reason's position, so the words must follow the object's name and not
        // come from an earlier error.
        EXPECT_NE(r.err.find(" reads past its ", said), std::string::npos) << r.err;
        // Searching on from one character further finds a second copy, if there is one: the reason
        // must be printed once.
        EXPECT_EQ(r.err.find(c.said, said + 1), std::string::npos) << "said once: " << r.err;
        EXPECT_EQ(r.out.find("frames:"), std::string::npos);
    }
}

// Code loads only from the bundle's own Data/Managed/: a link may lead elsewhere in the bundle, not out of
// it.
TEST_F(PlayerProgramTest, AScriptLibraryThatALinkTakesOutOfTheBundleIsNotLoaded)
{
    // Lies beside the damaged bundle, so removing the bundle does not clear it; the commands that
    // move something there remove it first.
    const std::string outside = s_Folder + "/Outside";
    // Lies inside the damaged bundle and so disappears with it before each case.
    const std::string libs = s_Folder + "/Damaged/Data/Libs";
    const struct
    {
        const char* what;
        const char* file;
        // $1 is the file's path, which DamagedBundle appends. In the first case the library moves
        // alone into a new folder; in the second the whole Managed folder becomes the outside
        // folder, which must not exist beforehand or mv would put it inside. Either way the
        // library ends up at the same outside path, so one expected message fits both.
        std::string move; // a command given the file's path: moves it and leaves a link to it
        bool refused;
    } cases[] = {
        {"the library", "Managed/Assembly-CSharp.so",
         "f() { rm -rf '" + outside + "' && mkdir '" + outside + "' && mv \"$1\" '" + outside +
             "/' && ln -s '" + outside + "/Assembly-CSharp.so' \"$1\"; }; f",
         true},
        {"its folder", "Managed",
         "f() { rm -rf '" + outside + "' && mv \"$1\" '" + outside + "' && ln -s '" + outside +
             "' \"$1\"; }; f",
         true},
        {"the library, within the bundle", "Managed/Assembly-CSharp.so",
         "f() { mkdir '" + libs + "' && mv \"$1\" '" + libs +
             "/' && ln -s ../Libs/Assembly-CSharp.so \"$1\"; }; f",
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The digest list is left as it was, because moving a library does not change its bytes.
        const Result r = Run("'" + DamagedBundle(s_Folder, c.file, c.move) + "' --headless --frames 3");
        if (!c.refused)
        {
            // A link that stays in the bundle must load like the file itself, with no error in the
            // log.
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_NE(r.out.find("log errors: 0\n"), std::string::npos) << r.out;
            continue;
        }
        EXPECT_EQ(r.status, kPlayerExitStartupFailure) << r.err;
        // The message names where the link leads, for a linked folder as well as for the library
        // itself.
        EXPECT_NE(r.err.find("Managed/Assembly-CSharp.so: a symbolic link that leads out of the bundle (to " +
                             outside + "/Assembly-CSharp.so)"),
                  std::string::npos)
            << r.err;
    }
}

TEST_F(PlayerProgramTest, ADamagedFileThatIsNotCriticalIsLoggedAndTheRunGoesOn)
{
    const struct
    {
        const char* file;
        const char* damage;
        const char* said; // the logged reason
    } cases[] = {
        {"sharedassets0.assets", "truncate -s 300",
         "sharedassets0.assets'. It is not a valid serialized file: "},
        {"orvel default resources", "truncate -s 3000", ""},
        // A script library without the classes the data names: each script component is an error.
        {"Managed/Assembly-CSharp.so", "cp '" ORVEL_SCRIPT_LIBRARY_DIR "/LoaderStale.so'", ""},
    };
    for (const auto& [file, damage, said] : cases)
    {
        // A replaced library needs its digest recorded again; otherwise the start would end at the
        // digest check instead of going on with classes missing.
        const bool library = std::string_view(file).starts_with("Managed/");
        const Result r =
            Run("'" + DamagedBundle(s_Folder, file, damage, library) + "' --headless --frames 3");
        EXPECT_EQ(r.status, 0) << file << ": " << r.err;
        EXPECT_NE(r.err.find(said), std::string::npos) << file << ": " << r.err;
        EXPECT_NE(r.out.find("frames: 3\n"), std::string::npos) << file;
        // The count of log errors must not be zero, although the run ends with status 0.
        EXPECT_EQ(r.out.find("log errors: 0\n"), std::string::npos)
            << file << ": the summary counts the damage";
        EXPECT_NE(r.out.find("objects left: 0\n"), std::string::npos) << file;
    }
}

TEST_F(PlayerProgramTest, AFailedStartLeavesTheLogFilesAndTheFrameFolderAsTheyWere)
{
    const std::string log = s_Folder + "/kept.log";
    const std::string gfxLog = s_Folder + "/kept.gfxlog";
    const std::string frames = s_Folder + "/unmade/frames";
    // These outputs are given to every run below, the failing ones and the good one, so the same
    // paths show what each leaves behind.
    const std::string outputs = " --log '" + log + "' --gfx-log '" + gfxLog + "' --png-dir '" + frames + "'";
    const std::string empty = s_Folder + "/NoData";
    std::filesystem::remove_all(empty);
    // With a Data folder this passes as a bundle folder, so the start gets as far as looking for
    // the global managers, which are missing.
    std::filesystem::create_directories(empty + "/Data");
    struct Case
    {
        const char* what;
        std::string arguments;
        const char* said;
    };
    const Case cases[] = {
        {"a bundle without data", "'" + empty + "' --headless --frames 1",
         "No GlobalGameManagers file was found"},
        {"no display", Bundle() + " --window --frames 1", "orvel-player: "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The old contents are written again for each case, so a file changed by one case cannot
        // pass or fail the next.
        std::ofstream(log, std::ios::trunc) << "the last run's log\n";
        std::ofstream(gfxLog, std::ios::trunc) << "the last run's device log\n";
        // An unknown SDL driver makes opening a window fail even on a machine with a display. The
        // child inherits the variable, which is unset right after the run so later tests are not
        // affected.
        setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
        const Result r = Run(c.arguments + outputs);
        unsetenv("SDL_VIDEODRIVER");
        EXPECT_EQ(r.status, kPlayerExitStartupFailure) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << "the reason is on standard error: " << r.err;
        EXPECT_EQ(Read(log), "the last run's log\n");
        EXPECT_EQ(Read(gfxLog), "the last run's device log\n");
        // Checks the parent too: the frame folder was two levels deep, and neither level may
        // remain.
        EXPECT_FALSE(std::filesystem::exists(s_Folder + "/unmade")) << "no folder is left behind";
    }
    // Files this run would have made go too.
    std::filesystem::remove(log);
    std::filesystem::remove(gfxLog);
    // The other half of the rule: files that did not exist before a failed start must not exist
    // after it.
    EXPECT_EQ(Run("'" + empty + "' --headless --frames 1" + outputs).status, kPlayerExitStartupFailure);
    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_FALSE(std::filesystem::exists(gfxLog));

    // Old text is put back so that the good run shows it is replaced, not appended to.
    std::ofstream(log, std::ios::trunc) << "the last run's log\n";
    const Result good = Run(Bundle() + " --headless --frames 2" + outputs);
    ASSERT_EQ(good.status, 0) << good.err;
    // The log must begin with the engine's first line: nothing written before the file was opened
    // may be lost.
    EXPECT_EQ(Read(log).rfind("-> registered mono modules", 0), 0u) << "the whole log, from its start";
    EXPECT_NE(Read(log).find("-> applicationWillTerminate()"), std::string::npos);
    EXPECT_EQ(Read(gfxLog).rfind("Init 1\n", 0), 0u);
    // Frame files carry the frame's number padded to five digits.
    EXPECT_TRUE(std::filesystem::exists(frames + "/frame-00002.png"));
}

// The files and the frame folder of a run go into folders made when missing,
// which a failed start takes away again.
TEST_F(PlayerProgramTest, EveryOutputOptionMakesTheFoldersItWritesInto)
{
    const std::string made = s_Folder + "/made";
    const std::string outputs = " --log '" + made + "/log/run.log' --gfx-log '" + made +
                                "/gfx/run.gfxlog' --audio-wav '" + made + "/wav/run.wav' --png-dir '" + made +
                                "/png/frames'";
    // Removed first, so every folder has to come from the player.
    std::filesystem::remove_all(made);
    const Result good = Run(Bundle() + " --headless --frames 1" + outputs);
    ASSERT_EQ(good.status, 0) << good.err;
    // One file for each output option; a size above zero also shows that something was written,
    // and a missing file makes file_size throw.
    for (const char* file : {"log/run.log", "gfx/run.gfxlog", "wav/run.wav", "png/frames/frame-00001.png"})
        EXPECT_GT(std::filesystem::file_size(made + "/" + file), 0u) << file;

    // The second round starts without the folders again, so one found after the failed start can
    // only have been made by it.
    std::filesystem::remove_all(made);
    const std::string empty = s_Folder + "/NoData";
    std::filesystem::create_directories(empty + "/Data");
    EXPECT_EQ(Run("'" + empty + "' --headless --frames 1" + outputs).status, kPlayerExitStartupFailure);
    for (const char* folder : {"log", "gfx", "png"})
        EXPECT_FALSE(std::filesystem::exists(made + "/" + folder)) << folder;
}

TEST_F(PlayerProgramTest, WithoutAnOpenGLESContextStartUpEndsWithTheDeviceFailure)
{
    struct Case
    {
        const char* what;
        const char* variable; // set for the run only
        const char* value;
        const char* options;
        const char* why; // after the failure line's "failed: "
    };
    // The first case names a vendor file that does not exist, so the EGL loader has no driver to
    // offer. The second uses SDL's offscreen driver, which needs no display, so the refusal is
    // about Metal and not about the window.
    const Case cases[] = {
        // EGL finds no driver: neither OpenGL ES context can be made.
        {"no EGL driver", "__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/egl-vendor.json",
         " --headless --gfx-api gles", "OpenGL ES 2 context: "},
        {"Metal in a window", "SDL_VIDEODRIVER", "offscreen", " --window --gfx-api metal",
         "Metal is not available in a window here\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const char* before = std::getenv(c.variable);
        // Copied because the setenv below may invalidate the pointer; the pointer itself is only
        // compared with null afterwards.
        const std::string kept = before != nullptr ? before : "";
        setenv(c.variable, c.value, 1);
        const Result r = Run(Bundle() + c.options + " --frames 2");
        // Restored before the checks, so a failing check cannot leave the variable set for later
        // tests.
        if (before != nullptr)
            setenv(c.variable, kept.c_str(), 1);
        else
            unsetenv(c.variable);
        EXPECT_EQ(r.status, kPlayerExitStartupFailure) << r.err;
        EXPECT_NE(r.err.find(std::string("   gfx device initialization failed: ") + c.why), std::string::npos)
            << r.err;
        // What the shell made is freed once, through the allocator that made it, as the process exits.
        EXPECT_EQ(r.err.find("no allocator owns"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("frames:"), std::string::npos);
    }
}

TEST_F(PlayerProgramTest, OnMetalTheSampleRunsItsFramesWithoutAValidationReport)
{
    const Result r = Run(Bundle() + " --headless --gfx-api metal --frames 60");
    EXPECT_EQ(r.status, 0) << r.err;
    // Both streams together, since these lines are accepted from either one.
    const std::string printed = r.out + r.err;
    EXPECT_NE(printed.find("Init: screen size "), std::string::npos) << printed;
    EXPECT_NE(printed.find("Initializing Metal device caps\n"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("Metal validation:"), std::string::npos) << printed;
    EXPECT_NE(r.out.find("frames: 60\n"), std::string::npos) << r.out;
    // Every frame but the one the run ends in presents its drawable; the layer's objects all went.
    EXPECT_NE(r.out.find("drawables presented 59, validation reports 0, objects left 0\n"), std::string::npos)
        << r.out;
}

TEST_F(PlayerProgramTest, OnMetalThreadedTheShapesDrawAndEveryFrameIsCommitted)
{
    // The shapes bundle has two shapes, so 60 frames make 120 draws. The last frame is not
    // presented, which leaves 59 drawables, the same figures as without the threaded client.
    const Result r = Run(std::string("'") + ORVEL_SHAPES_BUNDLE +
                         "' --headless --gfx-threaded --gfx-api metal --frames 60");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE((r.out + r.err).find("log errors: 0\n"), std::string::npos) << r.out + r.err;
    // The worker's frames reach the layer as the direct device's do.
    EXPECT_NE(r.out.find("metal: draws 120, drawables presented 59, validation reports 0, objects left 0\n"),
              std::string::npos)
        << r.out;
}

TEST_F(PlayerProgramTest, OnMetalTheShapesShaderIsSupportedThroughItsMetalPrograms)
{
    const Result r = Run(std::string("'") + ORVEL_SHAPES_BUNDLE + "' --headless --gfx-api metal --frames 60");
    EXPECT_EQ(r.status, 0) << r.err;
    // An unsupported shader would show up as a message and not as a failed status, so the text of
    // both streams is searched.
    const std::string printed = r.out + r.err;
    EXPECT_EQ(printed.find("Shader Unsupported"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("valid passes"), std::string::npos) << printed;
    EXPECT_NE(printed.find("log errors: 0\n"), std::string::npos) << printed;
    EXPECT_NE(r.out.find("frames: 60\n"), std::string::npos) << r.out;
    // The two shapes of every frame reach the layer: the frame that quits is
    // not presented, yet its work is committed as the frame ends.
    EXPECT_NE(r.out.find("metal: draws 120, drawables presented 59, validation reports 0, objects left 0\n"),
              std::string::npos)
        << r.out;
}

TEST_F(PlayerProgramTest, WithoutAFolderThePlayerPlaysTheBasicsSampleOfItsBuild)
{
    // No bundle is named; the working directory is the scratch folder, so the sample cannot be
    // found by way of the folder the tests run in.
    const Result r = Run("--headless --frames 2", s_Folder);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("frames: 2\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("game objects: 281"), std::string::npos) << "the Basics scripts ran:\n" << r.err;
}

TEST_F(PlayerProgramTest, TheDeviceLogOfAHeadlessRunIsTheSameEachTimeAndMatchesItsGoldenFile)
{
    // Twice on OpenGL ES, then on the recording device: the engine's calls are the same.
    const char* const devices[] = {"", "", " --gfx-api recording"};
    std::string logs[3];
    for (int run = 0; run < 3; ++run)
    {
        const std::string path = s_Folder + "/gfx" + std::to_string(run) + ".txt";
        const Result r = Run("--headless --frames 3 --gfx-log '" + path + "'" + devices[run], s_Folder);
        ASSERT_EQ(r.status, 0) << r.err;
        // The logged device still makes the shell's surfaces itself.
        EXPECT_EQ(r.err.find("OpenGLES error"), std::string::npos) << devices[run] << r.err;
        logs[run] = Read(path);
    }
    // The two like runs must agree byte for byte. The golden file is compared below through
    // CompareGfxLogTexts, which decides itself what counts as the same.
    EXPECT_EQ(logs[0], logs[1]) << DescribeGfxLogDifference(CompareGfxLogTexts(logs[0], logs[1]));
    const std::string golden = Read(ORVEL_TESTS_SOURCE_DIR "/Tools/Golden/player-headless-3-frames.gfxlog");
    // Read gives an empty string for a file it cannot open, so this catches a missing golden file
    // before the comparison.
    ASSERT_FALSE(golden.empty());
    // Run 1 is left out, as it already equals run 0.
    for (int run : {0, 2})
        EXPECT_TRUE(CompareGfxLogTexts(golden, logs[run]).same)
            << devices[run] << ": " << DescribeGfxLogDifference(CompareGfxLogTexts(golden, logs[run]));
}

TEST_F(PlayerProgramTest, OnTheRecordingDeviceTheShapesShaderLoadsAndIsAppliedAsOnOpenGLES)
{
    // A shader's sub-programs load only where the device's context runs
    // them: the recording device must answer as an OpenGL ES 2.0 context.
    std::string logs[2];
    // The same bundle on the default device and on the recording one; the options are also shown
    // in failures to tell the runs apart.
    const char* const devices[] = {"", " --gfx-api recording"};
    for (int run = 0; run < 2; ++run)
    {
        const std::string path = s_Folder + "/shapes" + std::to_string(run) + ".txt";
        const Result r = Run(std::string("'") + ORVEL_SHAPES_BUNDLE + "' --headless --frames 3 --gfx-log '" +
                             path + "'" + devices[run]);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string printed = r.out + r.err;
        EXPECT_EQ(printed.find("Shader Unsupported"), std::string::npos) << devices[run] << printed;
        EXPECT_NE(printed.find("log errors: 0\n"), std::string::npos) << devices[run] << printed;
        logs[run] = Read(path);
    }
    // The two logs are compared with each other and not with a golden file: what matters is that
    // both devices receive the same calls.
    EXPECT_TRUE(CompareGfxLogTexts(logs[0], logs[1]).same)
        << DescribeGfxLogDifference(CompareGfxLogTexts(logs[0], logs[1]));
}

TEST_F(PlayerProgramTest, TheChosenFramesAreWrittenAsPNGFilesOfTheScreenSize)
{
    struct Case
    {
        const char* what;
        std::string options;
        std::vector<std::string> files;
    };
    // The files are listed in name order, whatever the order of the option: "5,1,3" gives frames
    // 1, 3 and 5. A frame beyond the end of the run, such as 9 of 2, is simply not written and is
    // no error. Without a frame list every frame is written.
    const Case cases[] = {
        {"chosen frames",
         "--frames 5 --png-frames 5,1,3",
         {"frame-00001.png", "frame-00003.png", "frame-00005.png"}},
        {"every frame", "--frames 3", {"frame-00001.png", "frame-00002.png", "frame-00003.png"}},
        {"past the last frame", "--frames 2 --png-frames 2,9", {"frame-00002.png"}},
        {"on the recording device", "--frames 2 --gfx-api recording --png-frames 2", {"frame-00002.png"}},
        // Frames inside the run are presented: the recording device serves their requests itself.
        {"inside the run on the recording device",
         "--frames 4 --gfx-api recording --png-frames 1,2,3",
         {"frame-00001.png", "frame-00002.png", "frame-00003.png"}},
        {"inside the run on the recording device through the threaded client",
         "--frames 4 --gfx-api recording --gfx-threaded --png-frames 2,3",
         {"frame-00002.png", "frame-00003.png"}},
        // Read back as each present is prepared: every present must still happen, unreported.
        {"on Metal", "--frames 4 --gfx-api metal --png-frames 2,3", {"frame-00002.png", "frame-00003.png"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Two levels that do not exist at the start of a case, so the player has to make both. The
        // parent is removed each time, which keeps files of one case out of the next.
        const std::string folder = s_Folder + "/png/made";
        std::system(("rm -rf '" + s_Folder + "/png'").c_str());
        const Result r = Run(Bundle() + " --headless --size 48x30 --png-dir '" + folder + "' " + c.options);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("log errors: 0\n"), std::string::npos) << r.err;
        std::vector<std::string> written;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            written.push_back(entry.path().filename().string());
        // A directory lists its entries in no fixed order, so the names are sorted before they are
        // compared.
        std::sort(written.begin(), written.end());
        EXPECT_EQ(written, c.files);
        for (const std::string& name : written)
        {
            png_image image;
            // libpng wants the structure zeroed and the version set before the read begins.
            std::memset(&image, 0, sizeof(image));
            image.version = PNG_IMAGE_VERSION;
            // Reads only the header, which is enough for the size.
            ASSERT_NE(png_image_begin_read_from_file(&image, (folder + "/" + name).c_str()), 0) << name;
            EXPECT_EQ(image.width, 48u) << name;
            EXPECT_EQ(image.height, 30u) << name;
            // The read is never finished, so libpng's state has to be released by hand.
            png_image_free(&image);
        }
    }
}

TEST_F(PlayerProgramTest, OnMetalTheDeviceLogHoldsTheCallsThatReachTheLayerDirectOrThreaded)
{
    // Direct first and then threaded; both must give the same numbers.
    for (const char* threaded : {"", " --gfx-threaded"})
    {
        SCOPED_TRACE(threaded);
        const std::string path = s_Folder + "/metal.txt";
        const Result r =
            Run(std::string("'") + ORVEL_SHAPES_BUNDLE + "' --headless --frames 3 --gfx-api metal" +
                threaded + " --gfx-log '" + path + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("log errors: 0\n"), std::string::npos) << r.out + r.err;
        // Three frames of two shapes make six draws, and the frame that ends the run is not
        // presented, which leaves two drawables.
        EXPECT_NE(r.out.find("metal: draws 6, drawables presented 2, validation reports 0, objects left 0\n"),
                  std::string::npos)
            << r.out;
        // The two shapes of each frame, as the layer drew them.
        std::istringstream lines(Read(path));
        int draws = 0;
        // Counts the lines that begin with the word; the same word further along a line does not
        // count.
        for (std::string line; std::getline(lines, line);)
            draws += line.rfind("DrawBuffers ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(draws, 6);
    }
}

TEST_F(PlayerProgramTest, TheShellsContextAPIChoosesTheDevicesLevel)
{
    // The first line of the device log tells the level: "Init 1" for OpenGL ES 2.0 and "Init 2"
    // for 3. The last case asks the recording device for the same answer.
    const std::pair<const char*, const char*> cases[] = {
        {"", "Init 1\n"}, // the sample's build settings name no API: OpenGL ES 2.0
        {" --gles-api 2", "Init 1\n"},
        {" --gles-api 3", "Init 2\n"},
        {" --gles-api 3 --gfx-api recording", "Init 2\n"},
    };
    for (const auto& [options, first] : cases)
    {
        const std::string path = s_Folder + "/api.txt";
        const Result r = Run("--headless --frames 1 --gfx-log '" + path + "'" + options, s_Folder);
        ASSERT_EQ(r.status, 0) << options << ": " << r.err;
        // Compares only the start of the log; a failure shows its first 40 characters instead of
        // the whole text.
        EXPECT_EQ(Read(path).rfind(first, 0), 0u) << options << ": " << Read(path).substr(0, 40);
    }
}

TEST_F(PlayerProgramTest, TheEnginesOwnSwitchesAreAcceptedAndReachTheEngine)
{
    const std::string path = s_Folder + "/switch.txt";
    // Runs one frame with the given switches and returns that run's device log. The path is the
    // same each time, so the log of the run before is overwritten.
    const auto run = [&](const std::string& options)
    {
        const Result r = Run(Bundle() + " --headless --frames 1 --gfx-log '" + path + "' " + options);
        EXPECT_EQ(r.status, 0) << options << ": " << r.err;
        EXPECT_NE(r.out.find("frames: 1\n"), std::string::npos) << options << ": " << r.err;
        return Read(path);
    };
    // OpenGL ES 2.0 has volume textures only through an extension.
    EXPECT_NE(run("").find("UploadTexture3D "), std::string::npos);
    // The empty run above shows that the upload happens by default; without extensions it must
    // disappear, which proves that the switch reached the engine.
    EXPECT_EQ(run("-no-extensions").find("UploadTexture3D "), std::string::npos);
    // For the last two switches only a clean run of one frame is checked, inside the helper.
    run("-force-clamped");
    run("-force-desktop-glcontext");
}

TEST_F(PlayerProgramTest, AnUnwritableDeviceLogIsBadUsageAndNoRun)
{
    // No file can be created in /proc, even by root, so the failure does not depend on who runs
    // the tests.
    const Result r = Run(Bundle() + " --headless --frames 1 --gfx-log /proc/gfx.txt");
    EXPECT_EQ(r.status, kPlayerExitUsage);
    EXPECT_NE(r.err.find("cannot write the device log \"/proc/gfx.txt\""), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("frames:"), std::string::npos);
}

TEST_F(PlayerProgramTest, AnUnreadableInformationFileIsNamedInAWarningAndTheRunGoesOn)
{
    // Works on a copy, because the shared bundle has to keep its information file for the other
    // tests.
    const std::string bundle = s_Folder + "/NoInfo";
    ASSERT_EQ(
        std::system(("rm -rf '" + bundle + "' && cp -r '" + s_Folder + "/Bundle' '" + bundle + "'").c_str()),
        0);
    const std::string info = bundle + "/Info.txt";
    struct Case
    {
        const char* name;
        // Puts the file into the state of the case. It refers to the path by reference and so must
        // run inside this test.
        std::function<void()> make;
        const char* why;
    };
    const Case cases[] = {
        {"missing", [&] { std::remove(info.c_str()); }, "no such file"},
        // A FIFO without a writer would block start-up for ever if it were opened for reading.
        {"fifo", [&] { mkfifo(info.c_str(), 0600); }, "a FIFO, not a file"},
    };
    for (const Case& c : cases)
    {
        // mkfifo fails on a name that exists, so the file goes first. For the missing case the
        // second removal finds nothing, and its result is ignored.
        std::remove(info.c_str());
        c.make();
        const Result r = Run("'" + bundle + "' --headless --frames 1");
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find("warning: cannot read \"" + info + "\" (" + c.why +
                             "); running with an empty bundle identifier and version"),
                  std::string::npos)
            << c.name << ": " << r.err;
    }
    // The counterpart: with the file intact there is no such warning.
    const Result good = Run(Bundle() + " --headless --frames 1");
    EXPECT_EQ(good.err.find("warning: cannot read"), std::string::npos) << good.err;
    EXPECT_EQ(good.err.find("game time"), std::string::npos) << "no status line when not a terminal";
}

// A player started in the background, its streams in files.
class PlayerChild
{
public:
    PlayerChild(const std::vector<std::string>& arguments, const std::string& out, const std::string& err)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The files are opened in the child as its descriptors 1 and 2, so the streams of the test
        // process stay as they are. Both are emptied first, which clears the text of an earlier
        // child.
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // posix_spawn takes pointers to mutable characters but does not write to them. They point
        // into the caller's strings, which need to live only until the constructor returns.
        std::vector<char*> argv{const_cast<char*>(ORVEL_PLAYER_TOOL)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        // The argument list has to end with a null pointer.
        argv.push_back(nullptr);
        // posix_spawn returns 0 on success, and only then is the process ID meaningful; callers
        // check Spawned before they use it. The child gets the environment of the test process.
        m_Spawned = posix_spawn(&m_Pid, ORVEL_PLAYER_TOOL, &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    bool Spawned() const { return m_Spawned; }
    pid_t Pid() const { return m_Pid; }
    // The exit status, or -1 when it ended by a signal.
    int Wait()
    {
        // Blocks until the child ends and collects it, so it is called once for each child.
        int raw = 0;
        waitpid(m_Pid, &raw, 0);
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

private:
    pid_t m_Pid = 0;
    bool m_Spawned = false;
};

TEST_F(PlayerProgramTest, AStopSignalMidRunTakesTheQuitPathAndPrintsTheSummary)
{
    const std::string out = s_Folder + "/signal-out.txt";
    const std::string err = s_Folder + "/signal-err.txt";
    for (const int signal : {SIGINT, SIGTERM})
    {
        // In real time the Basics sample's scripts quit after 20 s; the signal comes long before.
        PlayerChild child({}, out, err);
        ASSERT_TRUE(child.Spawned());
        // Polls for the line that shows the scripts running, up to 200 × 50 ms = 10 s. A signal
        // sent earlier could arrive before the player listens for it.
        for (int wait = 0; wait < 200 && Read(err).find("game objects: ") == std::string::npos; ++wait)
            usleep(50 * 1000);
        // Lets some frames pass, so the signal falls in the middle of the run.
        usleep(300 * 1000);
        kill(child.Pid(), signal);
        // A stop by signal counts as a clean quit: the status is 0, and -1 would mean that the
        // signal killed the process.
        EXPECT_EQ(child.Wait(), 0) << signal;
        const std::string log = Read(err);
        EXPECT_NE(log.find(signal == SIGINT ? "SIGINT: quitting" : "SIGTERM: quitting"), std::string::npos)
            << log;
        // This line would mean that the sample's own scripts ended the run, and the signal would
        // have proved nothing.
        EXPECT_EQ(log.find("quitting after "), std::string::npos) << "the scripts did not quit:\n" << log;
        EXPECT_NE(log.find("heard OnApplicationQuit"), std::string::npos) << log;
        EXPECT_NE(log.find("-> applicationWillTerminate()"), std::string::npos) << log;
        EXPECT_NE(Read(out).find("objects left: 0\n"), std::string::npos) << Read(out);
    }
}

TEST(StopSignalsTest, TheFirstSignalIsRecordedAndASecondEndsTheProcessAtOnce)
{
    // The first signal is only noted, so raising it in the test process does not end it.
    InstallStopSignals();
    EXPECT_EQ(StopSignalReceived(), 0);
    raise(SIGTERM);
    EXPECT_EQ(StopSignalReceived(), SIGTERM);
    // Removing the handlers also clears the noted signal, so the next install starts from 0.
    RemoveStopSignals();
    EXPECT_EQ(StopSignalReceived(), 0);

    // The second signal ends the process, so this part runs in a child that gtest forks. Status 1
    // would mean that the first signal was not noted, and 0 that the second did not end the
    // process. The expected status is 128 + 15 = 143 for SIGTERM.
    EXPECT_EXIT(
        {
            InstallStopSignals();
            raise(SIGINT);
            if (StopSignalReceived() != SIGINT)
                _exit(1);
            raise(SIGTERM);
            _exit(0);
        },
        testing::ExitedWithCode(128 + SIGTERM), "");
}

// Requeues itself each turn of the main run loop and stops the loop after
// `turns` of them, so a watch that never hears its signal fails the test
// instead of hanging it.
void StopTheLoopAfter(int turns)
{
    // The count is captured by value, since this call has returned by the time the loop runs the
    // function. Each turn queues the next with one less, and the turn that sees 1 stops the loop.
    appkit::RunLoop::Main().PerformOnNextTurn(
        [turns]
        {
            if (turns <= 1)
                appkit::RunLoop::Main().Stop();
            else
                StopTheLoopAfter(turns - 1);
        });
}

TEST(StopSignalsTest, TheWatchHearsAStopWhileTheInactiveApplicationRunsNoFrames)
{
    appkit::ComputeSystemVersionFlags();
    RecordingHost host;
    OrvelAppController controller;
    appkit::HeadlessBackend::Config config;
    config.screenSize = {64.0f, 64.0f};
    appkit::HeadlessBackend backend(config);
    // Set by the nested callback below and compared after the loop, so it has to outlive both.
    uint64_t framesWhenStopped = 0;
    controller.SetFrameObserver(
        [&]
        {
            // The observer runs for every frame; acting on exactly the third makes the sequence
            // happen once.
            if (controller.GetFrameStatistics().frames != 3)
                return;
            // Put off to the next turn, so the application resigns and the signal is raised
            // outside the frame that is being observed.
            appkit::RunLoop::Main().PerformOnNextTurn(
                [&]
                {
                    // As when the terminal takes the focus from the window before Ctrl-C.
                    appkit::Application::Shared().ResignActive();
                    // Read after resigning, which runs one more frame itself; a count taken
                    // earlier would make the later comparison fail.
                    framesWhenStopped = controller.GetFrameStatistics().frames;
                    raise(SIGINT);
                });
        });
    // The handlers must be in place before the signal is raised, or its default action would end
    // the test process.
    InstallStopSignals();
    int heard = 0;
    uint64_t refreshesWhenHeard = 0;
    {
        // The watch lives only inside this block, so it is gone before the handlers are removed.
        // Its callback notes the signal and the refresh count and then stops the loop, which lets
        // ApplicationMain return.
        const StopSignalWatch watch(
            [&](int number)
            {
                heard = number;
                refreshesWhenHeard = backend.GetRefreshCount();
                appkit::RunLoop::Main().Stop();
            });
        // The guard is queued before the loop starts: if the watch stays silent, the loop still
        // ends after 600 turns and the checks below fail.
        StopTheLoopAfter(600);
        appkit::ApplicationMain(0, nullptr, controller, backend);
    }
    RemoveStopSignals();
    EXPECT_EQ(heard, SIGINT);
    EXPECT_GT(framesWhenStopped, 3u) << "resigning ran one more frame";
    EXPECT_EQ(controller.GetFrameStatistics().frames, framesWhenStopped) << "none while inactive";
    // Below 20 refreshes the stop must have come from the watch, as the guard would have needed
    // far more turns.
    EXPECT_LT(refreshesWhenHeard, 20u) << "heard at the next turn, not at the guard's";
    EXPECT_EQ(host.Count("cleanup"), 1u) << "the application terminated the usual way";
}

// The player with standard error on a terminal; what the terminal showed.
std::string RunOnATerminal(const std::vector<std::string>& arguments)
{
    int terminal = -1;
    // forkpty gives the child a new terminal as its standard input, output and error, and the
    // parent the other end to read from.
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0)
    {
        const int devNull = open("/dev/null", O_WRONLY);
        // Standard output is sent away from the terminal, so the text collected is what the player
        // writes to standard error.
        dup2(devNull, 1);
        std::vector<char*> argv{const_cast<char*>(ORVEL_PLAYER_TOOL)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(ORVEL_PLAYER_TOOL, argv.data());
        // Reached only when the program could not be started. _exit ends the child without running
        // the exit handlers of the test process it was forked from.
        _exit(127);
    }
    std::string shown;
    char buffer[4096];
    // On Linux, reading fails once the child's side of the terminal is closed, so the loop ends on
    // an error as well as on 0.
    for (ssize_t got; (got = read(terminal, buffer, sizeof(buffer))) > 0;)
        shown.append(buffer, size_t(got));
    close(terminal);
    // Comes after the reading: a child waiting to write to a full terminal would otherwise never
    // end.
    waitpid(pid, nullptr, 0);
    return shown;
}

TEST_F(PlayerProgramTest, AStatusLineShowsOnATerminalOnlyAndGivesWayToLogLines)
{
    // Real time, so the run lasts long enough for a status line.
    const std::vector<std::string> run = {s_Folder + "/Bundle", "--quit-after-seconds", "1.6"};
    const std::string shown = RunOnATerminal(run);
    const std::regex status("frame [0-9]+, game time [0-9.]+ s, mean frame [0-9.]+ ms");
    // The match keeps iterators into the searched string, so that string has to stay alive and
    // unchanged while the positions are used.
    std::smatch match;
    ASSERT_TRUE(std::regex_search(shown, match, status)) << shown;
    // A log line that follows first clears the status line.
    EXPECT_EQ(shown.compare(size_t(match.position(0) + match.length(0)), 4, "\r\x1b[K"), 0) << shown;

    std::vector<std::string> quiet = run;
    // The same run on the same terminal, so only the switch can account for the missing status
    // line.
    quiet.push_back("--quiet");
    EXPECT_FALSE(std::regex_search(RunOnATerminal(quiet), status));

    const std::string log = s_Folder + "/terminal.log";
    std::vector<std::string> logged = run;
    // A log file does not turn the status line off: it still shows on the terminal and stays out
    // of the file.
    logged.insert(logged.end(), {"--log", log});
    EXPECT_TRUE(std::regex_search(RunOnATerminal(logged), status));
    EXPECT_FALSE(std::regex_search(Read(log), status)) << "never in the log file";
}
} // namespace

// 60 headless frames mix 60 × 1470 stereo frames at 44100 Hz into a float WAV, the same bytes on every run.
TEST_F(PlayerProgramTest, TheAudioWavHoldsEachFramesShareOfSamplesAndRepeatsExactly)
{
    const std::string first = s_Folder + "/first.wav";
    const std::string second = s_Folder + "/second.wav";
    for (const std::string& wav : {first, second})
    {
        const Result r = Run(Bundle() + " --headless --frames 60 --audio-wav '" + wav + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("log errors: 0\n"), std::string::npos) << r.err;
    }
    const std::string bytes = Read(first);
    // A 44-byte header, then 88200 stereo frames of two 4-byte floats, 705644 bytes in all. At 30
    // frames a second each frame's share is 44100 / 30 = 1470. An ASSERT, because the lines below
    // index into the header.
    ASSERT_EQ(bytes.size(), 44u + 60u * 1470u * 2u * 4u);
    // Puts two bytes together with the lower one first, as WAV stores them. The cast to uint8_t
    // comes before the widening, or a byte above 127 would turn negative where char is signed.
    auto u16 = [&](size_t at)
    { return unsigned(uint8_t(bytes[at])) | unsigned(uint8_t(bytes[at + 1])) << 8; };
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(u16(20), 3u) << "float samples";
    EXPECT_EQ(u16(22), 2u) << "stereo";
    // The sample rate takes four bytes, read as two halves; 44100 fits in the lower one, so the
    // upper must be 0.
    EXPECT_EQ(u16(24) | u16(26) << 16, 44100u);
    // The whole files are compared, header and samples, so any difference in the mix between the
    // two runs shows.
    EXPECT_EQ(Read(second), bytes);

    const Result bad = Run(Bundle() + " --headless --frames 1 --audio-wav /proc/out.wav");
    // An audio file that cannot be written counts as bad usage, like a device log that cannot be
    // written.
    EXPECT_EQ(bad.status, kPlayerExitUsage);
    EXPECT_NE(bad.err.find("cannot write the audio file \"/proc/out.wav\""), std::string::npos) << bad.err;
}
