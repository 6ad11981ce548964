/*
 * Keeps a list of printer callbacks, built on first use, and passes each entry to them in turn;
 * changing the list must not overlap with printing.
 */
#include "Runtime/Core/Logging/LogPrinters.h"

#include "Runtime/Core/Containers/dynamic_array.h"

namespace
{
dynamic_array<LogPrinter>& GetLogPrinters()
{
    static dynamic_array<LogPrinter> s_Printers(kMemUtility);
    return s_Printers;
}
} // namespace

void AddLogPrinter(LogPrinter printer)
{
    if (LogPrinter* slot = GetLogPrinters().EmplaceBackUninitialized())
        *slot = printer;
}

void PrintToLogPrinters(LogType type, const char* format, ...)
{
    for (LogPrinter printer : GetLogPrinters())
    {
        va_list arguments;
        // Restarted for each printer, since reading a va_list uses it up.
        va_start(arguments, format);
        printer(type, format, arguments);
        va_end(arguments);
    }
}

void CleanupLogPrinters()
{
    GetLogPrinters() = dynamic_array<LogPrinter>(kMemUtility);
}
