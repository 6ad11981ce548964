#pragma once

#include "Runtime/Core/Logging/LogString.h"

#include <cstdarg>

// Additional destinations for log entries beside the console. Each printer
// receives every entry's log type with a format and its arguments. Printers
// are added during start-up on the main thread and read without locks.
using LogPrinter = void (*)(LogType type, const char* format, va_list arguments);

void AddLogPrinter(LogPrinter printer);
// Hands one entry to every printer, in the order they were added.
void PrintToLogPrinters(LogType type, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Frees the printer list at engine shutdown.
void CleanupLogPrinters();
