/*
 * Starts the process: the exception logger and the console hook go in before the engine gets the
 * command line, then the application loop runs and its outcome becomes the exit code. The log
 * destination sits in two variables that ShellPreInitialize sets and the hook reads for each line,
 * so both are assigned before the engine is given the hook.
 */
#include "Classes/ProcessEntry.h"

#include "Classes/CrashReporter.h"
#include "Classes/OrvelADBanner.h"
#include "Classes/OrvelAppController.h"
#include "Classes/OrvelInterstitialAd.h"
#include "Classes/ShellEngine.h"
#include "Platform/AppKitLinux/Application.h"
#include "Platform/AppKitLinux/SystemVersion.h"
#include "Platform/SystemLog.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Platform/iOS/AdvertisementReleases.h"

#include <csignal>

namespace
{
FILE* s_LogStream = stderr;
bool s_SystemLog = false;

int ShellConsoleHook(int level, const char* format, va_list arguments)
{
    if (s_SystemLog)
    {
        va_list copy;
        // Reading a va_list uses it up, so the system log gets a copy and the original stays
        // intact for vfprintf below.
        va_copy(copy, arguments);
        SystemLogConsoleHook(level, format, copy);
        va_end(copy);
    }
    if (s_LogStream != nullptr)
    {
        vfprintf(s_LogStream, format, arguments);
        // Flushed on each call, since text still in the buffer would be lost if the process died
        // abruptly.
        fflush(s_LogStream);
    }
    return 0;
}

// Script assemblies register themselves; nothing to add here.
void RegisterManagedModules()
{
}

// The scripts' ad handles hold these shell objects.
void ReleaseBanner(void* handle)
{
    Native_DestroyBanner(static_cast<OrvelADBanner*>(handle));
}

void ReleaseInterstitial(void* handle)
{
    Native_DestroyInterstitial(static_cast<std::shared_ptr<OrvelInterstitialAd>*>(handle));
}

// Stands for the table of linked modules the log line names.
const int kManagedModulesBlock[1] = {0};
} // namespace

bool LogsGoToSystemLog(FILE* standardOutput, bool systemLog)
{
    return systemLog && standardOutput != nullptr && ftell(standardOutput) < 0;
}

void ShellPreInitialize(const ShellLogOptions& options)
{
    InstallUncaughtExceptionLogger();
    SetAdvertisementReleases(&ReleaseBanner, &ReleaseInterstitial);
    appkit::ComputeSystemVersionFlags();
    fputc('\n', stdout);
    fflush(stdout);
    s_LogStream = options.stream;
    s_SystemLog = LogsGoToSystemLog(stdout, options.systemLog);
    GetShellEngine().setLogCallback(&ShellConsoleHook);
}

int OrvelMain(int argc, char** argv, appkit::Backend& backend, OrvelAppController& controller,
              const ShellLogOptions& options)
{
    ShellPreInitialize(options);
    GetShellEngine().initCommandLine(argc, const_cast<const char**>(argv));
    RegisterManagedModules();
    if (options.deterministic)
        ConsolePrintf("-> registered mono modules\n");
    else
        ConsolePrintf("-> registered mono modules %p\n", static_cast<const void*>(kManagedModulesBlock));
    // A write to a socket or pipe whose other end has closed then fails with EPIPE instead of
    // ending the process.
    signal(SIGPIPE, SIG_IGN);
    appkit::ApplicationMain(argc, argv, controller, backend);
    return controller.StartupFailed() ? 1 : 0;
}
