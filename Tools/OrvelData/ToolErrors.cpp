/*
 * Formats each error completely before handing it on, either to the installed hook or to standard
 * error. The hook is one process-wide pointer, and PrintUsage passes through it only for bad
 * usage.
 */
#include "Tools/OrvelData/ToolErrors.h"

#include "Runtime/Core/Logging/ConsolePrint.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace
{
ErrorHook s_ErrorHook = nullptr;
} // namespace

void PrintError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list copy;
    // Measuring uses up an argument list, so it works on a copy and the original stays fresh for
    // the real formatting.
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A negative length, meaning a formatting failure, yields an empty text.
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);
    if (s_ErrorHook != nullptr)
        s_ErrorHook(text.c_str());
    else
    {
        std::fputs(text.c_str(), stderr);
        std::fflush(stderr);
    }
}

void SetErrorHook(ErrorHook hook)
{
    s_ErrorHook = hook;
}

int PrintUsage(const char* usage, bool asked)
{
    if (!asked)
    {
        PrintError("%s", usage);
        return 2;
    }
    ConsolePrintf("%s", usage);
    return 0;
}
