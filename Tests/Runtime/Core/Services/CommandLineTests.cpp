/*
 * Checks how an argument vector becomes process-wide settings and option lookups. SetupCommandLine
 * replaces the state that the flag, trace type and value getters read afterwards, so the fixture
 * resets it after each test. One table-driven test covers parsing and a second covers the matching
 * of option names.
 */
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Services/CommandLine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
struct CommandLineCase
{
    const char* name;
    std::vector<const char*> arguments;
    bool humanControlling;
    bool runNativeTests;
    int stackTraceLogType;
    const char* option;
    std::vector<std::string> values;
};

// Copies into std::string so that comparisons look at the text and not at pointer addresses.
std::vector<std::string> Strings(const dynamic_array<const char*>& values)
{
    return std::vector<std::string>(values.begin(), values.end());
}

class CommandLineTest : public testing::Test
{
protected:
    void SetUp() override { m_SavedType = GetStackTraceLogType(); }
    // An empty vector drops the test's arguments. The trace type is a separate global and is put
    // back last, so nothing set by parsing outlives the test.
    void TearDown() override
    {
        SetupCommandLine(0, nullptr);
        SetStackTraceLogType(m_SavedType);
    }
    StackTraceLogType m_SavedType = kStackTraceLogNone;
};
} // namespace

TEST_F(CommandLineTest, ParsesTableOfArgumentVectors)
{
    // Full expects type 2 and ScriptOnly 1, while Verbose or a missing value leaves the type
    // alone. An unrecognised value is still returned by the lookup. An option without values and
    // an absent option both give an empty list, so the list alone cannot tell them apart.
    const CommandLineCase cases[] = {
        {"batch mode and trace type",
         {"/app/player", "-BatchMode", "-stackTraceLogType", "Full", "-x"},
         false,
         false,
         2,
         "stackTraceLogType",
         {"Full"}},
        {"two dashes do not count", {"/app/player", "--batchmode"}, true, false, -1, "batchmode", {}},
        {"automated, values up to next option",
         {"/app/player", "-AUTOMATED", "-logFile", "a", "b", "-runNativeTests"},
         false,
         true,
         -1,
         "logfile",
         {"a", "b"}},
        {"unknown trace type leaves it unset",
         {"/app/player", "-stackTraceLogType", "Verbose"},
         true,
         false,
         -1,
         "stackTraceLogType",
         {"Verbose"}},
        {"trace type without value",
         {"/app/player", "-stackTraceLogType"},
         true,
         false,
         -1,
         "stackTraceLogType",
         {}},
        {"first occurrence wins", {"/app/player", "-opt", "1", "-opt", "2"}, true, false, -1, "opt", {"1"}},
        {"program path itself may be an option", {"-batchmode"}, false, false, -1, "batchmode", {}},
        {"absent option", {"/app/player"}, true, false, -1, "missing", {}},
        {"ScriptOnly",
         {"p", "-stacktracelogtype", "ScriptOnly"},
         true,
         false,
         1,
         "stacktracelogtype",
         {"ScriptOnly"}},
    };
    for (const CommandLineCase& c : cases)
    {
        // All rows share the same assertions, so the row's name is needed to tell which one
        // failed.
        SCOPED_TRACE(c.name);
        // -1 in the table: the type stays what it was (a marker value here).
        SetStackTraceLogType(static_cast<StackTraceLogType>(7));
        SetupCommandLine(static_cast<int>(c.arguments.size()), c.arguments.data());
        // A row with 2 must read back 2, and a row with -1 must read back the marker 7. The marker
        // is set again for each row, so no row sees the type left by the one before.
        EXPECT_EQ(c.stackTraceLogType < 0 ? 7 : c.stackTraceLogType,
                  static_cast<int>(GetStackTraceLogType()));
        EXPECT_EQ(c.humanControlling, IsHumanControllingUs());
        EXPECT_EQ(c.runNativeTests, IsRunningNativeTests());
        EXPECT_EQ(c.values, Strings(GetValuesForArgument(c.option)));
        // An option without values must yield an empty string.
        std::string first = c.values.empty() ? "" : c.values[0];
        EXPECT_EQ(first, GetFirstValueForArgument(c.option));
    }
}

TEST_F(CommandLineTest, OptionNamesAreCaseInsensitiveButExact)
{
    const char* arguments[] = {"p", "-NoGraphics", "-nographicsx"};
    SetupCommandLine(3, arguments);
    EXPECT_TRUE(HasCommandLineArgument("nographics"));
    EXPECT_TRUE(HasCommandLineArgument("NOGRAPHICS"));
    // This is a prefix of both arguments, so a match here would mean that names are not compared
    // whole. The argument p below is present but has no dash, so it is not an option.
    EXPECT_FALSE(HasCommandLineArgument("nographic"));
    EXPECT_FALSE(HasCommandLineArgument("p"));
}
