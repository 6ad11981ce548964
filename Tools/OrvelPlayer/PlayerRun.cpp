#include "Tools/OrvelPlayer/PlayerRun.h"

#include "Classes/OrvelAppController.h"
#include "Classes/ProcessEntry.h"
#include "Classes/ShellState.h"
#include "Platform/AppKitLinux/HeadlessBackend.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Platform/ElapsedTime.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace
{
uint64_t s_LogErrors = 0;

void CountLogErrors(const char*, const char*, LogType type, bool)
{
    if (type == kLogTypeError || type == kLogTypeAssert || type == kLogTypeException)
        ++s_LogErrors;
}

std::string DefaultBundleFolder()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "Sample";
    return (self.parent_path().parent_path() / "Sample").string();
}

uint64_t CountObjectsAlive()
{
    dynamic_array<Object*> objects;
    Object::FindObjectsOfType(Object::kClassID, objects, false);
    return objects.size();
}

struct LogFile
{
    FILE* file = nullptr;
    ~LogFile()
    {
        if (file != nullptr)
            std::fclose(file);
    }
};
} // namespace

int RunPlayer(const PlayerOptions& options, int argc, char** argv, PlayerSummary& summary)
{
    // Absolute: the engine makes its data folder the working directory.
    std::error_code absoluteError;
    const std::string given = options.bundleFolder.empty() ? DefaultBundleFolder() : options.bundleFolder;
    const std::string bundle = std::filesystem::absolute(given, absoluteError).lexically_normal().string();
    if (!std::filesystem::is_directory(std::filesystem::path(bundle) / "Data"))
    {
        std::fprintf(stderr, "orvel-player: \"%s\" is no bundle folder (it has no Data folder)\n",
                     bundle.c_str());
        return kPlayerExitStartupFailure;
    }
    appkit::HeadlessBackend::Config config;
    config.screenSize = {float(options.width), float(options.height)};
    if (!options.inputScript.empty())
    {
        std::string error;
        if (!appkit::LoadInputScript(options.inputScript, config.input, error))
        {
            std::fprintf(stderr, "orvel-player: %s\n", error.c_str());
            return kPlayerExitUsage;
        }
    }
    if (!options.headless)
    {
        std::fprintf(stderr, "orvel-player: this build has no window yet; running headless in real time\n");
        config.realTimePacing = true;
    }
    LogFile log;
    if (!options.logFile.empty())
    {
        log.file = std::fopen(options.logFile.c_str(), "w");
        if (log.file == nullptr)
        {
            std::fprintf(stderr, "orvel-player: cannot write the log file \"%s\"\n", options.logFile.c_str());
            return kPlayerExitStartupFailure;
        }
    }
    setenv("ORVEL_BUNDLE_DIR", bundle.c_str(), 1);

    appkit::HeadlessBackend backend(std::move(config));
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
            if (GetShellState().engineQuit)
                return;
            summary.objectsAlive = CountObjectsAlive();
            const bool framesDone =
                options.frames != 0 && controller.GetFrameStatistics().frames >= options.frames;
            const bool timeDone =
                options.quitAfterSeconds > 0.0 && backend.GetRefreshTime() >= options.quitAfterSeconds;
            if (framesDone || timeDone)
                appkit::RunLoop::Main().Stop();
        });
    s_LogErrors = 0;
    GetCallbackRegistry().logMessage.Register(&CountLogErrors);

    ShellLogOptions logOptions;
    logOptions.stream = log.file != nullptr ? log.file : stderr;
    logOptions.deterministic = options.deterministic;
    SetDeterministicMeasuring(options.deterministic);
    OrvelMain(argc, argv, backend, controller, logOptions);
    SetDeterministicMeasuring(false);
    summary.objectsLeft =
        GetInstanceIDMap() != nullptr ? CountObjectsAlive() : GetObjectsLeftAtRegistryCleanup();

    GetCallbackRegistry().logMessage.Unregister(&CountLogErrors);
    const FrameStatistics& stats = controller.GetFrameStatistics();
    summary.frames = stats.frames;
    summary.meanFrameSeconds = stats.frames != 0 ? stats.totalSeconds / double(stats.frames) : 0.0;
    summary.worstFrameSeconds = stats.worstSeconds;
    summary.logErrors = s_LogErrors;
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
}
