/*
 * Checks how notifications reach view-controller listeners and render plugins. Each test double
 * returns a bit mask of the callbacks it answers and appends what it hears to a log owned by the
 * test, so one comparison checks the calls, their number and their order. The render tests then
 * put several plugins behind an array delegate, which forwards surface calls to them and also
 * passes on some life-cycle notifications. Registration and object lifetime matter throughout: a
 * double may be registered twice, or freed while still registered.
 */
#include "Classes/LifeCycleListener.h"
#include "Classes/Orvel/GlesHelper.h"
#include "Classes/RenderPluginDelegate.h"
#include "Platform/AppKitLinux/Application.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Log = std::vector<std::string>;

void Post(const char* name)
{
    appkit::NotificationCenter::Default().Post(name, nullptr);
}

// The order matters: notifications are posted in this order, so a listener that answers everything
// logs exactly this list.
const char* const kViewNames[] = {kOrvelViewDidDisappear,
                                  kOrvelViewWillDisappear,
                                  kOrvelViewDidAppear,
                                  kOrvelViewWillAppear,
                                  kOrvelInterfaceWillChangeOrientation,
                                  kOrvelInterfaceDidChangeOrientation};

// Answers the view-controller callbacks of its mask and writes down each one heard.
struct ViewListener : OrvelViewControllerListener
{
    // The log is held by reference, so it has to be declared before the listener and outlive it.
    ViewListener(uint32_t mask, Log& log) : mask(mask), log(log) {}
    uint32_t AnsweredViewControllerCallbacks() const override { return mask; }
    void ViewDidDisappear(const appkit::Notification& n) override { log.push_back(n.name); }
    void ViewWillDisappear(const appkit::Notification& n) override { log.push_back(n.name); }
    void ViewDidAppear(const appkit::Notification& n) override { log.push_back(n.name); }
    void ViewWillAppear(const appkit::Notification& n) override { log.push_back(n.name); }
    void InterfaceWillChangeOrientation(const appkit::Notification& n) override { log.push_back(n.name); }
    void InterfaceDidChangeOrientation(const appkit::Notification& n) override { log.push_back(n.name); }
    uint32_t mask;
    Log& log;
};

void PostEveryViewNotification()
{
    for (const char* name : kViewNames)
        Post(name);
}

TEST(ViewControllerListenerTest, EachListenerHearsOnlyWhatItAnswers)
{
    struct Case
    {
        uint32_t mask;
        Log heard;
    };
    // The expected names stand in posting order. The two-bit case picks the first and the last
    // name posted, and 0x3F sets all six bits and so expects the whole list.
    const Case cases[] = {
        {kAnswersViewWillAppear, {kOrvelViewWillAppear}},
        {0, {}},
        {kAnswersViewDidDisappear | kAnswersInterfaceDidChangeOrientation,
         {kOrvelViewDidDisappear, kOrvelInterfaceDidChangeOrientation}},
        {0x3F, Log(std::begin(kViewNames), std::end(kViewNames))},
    };
    for (const Case& c : cases)
    {
        Log log;
        // Each listener is destroyed at the end of its pass while still registered, so later
        // passes also rely on freed listeners being skipped.
        ViewListener listener(c.mask, log);
        OrvelRegisterViewControllerListener(&listener);
        PostEveryViewNotification();
        EXPECT_EQ(log, c.heard) << "mask " << c.mask;
    }
}

TEST(ViewControllerListenerTest, UnregisteringStopsEveryNotificationAndIsHarmlessWithoutRegistration)
{
    Log log;
    ViewListener never(0x3F, log);
    // This listener was never registered; the call must simply have no effect.
    OrvelUnregisterViewControllerListener(&never);
    ViewListener twice(kAnswersViewDidAppear, log);
    OrvelRegisterViewControllerListener(&twice);
    // Registrations add up: after two of them, one post is heard twice.
    OrvelRegisterViewControllerListener(&twice);
    Post(kOrvelViewDidAppear);
    EXPECT_EQ(log, Log({kOrvelViewDidAppear, kOrvelViewDidAppear}));
    // A single call removes both registrations. The six posts that follow add nothing, so the log
    // stays at two entries.
    OrvelUnregisterViewControllerListener(&twice);
    PostEveryViewNotification();
    EXPECT_EQ(log.size(), 2u);
}

TEST(ViewControllerListenerTest, AListenerFreedWithoutUnregisteringIsNeverCalledAgain)
{
    // Declared outside the inner block so that the log is still alive to be checked after the
    // listener is gone.
    Log log;
    {
        ViewListener gone(0x3F, log);
        OrvelRegisterViewControllerListener(&gone);
    }
    // Reaching the freed listener would crash or write into the log.
    PostEveryViewNotification();
    EXPECT_TRUE(log.empty());
}

// A plugin's render delegate that writes down what it heard, as "<name> <call>".
struct Plugin : RenderPluginDelegate
{
    Plugin(std::string name, uint32_t renderMask, uint32_t lifeMask, Log& log)
        : name(std::move(name)), renderMask(renderMask), lifeMask(lifeMask), log(log)
    {
    }
    void MainDisplayInited(OrvelDisplaySurfaceBase* surface) override
    {
        // The base call is needed: the surface is read back later through GetMainDisplaySurface,
        // and the plugin hears life-cycle notifications only once this has run.
        RenderPluginDelegate::MainDisplayInited(surface);
        log.push_back(name + " inited");
    }
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override
    {
        // Writes a different text for null parameters, so losing the pointer on the way through
        // the array would show in the log.
        log.push_back(name + (params != nullptr ? " before" : " before without parameters"));
    }
    void OnAfterMainDisplaySurfaceRecreate() override { log.push_back(name + " after"); }
    void OnFrameResolved() override { log.push_back(name + " frame"); }
    void DidFinishLaunching(const appkit::Notification&) override { log.push_back(name + " launched"); }
    void DidBecomeActive(const appkit::Notification&) override { log.push_back(name + " active"); }
    void WillTerminate(const appkit::Notification&) override { log.push_back(name + " terminate"); }
    uint32_t AnsweredRenderCallbacks() const override { return renderMask; }
    uint32_t AnsweredLifeCycleCallbacks() const override { return lifeMask; }
    std::string name;
    uint32_t renderMask;
    uint32_t lifeMask;
    Log& log;
};

// MainDisplayInited has no bit here: it reaches every plugin whatever its mask.
constexpr uint32_t kAllRender = kAnswersBeforeMainDisplaySurfaceRecreate |
                                kAnswersAfterMainDisplaySurfaceRecreate | kAnswersFrameResolved;

TEST(RenderPluginArrayDelegateTest, CallsGoToEachDelegateThatAnswersThemInArrayOrder)
{
    Log log;
    RenderPluginArrayDelegate array;
    // The masks differ on purpose: "a" answers all three calls, "b" only the one after the
    // recreate and "c" only the resolved frame. The log therefore has three "inited" entries, one
    // "before", two "after" and two "frame".
    array.SetDelegateArray({std::make_shared<Plugin>("a", kAllRender, 0, log),
                            std::make_shared<Plugin>("b", kAnswersAfterMainDisplaySurfaceRecreate, 0, log),
                            std::make_shared<Plugin>("c", kAnswersFrameResolved, 0, log)});
    OrvelDisplaySurfaceBase surface;
    RenderingSurfaceParams params;
    array.MainDisplayInited(&surface);
    array.OnBeforeMainDisplaySurfaceRecreate(&params);
    array.OnAfterMainDisplaySurfaceRecreate();
    array.OnFrameResolved();
    EXPECT_EQ(log, Log({"a inited", "b inited", "c inited", "a before", "a after", "b after", "a frame",
                        "c frame"}));
    EXPECT_EQ(array.GetMainDisplaySurface(), &surface);
    // The array hands the surface on to its elements as well as keeping it; the second element
    // stands for them here.
    EXPECT_EQ(array.GetDelegateArray()[1]->GetMainDisplaySurface(), &surface);
}

TEST(RenderPluginArrayDelegateTest, LifecycleReachesAnElementTwiceWhenItRegisteredItselfToo)
{
    Log log;
    // The render mask below is 0, so apart from "inited" the log holds only life-cycle calls.
    const uint32_t answers = kAnswersDidFinishLaunching | kAnswersDidBecomeActive | kAnswersWillTerminate;
    auto array = std::make_shared<RenderPluginArrayDelegate>();
    array->SetDelegateArray({std::make_shared<Plugin>("a", 0, answers, log)});
    // Nothing is heard before the surface exists.
    Post(appkit::kApplicationDidBecomeActiveNotification);
    EXPECT_TRUE(log.empty());
    OrvelDisplaySurfaceBase surface;
    // This starts the element's own registration and the array's forwarding, so the element can
    // now be reached in two ways.
    array->MainDisplayInited(&surface);
    // Drops the "a inited" entry, which would otherwise stand first in the comparison.
    log.clear();
    Post(appkit::kApplicationDidBecomeActiveNotification);
    Post(appkit::kApplicationWillTerminateNotification);
    // Launching is not passed on by the array; the element's own registration hears it.
    Post(appkit::kApplicationDidFinishLaunchingNotification);
    // Active and terminate each arrive twice, once directly and once through the array; launched
    // arrives once. That makes five entries.
    EXPECT_EQ(log, Log({"a active", "a active", "a terminate", "a terminate", "a launched"}));
    // Replacing the delegates frees them: a freed one is not reached.
    array->SetDelegateArray({});
    // The array goes too, so the last post finds neither it nor its former element, and the count
    // stays at five.
    array.reset();
    Post(appkit::kApplicationDidBecomeActiveNotification);
    EXPECT_EQ(log.size(), 5u);
}
} // namespace
