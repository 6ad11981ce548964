/*
 * Checks LogString from the mode it is given to the text and entries that come out. The tests that
 * log run on the LogTest fixture, whose hooks append to m_Capture, and compare what was captured
 * with exact strings. Two parameter tables cover the mapping of modes and the choice of console
 * form; single tests cover printers, callbacks, nested logging, the preprocess hook and null
 * texts. Log settings are process-wide, so the tests rely on the fixture's TearDown to put back
 * what they change.
 */
#include "LogTestSupport.h"

#include "Runtime/Core/Strings/String.h"

namespace
{
struct ModeCase
{
    uint32_t mode;
    LogType type;
    int32_t level;
};

// Uses a plain parameter fixture, because the two mapping functions are called directly and
// nothing is logged.
class LogModeTable : public testing::TestWithParam<ModeCase>
{
};

TEST_P(LogModeTable, GivesTypeAndConsoleLevelByFirstMatchingRow)
{
    EXPECT_EQ(LogTypeFromMode(GetParam().mode), GetParam().type);
    EXPECT_EQ(ConsoleLevelFromMode(GetParam().mode), GetParam().level);
}

// Type and level are looked up separately: 0x804 is an error that prints at level 3, and 0x80 and
// 0x1000 are both warnings but print at levels 2 and 0. Mode 0 still gets a type, kLogTypeLog,
// with level 0. Test names hold the mode in decimal (0x11 runs as Mode17), so a mode may appear in
// one row only.
INSTANTIATE_TEST_SUITE_P(
    EngineModes, LogModeTable,
    testing::Values(ModeCase{kLogModeError, kLogTypeError, 0}, ModeCase{kLogModeAssert, kLogTypeAssert, 1},
                    ModeCase{kLogModeLog, kLogTypeLog, 3}, ModeCase{kLogModeWarning, kLogTypeWarning, 2},
                    ModeCase{0x11, kLogTypeError, 0}, ModeCase{0x804, kLogTypeError, 3},
                    ModeCase{0x8011, kLogTypeError, 0}, ModeCase{0x40001, kLogTypeError, 0},
                    ModeCase{0x20104, kLogTypeException, 3}, ModeCase{0x20001, kLogTypeException, 0},
                    ModeCase{0x80, kLogTypeWarning, 2}, ModeCase{0x1000, kLogTypeWarning, 0},
                    ModeCase{0x200000, kLogTypeAssert, 1}, ModeCase{0, kLogTypeLog, 0}),
    [](const testing::TestParamInfo<ModeCase>& info) { return "Mode" + std::to_string(info.param.mode); });

struct ConsoleFormCase
{
    // Becomes the test's name suffix, so it must be unique in the table and hold just letters,
    // digits and underscores.
    const char* name;
    StackTraceLogType stackTraceType;
    int32_t errorNumber;
    uint32_t mode;
    const char* file;
    const char* expected;
    int32_t level;
};

// Takes the parameter through WithParamInterface because LogTest already derives from
// testing::Test; TestWithParam would add a second Test base.
class LogConsoleForms : public LogTest, public testing::WithParamInterface<ConsoleFormCase>
{
};

// A location is printed when the error number is not 0, when stack traces are on, or when the mode
// has bit 0x100; otherwise the message stands alone. An empty file removes the location but keeps
// the error number: error 5 gives "(Error: 5 Filename: A.cpp Line: 12)" with a file and "(Error:
// 5)" without.
TEST_P(LogConsoleForms, PrintsTheFormChosenByErrorNumberStackTraceTypeAndMode)
{
    const ConsoleFormCase& c = GetParam();
    SetStackTraceLogType(c.stackTraceType);
    LogString("Missing", c.errorNumber, c.file, 12, c.mode, 0, 0, nullptr);
    ASSERT_EQ(m_Capture.console.size(), 1u);
    EXPECT_EQ(m_Capture.console[0].text, c.expected);
    EXPECT_EQ(m_Capture.console[0].level, c.level);
}

// Without a file (a message made from a script or from data) no empty file line is printed.
INSTANTIATE_TEST_SUITE_P(
    Forms, LogConsoleForms,
    testing::Values(ConsoleFormCase{"Plain", kStackTraceLogNone, 0, kLogModeError, "A.cpp", "Missing\n", 0},
                    ConsoleFormCase{"PlainLog", kStackTraceLogNone, 0, kLogModeLog, "A.cpp", "Missing\n", 3},
                    ConsoleFormCase{"StackTraces", kStackTraceLogScriptOnly, 0, kLogModeError, "A.cpp",
                                    "Missing\n \n(Filename: A.cpp Line: 12)\n\n", 0},
                    ConsoleFormCase{"Bit100", kStackTraceLogNone, 0, 0x101, "A.cpp",
                                    "Missing\n \n(Filename: A.cpp Line: 12)\n\n", 0},
                    ConsoleFormCase{"ErrorNumberWarning", kStackTraceLogNone, 5, kLogModeWarning, "A.cpp",
                                    "Missing\n \n(Error: 5 Filename: A.cpp Line: 12)\n\n", 2},
                    ConsoleFormCase{"ErrorNumberWithStackTraces", kStackTraceLogFull, -3, kLogModeError,
                                    "A.cpp", "Missing\n \n(Error: -3 Filename: A.cpp Line: 12)\n\n", 0},
                    ConsoleFormCase{"NoFileStackTraces", kStackTraceLogScriptOnly, 0, kLogModeError, "",
                                    "Missing\n", 0},
                    ConsoleFormCase{"NoFileBit100", kStackTraceLogNone, 0, 0x101, "", "Missing\n", 0},
                    ConsoleFormCase{"NoFileErrorNumber", kStackTraceLogNone, 5, kLogModeWarning, "",
                                    "Missing\n(Error: 5)\n\n", 2}),
    [](const testing::TestParamInfo<ConsoleFormCase>& info) { return std::string(info.param.name); });

TEST_F(LogTest, PrintersReceiveTheTypeAndTheErrorNumberForm)
{
    AddLogPrinter(&LogCapture::Printer);
    LogString("Missing", 5, "", 12, kLogModeWarning, 0, 0, nullptr);
    LogString("Plain", 0, "", 1, kLogModeLog, 0, 0, nullptr);
    ASSERT_EQ(m_Capture.printed.size(), 2u);
    EXPECT_EQ(m_Capture.printed[0].type, kLogTypeWarning);
    // Printers get the unexpanded format, and the error number follows the message on the same
    // line, where the console form puts it on a line of its own.
    EXPECT_EQ(m_Capture.printed[0].format, "%s (Error: %d)\n\n");
    EXPECT_EQ(m_Capture.printed[0].text, "Missing (Error: 5)\n\n");
    EXPECT_EQ(m_Capture.printed[1].type, kLogTypeLog);
    EXPECT_EQ(m_Capture.printed[1].text, "Plain\n\n");
    CleanupLogPrinters();
    LogString("After", 0, "", 1, kLogModeLog, 0, 0, nullptr);
    // The count stays at 2 because "After" was logged once the printers had been removed.
    EXPECT_EQ(m_Capture.printed.size(), 2u);
}

TEST_F(LogTest, CallbacksReceiveEveryEntryOnTheMainThread)
{
    LogString("one", 0, "", 1, kLogModeError, 0, 0, nullptr);
    LogString("two", 0, "", 2, 0x20104, 0, 0, nullptr);
    ORVEL_LOG_WARNING("three");
    ASSERT_EQ(m_Capture.entries.size(), 3u);
    EXPECT_EQ(m_Capture.entries[0].message, "one");
    EXPECT_EQ(m_Capture.entries[1].type, kLogTypeException);
    EXPECT_EQ(m_Capture.entries[2].type, kLogTypeWarning);
    for (const LogCapture::Entry& entry : m_Capture.entries)
    {
        EXPECT_TRUE(entry.mainThread);
        EXPECT_EQ(entry.stackTrace, "");
    }
}

// This function and the two after it log from the three places where LogString calls out. If
// nested entries were not dropped, each would call itself without end.
void LogFromCallback(const char*, const char*, LogType, bool)
{
    LogString("nested", 0, "", 1, kLogModeError, 0, 0, nullptr);
}
void LogFromPrinter(LogType, const char*, va_list)
{
    LogString("nested", 0, "", 1, kLogModeError, 0, 0, nullptr);
}
void LogFromPreprocess(String&, String&, String&, int32_t, String&, int32_t&, uint32_t, int32_t)
{
    LogString("nested", 0, "", 1, kLogModeError, 0, 0, nullptr);
}

TEST_F(LogTest, EntriesRaisedWhileLoggingAreDropped)
{
    GetCallbackRegistry().logMessage.Register(&LogFromCallback);
    AddLogPrinter(&LogFromPrinter);
    SetLogPreprocessCallback(&LogFromPreprocess);
    LogString("outer", 0, "", 1, kLogModeError, 0, 0, nullptr);
    // TearDown unregisters just LogCapture::Callback, so this one is removed here, ahead of the
    // ASSERT below that could leave the test early.
    GetCallbackRegistry().logMessage.Unregister(&LogFromCallback);
    EXPECT_EQ(ConsoleTexts(), std::vector<std::string>{"outer\n"});
    ASSERT_EQ(m_Capture.entries.size(), 1u);
    // The guard is released afterwards: the next entry logs normally.
    LogString("next", 0, "", 1, kLogModeError, 0, 0, nullptr);
    // The printer and the preprocess hook are still installed and log "nested" again during this
    // entry, so a count of 2 shows that the guard works a second time.
    EXPECT_EQ(m_Capture.entries.size(), 2u);
}

// Writes to each parameter that is passed by reference. The message is changed too, so that the
// tests can show that this change is not used.
void AttachTracesAndMoveLocation(String& message, String& stackTrace, String& consoleStackTrace, int32_t,
                                 String& file, int32_t& line, uint32_t, int32_t)
{
    message = "changed";
    stackTrace = "Full.Trace()";
    consoleStackTrace = "Console.Trace()";
    file = "Assets/Script.cs";
    line = 99;
}

TEST_F(LogTest, PreprocessHookReplacesFileLineAndAddsStackTraces)
{
    SetLogPreprocessCallback(&AttachTracesAndMoveLocation);
    SetStackTraceLogType(kStackTraceLogScriptOnly);
    LogString("Missing", 0, "", 12, kLogModeError, 0, 0, nullptr);
    EXPECT_EQ(ConsoleTexts(), std::vector<std::string>{
                                  "Missing\nConsole.Trace() \n(Filename: Assets/Script.cs Line: 99)\n\n"});
    ASSERT_EQ(m_Capture.entries.size(), 1u);
    EXPECT_EQ(m_Capture.entries[0].message, "Missing");
    EXPECT_EQ(m_Capture.entries[0].stackTrace, "Full.Trace()");
}

TEST_F(LogTest, WithoutStackTracesTheHookTracesAreDroppedButItsLocationKept)
{
    // The stack trace type is left at kStackTraceLogNone. The Plain row prints no location under
    // that type even with a file, but a location set by the hook is printed.
    SetLogPreprocessCallback(&AttachTracesAndMoveLocation);
    LogString("Missing", 0, "", 12, kLogModeWarning, 0, 0, nullptr);
    EXPECT_EQ(ConsoleTexts(),
              std::vector<std::string>{"Missing\n \n(Filename: Assets/Script.cs Line: 99)\n\n"});
    ASSERT_EQ(m_Capture.entries.size(), 1u);
    EXPECT_EQ(m_Capture.entries[0].stackTrace, "");
}

TEST_F(LogTest, MissingTextsAreLoggedAsEmpty)
{
    LogString(nullptr, 0, nullptr, 3, kLogModeWarning, 0, 0, nullptr);
    EXPECT_EQ(ConsoleTexts(), std::vector<std::string>{"\n"});
}
} // namespace
