/*
 * Turns the player's command line into PlayerOptions, or into an exit status with the text to
 * print. TakeEngineSwitches first removes the engine's one-dash words, CLI11 then parses the rest
 * into the options and a few local strings, and the Parse functions check and split those strings.
 * Those functions store their results only once the whole text has passed, so a refused value
 * leaves the caller's variables alone. A bad value found after the parse is thrown as a CLI11
 * error, so one handler reports both kinds of refusal.
 */
#include "Tools/OrvelPlayer/PlayerOptions.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <sstream>

#include <arpa/inet.h>

namespace
{
// from_chars skips no blanks, takes no plus sign and stops at the first character that does not
// fit, so the end pointer is compared too: "12x" reads 12 but is refused. A number too large for T
// sets the error code, and an unsigned T refuses a minus sign, so the type the caller picks sets
// the range.
template <typename T> bool ParseWhole(const std::string& text, T& value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// CLI11's own checks print the whole range of the type, and its conversion
// lets through what does not fit; these say what is meant.
const CLI::Validator kFiniteAboveZero(
    [](std::string& text)
    {
        // from_chars accepts inf and nan as numbers, so parsing alone is not enough; 0 and
        // negative values fail the last test.
        double value = 0.0;
        if (!ParseWhole(text, value) || !std::isfinite(value) || !(value > 0.0))
            return std::string("must be a finite number above 0, got \"") + text + "\"";
        return std::string();
    },
    "ABOVE 0");

// An empty string tells CLI11 that the value passed; other text is the refusal it reports. The
// uint64_t sets the upper bound, so 18446744073709551616 already fails in ParseWhole.
const CLI::Validator kFrameCount(
    [](std::string& text)
    {
        uint64_t value = 0;
        if (!ParseWhole(text, value) || value == 0)
            return std::string("must be a whole number from 1 to 18446744073709551615, got \"") + text + "\"";
        return std::string();
    },
    "1..2^64-1");

const CLI::Validator kSeed(
    [](std::string& text)
    {
        uint32_t value = 0;
        if (!ParseWhole(text, value))
            return std::string("must be a whole number from 0 to 4294967295, got \"") + text + "\"";
        return std::string();
    },
    "0..2^32-1");

const CLI::Validator kGLESAPI(
    [](std::string& text)
    {
        if (text != "2" && text != "3")
            return std::string("must be 2 (OpenGL ES 2.0) or 3 (OpenGL ES 3.x), got \"") + text + "\"";
        return std::string();
    },
    "2|3");

// Switches the engine reads from the command line itself, written with one
// dash; the player passes the whole command line on to the engine.
struct EngineSwitch
{
    const char* name;
    // A pointer to the member that holds the flag, so one table serves both matching and setting.
    // A new switch needs a row below and a line in kEngineSwitchesHelp.
    bool PlayerOptions::*flag;
};
constexpr EngineSwitch kEngineSwitches[] = {
    {"-no-extensions", &PlayerOptions::noExtensions},
    {"-force-clamped", &PlayerOptions::forceClamped},
    {"-force-desktop-glcontext", &PlayerOptions::forceDesktopGLContext},
};

// The arguments without the engine's switches, which set their flags.
std::vector<const char*> TakeEngineSwitches(int argc, const char* const* argv, PlayerOptions& options)
{
    std::vector<const char*> rest;
    for (int i = 0; i < argc; ++i)
    {
        const auto match =
            std::find_if(std::begin(kEngineSwitches), std::end(kEngineSwitches),
                         [&](const EngineSwitch& s) { return std::strcmp(argv[i], s.name) == 0; });
        // The program name stays in front whatever it is, as CLI11 takes element 0 for it. A
        // matched switch must not reach CLI11, which would read its single dash as the start of
        // short options.
        if (i == 0 || match == std::end(kEngineSwitches))
            rest.push_back(argv[i]);
        else
            options.*(match->flag) = true;
    }
    return rest;
}

const char* const kEngineSwitchesHelp =
    "Engine switches (one dash; the engine reads them from the command line):\n"
    "  -no-extensions            The OpenGL ES device treats every extension as absent\n"
    "  -force-clamped            OpenGL ES capabilities are those of the context's own version alone,\n"
    "                            without extensions\n"
    "  -force-desktop-glcontext  OpenGL ES capabilities are detected as for a desktop OpenGL context";
} // namespace

bool ParseScreenSize(const std::string& text, int32_t& width, int32_t& height)
{
    const size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    int32_t w = 0;
    int32_t h = 0;
    // Each half must be used up exactly: "1136x640" gives 1136 and 640, while "1136x", "1136 x640"
    // and "1x2x3" are refused. The signed type lets a minus sign through, which the range test
    // below then catches.
    auto first = std::from_chars(begin, begin + x, w);
    auto second = std::from_chars(begin + x + 1, end, h);
    if (first.ec != std::errc() || first.ptr != begin + x || second.ec != std::errc() || second.ptr != end)
        return false;
    constexpr int32_t kLargest = 16384;
    if (w < 1 || h < 1 || w > kLargest || h > kLargest)
        return false;
    width = w;
    height = h;
    return true;
}

bool ParseNetworkServer(const std::string& text, int32_t& port, uint32_t& connections)
{
    const size_t comma = text.find(',');
    uint16_t parsedPort = 0;
    // Starts as the caller's value, so "7777" alone keeps the count the caller passed in, while
    // "7777,64" sets it to 64. Port 0 is allowed here, and the 16-bit port type stops at 65535.
    uint32_t parsedConnections = connections;
    if (!ParseWhole(text.substr(0, comma), parsedPort))
        return false;
    constexpr uint32_t kMostConnections = 4096;
    if (comma != std::string::npos && (!ParseWhole(text.substr(comma + 1), parsedConnections) ||
                                       parsedConnections == 0 || parsedConnections > kMostConnections))
        return false;
    port = parsedPort;
    connections = parsedConnections;
    return true;
}

bool IsIPv4Address(const std::string& text)
{
    // inet_pton returns 1 only for the full dotted form with four decimal parts, so host names and
    // shortened forms fail.
    in_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

bool ParseNetworkConnect(const std::string& text, std::string& host, uint16_t& port)
{
    // The last colon splits the text, so the host part may hold colons itself. An empty host, an
    // empty port and port 0 are refused.
    const size_t colon = text.rfind(':');
    uint16_t parsedPort = 0;
    if (colon == std::string::npos || colon == 0 || !ParseWhole(text.substr(colon + 1), parsedPort) ||
        parsedPort == 0)
        return false;
    host = text.substr(0, colon);
    port = parsedPort;
    return true;
}

bool ParseNetworkProxy(const std::string& text, std::string& host, uint16_t& port, std::string& password)
{
    // The first comma ends the address, so a password may hold commas but the HOST:PORT part
    // cannot. Without a comma the password is set to empty.
    const size_t comma = text.find(',');
    if (!ParseNetworkConnect(text.substr(0, comma), host, port))
        return false;
    password = comma == std::string::npos ? std::string() : text.substr(comma + 1);
    return true;
}

bool ParseFrameList(const std::string& text, std::vector<uint64_t>& frames)
{
    std::vector<uint64_t> parsed;
    size_t start = 0;
    // With <= the loop also sees the empty piece after a trailing comma, so "1," is refused like
    // "" and "1,,2". At the last piece comma equals text.size(), so start moves past the end and
    // the loop stops.
    while (start <= text.size())
    {
        const size_t comma = std::min(text.find(',', start), text.size());
        uint64_t frame = 0;
        if (!ParseWhole(text.substr(start, comma - start), frame) || frame == 0)
            return false;
        parsed.push_back(frame);
        start = comma + 1;
    }
    std::sort(parsed.begin(), parsed.end());
    // unique drops only equal neighbours, so the sort must come first: "5,3,5" becomes 3, 5, 5 and
    // then 3, 5.
    parsed.erase(std::unique(parsed.begin(), parsed.end()), parsed.end());
    frames = std::move(parsed);
    return true;
}

bool ParseLocalTime(const std::string& text, int64_t& microseconds)
{
    // Exactly yyyy-MM-ddTHH:mm:ss: digits where digits go, and nothing after.
    static constexpr char kPattern[] = "0000-00-00T00:00:00";
    // sizeof counts the ending null character, so the text must be 19 characters long.
    if (text.size() != sizeof kPattern - 1)
        return false;
    // A 0 in the pattern stands for any digit, and the other characters must match as they are.
    // Because of this check the stoi calls below get plain digits and cannot throw.
    for (size_t i = 0; i < text.size(); ++i)
        if (kPattern[i] == '0' ? (text[i] < '0' || text[i] > '9') : text[i] != kPattern[i])
            return false;
    const auto field = [&text](size_t at, size_t count) { return std::stoi(text.substr(at, count)); };
    std::tm fields{};
    // tm counts years from 1900 and months from 0, so 2024-03-05 becomes year 124, month 2, day 5.
    // A tm_isdst of -1 leaves it to mktime to find out whether summer time applies.
    fields.tm_year = field(0, 4) - 1900;
    fields.tm_mon = field(5, 2) - 1;
    fields.tm_mday = field(8, 2);
    fields.tm_hour = field(11, 2);
    fields.tm_min = field(14, 2);
    fields.tm_sec = field(17, 2);
    fields.tm_isdst = -1;
    // mktime rewrites the fields it is given, so a copy is kept to compare the date with.
    const std::tm given = fields;
    tzset();
    const time_t instant = mktime(&fields);
    // mktime moves fields out of their ranges along (31 June is 1 July): such a date is refused.
    if (instant == static_cast<time_t>(-1) || fields.tm_year != given.tm_year ||
        fields.tm_mon != given.tm_mon || fields.tm_mday != given.tm_mday || given.tm_year < 1 - 1900)
        return false;
    // In UTC, 1970-01-02T00:00:00 is 86400 seconds and gives 86400000000. Four-digit years keep
    // the product well inside 64 bits.
    microseconds = static_cast<int64_t>(instant) * 1000000;
    return true;
}

bool ParseTimeScaleAfter(const std::string& text, uint64_t& frame, float& scale)
{
    const size_t equals = text.find('=');
    if (equals == std::string::npos)
        return false;
    const std::string frameText = text.substr(0, equals), scaleText = text.substr(equals + 1);
    uint64_t parsedFrame = 0;
    const auto [frameEnd, frameError] =
        std::from_chars(frameText.data(), frameText.data() + frameText.size(), parsedFrame);
    if (frameText.empty() || frameError != std::errc() || frameEnd != frameText.data() + frameText.size() ||
        parsedFrame == 0)
        return false;
    float parsedScale = 0.0f;
    const auto [scaleEnd, scaleError] =
        std::from_chars(scaleText.data(), scaleText.data() + scaleText.size(), parsedScale);
    // The scale may be 0 but not negative, and isfinite turns away the inf and nan that from_chars
    // accepts. "60=0.5" gives frame 60 and scale 0.5, while "60=" and "60=-1" fail.
    if (scaleText.empty() || scaleError != std::errc() || scaleEnd != scaleText.data() + scaleText.size() ||
        !std::isfinite(parsedScale) || parsedScale < 0.0f)
        return false;
    frame = parsedFrame;
    scale = parsedScale;
    return true;
}

// Returns -1 when the run should go on, else the exit status, with the text for standard output
// and standard error in out and err. options may be partly filled when a status is returned, as
// values are stored while the checks proceed.
int ParsePlayerOptions(int argc, const char* const* argv, PlayerOptions& options, std::string& out,
                       std::string& err)
{
    CLI::App app{"Runs a game bundle: the shell and the engine on the bundle's data.", "orvel-player"};
    // CLI11 keeps references to the variables bound below, so these strings and options must live
    // until the parse is done. The strings hold raw text that is checked afterwards.
    std::string size;
    std::string pngFrames;
    app.add_option("bundle", options.bundleFolder,
                   "The bundle folder (Info.txt and Data/); default: the Basics sample the build makes, "
                   "../Data/Basics from the player's own folder");
    CLI::Option* headless =
        app.add_flag("--headless", options.headless, "No window: a virtual clock and scripted input");
    app.add_flag("--window", options.window,
                 "A window on the display (exit status 1 when none can be opened); default: a window when "
                 "a display exists, else headless in real time")
        ->excludes(headless);
    app.add_option("--frames", options.frames, "Quit cleanly after N frames")->check(kFrameCount);
    app.add_option("--size", size, "Screen size in pixels, WxH (default 1136x640)");
    app.add_option("--input", options.inputScript,
                   "Input script, played in the headless run and in a window alike")
        ->check(CLI::ExistingFile);
    app.add_flag("--deterministic", options.deterministic,
                 "Identical runs print identical logs: printed times read the virtual clock");
    app.add_flag(
        "--gi-sync", options.giSync,
        "Each frame waits for the real-time GI solve it started, so runs repeat exactly (for tests)");
    app.add_option("--log", options.logFile,
                   "Write the log to FILE instead of standard error (its folder made when missing)");
    app.add_option("--quit-after-seconds", options.quitAfterSeconds,
                   "Quit cleanly after S seconds of game time")
        ->check(kFiniteAboveZero);
    app.add_flag("--quiet", options.quiet, "No status line on a terminal");
    app.add_flag("--verbose", options.verbose, "Also log the graphics driver's extension list");
    app.set_version_flag("--version", "orvel-player " ORVEL_VERSION_STRING, "Print the version and exit");
    app.add_option("--gfx-api", options.gfxAPI,
                   "The graphics device: gles (OpenGL ES, the default), recording (draws nothing) or metal "
                   "(our Metal layer, which draws nothing)")
        ->check(CLI::IsMember({"gles", "recording", "metal"}));
    app.add_option("--gles-api", options.glesAPI,
                   "The shell's OpenGL ES context: 2 or 3 (default: as the bundle's build settings ask)")
        ->check(kGLESAPI);
    app.add_option(
        "--gfx-log", options.gfxLogFile,
        "Write the calls the engine makes on the graphics device to FILE as text, one line per call "
        "(its folder made when missing)");
    app.add_flag("--gfx-threaded", options.gfxThreaded,
                 "Drive the graphics device from a render worker thread through the threaded client");
    // Kept so that --png-frames can name it as required: a frame list without a folder is refused.
    CLI::Option* pngDir = app.add_option("--png-dir", options.pngDir,
                                         "Write the frames as DIR/frame-00001.png ... (made when missing)");
    app.add_option("--png-frames", pngFrames,
                   "The frames --png-dir writes, as 1,60,120 (default: every frame)")
        ->needs(pngDir);

    app.add_option(
        "--audio-wav", options.audioWav,
        "Mix the sound offline into FILE (32-bit float WAV, 44100 Hz stereo), each frame's share of "
        "samples after its audio update (its folder made when missing)");

    app.add_option("--web-ca-file", options.webCAFile,
                   "Web transfers over https trust the certificate authorities of this PEM file instead of "
                   "the system's")
        ->check(CLI::ExistingFile);

    std::string localTime;
    app.add_option(
        "--local-time", localTime,
        "Scripts' clock starts at this local time, YYYY-MM-DDTHH:MM:SS in the zone TZ names, and "
        "advances with the engine's time (virtual in a headless run); default: the machine's clock");
    app.add_option("--random-seed", options.randomSeed,
                   "Seed the scripts' random generator with N (0 to 4294967295) before the first scene; "
                   "default: the clock")
        ->check(kSeed);
    std::string timeScaleAfter;
    app.add_option("--time-scale-after", timeScaleAfter,
                   "After frame N the game clock runs at S times real time (S finite, 0 or more; 0 stops "
                   "it), as if the bundle's time setting said so; default: the bundle's setting throughout");

    std::string networkServer;
    std::string networkConnect;
    // Kept because two other options refer to it: --network-bind needs it and --network-connect
    // excludes it, so one run is a server or a client, not both.
    CLI::Option* server = app.add_option(
        "--network-server", networkServer,
        "Start the legacy networking as a server on PORT (0: any free one; the log names it) for at most "
        "CONNECTIONS players (default 32), after the first frame");
    app.add_option("--network-bind", options.networkBindAddress,
                   "The IPv4 address the server listens on (default 0.0.0.0: every interface; 127.0.0.1 "
                   "keeps it to this machine)")
        ->needs(server);
    app.add_option("--network-connect", networkConnect,
                   "Connect the legacy networking to the server at HOST:PORT after the first frame")
        ->excludes(server);
    app.add_option("--network-password", options.networkPassword,
                   "The password a server asks of connecting players, or the one a client sends");
    std::string networkProxy;
    app.add_option("--network-proxy", networkProxy,
                   "Reach players (server) or the server (client) through the relay proxy at HOST:PORT, "
                   "with the proxy's PASSWORD when given");

    app.footer(kEngineSwitchesHelp);

    std::ostringstream outStream;
    std::ostringstream errStream;
    // Runs before the parse, so the flags of these switches are set even when CLI11 then refuses
    // the line.
    const std::vector<const char*> rest = TakeEngineSwitches(argc, argv, options);
    try
    {
        app.parse(int(rest.size()), rest.data());
        // An empty size counts as not given and keeps the width and height already in options.
        if (!size.empty() && !ParseScreenSize(size, options.width, options.height))
            throw CLI::ValidationError("--size",
                                       "expected WxH with sides from 1 to 16384, got \"" + size + "\"");
        // The stored value cannot tell a given seed of 0 from no seed, so the use of the option is
        // recorded separately.
        options.hasRandomSeed = app.count("--random-seed") != 0;
        options.hasLocalTime = app.count("--local-time") != 0;
        if (options.hasLocalTime && !ParseLocalTime(localTime, options.localTimeMicroseconds))
            throw CLI::ValidationError(
                "--local-time", "expected a date and time YYYY-MM-DDTHH:MM:SS, got \"" + localTime + "\"");
        if (app.count("--network-server") != 0 &&
            !ParseNetworkServer(networkServer, options.networkServerPort, options.networkConnections))
            throw CLI::ValidationError("--network-server",
                                       "expected PORT or PORT,CONNECTIONS (port 0 to 65535, 1 to 4096 "
                                       "connections), got \"" +
                                           networkServer + "\"");
        // Checked even when --network-bind is not given, so the default held in PlayerOptions must
        // itself be an IPv4 address.
        if (!IsIPv4Address(options.networkBindAddress))
            throw CLI::ValidationError("--network-bind",
                                       "expected an IPv4 address such as 127.0.0.1, got \"" +
                                           options.networkBindAddress + "\"");
        if (app.count("--network-connect") != 0 &&
            !ParseNetworkConnect(networkConnect, options.networkConnectHost, options.networkConnectPort))
            throw CLI::ValidationError("--network-connect",
                                       "expected HOST:PORT with a port from 1 to 65535, got \"" +
                                           networkConnect + "\"");
        if (app.count("--network-proxy") != 0 &&
            !ParseNetworkProxy(networkProxy, options.networkProxyHost, options.networkProxyPort,
                               options.networkProxyPassword))
            throw CLI::ValidationError(
                "--network-proxy", "expected HOST:PORT or HOST:PORT,PASSWORD with a port from 1 to 65535, "
                                   "got \"" +
                                       networkProxy + "\"");
        // Comes after the server and connect values are parsed, because it reads their results: a
        // server port below 0 means no server was asked for, as ParseNetworkServer stores 0 to
        // 65535, and a host that ParseNetworkConnect stored is not empty.
        if (app.count("--network-proxy") != 0 && options.networkServerPort < 0 &&
            options.networkConnectHost.empty())
            throw CLI::ValidationError("--network-proxy", "requires --network-server or --network-connect");
        if (app.count("--time-scale-after") != 0 &&
            !ParseTimeScaleAfter(timeScaleAfter, options.timeScaleAfterFrame, options.timeScale))
            throw CLI::ValidationError("--time-scale-after",
                                       "expected N=S with a frame N from 1 and a finite time scale S of 0 "
                                       "or more, got \"" +
                                           timeScaleAfter + "\"");
        if (app.count("--png-frames") != 0 && !ParseFrameList(pngFrames, options.pngFrames))
            throw CLI::ValidationError("--png-frames",
                                       "expected frame numbers from 1 separated by commas, got \"" +
                                           pngFrames + "\"");
    }
    catch (const CLI::ParseError& error)
    {
        // Requests for help and the version arrive here too, as CLI11 throws for them; exit writes
        // their text to outStream and returns 0, which becomes kPlayerExitClean. A nonzero code
        // becomes kPlayerExitUsage, whatever CLI11's own number was.
        const int status = app.exit(error, outStream, errStream);
        out = outStream.str();
        err = errStream.str();
        return status == 0 ? kPlayerExitClean : kPlayerExitUsage;
    }
    return -1;
}
