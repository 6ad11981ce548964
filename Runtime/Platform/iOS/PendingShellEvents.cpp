/*
 * Holds one flag per shell event until RaisePendingShellEvents turns it into a script call or a
 * pause message. A flag is not a count, so an event recorded three times before a pass is raised
 * once. Script calls need an invoker set beforehand; pause messages do not.
 */
#include "Runtime/Platform/iOS/PendingShellEvents.h"

#include "Runtime/BaseClasses/MessageDescriptor.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Scene/SceneQueries.h"

#include <array>

namespace
{
struct ScriptMethod
{
    const char* className;
    const char* methodName;
};

// Rows in the order of ShellEvent; the last two are messages, not methods.
constexpr std::array<ScriptMethod, kShellEventCount> kScriptMethods{{
    {"OrvelEngine.Display", "FireDisplaysUpdated"},
    {"OrvelEngine.iOS.ADBannerView", "FireBannerWasClicked"},
    {"OrvelEngine.iOS.ADBannerView", "FireBannerWasLoaded"},
    {"OrvelEngine.iOS.ADBannerView", "FireBannerFailedToLoad"},
    {"OrvelEngine.iOS.ADInterstitialAd", "FireInterstitialWasLoaded"},
    {"OrvelEngine.iOS.ADInterstitialAd", "FireInterstitialWasViewed"},
    {nullptr, nullptr},
    {nullptr, nullptr},
}};

std::array<bool, kShellEventCount> s_Pending{};
ShellEventScriptInvoker s_Invoker = nullptr;

void SendApplicationPause(bool paused)
{
    MessageData data;
    data.SetInt(paused ? 1 : 0, kMessageParameterBool);
    SendMessageToAllGameObjects(kApplicationPause, data);
}
} // namespace

void SetPendingShellEvent(ShellEvent event)
{
    // kShellEventCount itself is refused, as it would index one past the end.
    if (event >= 0 && event < kShellEventCount)
        s_Pending[size_t(event)] = true;
}

bool IsShellEventPending(ShellEvent event)
{
    return event >= 0 && event < kShellEventCount && s_Pending[size_t(event)];
}

void RaisePendingShellEvents()
{
    // For events recorded by a handler during the pass, position matters: one later in the enum is
    // raised in this same pass, an earlier one in the next.
    for (int32_t i = 0; i < kShellEventCount; ++i)
    {
        if (!s_Pending[size_t(i)])
            continue;
        // Cleared first: a handler may record the same event for the next pass.
        s_Pending[size_t(i)] = false;
        // Tested before the invoker, so the null rows of the table are never passed to it.
        if (i == kShellEventApplicationPaused || i == kShellEventApplicationResumed)
            SendApplicationPause(i == kShellEventApplicationPaused);
        else if (s_Invoker != nullptr)
            s_Invoker(kScriptMethods[size_t(i)].className, kScriptMethods[size_t(i)].methodName);
    }
}

void SetShellEventScriptInvoker(ShellEventScriptInvoker invoker)
{
    s_Invoker = invoker;
}
