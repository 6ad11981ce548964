/*
 * Formats into a fixed stack buffer and builds the result from it; the public functions share
 * FormatIntoBuffer, which turns the vsnprintf result into a usable length.
 */
#include "Runtime/Core/Utilities/Format.h"

#include <cstdio>

namespace
{
size_t FormatIntoBuffer(char (&buffer)[kFormatBufferSize], const char* format, va_list arguments)
{
    int written = vsnprintf(buffer, sizeof(buffer), format, arguments);
    if (written < 0)
    {
        buffer[0] = '\0';
        return 0;
    }
    // vsnprintf returns the length the full text would need, so a 20000-character result must be
    // clamped to 10239, or the callers would read past the buffer.
    return static_cast<size_t>(written) < sizeof(buffer) ? static_cast<size_t>(written) : sizeof(buffer) - 1;
}
} // namespace

std::string FormatVA(const char* format, va_list arguments)
{
    char buffer[kFormatBufferSize];
    size_t length = FormatIntoBuffer(buffer, format, arguments);
    return std::string(buffer, length);
}

std::string Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string result = FormatVA(format, arguments);
    va_end(arguments);
    return result;
}

TempString FormatToTempString(const char* format, ...)
{
    char buffer[kFormatBufferSize];
    va_list arguments;
    va_start(arguments, format);
    size_t length = FormatIntoBuffer(buffer, format, arguments);
    va_end(arguments);
    return TempString(buffer, length);
}
