/*
 * Starts and stops the scripting runtime and connects it to the engine's log, clock, wrapper,
 * component and heap-marking code. Internal calls and the log and clock hooks go in before
 * StartRuntime, the engine-side tables after it. Cleanup detaches engine callbacks before it shuts
 * the runtime down. The folder strings are shared file state, and the library folder waits there
 * until it is taken once.
 */
#include "Runtime/Mono/ScriptingRuntimeStartup.h"

#include "Platform/Calvex/InternalCall.h"
#include "Platform/Calvex/Runtime.h"
#include "Platform/ElapsedTime.h"
#include "Runtime/BaseClasses/ScriptingWrapperHooks.h"
#include "Runtime/Core/Callbacks/StartupTables.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Mono/ManagedHeapMarking.h"
#include "Runtime/Mono/ScriptComponentSupport.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/SceneManager/GarbageCollector.h"

#include <string>
#include <utility>

namespace
{
void LogFromRuntime(const char* message, bool error)
{
    LogString(message, 0, "", 0, error ? kLogModeError : kLogModeLog, 0, 0, nullptr);
}

// StartRuntime receives raw character pointers into the config and data strings, so they have
// static storage and outlive the start-up call.
std::string s_ConfigFolder;
std::string s_DataFolder;
std::string s_LibraryFolder;
} // namespace

bool InitializeScriptingRuntime(const String& configFolder, const String& dataFolder, int /*argumentCount*/,
                                const char** /*argumentVector*/)
{
    RunInternalCallRegistrationList();
    calvex::SetLogHook(&LogFromRuntime);
    // Scripts' tick counts and stopwatches run on the engine's clock, virtual in headless runs, so
    // seeds and measured times repeat from run to run.
    calvex::SetClockHook(&GetElapsedSeconds);
    // Without folders the runtime looks for "etc" in the data folder, and the data beside the executable.
    s_LibraryFolder = dataFolder.c_str();
    // With both folders empty this gives "Data" and then "Data/etc"; with data "Managed" and no
    // config folder it gives "Managed" and "Managed/etc". The config line reads s_DataFolder, so
    // it has to come second. s_LibraryFolder keeps the unmodified argument and does not get the
    // "Data" default.
    s_DataFolder = dataFolder.empty() ? std::string("Data") : std::string(dataFolder.c_str());
    s_ConfigFolder = configFolder.empty() ? s_DataFolder + "/etc" : std::string(configFolder.c_str());
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", s_ConfigFolder.c_str(),
                                                s_DataFolder.c_str()});
    SetScriptingWrapperHooks(&GetScriptingWrapperHooksOfBridge());
    SetScriptComponentSupport(&GetScriptingComponentSupport());
    SetManagedHeapMarking(&GetScriptingHeapMarking());
    return true;
}

std::string TakeScriptLibraryFolder()
{
    return std::exchange(s_LibraryFolder, std::string());
}

void CleanupScriptingRuntime()
{
    s_LibraryFolder.clear();
    // The log hook calls managed methods, so it is removed while the runtime still exists; an
    // entry logged during shutdown then no longer reaches managed code.
    SetLogPreprocessCallback(nullptr);
    SetManagedHeapMarking(nullptr);
    SetScriptComponentSupport(nullptr);
    calvex::ShutdownRuntime();
    // The clock hook stays in place until shutdown has returned, so the runtime reads the engine's
    // clock to its end.
    calvex::SetClockHook(nullptr);
}

void RegisterInternalCall(const char* name, const void* function)
{
    calvex::RegisterInternalCallAddress(name, const_cast<void*>(function), nullptr);
}
