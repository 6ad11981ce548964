/*
 * Checks how the iOS screen manager turns surface reports, resolution requests and orientation
 * requests into the size and orientation it answers with. Each test gets a new global manager once
 * the platform hooks are installed, feeds it mostly through UpdateScreenFromSurfaceSize and reads
 * the result back through its getters. In the numbers used here, 1 and 2 belong to a tall surface,
 * 3 and 4 to a wide one, and 5 asks for autorotation.
 */
#include "Platform/Services/PlatformInfo.h"
#include "Runtime/Platform/iOS/PlayerPlatformHooksIPhone.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class ScreenManagerIPhoneTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InstallPlayerPlatformHooksIPhone();
        CreateScreenManager();
    }
    void TearDown() override
    {
        DestroyScreenManager();
        // The sleep setting is read through a free function, so it is put back here for the tests
        // that follow one that forbids sleep.
        SetScreenSleepAllowed(true);
    }
    ScreenManager& Screen() { return GetScreenManager(); }
};

TEST_F(ScreenManagerIPhoneTest, SizeReportsCorrectTheOrientationToTheSurfaceShape)
{
    struct Case
    {
        int32_t width, height, reported, expected;
    };
    // A report that contradicts the shape moves by two: 1136x640 turns 1 into 3 and 2 into 4,
    // 640x1136 turns 4 into 2 and 3 into 1. The last two rows already fit and come back unchanged.
    const Case cases[] = {
        {1136, 640, 1, 3}, {1136, 640, 2, 4}, {640, 1136, 4, 2},
        {640, 1136, 3, 1}, {640, 1136, 1, 1}, {1136, 640, 4, 4},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(UpdateScreenFromSurfaceSize(c.width, c.height, c.reported), c.expected)
            << c.width << "x" << c.height << " reported " << c.reported;
        EXPECT_EQ(Screen().GetScreenOrientation(), c.expected);
        EXPECT_EQ(Screen().GetWidth(), c.width);
        EXPECT_EQ(Screen().GetHeight(), c.height);
    }
}

TEST_F(ScreenManagerIPhoneTest, AReportWithoutOrientationKeepsTheScreenSize)
{
    UpdateScreenFromSurfaceSize(1136, 640, 3);
    // Orientation 0 comes back as 0 and the 320x200 sent with it is dropped.
    EXPECT_EQ(UpdateScreenFromSurfaceSize(320, 200, 0), 0);
    EXPECT_EQ(Screen().GetWidth(), 1136);
    EXPECT_EQ(Screen().GetHeight(), 640);
}

TEST_F(ScreenManagerIPhoneTest, ARequestedResolutionTakesTheShapeOfTheOrientation)
{
    UpdateScreenFromSurfaceSize(640, 1136, 1);
    Screen().SetResolution(1024, 768, true, 60);
    int32_t w = 0;
    int32_t h = 0;
    GetRenderingResolution(w, h);
    EXPECT_EQ(w, 768);
    EXPECT_EQ(h, 1024);
    UpdateScreenFromSurfaceSize(1136, 640, 3);
    GetRenderingResolution(w, h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    EXPECT_EQ(Screen().GetWidth(), 1024);
    EXPECT_EQ(Screen().GetHeight(), 768);
    // The first call uses up the pending request, so the second has nothing to apply and returns
    // false.
    EXPECT_TRUE(Screen().ApplyPendingResolution());
    EXPECT_FALSE(Screen().ApplyPendingResolution());
}

TEST_F(ScreenManagerIPhoneTest, AZeroRequestedSideFollowsTheSurface)
{
    Screen().SetResolution(0, 700, true, 60);
    UpdateScreenFromSurfaceSize(1136, 640, 3);
    // Just the zero side is filled in: the width becomes 1136, while 700 stays although the
    // surface is 640 high.
    EXPECT_EQ(Screen().GetWidth(), 1136);
    EXPECT_EQ(Screen().GetHeight(), 700);
}

TEST_F(ScreenManagerIPhoneTest, LockedRequestsFollowWhatIsShownAndAutomaticOnesStay)
{
    Screen().RequestOrientation(5);
    UpdateScreenFromSurfaceSize(1136, 640, 3);
    EXPECT_TRUE(IsScreenAutorotating());
    EXPECT_EQ(GetRequestedOrientationResolved(), 3);

    Screen().RequestOrientation(1);
    UpdateScreenFromSurfaceSize(1136, 640, 1); // corrected to 3 by the shape
    EXPECT_FALSE(IsScreenAutorotating());
    EXPECT_EQ(GetRequestedOrientationResolved(), 3);
}

TEST_F(ScreenManagerIPhoneTest, SleepTimeoutIsFifteenSecondsOrNever)
{
    Screen().SetSleepTimeout(-1);
    EXPECT_EQ(Screen().GetSleepTimeout(), -1);
    EXPECT_FALSE(IsScreenSleepAllowed());
    Screen().SetSleepTimeout(120);
    EXPECT_EQ(Screen().GetSleepTimeout(), 15);
}

TEST_F(ScreenManagerIPhoneTest, AllowedOrientationsAreMaskBits)
{
    // Orientation n is bit n - 1 of the mask, so 1 | 8 allows 1 and 4. Orientation 0 has no bit
    // and is answered with false.
    Screen().SetAllowedOrientationBits(1 | 8, true);
    EXPECT_TRUE(Screen().IsOrientationEnabled(1));
    EXPECT_TRUE(Screen().IsOrientationEnabled(4));
    EXPECT_FALSE(Screen().IsOrientationEnabled(3));
    Screen().SetAllowedOrientationBits(1, false);
    EXPECT_FALSE(Screen().IsOrientationEnabled(1));
    EXPECT_FALSE(Screen().IsOrientationEnabled(0));
}

TEST_F(ScreenManagerIPhoneTest, SettingTheOrientationDirectlyIsRefused)
{
    LogCapture capture;
    LogCapture::Current() = &capture;
    GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
    UpdateScreenFromSurfaceSize(640, 1136, 1);
    Screen().SetScreenOrientation(3);
    GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
    LogCapture::Current() = nullptr;
    EXPECT_EQ(Screen().GetScreenOrientation(), 1);
    ASSERT_EQ(capture.entries.size(), 1u);
    EXPECT_EQ(capture.entries[0].message, "DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}
} // namespace
