#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Runtime/Mono/ScriptingExceptionLogging.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

namespace
{
// The log mode of each script log type (error, assert, warning, log,
// exception), all marked as coming from scripts; unknown types log as asserts.
constexpr uint32_t kAssertMode = 0x204000;
constexpr uint32_t kModesByLogType[] = {0x4100, kAssertMode, 0x4200, 0x4400, 0x24000};
constexpr const char* kLogSource = "artifacts/generated/common/runtime/OrvelEngineDebugBindings.gen";
constexpr int32_t kLogSourceLine = 37;

uint32_t ModeOfLogType(int32_t logType)
{
    return logType >= 0 && logType < 5 ? kModesByLogType[logType] : kAssertMode;
}

void InternalLog(int32_t logType, ScriptingStringPtr message, ScriptingObjectPtr context)
{
    const String text = ScriptingStringArg(message).ToUtf8();
    LogString(text.c_str(), 0, kLogSource, kLogSourceLine, ModeOfLogType(logType),
              GetInstanceIDFromScriptingObject(context), 0, nullptr);
}

void InternalLogException(ScriptingExceptionPtr exception, ScriptingObjectPtr context)
{
    LogScriptingException(exception, GetInstanceIDFromScriptingObject(context), "");
}

// The player draws no debug lines.
void DrawLine(OrvelEngine::Vector3*, OrvelEngine::Vector3*, OrvelEngine::Color*, float, bool)
{
}

// Without loaded build settings (no bundle) this is no development build.
bool IsDebugBuild()
{
    const BuildSettings* settings = GetBuildSettingsIfExists();
    return settings != nullptr && settings->isDebugBuild;
}

// The process stops only for the main thread; elsewhere the exception was
// logged and the thread goes on.
void NativeUnhandledExceptionHandler()
{
    if (Thread::CurrentThreadIsMainThread())
        ShellAbortOnUnhandledException();
}
} // namespace

void RegisterDebugBindings()
{
    RegisterBinding("OrvelEngine.DebugLogHandler::Internal_Log", &InternalLog);
    RegisterBinding("OrvelEngine.DebugLogHandler::Internal_LogException", &InternalLogException);
    RegisterBinding("OrvelEngine.Debug::INTERNAL_CALL_DrawLine", &DrawLine);
    RegisterBinding("OrvelEngine.Debug::get_isDebugBuild", &IsDebugBuild);
    RegisterBinding("OrvelEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler",
                    &NativeUnhandledExceptionHandler);
}
