/*
 * Gathers console output in one shared string while a ConsoleCapture holds the print hook;
 * constructing another clears the text, and a message is cut at 4095 characters.
 */
#include "Tests/Runtime/Graphics/Device/GLES/GLTestContext.h"

#include "Runtime/Core/Logging/ConsolePrint.h"

#include <cstdarg>
#include <cstdio>

namespace
{
std::string s_Captured;

int Capture(int32_t /*level*/, const char* format, va_list arguments)
{
    char buffer[4096];
    vsnprintf(buffer, sizeof(buffer), format, arguments);
    s_Captured += buffer;
    return 0;
}
} // namespace

ConsoleCapture::ConsoleCapture()
{
    s_Captured.clear();
    SetConsolePrintHook(Capture);
}

ConsoleCapture::~ConsoleCapture()
{
    SetConsolePrintHook(nullptr);
}

const std::string& ConsoleCapture::Text() const
{
    return s_Captured;
}
