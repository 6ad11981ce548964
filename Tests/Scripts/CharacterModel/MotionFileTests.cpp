/*
 * Parses motion texts and compares the result with a one-line description, so a case shows its
 * input beside the frame rate, fades, frame count, duration and parameter lines it must give. The
 * table covers how directives, value lines, separators and stray bytes are read, with the number
 * of warnings expected. The later tests cover durations, a null file and the parser's two
 * low-level readers, which take a byte array, its size and a position.
 */
#include "Tests/Scripts/CharacterModel/MotionFixture.h"

#include "Scripts/CharacterModel/Runtime/MotionFileParser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using Puppet::KeyframeMotion;
using Puppet::MotionParam;

class MotionFile : public MotionFixture
{
protected:
    // "fps F fade I/O frames N ms D" and "; NAME TYPE [v v …] I/O" per line.
    static std::string Describe(const Ref<KeyframeMotion>& motion)
    {
        char head[128];
        std::snprintf(head, sizeof head, "fps %g fade %d/%d frames %d ms %d", motion->GetFps(),
                      motion->GetFadeIn(), motion->GetFadeOut(), motion->GetFrameCount(),
                      motion->GetDurationMillis());
        std::string text = head;
        for (int32_t i = 0; i < motion->GetParamCount(); ++i)
        {
            const MotionParam& param = *motion->GetParam(i);
            text += "; " + param.name->ToUtf8() + " " + std::to_string(param.type) + " [";
            for (int32_t v = 0; v < param.GetValueCount(); ++v)
            {
                char value[32];
                std::snprintf(value, sizeof value, v == 0 ? "%g" : " %g", (*param.values)[v]);
                text += value;
            }
            text += "] " + std::to_string(param.fadeInMillis) + "/" + std::to_string(param.fadeOutMillis);
        }
        return text;
    }
};

TEST_F(MotionFile, DirectivesAndValueLinesReadAsTheFormatSays)
{
    struct Case
    {
        const char* text;
        const char* expected;
        // Counts the "not a number" log lines. Text after the equals sign that cannot be read on
        // as a number gives one for its line, while an empty value list gives none.
        size_t warnings = 0;
    };
    // The cases hold bare character pointers, so the long text lives in a local that outlasts the
    // table. Its 400 digits are beyond the range of a double, and both fades must stop at the
    // largest int32.
    const std::string digits400(400, '9');
    const std::string huge = "$fadein=" + digits400 + "\n$fadeout=10000000000";
    // A frame rate or fade out of range leaves the earlier value: 121 and 5 are refused as rates,
    // while 5.5 and 120.9 are taken. The frame count is that of the longest line, and the duration
    // is cut to whole milliseconds, so one frame at 24 per second lasts 41. Fades of -1 mark a
    // line without its own. Exponents are not read, so 1e3 gives 1. When a per-parameter fade is
    // given twice, the later value counts and the first matching line gets it.
    const std::vector<Case> cases = {
        {"$fps=24\nP=0", "fps 24 fade 1000/1000 frames 1 ms 41; P 0 [0] -1/-1"},
        {"$fps=121\n$fps=5\n$fps=\nP=0", "fps 30 fade 1000/1000 frames 1 ms 33; P 0 [0] -1/-1"},
        {"$fps=5.5\n$fps=120.9", "fps 120.9 fade 1000/1000 frames 0 ms 0"},
        {"$fpsx=24\n$fp=24\n$other=3\n$fadein 300", "fps 30 fade 1000/1000 frames 0 ms 0"},
        {"$fadein=500\n$fadeout=0\n$fadein=-3", "fps 30 fade 500/0 frames 0 ms 0"},
        // The per-parameter form applies to its line even when the line comes later.
        {"$fadein:P=300\nQ=1\nP=2", "fps 30 fade 1000/1000 frames 1 ms 33; Q 0 [1] -1/-1; P 0 [2] 300/-1"},
        {"$fadeout:P=300\n$fadeout:P=200\nP=1\nP=2",
         "fps 30 fade 1000/1000 frames 1 ms 33; P 0 [1] -1/200; P 0 [2] -1/-1"},
        // The value scan stops at a byte that is neither separator nor number; the last number read counts.
        {"$fadein=10 20,\t30\n$fadeout=10 x 20", "fps 30 fade 30/10 frames 0 ms 0"},
        {"$fadein=1e3", "fps 30 fade 1/1000 frames 0 ms 0"},
        {huge.c_str(), "fps 30 fade 2147483647/2147483647 frames 0 ms 0"},
        {"P=1,2, 3", "fps 30 fade 1000/1000 frames 3 ms 100; P 0 [1 2 3] -1/-1"},
        {"P=-0.5\n_q=\t.25 ,2.",
         "fps 30 fade 1000/1000 frames 2 ms 66; P 0 [-0.5] -1/-1; _q 0 [0.25 2] -1/-1"},
        {"P=1e3", "fps 30 fade 1000/1000 frames 1 ms 33; P 0 [1] -1/-1", 1},
        {"P=+2,1\nQ=-,1\nR=", "fps 30 fade 1000/1000 frames 0 ms 0; P 0 [] -1/-1; Q 0 [] -1/-1; R 0 [] -1/-1",
         2},
        {"# only\n#comments\n\n", "fps 30 fade 1000/1000 frames 0 ms 0"},
        {"FOO\nBAR 1,2\r\n", "fps 30 fade 1000/1000 frames 0 ms 0"},
        {"\r\nA=1\r\n\r\nB=2,3\r", "fps 30 fade 1000/1000 frames 2 ms 66; A 0 [1] -1/-1; B 0 [2 3] -1/-1"},
        {"VISIBLE:ARM=1,0", "fps 30 fade 1000/1000 frames 2 ms 66; VISIBLE:ARM 1 [1 0] -1/-1"},
        {"LAYOUT:X=1\nLAYOUT:Y=2\nLAYOUT:ANCHOR_X=3\nLAYOUT:ANCHOR_Y=4\nLAYOUT:SCALE_X=5\nLAYOUT:SCALE_Y=6\n"
         "LAYOUT:WIDTH=7",
         "fps 30 fade 1000/1000 frames 1 ms 33; X 104 [1] -1/-1; Y 105 [2] -1/-1; ANCHOR_X 100 [3] -1/-1; "
         "ANCHOR_Y 101 [4] -1/-1; SCALE_X 102 [5] -1/-1; SCALE_Y 103 [6] -1/-1; WIDTH 0 [7] -1/-1"},
        // Other bytes are skipped, so a line may start after them.
        {"  9 P=1", "fps 30 fade 1000/1000 frames 1 ms 33; P 0 [1] -1/-1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Cleared for each case, so the warnings counted below belong to this text alone.
        m_Log.clear();
        EXPECT_EQ(Describe(Motion(c.text)), c.expected);
        EXPECT_EQ(LogsContaining("not a number").size(), c.warnings);
    }
}

TEST_F(MotionFile, DurationIsTheFramesAtTheFrameRate)
{
    std::string ninety = "P=0";
    // Adds 89 zeros to the first, which makes 90 frames: 3000 ms at the default rate of 30 and
    // 3750 ms at 24.
    for (int i = 1; i < 90; ++i)
        ninety += ",0";
    EXPECT_EQ(Motion(ninety)->GetDurationMillis(), 3000);
    EXPECT_EQ(Motion("$fps=24\n" + ninety)->GetDurationMillis(), 3750);
    const Ref<KeyframeMotion> looping = Motion(ninety);
    looping->SetLoop(true);
    // A looping motion has no end, which is reported as -1 whatever its frames.
    EXPECT_EQ(looping->GetDurationMillis(), -1);
}

TEST_F(MotionFile, AMissingFileRaises)
{
    // A search from the back that may start no later than 0 matches at the beginning or not at
    // all, so 0 means the message starts with this class name and the rest is left open.
    EXPECT_EQ(Raised([] { KeyframeMotion::Load(calvex::Ref<calvex::Array<uint8_t>>()); })
                  .rfind("System.NullReferenceException", 0),
              0u);
}

TEST_F(MotionFile, NumbersAndPrefixesReadAtTheirPositions)
{
    const std::string text = "-12.5x7";
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t size = static_cast<int32_t>(text.size());
    int32_t next = -1;
    // The number takes the bytes 0 to 4, and next is left on the "x" at 5.
    EXPECT_DOUBLE_EQ(Puppet::MotionFileParser::ReadNumber(bytes, size, 0, &next), -12.5);
    EXPECT_EQ(next, 5);
    // There is no number at the "x", which shows in next staying at the start position.
    Puppet::MotionFileParser::ReadNumber(bytes, size, 5, &next);
    EXPECT_EQ(next, 5);
    // The end bounds the read.
    EXPECT_DOUBLE_EQ(Puppet::MotionFileParser::ReadNumber(bytes, 2, 0, &next), -1.0);
    EXPECT_TRUE(Puppet::MotionFileParser::StartsWith(bytes, size, 1, "12"));
    EXPECT_TRUE(Puppet::MotionFileParser::StartsWith(bytes, size, 7, ""));
    // The text must end before the last byte.
    EXPECT_FALSE(Puppet::MotionFileParser::StartsWith(bytes, size, 5, "x7"));
}
} // namespace
