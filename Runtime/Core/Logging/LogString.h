#pragma once

#include <cstdint>

// The one entry point through which the engine reports errors, warnings and
// plain log lines. Engine call sites pass an empty file name and their line.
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

void LogString(const char* message, int32_t errorNumber, const char* file, int32_t line, uint32_t mode,
               int32_t instanceID, int32_t identifier, void* extra);

// Prints formatted text to the console stream (or the installed print hook).
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

#define ORVEL_LOG_ERROR(message) LogString((message), 0, "", __LINE__, kLogModeError, 0, 0, nullptr)
#define ORVEL_LOG_WARNING(message) LogString((message), 0, "", __LINE__, kLogModeWarning, 0, 0, nullptr)
#define ORVEL_LOG(message) LogString((message), 0, "", __LINE__, kLogModeLog, 0, 0, nullptr)
