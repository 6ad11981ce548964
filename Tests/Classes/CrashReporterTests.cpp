/*
 * Checks what a dying process logs, in two ways. The first test calls the installed terminate
 * handler as a plain function inside a catch block, so the process survives and file-level
 * counters can show what the handlers saw. The others really end the process, inside GoogleTest's
 * child processes, and match its stderr and exit status.
 */
#include "Classes/CrashReporter.h"
#include "Classes/ProcessEntry.h"
#include "Runtime/Core/Logging/ConsolePrint.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

namespace
{
std::exception_ptr s_SeenByPrevious;
int s_PreviousCalls = 0;

void PreviousHandler()
{
    // Returning works only because the test calls the handler directly; std::terminate would not
    // let a handler return.
    ++s_PreviousCalls;
    s_SeenByPrevious = std::current_exception();
}

int s_Lines = 0;
std::string s_Text;
int Capture(int32_t, const char* format, va_list arguments)
{
    char text[4096];
    vsnprintf(text, sizeof(text), format, arguments);
    ++s_Lines;
    s_Text += text;
    return 0;
}

TEST(CrashReporterTest, TheEarlierHandlerRunsAfterTheLogLineWithTheSameException)
{
    s_PreviousCalls = 0;
    s_SeenByPrevious = nullptr;
    s_Lines = 0;
    s_Text.clear();
    // Set before the logger is installed, because the logger remembers the handler it finds at
    // that moment.
    const std::terminate_handler original = std::set_terminate(&PreviousHandler);
    InstallUncaughtExceptionLogger();
    EXPECT_EQ(GetPreviousUncaughtExceptionHandler(), &PreviousHandler);
    SetConsolePrintHook(&Capture);
    std::exception_ptr thrown;
    try
    {
        throw std::runtime_error("the level file is gone");
    }
    catch (...)
    {
        thrown = std::current_exception();
        // Called inside the catch block, so std::current_exception still yields the thrown
        // exception to both handlers.
        std::get_terminate()();
    }
    SetConsolePrintHook(nullptr);
    std::set_terminate(original);

    EXPECT_EQ(s_PreviousCalls, 1);
    // Equal exception pointers mean the same exception object, not a copy with the same text.
    EXPECT_EQ(s_SeenByPrevious, thrown);
    EXPECT_EQ(s_Lines, 1);
    EXPECT_EQ(s_Text.rfind("Uncaught exception: std::runtime_error: the level file is gone\n", 0), 0u)
        << s_Text;
}

TEST(CrashReporterDeathTest, AnUncaughtExceptionIsLoggedWithItsText)
{
    EXPECT_DEATH(
        {
            ShellPreInitialize(ShellLogOptions{});
            try
            {
                throw std::out_of_range("no slot 129");
            }
            catch (...)
            {
                std::terminate(); // as when nothing catches it
            }
        },
        "Uncaught exception: std::out_of_range: no slot 129");
}

TEST(CrashReporterDeathTest, AnUnhandledScriptExceptionStopsWithItsOwnStatus)
{
    // The pattern is anchored at both ends, so any other stderr output fails the test.
    EXPECT_EXIT(AbortOnUnhandledException(), testing::ExitedWithCode(kUnhandledExceptionExitStatus),
                "^Unhandled script exception on the main thread: stopping.\n$");
}

TEST(CrashReporterDeathTest, TheOwnersHookSavesWhatItHoldsBeforeTheStop)
{
    EXPECT_EXIT(
        {
            SetBeforeUnhandledExceptionStop([] { std::fputs("log saved\n", stderr); });
            AbortOnUnhandledException();
        },
        testing::ExitedWithCode(kUnhandledExceptionExitStatus),
        "^log saved\nUnhandled script exception on the main thread: stopping.\n$");
}
} // namespace
