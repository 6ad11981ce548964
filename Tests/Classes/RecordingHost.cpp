/*
 * Replaces the engine behind the shell with a table of lambdas that note the calls they get in the
 * current RecordingHost and answer from its fields. The lambdas capture nothing, so they find
 * their host through the static Current(), and one must be alive while this table is installed.
 * Some entries go to the engine's own input and notification functions and leave no record. A test
 * sets the answers, drives the shell, then checks the order and number of calls with From and
 * Count.
 */
#include "Tests/Classes/RecordingHost.h"

#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Platform/iOS/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/InputEntryPoints.h"
#include "Runtime/Platform/iOS/Notifications.h"

#include <algorithm>

namespace
{
void Record(std::string call)
{
    RecordingHost::Current().calls.push_back(std::move(call));
}

ShellEngine RecordingTable()
{
    // Value-initialised, so an entry not set below does not hold an indeterminate value.
    ShellEngine e{};
    e.setLogCallback = [](ConsolePrintHook hook)
    {
        Record("setLogCallback");
        // The hook is really installed as well as noted.
        SetConsolePrintHook(hook);
    };
    e.initCommandLine = [](int, const char**)
    {
        Record("initCommandLine");
        return true;
    };
    e.initEngine = [](const char*)
    {
        Record("initEngine");
        // The call is recorded before the answer, so a failing step still appears in the log. With
        // failingStep "initEngine" this returns false while the other two steps return true.
        return RecordingHost::Current().failingStep != "initEngine";
    };
    e.initGraphics = []
    {
        Record("initGraphics");
        return RecordingHost::Current().failingStep != "initGraphics";
    };
    e.updateDisplayList = [](DisplayAvailableQuery) { Record("updateDisplayList"); };
    e.start = []
    {
        Record("start");
        return RecordingHost::Current().failingStep != "start";
    };
    e.runFrame = []
    {
        RecordingHost& host = RecordingHost::Current();
        host.calls.push_back("runFrame");
        // Counted before the callback, so duringFrame gets 1 in the first frame. Calls recorded
        // inside it come after "runFrame" in the log.
        ++host.frames;
        if (host.duringFrame)
            host.duringFrame(host.frames);
    };
    e.cleanup = [] { Record("cleanup"); };
    e.sendApplicationFocus = [](bool focus) { Record(focus ? "focus 1" : "focus 0"); };
    e.setPausedAndSync = [](bool paused)
    {
        // Kept as well as recorded, because isPaused answers from this field.
        RecordingHost::Current().paused = paused;
        Record(paused ? "setPaused 1" : "setPaused 0");
    };
    e.isPaused = [] { return RecordingHost::Current().paused; };
    e.setPlayerPause = [](int32_t state) { Record("setPlayerPause " + std::to_string(state)); };
    e.willResignActive = [] { Record("willResignActive"); };
    e.didBecomeActive = [] { Record("didBecomeActive"); };
    // The shell's own step: the full-screen movies it plays finish.
    e.finishVideoPlayback = &IPhoneFinishVideoPlayback;
    e.updateInput = [] { Record("updateInput"); };
    e.beginFrameRendering = [](void*, void*) { Record("beginFrame"); };
    e.endFrameRendering = [] { Record("endFrame"); };
    e.selectRenderingAPIs = [](int maxCount, int* out)
    {
        Record("selectRenderingAPIs");
        const auto& apis = RecordingHost::Current().renderingAPIs;
        int n = 0;
        // Writes at most maxCount entries and returns how many it wrote: with the default {2} and
        // maxCount 4, out[0] becomes 2 and the result is 1.
        for (; n < maxCount && n < int(apis.size()); ++n)
            out[n] = apis[size_t(n)];
        return n;
    };
    // A plain query like this one leaves no record, so how often the shell asks does not change
    // the call log.
    e.getTargetFrameRate = [] { return RecordingHost::Current().targetFrameRate; };
    e.getAppInBackgroundBehavior = [] { return RecordingHost::Current().backgroundBehavior; };
    e.setScreenSize = [](int w, int h, int o)
    {
        Record("screenSize " + std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(o));
        RecordingHost& host = RecordingHost::Current();
        // Kept for getRenderingResolution, which falls back to this size. The orientation is
        // returned unchanged.
        host.screenWidth = w;
        host.screenHeight = h;
        return o;
    };
    e.surfaceRecreated = [](void*, void*, int w, int h)
    { Record("surfaceRecreated " + std::to_string(w) + "x" + std::to_string(h)); };
    e.flushGraphics = [] { Record("flushGraphics"); };
    e.acquireGraphicsOnMainThread = [] {};
    e.releaseGraphicsOnMainThread = [] {};
    e.getAntiAliasing = [](int) { return RecordingHost::Current().antiAliasing; };
    e.isLinearColorSpace = [] { return RecordingHost::Current().linearColor; };
    e.getRenderingResolution = [](int* w, int* h)
    {
        // Width and height fall back separately: a requested 640x0 on a 320x480 screen gives
        // 640x480.
        const RecordingHost& host = RecordingHost::Current();
        *w = host.requestedWidth > 0 ? host.requestedWidth : host.screenWidth;
        *h = host.requestedHeight > 0 ? host.requestedHeight : host.screenHeight;
    };
    e.getRequestedOrientation = [] { return RecordingHost::Current().requestedOrientation; };
    e.isAutorotating = [] { return RecordingHost::Current().requestedOrientation == 5; };
    // Orientations count from 1; 0 would shift by a negative amount. With the default mask 15,
    // orientation 3 gives 15 >> 2 = 3, whose low bit is set, so it is enabled; orientation 5 gives
    // 0 and is not.
    e.isOrientationEnabled = [](int o)
    { return (RecordingHost::Current().autorotationMask >> (o - 1) & 1) != 0; };
    e.getLaunchStoryboardName = []() -> const char* { return nullptr; };
    e.getDisableDepthAndStencil = [] { return RecordingHost::Current().noDepthStencil; };
    e.addTouchPassView = [](const appkit::View*, int32_t mode)
    { Record("addTouchPassView " + std::to_string(mode)); };
    e.removeTouchPassView = [](const appkit::View*) { Record("removeTouchPassView"); };
    e.touchesBegan = [](const appkit::TouchSet&, const appkit::TouchEvent&) { Record("touchesBegan"); };
    e.touchesMoved = [](const appkit::TouchSet&, const appkit::TouchEvent&) { Record("touchesMoved"); };
    e.touchesEnded = [](const appkit::TouchSet&, const appkit::TouchEvent&) { Record("touchesEnded"); };
    e.touchesCancelled = [](const appkit::TouchSet&, const appkit::TouchEvent&)
    { Record("touchesCancelled"); };
    e.setKeyState = [](int code, bool down)
    { Record("key " + std::to_string(code) + (down ? " down" : " up")); };
    // Only "space" has a code here; another name gives 0. The name must not be null, since a
    // std::string is built from it.
    e.keyNameToCode = [](const char* name) { return std::string(name) == "space" ? 32 : 0; };
    // The notification store is the engine's own; ad events and touch views are recorded.
    e.storeReceivedLocalNotification = &StoreReceivedLocalNotification;
    e.storeReceivedRemoteNotification = &StoreReceivedRemoteNotification;
    e.storeDeviceToken = &StoreDeviceToken;
    e.storeRemoteRegistrationError = &StoreRemoteRegistrationError;
    e.adBannerActionFinished = [] { Record("adBannerActionFinished"); };
    e.adBannerLoaded = [] { Record("adBannerLoaded"); };
    e.adBannerFailed = [] { Record("adBannerFailed"); };
    e.adInterstitialLoaded = [] { Record("adInterstitialLoaded"); };
    e.adInterstitialActionBegins = [] { Record("adInterstitialActionBegins"); };
    // The input setters below reach the engine's own input state, so a test looks for their effect
    // there and not in calls.
    e.setJoystickAxis = &IPhoneSetJoystickAxis;
    e.queueAcceleration = &IPhoneQueueAcceleration;
    e.setGyroRotationRate = &IPhoneSetGyroRotationRate;
    e.setGyroRotationRateUnbiased = &IPhoneSetGyroRotationRateUnbiased;
    e.setGyroUserAcceleration = &IPhoneSetGyroUserAcceleration;
    e.setGyroGravity = &IPhoneSetGyroGravity;
    e.setGyroAttitude = &IPhoneSetGyroAttitude;
    e.setLastLocation = &IPhoneSetLastLocation;
    e.setLastHeading = &IPhoneSetLastHeading;
    return e;
}
} // namespace

// The host is made current before its table goes in, so an entry called right away finds it. Only
// one host may live at a time, as s_Current holds a single pointer.
RecordingHost::RecordingHost()
{
    s_Current = this;
    SetShellEngine(RecordingTable());
}

// The reverse order: the engine's own table goes back first, so no recording entry is installed
// once s_Current is null.
RecordingHost::~RecordingHost()
{
    SetShellEngine(EngineEntryPointsTable());
    s_Current = nullptr;
}

std::vector<std::string> RecordingHost::From(const std::string& prefix) const
{
    // rfind from position 0 can match only at the start of a call. For the calls "start", "focus
    // 1", "runFrame", From("focus") gives "focus 1" and "runFrame"; with no match the result is
    // empty.
    auto it = std::find_if(calls.begin(), calls.end(),
                           [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    return {it, calls.end()};
}

size_t RecordingHost::Count(const std::string& call) const
{
    // Compares whole strings, arguments included: "setPlayerPause 0" does not count
    // "setPlayerPause 1".
    return size_t(std::count(calls.begin(), calls.end(), call));
}
