/*
 * Turns five argument-free ad callbacks one to one into shell event constants, so a failed banner
 * load passes on the fact but no reason.
 */
#include "Runtime/Platform/iOS/AdEntryPoints.h"

#include "Runtime/Platform/iOS/PendingShellEvents.h"

void IPhoneADBannerActionFinished()
{
    SetPendingShellEvent(kShellEventBannerClicked);
}

void IPhoneADBannerLoaded()
{
    SetPendingShellEvent(kShellEventBannerLoaded);
}

void IPhoneADBannerFailed()
{
    SetPendingShellEvent(kShellEventBannerFailed);
}

void IPhoneADInterstitialLoaded()
{
    SetPendingShellEvent(kShellEventInterstitialLoaded);
}

void IPhoneADInterstitialActionBegins()
{
    SetPendingShellEvent(kShellEventInterstitialViewed);
}
