#pragma once

#include <cstdint>

// Events the shell learns of at any moment (in platform callbacks) but that
// scripts must see at one fixed point of a frame: each is recorded as a
// pending flag and raised by the next player-loop pass. Main thread only.
enum ShellEvent : int32_t
{
    kShellEventDisplaysUpdated = 0,
    kShellEventBannerClicked,
    kShellEventBannerLoaded,
    kShellEventBannerFailed,
    kShellEventInterstitialLoaded,
    kShellEventInterstitialViewed,
    kShellEventApplicationPaused,
    kShellEventApplicationResumed,
    kShellEventCount,
};

void SetPendingShellEvent(ShellEvent event);
bool IsShellEventPending(ShellEvent event);

// Once per player-loop pass: every pending event, in the order of the enum,
// is raised and cleared. Script events invoke a static method of a script
// class; the pause and resume events send "OnApplicationPause" (true, false)
// to every active game object, so a pause and a resume of one frame arrive
// in that order.
void RaisePendingShellEvents();

// How script events reach scripts: the scripting layer installs a function
// that invokes the static method (class, method name) and handles what it
// throws. Without one, script events are dropped when raised.
using ShellEventScriptInvoker = void (*)(const char* className, const char* methodName);
void SetShellEventScriptInvoker(ShellEventScriptInvoker invoker);
