#pragma once

#include "Runtime/Core/Logging/ConsolePrint.h"

#include <cstdint>

class String;

// The one entry point through which the engine reports errors, warnings and
// plain log lines. Engine call sites pass an empty file name and their line.
// Any thread may log; the log never fails towards its caller.
enum LogMode : uint32_t
{
    kLogModeError = 1,
    kLogModeAssert = 2,
    kLogModeLog = 4,
    kLogModeWarning = 0x200,
};

// The kind of an entry as log callbacks see it, derived from the mode bits.
enum LogType : int32_t
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
};

// The first matching row of the mode tables: exception, error, assert,
// warning, else log; console levels 3, 2, 1, else 0.
LogType LogTypeFromMode(uint32_t mode);
int32_t ConsoleLevelFromMode(uint32_t mode);

// Logs one entry: the preprocess hook may attach stack traces and replace the
// file and line; the log callbacks (registry list 37) and the additional
// printers receive it; the console prints it. An entry raised while the same
// thread is already logging one (from a hook, callback or printer) is dropped.
// The message is never modified. Identifier and extra are not interpreted.
void LogString(const char* message, int32_t errorNumber, const char* file, int32_t line, uint32_t mode,
               int32_t instanceID, int32_t identifier, void* extra);

// Logs once per (message, mode, instance ID) while the once-only set exists
// (between the engine's initialisation and clean-up; outside it every call logs).
void LogStringOnce(const char* message, uint32_t mode, int32_t instanceID);
// Forgets the once-only messages, so they log again (after a scene load).
void ClearLogStringOnceMessages();

// Whether stack traces are kept; anything but None also prints file and line.
enum StackTraceLogType : int32_t
{
    kStackTraceLogNone = 0,
    kStackTraceLogScriptOnly = 1,
    kStackTraceLogFull = 2,
};
void SetStackTraceLogType(StackTraceLogType type);
StackTraceLogType GetStackTraceLogType();

// Installed by the scripting layer to attach stack traces. It receives a copy
// of the message (changes are discarded), the stack trace and the console
// stack trace (both empty), the error number, the file text and the line
// (both may be replaced), the mode and the instance ID.
using LogPreprocessCallback = void (*)(String& message, String& stackTrace, String& consoleStackTrace,
                                       int32_t errorNumber, String& file, int32_t& line, uint32_t mode,
                                       int32_t instanceID);
void SetLogPreprocessCallback(LogPreprocessCallback callback);

#define ORVEL_LOG_ERROR(message) LogString((message), 0, "", __LINE__, kLogModeError, 0, 0, nullptr)
#define ORVEL_LOG_WARNING(message) LogString((message), 0, "", __LINE__, kLogModeWarning, 0, 0, nullptr)
#define ORVEL_LOG(message) LogString((message), 0, "", __LINE__, kLogModeLog, 0, 0, nullptr)
