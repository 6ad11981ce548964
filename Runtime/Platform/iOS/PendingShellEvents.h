#pragma once

#include <cstdint>

// Events that shell callbacks record at any moment and the player loop
// raises at one fixed point of its next pass, never inside the callback.
// Main thread.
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
// Raises the set events in the order above and clears them: a pause and a
// resume recorded in one frame arrive as "OnApplicationPause" true, then false.
void RaisePendingShellEvents();
