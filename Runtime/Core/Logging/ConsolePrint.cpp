/*
 * Formats text for the installed hook and then for stdout, unless the hook answers 0. Both other
 * printing functions end in ConsolePrintv, with PrintLinesToConsole feeding it one line or piece
 * at a time. The hook is an atomic pointer loaded once per print, so replacing it affects only
 * prints that load it afterwards.
 */
#include "Runtime/Core/Logging/ConsolePrint.h"

#include "Runtime/Core/Strings/String.h"

#include <atomic>
#include <cstdio>

namespace
{
std::atomic<ConsolePrintHook> s_ConsolePrintHook{nullptr};

FILE* GetConsoleStream()
{
    static FILE* const s_Stream = stdout;
    return s_Stream;
}

bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

void SkipLineBreaks(const char*& text)
{
    // The terminator is no line break, so the loop stops at the end of the text.
    while (IsLineBreak(*text))
        ++text;
}
} // namespace

void SetConsolePrintHook(ConsolePrintHook hook)
{
    s_ConsolePrintHook.store(hook, std::memory_order_release);
}

void ConsolePrintv(int32_t level, const char* format, va_list arguments)
{
    if (ConsolePrintHook hook = s_ConsolePrintHook.load(std::memory_order_acquire))
    {
        // The hook consumes its own copy: the arguments may be printed again below.
        va_list copy;
        va_copy(copy, arguments);
        int keepPrinting = hook(level, format, copy);
        va_end(copy);
        if (keepPrinting == 0)
            return;
    }
    FILE* stream = GetConsoleStream();
    if (stream == nullptr)
        return;
    vfprintf(stream, format, arguments);
    // Flushing on each call gets the text out even if the process dies right after.
    fflush(stream);
}

void ConsolePrintf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    ConsolePrintv(kConsoleLevelPrintf, format, arguments);
    va_end(arguments);
}

void PrintLinesToConsole(const char* text, int32_t maxLineLength)
{
    if (text == nullptr)
        return;
    // A maximum of 0 would never advance; every non-positive value takes the default.
    const size_t maxLength = maxLineLength > 0 ? static_cast<size_t>(maxLineLength) : 1023;
    SkipLineBreaks(text);
    while (*text != '\0')
    {
        const char* end = text;
        while (*end != '\0' && !IsLineBreak(*end))
            ++end;
        size_t length = static_cast<size_t>(end - text);
        bool cut = length > maxLength;
        // With a maximum of 4, "abcdefghij" prints as "abcd", "efgh" and "ij".
        if (cut)
            length = maxLength;
        TempString line(text, length);
        // Passing the line as an argument keeps percent signs in it from being read as format
        // directives.
        ConsolePrintf("%s\n", line.c_str());
        text += length;
        if (!cut)
            SkipLineBreaks(text);
    }
}
