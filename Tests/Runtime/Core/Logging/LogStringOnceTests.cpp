#include "LogTestSupport.h"

#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"

#include <thread>

namespace
{
class LogOnceTest : public LogTest
{
protected:
    void SetUp() override
    {
        // The once-only set is an engine global created by the initialise table.
        ExecuteInitializations();
        ClearLogStringOnceMessages();
        LogTest::SetUp();
    }
    void TearDown() override
    {
        ClearLogStringOnceMessages();
        LogTest::TearDown();
    }
};

TEST_F(LogOnceTest, SuppressesRepeatsOfTheSameKeyOnly)
{
    LogStringOnce("Shader missing", kLogModeWarning, 10);
    LogStringOnce("Shader missing", kLogModeWarning, 10);
    LogStringOnce("Shader missing", kLogModeWarning, 12); // other object
    LogStringOnce("Shader missing", kLogModeError, 10);   // other mode
    LogStringOnce("Shader missin", kLogModeWarning, 10);  // prefix of the first text
    LogStringOnce("Shader missing!", kLogModeWarning, 10);
    LogStringOnce("Shader missin", kLogModeWarning, 10);
    LogStringOnce("Shader missing", kLogModeWarning, 12);
    ASSERT_EQ(m_Capture.entries.size(), 5u);
    EXPECT_EQ(m_Capture.entries[4].message, "Shader missing!");
}

TEST_F(LogOnceTest, LogsWithoutFileLineOrErrorNumber)
{
    SetStackTraceLogType(kStackTraceLogFull);
    LogStringOnce("Once", kLogModeError, -20);
    EXPECT_EQ(ConsoleTexts(), std::vector<std::string>{"Once\n"});
}

TEST_F(LogOnceTest, ClearingLetsTheMessagesLogAgain)
{
    LogStringOnce("Once", kLogModeLog, 0);
    ClearLogStringOnceMessages();
    LogStringOnce("Once", kLogModeLog, 0);
    LogStringOnce("Once", kLogModeLog, 0);
    EXPECT_EQ(m_Capture.entries.size(), 2u);
}

// Log callbacks from several threads, counted without the capture's vectors.
std::atomic<int> g_Entries{0};
std::atomic<int> g_OffMainThread{0};
void CountEntry(const char*, const char*, LogType, bool mainThread)
{
    g_Entries.fetch_add(1);
    if (!mainThread)
        g_OffMainThread.fetch_add(1);
}
int ConsumeConsole(int32_t, const char*, va_list)
{
    return 0;
}

TEST(LogOnceThreaded, ThreadsLoggingTheSameMessagesLogEachOnce)
{
    ExecuteInitializations();
    ClearLogStringOnceMessages();
    g_Entries = 0;
    g_OffMainThread = 0;
    SetConsolePrintHook(&ConsumeConsole);
    GetCallbackRegistry().logMessage.Register(&CountEntry);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            []
            {
                for (int i = 0; i < 200; ++i)
                    LogStringOnce(("message " + std::to_string(i % 50)).c_str(), kLogModeWarning, i % 2);
            });
    for (std::thread& thread : threads)
        thread.join();
    GetCallbackRegistry().logMessage.Unregister(&CountEntry);
    SetConsolePrintHook(nullptr);
    EXPECT_EQ(g_Entries.load(), 50);
    EXPECT_EQ(g_OffMainThread.load(), 50);
    ClearLogStringOnceMessages();
}
} // namespace
