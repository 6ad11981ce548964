#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Platform/iOS/EngineEntryPoints.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/SceneManager/PlayerPause.h"

#include <vector>

namespace
{
class EngineEntryPointQueries : public SettingsTest
{
protected:
    void TearDown() override
    {
        GetManagerTable().SetManager(kBuildSettingsSlot, nullptr);
        StorePlayerPauseState(kPlayerRunning);
        SetTargetFrameRate(-1);
        SettingsTest::TearDown();
    }
};

TEST_F(EngineEntryPointQueries, RenderingAPIsFollowTheBuildsListWithOpenGLES2AsTheFallback)
{
    struct Case
    {
        std::vector<int32_t> buildAPIs;
        int maxCount;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{16, 8}, 3, {4, 2}}, {{}, 3, {2}},         {{7, 99}, 3, {2}}, {{16, 11, 8}, 2, {4, 3}},
        {{99, 11}, 1, {2}},   {{8, 16}, 5, {2, 4}}, {{16}, 0, {}},
    };
    auto* settings = Produce<BuildSettings>();
    GetManagerTable().SetManager(kBuildSettingsSlot, settings);
    for (const Case& c : cases)
    {
        settings->m_GraphicsAPIs.clear();
        for (int32_t api : c.buildAPIs)
            settings->m_GraphicsAPIs.push_back(api);
        int out[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
        const int written = IPhoneSelectRenderingAPIs(c.maxCount, out);
        EXPECT_EQ(std::vector<int>(out, out + written), c.expected) << testing::PrintToString(c.buildAPIs);
        EXPECT_EQ(out[written], -1) << "nothing is written past the answer";
    }
}

TEST_F(EngineEntryPointQueries, TargetFrameRateIsKeptBetween30And60)
{
    const std::pair<int32_t, int> cases[] = {{-1, 30}, {0, 30}, {45, 45}, {60, 60}, {120, 60}};
    for (const auto& [rate, expected] : cases)
    {
        SetTargetFrameRate(rate);
        EXPECT_EQ(IPhoneGetTargetFrameRate(), expected) << rate;
    }
}

TEST_F(EngineEntryPointQueries, OnlyThePauseByTheApplicationCountsAsPaused)
{
    GetManagerTable().SetManager(kBuildSettingsSlot, Produce<BuildSettings>());
    SetPlayerPause(kPlayerPaused, false);
    EXPECT_FALSE(IPhoneIsPaused());
    IPhoneSetPausedAndSync(true);
    EXPECT_TRUE(IPhoneIsPaused());
    SetPlayerPause(kPlayerPaused, false);
    EXPECT_EQ(GetPlayerPause(), kPlayerPausedByApplication)
        << "1 asked while paused by the application keeps 2";
    IPhoneSetPausedAndSync(false);
    EXPECT_FALSE(IPhoneIsPaused());
}

TEST_F(EngineEntryPointQueries, WithoutSettingsTheQueriesAnswerTheirDefaults)
{
    EXPECT_FALSE(IPhoneGetDisableDepthAndStencil());
    EXPECT_TRUE(IPhoneGetUseOSAutorotation());
    EXPECT_EQ(IPhoneGetAccelerometerFrequency(), 60);
    EXPECT_EQ(IPhoneGetAppInBackgroundBehavior(), 0);
    EXPECT_EQ(IPhoneGetAntiAliasing(7), 4) << "clamped to 0..4";
    EXPECT_EQ(IPhoneGetAntiAliasing(-2), 0);
    EXPECT_FALSE(IPhoneIsOrientationEnabled(1)) << "no screen manager yet";
}
} // namespace
