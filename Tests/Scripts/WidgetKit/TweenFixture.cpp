/*
 * Replaces the engine's elapsed time source with a number the tests advance, so tweens run on
 * exact, repeatable times. SetUp installs the virtual clock before it resets the time manager, and
 * TearDown detaches it before the base fixture goes.
 */
#include "Tests/Scripts/WidgetKit/TweenFixture.h"

#include "Platform/ElapsedTime.h"
#include "Scripts/WidgetKit/Tweens/SpringPosition.h"
#include "Scripts/WidgetKit/Tweens/TweenRegistration.h"
#include "Scripts/WidgetKit/Tweens/UITweener.h"

namespace
{
double s_VirtualNow = 0.0;
double VirtualNow()
{
    return s_VirtualNow;
}
} // namespace

void TweenFixture::SetUp()
{
    KitSceneFixture::SetUp();
    EnableScriptComponents();
    WidgetKit::InstallTweenHooks();
    // The clock outlives a single test, so it returns to zero before the time manager starts from
    // it.
    s_VirtualNow = 0.0;
    SetElapsedTimeSource(&VirtualNow);
    m_Time->ResetTime(false);
    m_Time->Update();
}

void TweenFixture::TearDown()
{
    // These references are static and would otherwise carry a tween or spring into the next test.
    WidgetKit::UITweener::current = calvex::Ref<WidgetKit::UITweener>();
    WidgetKit::SpringPosition::current = calvex::Ref<WidgetKit::SpringPosition>();
    SetElapsedTimeSource(nullptr);
    KitSceneFixture::TearDown();
}

void TweenFixture::Frame(double seconds)
{
    s_VirtualNow += seconds;
    m_Time->Update();
    // The update moved game time too (by the time scale); the frame then runs on from there as far.
    m_Now = m_Time->GetFrameTime();
    // With a time scale of 2, Frame(0.1) moves the virtual clock by 0.1 and runs a game frame of
    // 0.2.
    RunFrame(seconds * m_Time->GetTimeScale());
}

void TweenFixture::StillFrame(double seconds)
{
    s_VirtualNow += seconds;
    RunFrame(0.0);
}
