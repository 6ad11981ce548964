/*
 * Runs CameraCaptureController against a scripted camera. InitCapture chooses a session preset and
 * a frame rate, which the camera stores for the test to read. After Start, Deliver pushes pattern
 * frames through the sink the controller installed, and each one ends as a texture in the
 * ExternalTextureRecord behind userData and as a call to the native texture registrar. That
 * registrar is shared by the whole process, so the test that replaces it puts the old one back.
 */
#include "Classes/Orvel/CameraCapture.h"
#include "Platform/MediaLinux/TestClipWriter.h"
#include "Runtime/Platform/iOS/ExternalTextureFrame.h"
#include "Tests/Classes/Orvel/VideoTextureFixture.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{
// A camera that streams the clip pattern at its size when told to, with
// the frame-rate ranges and refused presets a test gives it.
class TestPatternCamera : public CaptureDevice
{
public:
    // Left empty, the camera has no format to choose, and the controller limits the rate through
    // SetMinFrameDuration instead.
    std::vector<FrameRateRange> ranges;
    std::set<std::string> refusedPresets;
    bool opens = true;
    bool locks = true;
    bool running = false;
    std::string preset;
    // Keeps its default, with a maximum of 0, until the controller sets a range; the refused-lock
    // case relies on that.
    FrameRateRange active;
    int32_t minDurationTimescale = 0;

    bool CanOpen() const override { return opens; }
    const std::vector<FrameRateRange>& GetFrameRateRanges() const override { return ranges; }
    bool LockForConfiguration() override { return locks; }
    void UnlockForConfiguration() override {}
    void SetActiveFrameRateRange(const FrameRateRange& range) override { active = range; }
    // Drops the first argument: the timescale alone shows which rate was applied.
    void SetMinFrameDuration(int32_t, int32_t timescale) override { minDurationTimescale = timescale; }
    bool CanSetSessionPreset(const std::string& name) const override
    {
        return refusedPresets.count(name) == 0;
    }
    void SetSessionPreset(const std::string& name) override { preset = name; }
    void SetFrameSink(FrameSink sink) override { m_Sink = std::move(sink); }
    void StartRunning() override { running = true; }
    void StopRunning() override { running = false; }

    // One frame n of the pattern, when running.
    void Deliver(int32_t width, int32_t height, int32_t n)
    {
        // Frames are lost, not queued, while the camera is stopped or has no sink.
        if (!running || !m_Sink)
            return;
        // A new buffer for each frame, since the receiver may hold the shared pointer after the
        // sink returns.
        auto frame = std::make_shared<media::PixelBuffer>();
        frame->width = width;
        frame->height = height;
        frame->bytes.resize(static_cast<size_t>(width) * height * 4);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                media::ClipPatternPixel(x, y, n, &frame->bytes[(static_cast<size_t>(y) * width + x) * 4]);
        m_Sink(frame);
    }

private:
    FrameSink m_Sink;
};

using CameraCaptureTest = VideoTextureTest;

// One row: the width asked for, the presets the camera refuses and the preset that must be set.
struct PresetCase
{
    int32_t width;
    std::vector<std::string> refused;
    const char* expected;
};

TEST_F(CameraCaptureTest, ThePresetIsTheNearestAllowedWidthWithTiesToTheSmaller)
{
    // 800 is 160 from 640 and 480 from 1280. 960 is 320 from both, so the smaller wins. 4000 falls
    // back to 1280 once 1920 is refused, and 0 is nearest to 352.
    const PresetCase cases[] = {
        {800, {}, "AVCaptureSessionPreset640x480"},
        {960, {}, "AVCaptureSessionPreset640x480"},
        {4000, {"AVCaptureSessionPreset1920x1080"}, "AVCaptureSessionPreset1280x720"},
        {4000, {}, "AVCaptureSessionPreset1920x1080"},
        {0, {}, "AVCaptureSessionPreset352x288"},
    };
    for (const PresetCase& c : cases)
    {
        TestPatternCamera camera;
        camera.refusedPresets.insert(c.refused.begin(), c.refused.end());
        CameraCaptureController controller;
        ASSERT_TRUE(controller.InitCapture(&camera, c.width, 1, 30.0f));
        EXPECT_EQ(camera.preset, c.expected) << "width " << c.width;
        // The height never changes the choice.
        EXPECT_EQ(controller.PickPresetFromWidth(c.width, 100000), c.expected) << "width " << c.width;
    }
}

TEST_F(CameraCaptureTest, NoAllowedPresetIsReportedAndTakesTheHighPreset)
{
    TestPatternCamera camera;
    camera.refusedPresets = {"AVCaptureSessionPreset352x288", "AVCaptureSessionPreset640x480",
                             "AVCaptureSessionPreset1280x720", "AVCaptureSessionPreset1920x1080"};
    CameraCaptureController controller;
    ConsoleCapture console;
    // 640 x 480 matches a preset exactly, so the refusals alone cause the fallback. Capture still
    // starts up.
    ASSERT_TRUE(controller.InitCapture(&camera, 640, 480, 30.0f));
    EXPECT_EQ(camera.preset, kCaptureSessionPresetHigh);
    EXPECT_NE(console.Text().find("Cannot pick capture preset"), std::string::npos);
}

struct RateCase
{
    float fps;
    std::vector<FrameRateRange> ranges;
    int expectedIndex;
};

TEST_F(CameraCaptureTest, TheFrameRateRangeIsTheFirstNearest)
{
    const std::vector<FrameRateRange> two = {{2.0f, 30.0f}, {2.0f, 60.0f}};
    // The rows fit a distance that is zero inside a range. 24 lies in both ranges and 1 is 1 below
    // both, so the first wins; 120 is 90 above the first and 60 above the second; 45 is 15 above
    // 30 but 5 below 50.
    const RateCase cases[] = {
        {60.0f, two, 1}, {24.0f, two, 0}, {1.0f, two, 0}, {120.0f, two, 1}, {45.0f, {{2, 30}, {50, 60}}, 1},
    };
    for (const RateCase& c : cases)
    {
        TestPatternCamera camera;
        camera.ranges = c.ranges;
        CameraCaptureController controller;
        ASSERT_TRUE(controller.InitCapture(&camera, 640, 480, c.fps));
        // The ranges in `two` share their minimum, so there it is the maximum that tells them
        // apart.
        EXPECT_EQ(camera.active.maxFrameRate, c.ranges[static_cast<size_t>(c.expectedIndex)].maxFrameRate)
            << "rate " << c.fps;
        EXPECT_EQ(camera.active.minFrameRate, c.ranges[static_cast<size_t>(c.expectedIndex)].minFrameRate);
    }
}

TEST_F(CameraCaptureTest, WithoutAFormatTheRateCapsTheFramesAndARefusedLockLeavesItAlone)
{
    TestPatternCamera camera;
    CameraCaptureController controller;
    // The rate is truncated, not rounded: 24.9 gives a timescale of 24.
    ASSERT_TRUE(controller.InitCapture(&camera, 640, 480, 24.9f));
    EXPECT_EQ(camera.minDurationTimescale, 24);
    TestPatternCamera locked;
    locked.locks = false;
    locked.ranges = {{2.0f, 30.0f}};
    CameraCaptureController other;
    // Failing to lock skips the rate but does not fail the capture, unlike a device that cannot
    // open.
    ASSERT_TRUE(other.InitCapture(&locked, 640, 480, 24.0f));
    EXPECT_EQ(locked.active.maxFrameRate, 0.0f);
    TestPatternCamera closed;
    closed.opens = false;
    EXPECT_FALSE(CameraCaptureController().InitCapture(&closed, 640, 480, 30.0f));
    EXPECT_EQ(GetCaptureAuthorizationStatus(1), 1);
    EXPECT_EQ(GetCaptureAuthorizationStatus(3), 2);
}

// The registrations the graphics device would get, in order.
struct Registration
{
    int32_t textureID;
    intptr_t nativeTexture;
    int32_t dimension;
};
// At namespace scope so that the registrar lambda, which captures nothing, can reach it. It
// outlives the test, hence the clear before use.
std::vector<Registration> s_Registrations;

TEST_F(CameraCaptureTest, EveryFrameReachesTheEngineRecordWithItsTextureAndFlag)
{
    const NativeTextureRegistrar previous = GetNativeTextureRegistrar();
    s_Registrations.clear();
    SetNativeTextureRegistrar(
        [](int32_t id, intptr_t texture, int32_t dimension) {
            s_Registrations.push_back({id, texture, dimension});
        });
    TestPatternCamera camera;
    camera.ranges = {{2.0f, 30.0f}, {2.0f, 60.0f}};
    ExternalTextureRecord record;
    record.textureID = 77;
    CameraCaptureController controller;
    ASSERT_TRUE(controller.InitCapture(&camera, 640, 480, 60.0f));
    // The controller gets the record's address, so the record has to outlive the frames delivered
    // to it.
    controller.userData = &record;
    camera.Deliver(8, 4, 0);
    EXPECT_EQ(record.newFrame, 0) << "nothing flows before start";
    controller.Start();
    for (int32_t n = 0; n < 3; ++n)
    {
        // Cleared by hand, so a 1 afterwards can come from this frame alone.
        record.newFrame = 0;
        camera.Deliver(8, 4, n);
        EXPECT_EQ(record.newFrame, 1);
        ASSERT_NE(record.nativeTexture, 0);
        // One registration per frame, although the size stays the same.
        ASSERT_EQ(s_Registrations.size(), static_cast<size_t>(n + 1));
        EXPECT_EQ(s_Registrations.back().textureID, 77);
        EXPECT_EQ(s_Registrations.back().nativeTexture, record.nativeTexture);
        EXPECT_EQ(s_Registrations.back().dimension, 2);
        uint8_t expected[4];
        // (7, 3) is the last pixel of the 8 x 4 frame, so a wrong row length or size would show
        // here.
        media::ClipPatternPixel(7, 3, n, expected);
        EXPECT_EQ(ReadTexel(static_cast<uint32_t>(record.nativeTexture), 7, 3),
                  std::vector<uint8_t>(expected, expected + 4));
    }
    // The size is that of the delivered frames, not the 640 x 480 asked for.
    EXPECT_EQ(controller.GetWidth(), 8u);
    EXPECT_EQ(controller.GetHeight(), 4u);
    controller.Pause();
    record.newFrame = 0;
    camera.Deliver(8, 4, 3);
    EXPECT_EQ(record.newFrame, 0);
    controller.Stop();
    EXPECT_EQ(controller.GetCaptureDevice(), nullptr);
    SetNativeTextureRegistrar(previous);
}
} // namespace
