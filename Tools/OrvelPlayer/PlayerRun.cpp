#include "Tools/OrvelPlayer/PlayerRun.h"

#include "Classes/CrashReporter.h"
#include "Classes/Orvel/MetalHelper.h"
#include "Classes/OrvelAppController.h"
#include "Classes/ProcessEntry.h"
#include "Classes/ShellEngine.h"
#include "Classes/ShellState.h"
#include "Platform/AppKitLinux/HeadlessBackend.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Platform/AppKitLinux/SdlBackend.h"
#include "Platform/AppKitLinux/URLLoading.h"
#include "Platform/Calvex/DateTime.h"
#include "Platform/ElapsedTime.h"
#include "Platform/MetalLinux/CommandBuffer.h"
#include "Platform/MetalLinux/MetalLayer.h"
#include "Platform/MetalLinux/RenderCommandEncoder.h"
#include "Platform/MetalLinux/Validation.h"
#include "Platform/ResolvedPath.h"
#include "Platform/SDLGameControllers/SDLGameControllers.h"
#include "Platform/Services/BundleInfo.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/ScriptingRandom.h"
#include "Runtime/GI/Enlighten/GIUpdateWait.h"
#include "Runtime/Graphics/Device/GLES/CapsDetectionGLES.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Player/ScreenshotCapture.h"
#include "Tools/OrvelPlayer/PendingOutputFile.h"
#include "Tools/OrvelPlayer/PlayerBackend.h"
#include "Tools/OrvelPlayer/PlayerGfxOption.h"
#include "Tools/OrvelPlayer/StatusLine.h"
#include "Tools/OrvelPlayer/StopSignals.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

namespace
{
uint64_t s_LogErrors = 0;

void CountLogErrors(const char*, const char*, LogType type, bool)
{
    if (type == kLogTypeError || type == kLogTypeAssert || type == kLogTypeException)
        ++s_LogErrors;
}

// The build puts the player in <build>/Tools and the Basics sample in <build>/Data/Basics.
std::string DefaultBundleFolder()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "Data/Basics";
    return (self.parent_path().parent_path() / "Data" / "Basics").string();
}

// Every registered object: the registry keeps the count, no scan needed.
uint64_t CountObjectsAlive()
{
    const InstanceIDMap* map = GetInstanceIDMap();
    return map != nullptr ? map->size() : 0;
}

bool IsEngineKeyName(std::string_view name)
{
    return KeyNameToCode(name) > 0;
}

// --local-time: the instant given, advanced by the engine's elapsed time (virtual in a headless run).
int64_t s_GivenTimeMicroseconds = 0;

int64_t GivenWallClock()
{
    return s_GivenTimeMicroseconds + std::llround(GetElapsedSeconds() * 1e6);
}

double GameSeconds()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

// Absolute (the engine makes its data folder the working directory) and a
// folder with a Data folder; why says what is wrong otherwise. Paths the
// system cannot take (too long, say) are refused the same way.
bool ResolveBundle(const std::string& given, std::string& bundle, std::string& why)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(given, error).lexically_normal();
    bundle = error ? given : absolute.string();
    if (error)
    {
        why = error.message();
        return false;
    }
    // A manifest is what players are most often handed by mistake: say how to make its bundle.
    if (std::filesystem::is_regular_file(absolute, error))
    {
        why = absolute.extension() == ".toml"
                  ? "it is a manifest; build its bundle folder with \"orvel-build '" + bundle +
                        "' OUT-FOLDER\" and play OUT-FOLDER"
                  : "it is a file; a bundle folder is what \"orvel-build MANIFEST OUT-FOLDER\" writes";
        return false;
    }
    const bool isBundle = std::filesystem::is_directory(absolute / "Data", error);
    if (error && error != std::errc::no_such_file_or_directory)
        why = error.message();
    else if (!isBundle)
        why = "it has no Data folder";
    return isBundle && !error;
}

// The engine runs with an empty identifier and version without Info.txt; say so.
void WarnOnUnreadableInfoFile(const std::string& bundle, FILE* log)
{
    const std::string info = bundle + "/Info.txt";
    std::string why;
    if (!CheckInfoFile(info.c_str(), why))
        std::fprintf(log,
                     "orvel-player: warning: cannot read \"%s\" (%s); running with an empty bundle "
                     "identifier and version\n",
                     ResolvedPath(info).c_str(), why.c_str());
}

// Writes the run's device log and closes the file; false (reported) when it could not be written whole.
bool WriteGfxLog(const PlayerGfxOption& gfx, const std::string& path, PendingOutputFile& file)
{
    if (!gfx.MadeLog())
    {
        file.Close();
        std::fprintf(stderr, "orvel-player: the device was made without the logging layer: \"%s\" is empty\n",
                     path.c_str());
        return false;
    }
    std::string text;
    std::string error;
    const bool read = gfx.GetLogText(text, error);
    const bool written = read && std::fwrite(text.data(), 1, text.size(), file.Stream()) == text.size();
    const bool closed = file.Close();
    if (!read)
        std::fprintf(stderr, "orvel-player: the device log is malformed: %s\n", error.c_str());
    else if (!written || !closed)
        std::fprintf(stderr, "orvel-player: cannot write the device log \"%s\": %s\n", path.c_str(),
                     std::strerror(errno));
    return read && written && closed;
}

int s_GLESAPI = 0;

// The one API --gles-api names, in place of the bundle's candidates.
int SelectChosenGLESAPI(int maxCount, int* out)
{
    if (maxCount < 1)
        return 0;
    out[0] = s_GLESAPI;
    return 1;
}

// The frames --png-dir writes. The engine presents a frame at the start of
// the next one, so a chosen frame's request is filed once it has run and
// the shell serves it just before that present. A frame that is never
// presented (the shell's hidden first frame, or the last frame of the run)
// is read from the screen buffer at once instead.
class FrameCapture
{
public:
    FrameCapture(const std::string& folder, const std::vector<uint64_t>& frames)
        : m_Folder(folder), m_Frames(frames)
    {
    }
    void AfterFrame(uint64_t frame, bool lastFrame) const
    {
        if (m_Folder.empty() ||
            (!m_Frames.empty() && !std::binary_search(m_Frames.begin(), m_Frames.end(), frame)))
            return;
        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%05llu.png", static_cast<unsigned long long>(frame));
        RequestScreenshot((m_Folder + name).c_str(), 1);
        if (lastFrame || GetShellState().suppressPresent)
            CaptureRequestedScreenshot();
    }

private:
    std::string m_Folder;
    std::vector<uint64_t> m_Frames;
};

// The folder made with its missing parents; false (reported, as "cannot
// make WHAT") when it cannot be. made gets the folders it made, outermost first.
bool MakeFolder(const std::filesystem::path& folder, const std::string& what,
                std::vector<std::filesystem::path>& made)
{
    std::error_code error;
    for (std::filesystem::path missing = folder; !missing.empty() && missing != missing.parent_path();
         missing = missing.parent_path())
    {
        if (std::filesystem::symlink_status(missing, error).type() != std::filesystem::file_type::not_found)
            break;
        made.insert(made.begin(), missing);
    }
    std::filesystem::create_directories(folder, error);
    if (!error && std::filesystem::is_directory(folder, error))
        return true;
    std::fprintf(stderr, "orvel-player: cannot make %s: %s\n", what.c_str(),
                 error ? error.message().c_str() : "it is not a folder");
    return false;
}

// What a run writes besides its summary: checked before anything starts, and
// kept as it was unless the engine starts.
class RunOutputs
{
public:
    ~RunOutputs() { Abandon(); }

    // False (reported) for a file that cannot be written or a folder that
    // cannot be made. Every output option makes the folders it writes into.
    bool Open(const PlayerOptions& options)
    {
        if (!OpenFile(log, options.logFile, "the log file"))
            return false;
        // Each log line reaches the file as it is written: a run that stops
        // at once (an unhandled script exception exits with 3) keeps its log.
        if (log.IsOpen())
            std::setvbuf(log.Stream(), nullptr, _IOLBF, BUFSIZ);
        return OpenFile(gfxLog, options.gfxLogFile, "the device log") &&
               MakeFileFolder(options.audioWav, "the audio file") &&
               (options.pngDir.empty() ||
                MakeFolder(options.pngDir, "the frame folder \"" + options.pngDir + "\"", m_MadeFolders));
    }
    // The engine started: the files are emptied and take what the run writes.
    void Commit()
    {
        m_Committed = true;
        log.Commit();
        gfxLog.Commit();
    }
    // The run did not start: the log held so far goes to standard error, and
    // what this run made goes (the frame folders are still empty).
    void Abandon()
    {
        if (m_Committed)
            return;
        log.Abandon(stderr);
        gfxLog.Abandon(nullptr);
        std::error_code error;
        for (auto folder = m_MadeFolders.rbegin(); folder != m_MadeFolders.rend(); ++folder)
            std::filesystem::remove(*folder, error);
        m_MadeFolders.clear();
    }

    PendingOutputFile log;
    PendingOutputFile gfxLog;

private:
    // The folder a file goes into, made when missing (nothing for a path without one).
    bool MakeFileFolder(const std::string& path, const char* what)
    {
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        return folder.empty() ||
               MakeFolder(folder, std::string("the folder of ") + what + " \"" + path + "\"", m_MadeFolders);
    }
    bool OpenFile(PendingOutputFile& file, const std::string& path, const char* what)
    {
        if (path.empty())
            return true;
        if (!MakeFileFolder(path, what))
            return false;
        std::string why;
        if (file.Open(path, why))
            return true;
        std::fprintf(stderr, "orvel-player: cannot write %s \"%s\": %s\n", what, path.c_str(), why.c_str());
        return false;
    }

    std::vector<std::filesystem::path> m_MadeFolders;
    bool m_Committed = false;
};

// An unhandled script exception ends the process at once, without unwinding:
// the run's log reaches its file first.
RunOutputs* s_StoppingOutputs = nullptr;

void SaveOutputsBeforeStop()
{
    if (s_StoppingOutputs == nullptr)
        return;
    s_StoppingOutputs->Commit();
    if (s_StoppingOutputs->log.IsOpen())
        std::fflush(s_StoppingOutputs->log.Stream());
}

// Holds the stop's hook for as long as the run's outputs live.
struct SaveBeforeStop
{
    explicit SaveBeforeStop(RunOutputs& outputs)
    {
        s_StoppingOutputs = &outputs;
        SetBeforeUnhandledExceptionStop(&SaveOutputsBeforeStop);
    }
    ~SaveBeforeStop()
    {
        SetBeforeUnhandledExceptionStop(nullptr);
        s_StoppingOutputs = nullptr;
    }
    SaveBeforeStop(const SaveBeforeStop&) = delete;
    SaveBeforeStop& operator=(const SaveBeforeStop&) = delete;
};

const char* SignalName(int number)
{
    return number == SIGINT ? "SIGINT" : number == SIGTERM ? "SIGTERM" : "a signal";
}

// The kit's output, chosen before the engine loads its settings: the WAV when asked for (the file is
// made now, so a path that cannot be written is a usage error, not a silent run), SDL's device in a
// window, else the null output, which plays nothing at real time.
bool ChooseAudioOutput(const PlayerOptions& options, bool windowed)
{
    AudioOutputChoice choice;
    if (!options.audioWav.empty())
    {
        FILE* file = std::fopen(options.audioWav.c_str(), "wb");
        if (file == nullptr)
        {
            std::fprintf(stderr, "orvel-player: cannot write the audio file \"%s\": %s\n",
                         options.audioWav.c_str(), std::strerror(errno));
            return false;
        }
        std::fclose(file);
        choice.type = skit::FMOD_OUTPUTTYPE_MANUAL;
        choice.wavPath = options.audioWav;
    }
    else
        choice.type = windowed ? skit::FMOD_OUTPUTTYPE_SDL : skit::FMOD_OUTPUTTYPE_NOSOUND;
    SetAudioOutputChoice(choice);
    return true;
}
// The scripts have no way to start the legacy networking: the options do it
// once the global managers are loaded. A failure is an error in the log.
void StartNetworking(const PlayerOptions& options)
{
    if (options.networkServerPort < 0 && options.networkConnectHost.empty())
        return;
    auto* network = dynamic_cast<NetworkManager*>(GetManagerTable().GetManagerIfExists(kNetworkManagerSlot));
    if (network == nullptr)
    {
        ORVEL_LOG_ERROR("The bundle has no network manager: the network options are ignored");
        return;
    }
    if (!options.networkProxyHost.empty())
    {
        netkit::SystemAddress proxy;
        if (!netkit::ResolveAddress(options.networkProxyHost, options.networkProxyPort, proxy))
        {
            ORVEL_LOG_ERROR(("Cannot resolve the relay proxy " + options.networkProxyHost).c_str());
            return;
        }
        network->SetUseProxy(true, proxy, options.networkProxyPassword);
    }
    if (options.networkServerPort >= 0)
    {
        network->SetIncomingPassword(options.networkPassword);
        if (network->InitializeServer(options.networkConnections,
                                      static_cast<uint16_t>(options.networkServerPort),
                                      options.networkBindAddress))
        {
            const std::string line = "network server on port " + std::to_string(network->GetOwnPort());
            ORVEL_LOG(line.c_str());
        }
        return;
    }
    network->Connect(options.networkConnectHost, options.networkConnectPort, options.networkPassword);
}
} // namespace

int RunPlayer(const PlayerOptions& options, int argc, char** argv, PlayerSummary& summary)
{
    std::string bundle;
    std::string why;
    const std::string given = options.bundleFolder.empty() ? DefaultBundleFolder() : options.bundleFolder;
    if (!ResolveBundle(given, bundle, why))
    {
        std::fprintf(stderr, "orvel-player: \"%s\" is no bundle folder (%s)\n", bundle.c_str(), why.c_str());
        return kPlayerExitStartupFailure;
    }
    appkit::HeadlessBackend::Config config;
    config.screenSize = {float(options.width), float(options.height)};
    config.metal = options.gfxAPI == "metal";
    if (!options.inputScript.empty())
    {
        std::string error;
        if (!appkit::LoadInputScript(options.inputScript, config.input, error, {&IsEngineKeyName}))
        {
            std::fprintf(stderr, "orvel-player: %s\n", error.c_str());
            return kPlayerExitUsage;
        }
    }
    RunOutputs outputs;
    if (!outputs.Open(options))
        return kPlayerExitUsage;
    const FrameCapture capture(options.pngDir, options.pngFrames);
    StatusLine status(stderr, !options.quiet);
    FILE* logStream = status.LogStream(outputs.log.IsOpen() ? outputs.log.Stream() : stderr);
    const SaveBeforeStop saveBeforeStop(outputs);
    const std::unique_ptr<appkit::Backend> backend = OpenPlayerBackend(options, std::move(config));
    if (backend == nullptr)
        return kPlayerExitStartupFailure;
    if (!ChooseAudioOutput(options, dynamic_cast<appkit::SdlBackend*>(backend.get()) != nullptr))
        return kPlayerExitUsage;
    WarnOnUnreadableInfoFile(bundle, logStream);
    appkit::URLLoading::SetCertificateAuthorityFile(options.webCAFile);
    setenv("ORVEL_BUNDLE_DIR", bundle.c_str(), 1);

    OrvelAppController controller;
    controller.SetBundlePath(bundle);
    controller.SetQuitHandler(
        [&summary]
        {
            summary.quitByScripts = true;
            appkit::RunLoop::Main().Stop();
        });
    controller.SetFrameObserver(
        [&]
        {
            // A frame runs only once the engine has started.
            outputs.Commit();
            if (GetShellState().engineQuit)
                return;
            // The frame's GI hook started a solve; the next frame commits it finished.
            if (options.giSync)
                WaitForPendingGIUpdate();
            if (controller.GetFrameStatistics().frames == 1)
                StartNetworking(options);
            summary.objectsAlive = CountObjectsAlive();
            const FrameStatistics& stats = controller.GetFrameStatistics();
            const double gameSeconds = GameSeconds();
            status.Update(stats.frames, gameSeconds, stats.totalSeconds / double(stats.frames));
            const bool framesDone = options.frames != 0 && stats.frames >= options.frames;
            const bool timeDone = options.quitAfterSeconds > 0.0 && gameSeconds >= options.quitAfterSeconds;
            const bool lastFrame = framesDone || timeDone;
            capture.AfterFrame(stats.frames, lastFrame);
            if (TimeManager* time = GetTimeManagerPtr(); time != nullptr &&
                                                         options.timeScaleAfterFrame != 0 &&
                                                         stats.frames == options.timeScaleAfterFrame)
                time->SetTimeScale(options.timeScale);
            if (lastFrame)
                appkit::RunLoop::Main().Stop();
        });
    s_LogErrors = 0;
    GetCallbackRegistry().logMessage.Register(&CountLogErrors);

    ShellLogOptions logOptions;
    logOptions.stream = logStream;
    logOptions.deterministic = options.deterministic;
    SetDeterministicMeasuring(options.deterministic);
    SetPrintsGLESExtensions(options.verbose);
    InstallStopSignals();
    const StopSignalWatch stopWatch(
        [&status](int number)
        {
            status.Clear();
            std::fprintf(stderr, "orvel-player: %s: quitting (a second one stops at once)\n",
                         SignalName(number));
            // The frame that ran last is not presented: a frame asked of it is read now.
            if (IsScreenshotRequested())
                CaptureRequestedScreenshot();
            appkit::RunLoop::Main().Stop();
        });
    // Metal exists only when asked for, and is then the shell's one candidate.
    const bool metal = options.gfxAPI == "metal";
    if (options.glesAPI != 0 || metal)
    {
        s_GLESAPI = metal ? kRenderingAPIMetal : options.glesAPI;
        ShellEngine engine = EngineEntryPointsTable();
        engine.selectRenderingAPIs = &SelectChosenGLESAPI;
        SetShellEngine(engine);
    }
    // Real pads reach the engine in every back end; the input script's pads,
    // when it has any, take their place once the headless back end starts.
    const int64_t metalObjectsAtStart = mtl::LiveObjectCount();
    const int64_t metalReportsAtStart = mtl::ValidationReportCount();
    const uint64_t metalDrawsAtStart = mtl::ExecutedDrawCount();
    const uint64_t metalPresentsAtStart = mtl::PresentedDrawableCount();
    std::string padError;
    const bool padsStarted = StartSDLGameControllers(padError);
    if (!padsStarted)
        std::fprintf(stderr, "orvel-player: %s\n", padError.c_str());
    bool started = false;
    {
        PlayerGfxOption gfx(options.gfxAPI, options.width, options.height, outputs.gfxLog.IsOpen(),
                            options.gfxThreaded);
        if (options.hasRandomSeed)
            GetScriptingRandom().Seed(options.randomSeed);
        if (options.hasLocalTime)
        {
            s_GivenTimeMicroseconds = options.localTimeMicroseconds;
            calvex::SetWallClockHook(&GivenWallClock);
        }
        started = OrvelMain(argc, argv, *backend, controller, logOptions) == 0;
        calvex::SetWallClockHook(nullptr);
        WaitForScreenshotWriter();
        // A request the last frame left unserved is dropped.
        RequestScreenshot(nullptr, 0);
        if (started)
            outputs.Commit();
        else
            outputs.Abandon();
        if (started && outputs.gfxLog.IsOpen() && !WriteGfxLog(gfx, options.gfxLogFile, outputs.gfxLog))
            ++s_LogErrors;
    }
    if (padsStarted)
        StopSDLGameControllers();
    RemoveStopSignals();
    SetShellEngine(EngineEntryPointsTable());
    SetDeterministicMeasuring(false);
    // The log's stream closes with this run.
    SetConsolePrintHook(nullptr);
    status.Clear();
    GetCallbackRegistry().logMessage.Unregister(&CountLogErrors);
    if (!started)
        return kPlayerExitStartupFailure;
    summary.objectsLeft =
        GetInstanceIDMap() != nullptr ? CountObjectsAlive() : GetObjectsLeftAtRegistryCleanup();

    const FrameStatistics& stats = controller.GetFrameStatistics();
    summary.frames = stats.frames;
    summary.meanFrameSeconds = stats.frames != 0 ? stats.totalSeconds / double(stats.frames) : 0.0;
    summary.worstFrameSeconds = stats.worstSeconds;
    summary.logErrors += s_LogErrors;
    summary.metal = metal;
    if (metal)
    {
        // The shell's queue finishes the frames in flight and lets go of the
        // layer; the back end keeps its device until it goes with this function.
        ReleaseMetalShell();
        summary.metalDraws = mtl::ExecutedDrawCount() - metalDrawsAtStart;
        summary.metalPresents = mtl::PresentedDrawableCount() - metalPresentsAtStart;
        summary.metalReports = mtl::ValidationReportCount() - metalReportsAtStart;
        // A misuse the layer reports is an error of the run, as a logged one is.
        summary.logErrors += uint64_t(std::max<int64_t>(summary.metalReports, 0));
        const int64_t held = backend->GetMetalDevice() != nullptr ? 1 : 0;
        summary.metalObjectsLeft = mtl::LiveObjectCount() - metalObjectsAtStart - held;
    }
    return kPlayerExitClean;
}

void PrintPlayerSummary(const PlayerSummary& summary, FILE* out)
{
    std::fprintf(out, "frames: %llu\n", static_cast<unsigned long long>(summary.frames));
    std::fprintf(out, "frame time: mean %.3f ms, worst %.3f ms\n", summary.meanFrameSeconds * 1e3,
                 summary.worstFrameSeconds * 1e3);
    std::fprintf(out, "objects alive: %llu\n", static_cast<unsigned long long>(summary.objectsAlive));
    std::fprintf(out, "objects left: %llu\n", static_cast<unsigned long long>(summary.objectsLeft));
    std::fprintf(out, "log errors: %llu\n", static_cast<unsigned long long>(summary.logErrors));
    if (summary.metal)
        std::fprintf(
            out, "metal: draws %llu, drawables presented %llu, validation reports %lld, objects left %lld\n",
            static_cast<unsigned long long>(summary.metalDraws),
            static_cast<unsigned long long>(summary.metalPresents),
            static_cast<long long>(summary.metalReports), static_cast<long long>(summary.metalObjectsLeft));
}
