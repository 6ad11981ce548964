#pragma once

#include <cstdarg>
#include <cstdint>

// Plain console output without a log entry. Text goes to the console print
// hook first, when the platform installed one, and then to the process's
// standard output unless the hook consumed it.

// The level ConsolePrintf prints at; log entries print at levels 0 to 3.
constexpr int32_t kConsoleLevelPrintf = 5;

// Receives (level, format, arguments); answers 0 when it has consumed the
// text, anything else to have it written to the console stream as well.
using ConsolePrintHook = int (*)(int32_t level, const char* format, va_list arguments);
void SetConsolePrintHook(ConsolePrintHook hook);

void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsolePrintv(int32_t level, const char* format, va_list arguments)
    __attribute__((format(printf, 2, 0)));

// Prints a multi-line text one line per ConsolePrintf("%s\n"): leading and
// repeated line breaks (CR or LF) are skipped and lines longer than the
// maximum are cut into pieces. A maximum of -1 (or any value below 1) means 1023.
void PrintLinesToConsole(const char* text, int32_t maxLineLength = -1);
