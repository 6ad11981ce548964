#include "Runtime/Graphics/Device/Recording/ThreadedLogComparison.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A direct run's frame: the device is asked for the same blend state twice
// and answers its queries itself.
const std::string kDirect = "Init 1\n"
                            "SetInvertProjectionMatrix false\n"
                            "IsValidState\n"
                            "CreateBlendState [12:00000000000000aa] blend#0\n"
                            "SetBlendState blend#0\n"
                            "CreateBlendState [12:00000000000000aa] blend#0\n"
                            "CreateStencilState [12:00000000000000cc] stencil#0\n"
                            "SetStencilState stencil#0 0\n"
                            "GetSRGBWrite\n"
                            "DrawBuffers buffer#0 1\n"
                            "PresentFrame\n";

// The same frame through the client: its default states made as it
// attached (so the frame's blend state has another number), the repeated
// request and the queries answered by the client.
const std::string kThreaded = "Init 1\n"
                              "CreateBlendState [12:00000000000000bb] blend#0\n"
                              "CreateBlendState [12:00000000000000aa] blend#1\n"
                              "SetBlendState blend#1\n"
                              "CreateStencilState [12:00000000000000cc] stencil#0\n"
                              "SetStencilState stencil#0 0\n"
                              "DrawBuffers buffer#0 1\n"
                              "PresentFrame\n";

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(ThreadedLogComparisonTest, TheClientsOwnAnswersAreSetAsideAndEveryOtherCallMustMatch)
{
    struct Case
    {
        const char* what;
        std::string threaded;
        bool same;
        size_t record; // in the direct log
        std::string direct;
        std::string actual;
    };
    const Case cases[] = {
        {"the client's defaults, table answers and mirrored queries", kThreaded, true, 0, "", ""},
        {"another state drawn with", Replaced(kThreaded, "SetBlendState blend#1", "SetBlendState blend#0"),
         false, 4, "SetBlendState blend[12:00000000000000aa]", "SetBlendState blend[12:00000000000000bb]"},
        {"a flip the device does not have yet",
         Replaced(kThreaded, "Init 1\n", "Init 1\nSetInvertProjectionMatrix true\n"), false, 4,
         "SetBlendState blend[12:00000000000000aa]", "SetInvertProjectionMatrix true"},
        {"a lost draw", Replaced(kThreaded, "DrawBuffers buffer#0 1\n", ""), false, 9,
         "DrawBuffers buffer#0 1", "PresentFrame"},
        {"a frame cut short", Replaced(kThreaded, "PresentFrame\n", ""), false, 10, "PresentFrame", "<end>"},
        {"a call more", kThreaded + "PresentFrame\n", false, 11, "<end>", "PresentFrame"},
        // A surface is the device's own object, made or not: nothing the client answers.
        {"a render surface never made",
         Replaced(kThreaded, "Init 1\n", "Init 1\nCreateRenderColorSurface 0 4 4 1 1 2 0 128 surface#0\n"),
         false, 4, "SetBlendState blend[12:00000000000000aa]",
         "CreateRenderColorSurface 0 4 4 1 1 2 0 128 surface#0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const GfxLogDifference d = CompareThreadedGfxLogTexts(kDirect, c.threaded);
        EXPECT_EQ(d.same, c.same);
        if (c.same)
            continue;
        EXPECT_EQ(d.record, c.record);
        EXPECT_EQ(d.expected, c.direct);
        EXPECT_EQ(d.actual, c.actual);
    }
}

TEST(ThreadedLogComparisonTest, ARedundantFlipIsTheClientsButAChangedOneIsNot)
{
    const std::string direct = "SetInvertProjectionMatrix false\nSetInvertProjectionMatrix true\n"
                               "SetInvertProjectionMatrix true\nSetInvertProjectionMatrix false\n";
    EXPECT_TRUE(CompareThreadedGfxLogTexts(
                    direct, "SetInvertProjectionMatrix true\nSetInvertProjectionMatrix false\n")
                    .same);
    const GfxLogDifference d = CompareThreadedGfxLogTexts(direct, "SetInvertProjectionMatrix true\n");
    EXPECT_FALSE(d.same);
    EXPECT_EQ(d.record, 3u);
    EXPECT_EQ(d.actual, "<end>");
}

// A buffer write counts where it ends: the direct run begins it where the
// writer maps the buffer, the client sends it whole once written; what was
// written must still match.
TEST(ThreadedLogComparisonTest, ABufferWriteCountsWhereItEnds)
{
    const std::string direct = "BeginBufferWrite buffer#3 0 432\nBeginFrame\nSetViewport 0 0 4 4\n"
                               "EndBufferWrite buffer#3 [432:00000000000000aa]\nDrawBuffers buffer#3 1\n";
    const std::string threaded = "BeginFrame\nSetViewport 0 0 4 4\nBeginBufferWrite buffer#3 0 432\n"
                                 "EndBufferWrite buffer#3 [432:00000000000000aa]\nDrawBuffers buffer#3 1\n";
    EXPECT_TRUE(CompareThreadedGfxLogTexts(direct, threaded).same);
    const GfxLogDifference other =
        CompareThreadedGfxLogTexts(direct, Replaced(threaded, "00000000000000aa", "00000000000000bb"));
    EXPECT_FALSE(other.same);
    EXPECT_EQ(other.actual, "EndBufferWrite buffer#3 [432:00000000000000bb]");
    const GfxLogDifference range =
        CompareThreadedGfxLogTexts(direct, Replaced(threaded, "buffer#3 0 432", "buffer#3 0 400"));
    EXPECT_FALSE(range.same);
    EXPECT_EQ(range.expected, "BeginBufferWrite buffer#3 0 432");
    // A write never ended is kept, at the end.
    EXPECT_FALSE(CompareThreadedGfxLogTexts(direct,
                                            "BeginFrame\nSetViewport 0 0 4 4\n"
                                            "BeginBufferWrite buffer#3 0 432\nDrawBuffers buffer#3 1\n")
                     .same);
}
} // namespace
