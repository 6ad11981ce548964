/*
 * Fills in stack traces for log entries and managed exceptions by invoking managed helper methods.
 * For a log entry, LogStackTraceCallback extracts the raw trace, adds the native source position
 * and has PostprocessScriptingStackTrace produce the processed text, after which the entry goes to
 * the managed log callback. For an exception, ExtractScriptingExceptionInfo gets message and trace
 * from the managed side and uses the same postprocessing. A missing helper method ends its step
 * early. The one piece of shared state is the flag for the project folder.
 */
#include "Runtime/Mono/ScriptingStackTraces.h"

#include "Platform/Calvex/Ref.h"
#include "Platform/Calvex/String.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/ScriptingClasses.h"
#include "Runtime/Mono/ScriptingDomain.h"
#include "Runtime/Mono/ScriptingExceptionLogging.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingMethods.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/StackTraceUtilityMethods.h"

#include <cstdio>
#include <string>

namespace
{
bool s_ProjectFolderGiven = false;
} // namespace

void ResetScriptingProjectFolderFlag()
{
    s_ProjectFolderGiven = false;
}

void PostprocessScriptingStackTrace(const char* stackTrace, String& result)
{
    const StackTraceUtilityMethods methods = GetStackTraceUtilityMethods();
    // Given once, when there is a utility to give it to: a project opened
    // without the engine API first must not leave the folder unset for good.
    if (!s_ProjectFolderGiven && methods.setProjectFolder)
    {
        // Set before the call, not after it: if the call throws, logging the exception may lead
        // back into this function through the log hook, and the flag keeps that from repeating the
        // call. A failed call is therefore not retried until the flag is reset.
        s_ProjectFolderGiven = true;
        void* arguments[] = {NewScriptingString("CALVEXTOBEIMPLEMENTED")};
        ScriptingExceptionPtr exception = nullptr;
        InvokeScriptingMethod(methods.setProjectFolder, nullptr, arguments, &exception, 0);
        if (exception != nullptr)
            LogScriptingException(exception, 0);
    }
    // Without the utility method the result keeps what the caller passed in; the raw trace is not
    // copied into it.
    if (!methods.postprocessStacktrace)
        return;
    bool flag = true;
    // The string is passed as the object pointer itself, the boolean by address, so flag has to
    // stay alive until the invocation returns.
    void* arguments[] = {NewScriptingString(stackTrace), &flag};
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr processed =
        InvokeScriptingMethod(methods.postprocessStacktrace, nullptr, arguments, &exception, 0);
    if (exception != nullptr)
    {
        // Printed to the console instead of logged, because a new log entry would run the
        // preprocess hook and could arrive here again.
        ConsolePrintf("Failed to postprocess stacktrace\n");
        return;
    }
    result = ScriptingStringToUtf8(static_cast<ScriptingStringPtr>(processed));
}

void LogStackTraceCallback(String& /*message*/, String& processedStackTrace, String& stackTrace,
                           int32_t /*errorNumber*/, String& file, int32_t& line, uint32_t mode,
                           int32_t /*instanceID*/)
{
    // Each of these exits leaves both trace strings exactly as the log passed them in.
    if (!Thread::CurrentThreadIsMainThread() || GetCurrentScriptingThread() == nullptr ||
        (mode & kLogModeNoScriptingStackTrace) != 0)
        return;
    ScriptingClassPtr utility = FindScriptingClass("OrvelEngine.dll", "OrvelEngine", "StackTraceUtility");
    if (utility == nullptr)
        return;
    ScriptingMethodPtr extract = GetScriptingMethodByNameWithFlags(utility, "ExtractStackTrace", 0, 0);
    if (!extract)
        return;
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr trace = InvokeScriptingMethod(extract, nullptr, nullptr, &exception, 0);
    if (exception != nullptr)
    {
        ConsolePrintf("Failed to extract calvex stacktrace from Log message\n");
        return;
    }
    // Assigned before the empty check, so a null or empty managed result clears any trace the
    // entry came with, while processedStackTrace stays untouched.
    stackTrace = ScriptingStringToUtf8(static_cast<ScriptingStringPtr>(trace));
    if (stackTrace.empty())
        return;
    if ((mode & kLogModeNoStackTraceLine) == 0)
    {
        const std::string text =
            std::string(stackTrace.c_str()) + "\n[" + file.c_str() + " line " + std::to_string(line) + "]";
        stackTrace = String(std::string_view(text));
    }
    PostprocessScriptingStackTrace(stackTrace.c_str(), processedStackTrace);
}

void LogStackTraceAndScriptCallbacks(String& message, String& processedStackTrace, String& stackTrace,
                                     int32_t errorNumber, String& file, int32_t& line, uint32_t mode,
                                     int32_t instanceID)
{
    // Runs first because it fills processedStackTrace, which is handed to the managed callback
    // below.
    LogStackTraceCallback(message, processedStackTrace, stackTrace, errorNumber, file, line, mode,
                          instanceID);
    // The thread checks are repeated because the call above returns nothing about why it stopped.
    // An entry with mode bit 0x40000, for example, skips the trace but is still delivered to the
    // managed callback.
    if (!Thread::CurrentThreadIsMainThread() || GetCurrentScriptingThread() == nullptr)
        return;
    ScriptingMethodPtr callLogCallback = GetEngineScriptingClasses().application_CallLogCallback;
    if (!callLogCallback)
        return;
    ScriptingInvocation invocation(callLogCallback);
    invocation.arguments.AddString(message);
    invocation.arguments.AddString(processedStackTrace);
    invocation.arguments.AddInt(LogTypeFromMode(mode));
    invocation.arguments.AddBoolean(true);
    invocation.InvokeLogged();
}

void ExtractScriptingExceptionInfo(ScriptingExceptionPtr exception, ScriptingExceptionInfo& info)
{
    const StackTraceUtilityMethods methods = GetStackTraceUtilityMethods();
    if (!methods.extractStringFromExceptionInternal)
        return;
    // Out parameters are counted reference slots.
    calvex::Ref<calvex::MObject> message;
    calvex::Ref<calvex::MObject> trace;
    // The exception goes in as an object pointer, while the other two entries are addresses of
    // slots that the managed method writes its strings into.
    void* arguments[] = {exception, &message, &trace};
    ScriptingExceptionPtr thrown = nullptr;
    InvokeScriptingMethod(methods.extractStringFromExceptionInternal, nullptr, arguments, &thrown, 0);
    if (thrown != nullptr)
    {
        const std::string text =
            std::string("Couldn't extract exception string from exception (another exception of "
                        "class '") +
            GetScriptingClassName(thrown->GetClass()) + "' was thrown while processing the stack trace)";
        LogString(text.c_str(), 0, "", 430, kLogModeError, 0, 0, nullptr);
        // Leaves info as the caller set it up; only the failure itself is logged, naming the class
        // of the second exception.
        return;
    }
    // A null message keeps the text already in info, whereas a null trace leaves raw empty and so
    // overwrites both trace fields.
    if (!message.IsNull())
        info.message = ScriptingStringToUtf8(static_cast<ScriptingStringPtr>(message.Object()));
    String raw;
    if (!trace.IsNull())
        raw = ScriptingStringToUtf8(static_cast<ScriptingStringPtr>(trace.Object()));
    String processed;
    // If postprocessing fails, processed stays empty and info still receives the raw trace, so a
    // reader should be ready to fall back on stackTrace.
    PostprocessScriptingStackTrace(raw.c_str(), processed);
    info.processedStackTrace = processed;
    info.stackTrace = raw;
    info.errorNumber = 0;
    info.file = "currently not available on calvex";
    info.line = -1;
}
