/*
 * Checks the processor count, the elapsed clock and the console log hook on the live machine, so
 * the expectations are mostly bounds instead of exact values.
 */
#include "Platform/ElapsedTime.h"
#include "Platform/ProcessorCount.h"
#include "Platform/SystemLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(ProcessorCount, IsPositiveAndStable)
{
    int count = GetProcessorCount();
    EXPECT_GE(count, 1);
    EXPECT_EQ(GetProcessorCount(), count);
}

TEST(ElapsedSeconds, IsMonotonicAndFollowsRealTime)
{
    double first = GetElapsedSeconds();
    EXPECT_GE(first, 0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    double second = GetElapsedSeconds();
    // The lower bound sits 1 ms under the 20 ms sleep to leave room for rounding; the upper one
    // catches a wrong unit, since a clock in milliseconds would give about 20.
    EXPECT_GE(second - first, 0.019);
    EXPECT_LT(second - first, 5.0);
    for (int i = 0; i < 1000; ++i)
    {
        double next = GetElapsedSeconds();
        ASSERT_GE(next, second);
        second = next;
    }
}

namespace
{
// The hook takes a va_list, which has to be started inside a variadic function.
int CallHook(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int result = SystemLogConsoleHook(0, format, args);
    va_end(args);
    return result;
}
} // namespace

TEST(SystemLogConsoleHook, LetsTheConsoleCopyThrough)
{
    EXPECT_EQ(CallHook("orvel_tests: system log hook check %d %s\n", 7, "ok"), 1);
}
