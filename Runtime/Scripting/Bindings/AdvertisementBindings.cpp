/*
 * Connects the managed destroy calls for banners and interstitials to the iOS release functions.
 * Each wrapper passes its untyped pointer straight on, and RegisterAdvertisementBindings enters
 * both under their managed names.
 */
#include "Runtime/Platform/iOS/AdvertisementReleases.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

namespace
{
void DestroyBanner(void* banner)
{
    ReleaseAdBanner(banner);
}

void DestroyInterstitial(void* interstitial)
{
    ReleaseAdInterstitial(interstitial);
}
} // namespace

void RegisterAdvertisementBindings()
{
    RegisterBinding("OrvelEngine.iOS.ADBannerView::Native_DestroyBanner", &DestroyBanner);
    RegisterBinding("OrvelEngine.iOS.ADInterstitialAd::Native_DestroyInterstitial", &DestroyInterstitial);
}
