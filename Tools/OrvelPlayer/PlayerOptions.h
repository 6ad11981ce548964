#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The player's command line:
//   orvel-player [BUNDLE-FOLDER] [--headless|--window] [--frames N] [--size WxH]
//                [--input FILE] [--deterministic] [--log FILE] [--quit-after-seconds S]
//                [--quiet] [--gfx-api gles|recording|metal] [--gles-api 2|3] [--gfx-log FILE]
//                [--png-dir DIR] [--png-frames LIST] [--gfx-threaded] [--web-ca-file FILE]
//                [--local-time YYYY-MM-DDTHH:MM:SS] [--random-seed N] [--time-scale-after N=S]
//                [--gi-sync] [--verbose] [--version]
//                [--network-server PORT[,CONNECTIONS] [--network-bind ADDRESS] | --network-connect HOST:PORT]
//                [--network-password TEXT] [--network-proxy HOST:PORT[,PASSWORD]]
//                [-no-extensions] [-force-clamped] [-force-desktop-glcontext]
// The one-dash switches are the engine's: it reads them from the command
// line, which the player hands on whole.
struct PlayerOptions
{
    std::string bundleFolder; // empty: the Basics sample bundle of the player's build
    bool headless = false;
    bool window = false; // a window or a start-up failure; neither flag: a window when a display exists
    uint64_t frames = 0; // 0: no limit
    int32_t width = 1136;
    int32_t height = 640;
    std::string inputScript;
    bool deterministic = false;
    bool giSync = false; // each frame waits for the real-time GI solve it started
    std::string logFile;
    double quitAfterSeconds = 0.0; // of game time; 0: no limit
    bool quiet = false;            // no status line
    bool verbose = false;          // the log lists the graphics driver's extensions too
    std::string gfxAPI = "gles";
    int32_t glesAPI = 0;      // the shell's OpenGL ES context API; 0: as the bundle's build settings ask
    std::string gfxLogFile;   // empty: no device log
    bool gfxThreaded = false; // the device through the threaded client and its render worker
    std::string pngDir;       // empty: no frames written
    std::vector<uint64_t> pngFrames;   // ascending, no repeats; empty: every frame
    std::string audioWav;              // empty: sound to the device (windowed) or nowhere (headless)
    std::string webCAFile;             // empty: web transfers trust the system's certificate authorities
    bool hasLocalTime = false;         // false: scripts read the machine's clock
    int64_t localTimeMicroseconds = 0; // the instant --local-time names, on the zone's clock (TZ)
    bool hasRandomSeed = false;        // false: the scripts' generator is seeded from the clock
    uint32_t randomSeed = 0;
    uint64_t timeScaleAfterFrame = 0; // 0: the time scale stays the bundle's
    float timeScale = 1.0f;           // the game clock's from the frame after it on
    int32_t networkServerPort = -1;   // -1: no server; 0: any free port
    uint32_t networkConnections = 32; // the server's incoming links
    // Every interface, so that players on other machines can join; checks and tests name 127.0.0.1.
    std::string networkBindAddress = "0.0.0.0";
    std::string networkConnectHost; // empty: no connect
    uint16_t networkConnectPort = 0;
    std::string networkPassword;  // the server's incoming password, or the one a client sends
    std::string networkProxyHost; // empty: no relay proxy
    uint16_t networkProxyPort = 0;
    std::string networkProxyPassword;
    bool noExtensions = false;          // -no-extensions
    bool forceClamped = false;          // -force-clamped
    bool forceDesktopGLContext = false; // -force-desktop-glcontext
};

// Exit statuses of the player.
constexpr int kPlayerExitClean = 0;
constexpr int kPlayerExitStartupFailure = 1;
constexpr int kPlayerExitUsage = 2;
// 3 (a script exception unhandled on the main thread) is the shell's own stop.

// Parses argv. Answers -1 when the player should run; otherwise the status to
// exit with at once: 0 after --help or --version (printed on out), 2 after a usage error
// (explained on err).
int ParsePlayerOptions(int argc, const char* const* argv, PlayerOptions& options, std::string& out,
                       std::string& err);
// "WxH" with both sides from 1 to 16384.
bool ParseScreenSize(const std::string& text, int32_t& width, int32_t& height);
// "2025-06-20T08:00:00", a local time in the zone's clock (TZ), as the
// instant it names in microseconds since the Unix epoch.
bool ParseLocalTime(const std::string& text, int64_t& microseconds);
// "PORT" or "PORT,CONNECTIONS" (port 0 to 65535, connections from 1 to 4096).
bool ParseNetworkServer(const std::string& text, int32_t& port, uint32_t& connections);
// A dotted IPv4 address ("127.0.0.1", "0.0.0.0" for every interface).
bool IsIPv4Address(const std::string& text);
// "HOST:PORT" with a non-empty host and a port from 1 to 65535.
bool ParseNetworkConnect(const std::string& text, std::string& host, uint16_t& port);
// "HOST:PORT" or "HOST:PORT,PASSWORD" (the password is everything after the first comma).
bool ParseNetworkProxy(const std::string& text, std::string& host, uint16_t& port, std::string& password);
// "1,60,120": frame numbers from 1, separated by commas, sorted and without
// repeats in frames.
bool ParseFrameList(const std::string& text, std::vector<uint64_t>& frames);
// "300=0": a frame from 1 and a finite time scale of 0 or more.
bool ParseTimeScaleAfter(const std::string& text, uint64_t& frame, float& scale);
