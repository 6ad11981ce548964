/*
 * Runs the screen manager's base logic against a subclass that fixes the screen at 800 x 600 and
 * records the values handed down to it. SetResolution only stores a request and
 * ApplyPendingResolution carries it out later, so the resolution test checks the state before,
 * during and after that second call. The other tests feed settings or setter calls in and read the
 * outcome from getters or from the recording vectors. In the table tests each row builds its own
 * screen, so a request left by one row cannot affect the next.
 */
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The base's logic over a fixed 800 x 600 screen that records what it is asked to apply.
class TestScreen : public ScreenManager
{
public:
    struct Applied
    {
        int32_t width, height;
        bool fullScreen;
        int32_t refreshRate;
        // Memberwise equality lets EXPECT_EQ compare a whole recorded call, including the refresh
        // rate, in one step.
        friend bool operator==(const Applied&, const Applied&) = default;
    };

    bool SetResolutionImmediate(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate) override
    {
        applied.push_back({width, height, fullScreen, refreshRate});
        return true;
    }
    // The rate of 75 differs from the 30 and 60 that the table requests, so a value filled in from
    // the current screen can be told from a requested one.
    Resolution GetCurrentResolution() const override { return {800, 600, 75}; }
    int32_t GetWidth() const override { return 800; }
    int32_t GetHeight() const override { return 600; }
    void ApplyCursorLock(bool lock) override { cursorLocks.push_back(lock); }
    int32_t GetCursorLockState() const override { return lockState; }
    void ApplyCursorVisible(bool visible) override { cursorShows.push_back(visible); }

    std::vector<Applied> applied;
    std::vector<bool> cursorLocks;
    std::vector<bool> cursorShows;
    int32_t lockState = 0;
};

TEST(ScreenManager, PendingRequestsAreCompletedFromTheCurrentScreen)
{
    struct Case
    {
        // A value of -1 means "keep the current one". That is why fullScreen is an integer here
        // and a bool only in the expected result.
        int32_t width, height, fullScreen, refreshRate;
        bool applies;
        TestScreen::Applied expected;
    };
    // The all -1 row asks for nothing, so no request becomes pending and its expected value is not
    // read. In the next row the width -1 becomes 800, the height stays 480, full screen keeps a
    // new screen's true and the rate -1 becomes 75.
    const Case cases[] = {
        {-1, -1, -1, -1, false, {}},
        {-1, 480, -1, -1, true, {800, 480, true, 75}},
        {1024, -1, -1, -1, true, {1024, 600, true, 75}},
        {-1, -1, 0, -1, true, {800, 600, false, 75}},
        {-1, -1, 1, -1, true, {800, 600, true, 75}},
        {-1, -1, 2, -1, true, {800, 600, false, 75}}, // only 1 is full screen
        {-1, -1, -1, 30, true, {800, 600, true, 30}},
        {640, 480, 0, 60, true, {640, 480, false, 60}},
    };
    for (const Case& c : cases)
    {
        TestScreen screen;
        screen.SetResolution(c.width, c.height, c.fullScreen, c.refreshRate);
        EXPECT_EQ(screen.HasPendingResolution(), c.applies);
        EXPECT_EQ(screen.ApplyPendingResolution(), c.applies) << c.width << " " << c.height;
        // This has to be an ASSERT, because applied[0] is read below and would be out of range if
        // nothing had been recorded.
        ASSERT_EQ(screen.applied.size(), c.applies ? 1u : 0u);
        if (c.applies)
        {
            EXPECT_EQ(screen.applied[0], c.expected) << c.width << " " << c.height;
            EXPECT_EQ(screen.IsFullScreen(), c.expected.fullScreen);
        }
        // A request is applied once.
        EXPECT_FALSE(screen.HasPendingResolution());
        EXPECT_FALSE(screen.ApplyPendingResolution());
    }
}

TEST(ScreenManager, DefaultOrientationsOfThePlayerSettingsBecomeRequests)
{
    struct Case
    {
        int32_t defaultOrientation;
        int32_t expected;
    };
    const Case cases[] = {{0, 1}, {1, 2}, {2, 4}, {3, 3}, {4, 5}, {5, 7}, {-1, 7}};
    for (const Case& c : cases)
    {
        TestScreen screen;
        // Starting from 7 forces rows 0 to 4 to replace an earlier request. The values 5 and -1
        // both end on 7.
        screen.RequestOrientation(7);
        screen.RequestDefaultOrientation(c.defaultOrientation);
        EXPECT_EQ(screen.GetRequestedOrientation(), c.expected) << c.defaultOrientation;
    }
}

TEST(ScreenManager, AllowedOrientationsComeFromThePlayerSettings)
{
    struct Case
    {
        bool portrait, upsideDown, landscapeRight, landscapeLeft;
        uint32_t expected;
    };
    // The columns put landscape right before landscape left, but the bits run the other way:
    // portrait 1, upside down 2, landscape left 4, landscape right 8.
    const Case cases[] = {
        {true, true, true, true, 15},   {true, false, false, false, 1}, {false, true, false, false, 2},
        {false, false, true, false, 8}, {false, false, false, true, 4}, {false, false, false, false, 0},
    };
    for (const Case& c : cases)
    {
        TestScreen screen;
        screen.SetAllowedOrientationBits(0xF0, true); // other bits stay as they are
        PlayerSettingsFields settings;
        settings.allowedAutorotateToPortrait = c.portrait;
        settings.allowedAutorotateToPortraitUpsideDown = c.upsideDown;
        settings.allowedAutorotateToLandscapeRight = c.landscapeRight;
        settings.allowedAutorotateToLandscapeLeft = c.landscapeLeft;
        screen.ApplyAllowedOrientationsFromSettings(settings);
        // With all four allowed the mask is 0xF0 | 15 = 0xFF. With none allowed it is still 0xF0,
        // so only the low four bits may be rewritten.
        EXPECT_EQ(screen.GetAllowedOrientationMask(), 0xF0 | c.expected) << c.expected;
    }
}

TEST(ScreenManager, CursorLockIsAppliedWhereSupportedAndNotHeld)
{
    TestScreen screen;
    screen.SetCursorLock(2);
    EXPECT_EQ(screen.GetCursorLockMode(), 2);
    screen.lockState = 1;
    screen.SetCursorLock(0);
    EXPECT_EQ(screen.GetCursorLockMode(), 0);
    // The mode getter follows both calls, yet a single true is recorded. Remembering a mode and
    // applying it are therefore separate steps, and the reported lock state has a part in the
    // second.
    EXPECT_EQ(screen.cursorLocks, std::vector<bool>{true});

    // A new screen already counts its cursor as visible, so asking for true forwards nothing and
    // only the change to false is recorded.
    screen.SetCursorVisible(true);
    screen.SetCursorVisible(false);
    EXPECT_FALSE(screen.GetCursorVisible());
    EXPECT_EQ(screen.cursorShows, std::vector<bool>{false});
}

TEST(ScreenManager, BaseAnswersOfThePlatformOperations)
{
    // Overriding the two size getters is enough to create an object, so every other operation must
    // have an answer in the base. The current resolution is built from these getters, with a
    // refresh rate of 0.
    struct Minimal : ScreenManager
    {
        int32_t GetWidth() const override { return 320; }
        int32_t GetHeight() const override { return 200; }
    } screen;
    EXPECT_EQ(screen.GetCurrentResolution().width, 320);
    EXPECT_EQ(screen.GetCurrentResolutionCopy().height, 200);
    EXPECT_EQ(screen.GetCurrentResolution().refreshRate, 0);
    EXPECT_TRUE(screen.GetResolutions().empty());
    EXPECT_EQ(screen.GetSleepTimeout(), -1);
    EXPECT_EQ(screen.GetDPI(), 0.0f);
    EXPECT_FALSE(screen.IsStereoscopic());
    EXPECT_EQ(screen.GetScreenOrientation(), 1);
    screen.SetScreenOrientation(3);
    EXPECT_EQ(screen.GetScreenOrientation(), 3);
    screen.SetResolution(640, 480, 1, 60);
    EXPECT_TRUE(screen.ApplyPendingResolution()); // applied even though the base changes nothing
}
} // namespace
