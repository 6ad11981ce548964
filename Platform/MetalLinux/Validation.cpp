/*
 * Counts every report, then hands it to the installed handler or prints it to stderr, with one
 * mutex ordering deliveries and handler changes.
 */
#include "Platform/MetalLinux/Validation.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace mtl
{
namespace
{
std::mutex s_Mutex;
ValidationHandler s_Handler;
std::atomic<int64_t> s_Count{0};
} // namespace

ValidationHandler SetValidationHandler(ValidationHandler handler)
{
    std::lock_guard lock(s_Mutex);
    std::swap(s_Handler, handler);
    return handler;
}

void ReportValidation(const std::string& message)
{
    s_Count.fetch_add(1, std::memory_order_relaxed);
    // Held while the handler runs, so a handler must not report or replace the handler itself.
    std::lock_guard lock(s_Mutex);
    if (s_Handler)
        s_Handler(message);
    else
        std::fprintf(stderr, "Metal validation: %s\n", message.c_str());
}

int64_t ValidationReportCount()
{
    return s_Count.load(std::memory_order_relaxed);
}
} // namespace mtl
