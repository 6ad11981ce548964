/*
 * Checks a clock that is set by hand, the millisecond watch built on it and the calls scheduled
 * against it, then the host component that drives all of this once a frame. The clock and the
 * pending calls are static, so the tests move time by assigning CurrentTime and fire calls with
 * RunDueCall. The scheduled actions are free functions that bump two counters, which SetUp returns
 * to zero.
 */
#include "Tests/Scripts/Game/Screens/ScreensFixture.h"

#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/Game/Screens/ViewManagerHost.h"

#include <cmath>
#include <limits>

namespace
{
using TouchGame::EffectClock;

int s_First = 0;
int s_Second = 0;
void First()
{
    ++s_First;
}
void Second()
{
    ++s_Second;
}
void Raising()
{
    calvex::RaiseFormatted(calvex::SystemExceptionClass("InvalidOperationException"), "%s", "no");
}

class EffectClockTest : public ScreensFixture
{
protected:
    void SetUp() override
    {
        ScreensFixture::SetUp();
        s_First = 0;
        s_Second = 0;
    }
};

TEST_F(EffectClockTest, MillisecondsTruncateTowardZeroAndSaturate)
{
    struct Case
    {
        float seconds;
        int64_t milliseconds;
    };
    // The fraction is cut, not rounded: 0.0015 s is 1.5 ms and gives 1, and its negative gives -1.
    // NaN becomes 0, and values beyond the 64-bit range stop at its ends.
    const Case cases[] = {
        {1.5f, 1500},
        {0.0015f, 1},
        {-0.0015f, -1},
        {0.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<int64_t>::max()},
        {-std::numeric_limits<float>::infinity(), std::numeric_limits<int64_t>::min()},
        {1e30f, std::numeric_limits<int64_t>::max()},
    };
    for (const Case& c : cases)
    {
        EffectClock::CurrentTime = c.seconds;
        EXPECT_EQ(EffectClock::NowMilliseconds(), c.milliseconds) << c.seconds;
    }
    calvex::Ref<EffectClock> watch = calvex::New<EffectClock>();
    EXPECT_TRUE(watch->IsReset());
    EffectClock::CurrentTime = 2.0f;
    // A reset watch counts as if started at -1: 2000 - (-1) = 2001.
    EXPECT_EQ(watch->Elapsed(), 2001) << "never started: the clock plus one";
    EXPECT_EQ(watch->Start(), 2000);
    EffectClock::CurrentTime = 2.25f;
    // The start moves from 2000 to 1900, so at 2250 the watch reads 350.
    watch->MoveStartBack(100);
    EXPECT_EQ(watch->Elapsed(), 350);
    // The clock now saturates at the largest integer, and subtracting the reset start of -1 steps
    // past it to the smallest.
    EffectClock::CurrentTime = std::numeric_limits<float>::infinity();
    watch->Reset();
    EXPECT_EQ(watch->Elapsed(), std::numeric_limits<int64_t>::min()) << "wraps, as the runtime's integers do";
}

TEST_F(EffectClockTest, DueCallsFireOneARunOnceTheClockHasPassedThem)
{
    EffectClock::CurrentTime = 1.0f;
    EffectClock::Schedule(EffectClock::Action::Bind<&First>(), 0.0f);
    EffectClock::Schedule(EffectClock::Action::Bind<&First>(), 0.0f);
    EffectClock::Schedule(EffectClock::Action::Bind<&Second>(), 0.5f);
    EXPECT_EQ(EffectClock::pendingCalls->Count(), 2) << "the same action at the same time is one call";
    EffectClock::RunDueCall();
    EXPECT_EQ(s_First, 0) << "a delay of 0 is not due while the clock has not moved";
    // Calls due at 1.0 and 1.5 have both been passed, yet a single run fires just one of them.
    EffectClock::CurrentTime = 2.0f;
    EffectClock::RunDueCall();
    EXPECT_EQ(s_First + s_Second, 1) << "one call a run";
    EffectClock::RunDueCall();
    // One run more than there are calls: with nothing pending it does nothing.
    EffectClock::RunDueCall();
    EXPECT_EQ(s_First, 1);
    EXPECT_EQ(s_Second, 1);
    EXPECT_EQ(EffectClock::pendingCalls->Count(), 0);

    EffectClock::Schedule(EffectClock::Action::Bind<&Raising>(), 0.0f);
    // An empty action is accepted and counts as pending. With a delay of -1 at clock 2 it is
    // already due, but the exception below still comes from Raising.
    EffectClock::Schedule(EffectClock::Action(), -1.0f);
    EffectClock::CurrentTime = 3.0f;
    EXPECT_EQ(Raised([] { EffectClock::RunDueCall(); }), "System.InvalidOperationException: no");
    EXPECT_EQ(EffectClock::pendingCalls->Count(), 2) << "a call that raised stays scheduled";
}
} // namespace

namespace
{
using calvex::Ref;
using HostTest = EffectClockTest;

// The host is the clock's only driver: the kit's unscaled time each frame, one due call a frame, then the
// manager's update; destroyed, it withdraws the loader and manager it made.
TEST_F(HostTest, TheHostAdvancesTheClockRunsOneCallAFrameAndWithdrawsItsServices)
{
    MakeLayers();
    Ref<OrvelEngine::GameObject> object = Object("Host");
    Ref<TouchGame::ViewManagerHost> host = object->AddComponent<TouchGame::ViewManagerHost>();
    // Adding the component is enough: the manager and the loader are made and registered before
    // any frame runs.
    ASSERT_FALSE(TouchGame::ViewManager::Instance.IsNull());
    EXPECT_EQ(TouchGame::ViewManager::Instance.Get(), host->manager.Get());
    EXPECT_EQ(TouchGame::AssetLoader::Instance.Get(), host->loader.Get());
    EffectClock::Schedule(EffectClock::Action::Bind<&First>(), 0.0f);
    EffectClock::Schedule(EffectClock::Action::Bind<&Second>(), 0.0f);
    // Two calls are due, so they take two frames to fire.
    Frame(0.1);
    EXPECT_EQ(EffectClock::CurrentTime, OrvelEngine::Time::get_unscaledTime());
    EXPECT_GT(EffectClock::CurrentTime, 0.0f);
    EXPECT_EQ(s_First + s_Second, 1);
    Frame(0.1);
    EXPECT_EQ(s_First + s_Second, 2);
    OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(object.Get()));
    EXPECT_TRUE(TouchGame::ViewManager::Instance.IsNull());
    EXPECT_TRUE(TouchGame::AssetLoader::Instance.IsNull());
}
} // namespace
