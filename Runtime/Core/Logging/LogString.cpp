#include "Runtime/Core/Logging/LogString.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogPrinters.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/Thread.h"

#include <atomic>

namespace
{
// Mode bits that print the file and line even without stack traces.
constexpr uint32_t kModeFileAndLineBits = 0x100 | 0x200;

std::atomic<LogPreprocessCallback> s_PreprocessCallback{nullptr};
std::atomic<StackTraceLogType> s_StackTraceLogType{kStackTraceLogNone};

// Set while this thread is inside LogString: a log raised from a hook, a
// callback or a printer is dropped instead of recursing.
thread_local bool t_InLog = false;

void ConsolePrintAtLevel(int32_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ConsolePrintAtLevel(int32_t level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    ConsolePrintv(level, format, arguments);
    va_end(arguments);
}

void PrintLogEntry(const char* message, const char* stackTrace, const char* consoleStackTrace,
                   int32_t errorNumber, const char* file, int32_t line, uint32_t mode)
{
    const LogType type = LogTypeFromMode(mode);
    GetCallbackRegistry().logMessage.Invoke(message, stackTrace, type, Thread::CurrentThreadIsMainThread());

    if (errorNumber != 0)
        PrintToLogPrinters(type, "%s (Error: %d)\n\n", message, errorNumber);
    else
        PrintToLogPrinters(type, "%s\n\n", message);

    const int32_t level = ConsoleLevelFromMode(mode);
    const bool fileAndLine = s_StackTraceLogType.load(std::memory_order_relaxed) != kStackTraceLogNone ||
                             (mode & kModeFileAndLineBits) != 0;
    if (errorNumber == 0 && !fileAndLine)
    {
        ConsolePrintAtLevel(level, "%s\n", message);
        return;
    }
    // A message that names no file (made from a script or from data) gets no empty file line.
    if (file == nullptr || file[0] == '\0')
    {
        if (errorNumber != 0)
            ConsolePrintAtLevel(level, "%s\n%s(Error: %i)\n\n", message, consoleStackTrace, errorNumber);
        else
            ConsolePrintAtLevel(level, "%s\n%s", message, consoleStackTrace);
        return;
    }
    // The console text always ends the message with a line break, so only the
    // two-line forms of the file-and-line output are ever printed.
    TempString consoleText(message);
    consoleText.append("\n");
    consoleText.append(consoleStackTrace);
    if (errorNumber != 0)
        ConsolePrintAtLevel(level, "%s \n(Error: %i Filename: %s Line: %i)\n\n", consoleText.c_str(),
                            errorNumber, file, line);
    else
        ConsolePrintAtLevel(level, "%s \n(Filename: %s Line: %i)\n\n", consoleText.c_str(), file, line);
}
void LogEntry(const char* message, int32_t errorNumber, const char* file, int32_t line, uint32_t mode,
              int32_t instanceID)
{
    LogPreprocessCallback preprocess = s_PreprocessCallback.load(std::memory_order_acquire);
    if (preprocess == nullptr)
    {
        PrintLogEntry(message, "", "", errorNumber, file, line, mode);
        return;
    }
    // The hook works on copies: the message printed is the caller's, the file
    // and line are whatever the hook left.
    String fileText(file);
    String messageCopy(message);
    String stackTrace;
    String consoleStackTrace;
    preprocess(messageCopy, stackTrace, consoleStackTrace, errorNumber, fileText, line, mode, instanceID);
    if (GetStackTraceLogType() == kStackTraceLogNone)
    {
        stackTrace.clear();
        consoleStackTrace.clear();
    }
    PrintLogEntry(message, stackTrace.c_str(), consoleStackTrace.c_str(), errorNumber, fileText.c_str(), line,
                  mode);
}
} // namespace

LogType LogTypeFromMode(uint32_t mode)
{
    if (mode & 0x20000)
        return kLogTypeException;
    if (mode & 0x102951)
        return kLogTypeError;
    if (mode & 0x200002)
        return kLogTypeAssert;
    if (mode & 0x1280)
        return kLogTypeWarning;
    return kLogTypeLog;
}

int32_t ConsoleLevelFromMode(uint32_t mode)
{
    if (mode & 0x404)
        return 3;
    if (mode & 0x280)
        return 2;
    if (mode & 0x200002)
        return 1;
    return 0;
}

void SetStackTraceLogType(StackTraceLogType type)
{
    s_StackTraceLogType.store(type, std::memory_order_relaxed);
}

StackTraceLogType GetStackTraceLogType()
{
    return s_StackTraceLogType.load(std::memory_order_relaxed);
}

void SetLogPreprocessCallback(LogPreprocessCallback callback)
{
    s_PreprocessCallback.store(callback, std::memory_order_release);
}

void LogString(const char* message, int32_t errorNumber, const char* file, int32_t line, uint32_t mode,
               int32_t instanceID, int32_t, void*)
{
    if (t_InLog)
        return;
    t_InLog = true;
    LogEntry(message != nullptr ? message : "", errorNumber, file != nullptr ? file : "", line, mode,
             instanceID);
    t_InLog = false;
}
