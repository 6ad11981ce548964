#pragma once

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

// Managed stack traces for the engine log and for logged managed exceptions,
// through the engine API's "StackTraceUtility". Logging never throws: failures
// of the managed side are printed or logged and leave the entry as it was.

struct ScriptingExceptionInfo
{
    String message;
    String processedStackTrace;
    String stackTrace;
    int32_t errorNumber = 0;
    String file;
    int32_t line = 0;
};

// The log's preprocess hook: on the main thread, attached, without mode bit
// 0x40000, asks the managed side for the current stack trace; appends the
// entry's "[file line n]" unless mode bit 0x4000 is set; then postprocesses it.
void LogStackTraceCallback(String& message, String& processedStackTrace, String& stackTrace,
                           int32_t errorNumber, String& file, int32_t& line, uint32_t mode,
                           int32_t instanceID);
// The hook the scripting manager installs: LogStackTraceCallback, then, for an
// entry logged on the main thread, Application.CallLogCallback with the
// entry's message, stack trace, log type and the main-thread flag true.
void LogStackTraceAndScriptCallbacks(String& message, String& processedStackTrace, String& stackTrace,
                                     int32_t errorNumber, String& file, int32_t& line, uint32_t mode,
                                     int32_t instanceID);
void PostprocessScriptingStackTrace(const char* stackTrace, String& result);
void ExtractScriptingExceptionInfo(ScriptingExceptionPtr exception, ScriptingExceptionInfo& info);

// Forgets that the project folder was given (tests start each case afresh).
void ResetScriptingProjectFolderFlag();

constexpr uint32_t kLogModeNoStackTraceLine = 0x4000;
constexpr uint32_t kLogModeNoScriptingStackTrace = 0x40000;
