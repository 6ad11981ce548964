/*
 * Checks the binary call log: how GfxLogWriter records turn into text, how two logs are compared,
 * and how damaged bytes are reported. Calls come either from a short frame drawn on a
 * RecordingGfxDevice or from fields written by hand between Begin and End. The text form serves as
 * the readable expectation, one line per record, and the comparisons name the first record that
 * differs, counted from 0.
 */
#include "Runtime/Graphics/Device/Recording/GfxLog.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A log that can't be converted fails the calling test with the converter's own message, but the
// test goes on with whatever text there is.
std::string Text(const GfxLogWriter& log)
{
    std::string text;
    std::string error;
    EXPECT_TRUE(GfxLogToText(log.GetBytes(), text, error)) << error;
    return text;
}

// The calls of a short frame on a fresh recording device.
void DrawAFrame(GfxDevice& device, float clearRed)
{
    device.BeginFrame();
    GfxBlendState blend;
    device.SetBlendState(device.CreateBlendState(blend));
    // A write mask of 0 makes a second descriptor, so the log gets a second blend object with its
    // own number and hash.
    blend.renderTargetWriteMask = 0;
    device.SetBlendState(device.CreateBlendState(blend));
    device.SetDepthState(device.CreateDepthState(GfxDepthState()));
    device.SetViewport({0, 0, 4, 2});
    device.Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(clearRed, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    GfxBuffer* vertices = device.CreateVertexBuffer();
    const uint8_t data[3] = {1, 2, 3};
    device.UpdateBuffer(vertices, 0, 1, 3, data, 0);
    // Makes no record: the frame has 14 device calls, but the expected log has 13 lines.
    device.SetTextureName(TextureID(), "ignored by the base");
    device.EndFrame();
    device.PresentFrame();
}

TEST(GfxLogTest, EachOutsideCallIsOneLineWithObjectsNumberedPerKind)
{
    GfxLogWriter log;
    RecordingGfxDevice::Options options;
    options.log = &log;
    RecordingGfxDevice device(options);
    DrawAFrame(device, 1.0f);
    // Descriptors and buffer data appear as [size in bytes:hash]. Numbers count up separately for
    // each kind of object, so blend#0, depth#0 and buffer#0 can stand side by side. The Clear line
    // starts with 3 because the colour and depth flags are combined. The hashes cover descriptor
    // contents, so a changed default or field layout changes these lines.
    EXPECT_EQ(Text(log), "BeginFrame\n"
                         "CreateBlendState [12:611da5d2001503f2] blend#0\n"
                         "SetBlendState blend#0\n"
                         "CreateBlendState [12:12034e040012e0ad] blend#1\n"
                         "SetBlendState blend#1\n"
                         "CreateDepthState [2:082f2407b4e8902a] depth#0\n"
                         "SetDepthState depth#0\n"
                         "SetViewport 0 0 4 2\n"
                         "Clear 3 1 0 0 1 1 0\n"
                         "CreateVertexBuffer buffer#0\n"
                         "UpdateBuffer buffer#0 0 1 [3:d0aa6218672cf5ab] 0\n"
                         "EndFrame\n"
                         "PresentFrame\n");
    EXPECT_EQ(log.GetRecordCount(), 13u);
}

TEST(GfxLogTest, PayloadsAreHashedOrKeptWholeAndTextIsQuoted)
{
    const uint8_t bytes[] = {0x00, 0x7f, 0xff};
    struct Case
    {
        bool keepBytes;
        std::string line;
    };
    // The same fields are written in both modes, and only the non-empty payload looks different: a
    // hash, or its bytes in hexadecimal. The length is passed to the hash explicitly because the
    // first byte is zero and would end a C string. The 17 characters of the buffer are 16
    // hexadecimal digits and the terminator.
    const Case cases[] = {
        {false, "Flush [3:" +
                    []
                    {
                        char hash[17];
                        std::snprintf(hash, sizeof(hash), "%016llx",
                                      static_cast<unsigned long long>(HashGfxPayload("\x00\x7f\xff", 3)));
                        return std::string(hash);
                    }() +
                    "] [0:0000000000000000] \"name\" -5 7 2.5 true\n"},
        {true, "Flush <007fff> [0:0000000000000000] \"name\" -5 7 2.5 true\n"}};
    for (const Case& c : cases)
    {
        GfxLogWriter log(c.keepBytes);
        // The operation only supplies the line's name here; the writer accepts fields that a real
        // Flush doesn't have.
        log.Begin(GfxDeviceOp::Flush);
        log.Payload(bytes, 3);
        log.Payload(nullptr, 0);
        log.Text("name");
        log.Int(-5);
        log.UInt(7);
        log.Float(2.5f);
        log.Bool(true);
        log.End();
        EXPECT_EQ(Text(log), c.line) << c.keepBytes;
    }
    EXPECT_NE(HashGfxPayload("a", 1), HashGfxPayload("b", 1));
    EXPECT_EQ(HashGfxPayload("", 0), 0xcbf29ce484222325ull);
}

TEST(GfxLogTest, TwoRunsOfTheSameCallsGiveTheSameLogAndAChangeIsNamed)
{
    // Each run builds its own log and device, so object numbers start from 0 again and equal calls
    // can give equal bytes.
    const auto run = [](float clearRed, int frames)
    {
        GfxLogWriter log;
        RecordingGfxDevice::Options options;
        options.log = &log;
        RecordingGfxDevice device(options);
        for (int i = 0; i < frames; ++i)
            DrawAFrame(device, clearRed);
        const std::span<const uint8_t> bytes = log.GetBytes();
        // GetBytes only gives a view into the writer, which is destroyed on return, so the bytes
        // are copied out.
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    };
    EXPECT_TRUE(CompareGfxLogs(run(1.0f, 2), run(1.0f, 2)).same);

    const GfxLogDifference changed = CompareGfxLogs(run(1.0f, 1), run(0.5f, 1));
    EXPECT_FALSE(changed.same);
    // Counted from 0: BeginFrame is record 0, SetViewport 7 and Clear 8.
    EXPECT_EQ(changed.record, 8u);
    EXPECT_EQ(changed.expected, "Clear 3 1 0 0 1 1 0");
    EXPECT_EQ(changed.actual, "Clear 3 0.5 0 0 1 1 0");
    EXPECT_EQ(DescribeGfxLogDifference(changed),
              "record 8: expected 'Clear 3 1 0 0 1 1 0', actual 'Clear 3 0.5 0 0 1 1 0'");

    // One frame fills records 0 to 12, so the longer log first differs at record 13, the
    // BeginFrame of its second frame. The side that has run out shows as <end>, whichever side
    // that is.
    const GfxLogDifference longer = CompareGfxLogs(run(1.0f, 1), run(1.0f, 2));
    EXPECT_EQ(longer.record, 13u);
    EXPECT_EQ(longer.expected, "<end>");
    EXPECT_EQ(longer.actual, "BeginFrame");
    EXPECT_EQ(CompareGfxLogs(run(1.0f, 2), run(1.0f, 1)).actual, "<end>");
}

TEST(GfxLogTest, TextLogsAreComparedLineByLine)
{
    struct Case
    {
        std::string expected;
        std::string actual;
        bool same;
        size_t record;
        std::string expectedLine;
        std::string actualLine;
    };
    const Case cases[] = {
        {"A\nB\n", "A\nB\n", true, 0, "", ""},
        {"A\nB\n", "A\nC\n", false, 1, "B", "C"},
        {"A\n", "A\nB\n", false, 1, "<end>", "B"},
        {"", "A\n", false, 0, "<end>", "A"},
        {"A\nB\n", "A\nB", false, 2, "<end>", "<no final line break>"},
    };
    // In the last row both lines match and only the final line break is absent, which still counts
    // as a difference and is reported at record 2, just after the last line.
    for (const Case& c : cases)
    {
        const GfxLogDifference d = CompareGfxLogTexts(c.expected, c.actual);
        EXPECT_EQ(d.same, c.same) << c.actual;
        if (c.same)
            continue;
        EXPECT_EQ(d.record, c.record) << c.actual;
        EXPECT_EQ(d.expected, c.expectedLine) << c.actual;
        EXPECT_EQ(d.actual, c.actualLine) << c.actual;
    }
}

TEST(GfxLogTest, AnyCutOrDamagedLogIsReportedAndNeverReadPastItsEnd)
{
    // One record with four fields of different types, so that the cuts below fall inside each of
    // them as well as in the header.
    GfxLogWriter log;
    log.Begin(GfxDeviceOp::SetViewport);
    log.Int(1);
    log.Object(GfxObjectKind::Texture, 3);
    log.Payload("abc", 3);
    log.Text("t");
    log.End();
    const std::vector<uint8_t> whole(log.GetBytes().begin(), log.GetBytes().end());
    for (size_t length = 1; length < whole.size(); ++length)
    {
        // A copy of exactly the cut length, so reading one byte past it is caught by the sanitizers.
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(length));
        std::string text;
        std::string error;
        EXPECT_FALSE(GfxLogToText(cut, text, error)) << length;
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the record's number.
        EXPECT_EQ(error.rfind("record 0: ", 0), 0u) << error;
        EXPECT_FALSE(CompareGfxLogs(whole, cut).same);
    }
    struct Damage
    {
        size_t at;
        uint8_t value;
        const char* reason;
    };
    // Positions are byte offsets in the record written above: 4 lies in the operation, 6 is the
    // field count, 7 the first field's tag and 17 the kind of the object. With the count lowered
    // from 4 to 1, three fields are left over, hence the fourth reason. Changing the record layout
    // or the fields written above moves these offsets.
    const Damage damages[] = {{4, 0xff, "unknown operation"},
                              {7, 0x99, "unknown field tag"},
                              {17, 0x40, "unknown object kind"},
                              {6, 1, "bytes after the last field"},
                              {0, 0x02, "record header cut short"}};
    for (const Damage& damage : damages)
    {
        // Damage is done to a new copy each time, so each reason comes from a single changed byte.
        std::vector<uint8_t> bad = whole;
        bad[damage.at] = damage.value;
        std::string text;
        std::string error;
        EXPECT_FALSE(GfxLogToText(bad, text, error)) << damage.reason;
        EXPECT_NE(error.find(damage.reason), std::string::npos) << error;
    }
}
} // namespace
