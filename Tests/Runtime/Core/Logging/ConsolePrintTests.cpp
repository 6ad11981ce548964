#include "LogTestSupport.h"

namespace
{
TEST_F(LogTest, ConsoleHookThatConsumesTheTextSuppressesStandardOutput)
{
    testing::internal::CaptureStdout();
    ConsolePrintf("value %d\n", 7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(m_Capture.console.size(), 1u);
    EXPECT_EQ(m_Capture.console[0].level, kConsoleLevelPrintf);
    EXPECT_EQ(m_Capture.console[0].text, "value 7\n");
}

TEST_F(LogTest, ConsoleHookThatPassesTheTextOnLetsBothPrint)
{
    m_Capture.consoleHookResult = 1;
    testing::internal::CaptureStdout();
    ConsolePrintf("value %d %s\n", 7, "seven");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "value 7 seven\n");
    EXPECT_EQ(ConsoleTexts(), std::vector<std::string>{"value 7 seven\n"});
}

TEST(ConsolePrint, WithoutHookPrintsToStandardOutput)
{
    testing::internal::CaptureStdout();
    ConsolePrintf("%s-%d\n", "plain", 3);
    LogString("logged", 0, "", 1, kLogModeLog, 0, 0, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "plain-3\nlogged\n");
}

struct LinesCase
{
    const char* name;
    const char* text;
    int32_t maxLineLength;
    std::vector<std::string> lines;
};

class PrintLines : public LogTest, public testing::WithParamInterface<LinesCase>
{
};

TEST_P(PrintLines, PrintsOneLinePerCallSkippingBreaksAndCuttingLongLines)
{
    PrintLinesToConsole(GetParam().text, GetParam().maxLineLength);
    std::vector<std::string> expected;
    for (const std::string& line : GetParam().lines)
        expected.push_back(line + "\n");
    EXPECT_EQ(ConsoleTexts(), expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, PrintLines,
                         testing::Values(LinesCase{"MixedBreaks", "\n\nab\r\ncd", -1, {"ab", "cd"}},
                                         LinesCase{"CutToOne", "\n\nab\r\ncd", 1, {"a", "b", "c", "d"}},
                                         LinesCase{"CutBeforeBreak", "abc\n\rd\n", 2, {"ab", "c", "d"}},
                                         LinesCase{"OnlyBreaks", "\r\n\n", -1, {}},
                                         LinesCase{"ZeroMeansDefault", "xy", 0, {"xy"}}),
                         [](const testing::TestParamInfo<LinesCase>& info)
                         { return std::string(info.param.name); });

TEST_F(LogTest, PrintLinesDefaultCutsAt1023)
{
    std::string text(1030, 'z');
    PrintLinesToConsole(text.c_str());
    EXPECT_EQ(ConsoleTexts(),
              (std::vector<std::string>{std::string(1023, 'z') + "\n", std::string(7, 'z') + "\n"}));
}
} // namespace
