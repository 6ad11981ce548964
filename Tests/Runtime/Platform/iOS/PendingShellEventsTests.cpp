/*
 * Records shell events as pending and checks that a later pass raises them as script method calls,
 * then checks a few system facts. Setting an event or calling an ad entry point marks it, and
 * RaisePendingShellEvents hands each marked event to the installed invoker. The pending marks and
 * the invoker are shared across tests, so each event test begins with a pass without an invoker to
 * discard leftovers and removes its own invoker afterwards.
 */
#include "Runtime/Platform/iOS/AdEntryPoints.h"
#include "Runtime/Platform/iOS/PendingShellEvents.h"
#include "Runtime/Platform/iOS/SystemInformation.h"

#include "Platform/Services/DeviceInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// RecordInvocation is a plain function with no state of its own, so it reports through these
// variables; each test must set both before installing it.
std::vector<std::string> s_Invoked;
bool s_RecordAgain = true;

void RecordInvocation(const char* className, const char* methodName)
{
    s_Invoked.push_back(std::string(className) + "." + methodName);
    // A handler may record the same event again: it waits for the next pass.
    if (std::string(methodName) == "FireDisplaysUpdated" && s_RecordAgain)
    {
        // Cleared before recording again, so the event repeats once. Otherwise each pass would
        // leave another one pending.
        s_RecordAgain = false;
        SetPendingShellEvent(kShellEventDisplaysUpdated);
    }
}

TEST(PendingShellEventsTest, EventsOfOneFrameAreRaisedOnceInTheirFixedOrder)
{
    SetShellEventScriptInvoker(nullptr);
    RaisePendingShellEvents(); // drops whatever earlier tests left pending
    s_Invoked.clear();
    s_RecordAgain = true;
    SetShellEventScriptInvoker(&RecordInvocation);
    SetPendingShellEvent(kShellEventBannerLoaded);
    SetPendingShellEvent(kShellEventBannerClicked);
    SetPendingShellEvent(kShellEventInterstitialViewed);
    SetPendingShellEvent(kShellEventDisplaysUpdated);
    // A second mark on an event that is already pending adds nothing: the banner load is raised
    // once.
    SetPendingShellEvent(kShellEventBannerLoaded);
    RaisePendingShellEvents();
    // The order is fixed by the events and not by the calls above: the display update was recorded
    // after the banner events but is raised first.
    const std::vector<std::string> expected = {
        "OrvelEngine.Display.FireDisplaysUpdated",
        "OrvelEngine.iOS.ADBannerView.FireBannerWasClicked",
        "OrvelEngine.iOS.ADBannerView.FireBannerWasLoaded",
        "OrvelEngine.iOS.ADInterstitialAd.FireInterstitialWasViewed",
    };
    EXPECT_EQ(s_Invoked, expected);
    // The handler marked this event during the pass, and it must survive that pass instead of
    // being cleared or raised at once. The next pass raises it alone, and the one after that finds
    // nothing.
    EXPECT_TRUE(IsShellEventPending(kShellEventDisplaysUpdated));
    EXPECT_FALSE(IsShellEventPending(kShellEventBannerLoaded));

    s_Invoked.clear();
    RaisePendingShellEvents();
    EXPECT_EQ(s_Invoked.size(), 1u);
    s_Invoked.clear();
    RaisePendingShellEvents();
    EXPECT_TRUE(s_Invoked.empty());

    SetShellEventScriptInvoker(nullptr);
    SetPendingShellEvent(kShellEventBannerFailed);
    RaisePendingShellEvents(); // no scripting layer: dropped, not kept
    EXPECT_FALSE(IsShellEventPending(kShellEventBannerFailed));
    SetPendingShellEvent(ShellEvent(42)); // outside the table: ignored
}

TEST(PendingShellEventsTest, AdEntryPointsRaiseTheirScriptMethodsInTheNextPass)
{
    SetShellEventScriptInvoker(nullptr);
    RaisePendingShellEvents();
    s_Invoked.clear();
    s_RecordAgain = false;
    SetShellEventScriptInvoker(&RecordInvocation);
    IPhoneADBannerLoaded();
    IPhoneADBannerFailed();
    IPhoneADBannerActionFinished();
    IPhoneADInterstitialActionBegins();
    IPhoneADInterstitialLoaded();
    // The entry points just mark events; no script method runs inside the shell's call.
    EXPECT_TRUE(s_Invoked.empty());
    RaisePendingShellEvents();
    // A finished banner action is reported as a click, and a beginning interstitial action as a
    // view. The interstitial load comes before the view although its entry point was called later.
    const std::vector<std::string> expected = {
        "OrvelEngine.iOS.ADBannerView.FireBannerWasClicked",
        "OrvelEngine.iOS.ADBannerView.FireBannerWasLoaded",
        "OrvelEngine.iOS.ADBannerView.FireBannerFailedToLoad",
        "OrvelEngine.iOS.ADInterstitialAd.FireInterstitialWasLoaded",
        "OrvelEngine.iOS.ADInterstitialAd.FireInterstitialWasViewed",
    };
    EXPECT_EQ(s_Invoked, expected);
    SetShellEventScriptInvoker(nullptr);
}

TEST(SystemInformationTest, FactsAreAnsweredFromTheSystem)
{
    EXPECT_EQ(std::string(GetOperatingSystemString().c_str()),
              std::string(OrvelSystemName()) + " " + OrvelSystemVersion());
    EXPECT_FALSE(std::string(GetProcessorTypeString().c_str()).empty());
    const int32_t memory = GetPhysicalMemoryMB();
    EXPECT_GT(memory, 0);
    // A second call must give the same figure, so the answer has to be stable within a run.
    EXPECT_EQ(GetPhysicalMemoryMB(), memory);
    // Zero is the answer for the processor frequency here, so callers cannot treat it as a usable
    // speed.
    EXPECT_EQ(GetProcessorFrequencyMHz(), 0);
    EXPECT_FALSE(OpenURL("https://example.org/")) << "no application to open it with";
}
} // namespace
