/*
 * Formats each message into a fixed buffer and passes it to the installed hook.
 */
#include "Platform/LightingKitLinux/KitReport.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace lkit
{
namespace
{
void ReportToStderr(const char* message)
{
    std::fputs(message, stderr);
}

std::atomic<ReportHook> g_Hook{&ReportToStderr};
} // namespace

void SetReportHook(ReportHook hook)
{
    g_Hook.store(hook ? hook : &ReportToStderr);
}

void Report(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    // Text beyond 511 characters is cut. The buffer is on the stack, so a hook must copy what it
    // keeps.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    g_Hook.load()(text);
}
} // namespace lkit
