/*
 * Ties the iOS banner and interstitial ad classes to their native objects and events. Static Fire
 * methods, registered by name, run the handlers held in static delegates, so an event belongs to
 * the class and does not say which ad raised it. In the other direction, the finalizers hand the
 * native pointer to the engine's destroy calls.
 */
#include "Scripts/EngineAPI/Platform/AdvertisementViews.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<void(void*)> s_DestroyBanner{
    "OrvelEngine.iOS.ADBannerView::Native_DestroyBanner(System.IntPtr)"};
InternalCall<void(void*)> s_DestroyInterstitial{
    "OrvelEngine.iOS.ADInterstitialAd::Native_DestroyInterstitial(System.IntPtr)"};

// An event with no handler set does nothing, so the Fire methods need no check of their own.
void Fire(const calvex::Delegate<void()>& handler)
{
    if (!handler.IsEmpty())
        handler();
}
} // namespace

void ADBannerView::Reflect(calvex::ClassBuilder<ADBannerView>& r)
{
    using A = ADBannerView;
    r.Native(&A::m_BannerView);
    r.Method("FireBannerWasClicked", &A::FireBannerWasClicked, Public | Static);
    r.Method("FireBannerWasLoaded", &A::FireBannerWasLoaded, Public | Static);
    r.Method("FireBannerFailedToLoad", &A::FireBannerFailedToLoad, Public | Static);
    r.Method("Native_DestroyBanner", &A::Native_DestroyBanner, calvex::MA::Private | Static);
    r.Finalizer(&A::Finalize);
}

void ADBannerView::FireBannerWasClicked()
{
    Fire(s_OnBannerWasClicked);
}

void ADBannerView::FireBannerWasLoaded()
{
    Fire(s_OnBannerWasLoaded);
}

void ADBannerView::FireBannerFailedToLoad()
{
    Fire(s_OnBannerFailedToLoad);
}

// Static, with the native pointer as its argument, so it uses nothing of the view object itself.
void ADBannerView::Native_DestroyBanner(void* banner)
{
    s_DestroyBanner(banner);
}

void ADBannerView::Finalize()
{
    // Destroying comes before clearing: in the other order the call would receive null and the
    // native banner would stay behind.
    Native_DestroyBanner(m_BannerView);
    m_BannerView = nullptr;
}

void ADInterstitialAd::Reflect(calvex::ClassBuilder<ADInterstitialAd>& r)
{
    using A = ADInterstitialAd;
    r.Native(&A::m_Interstitial);
    r.Method("FireInterstitialWasLoaded", &A::FireInterstitialWasLoaded, Public | Static);
    r.Method("FireInterstitialWasViewed", &A::FireInterstitialWasViewed, Public | Static);
    r.Method("Native_DestroyInterstitial", &A::Native_DestroyInterstitial, calvex::MA::Private | Static);
    r.Finalizer(&A::Finalize);
}

void ADInterstitialAd::FireInterstitialWasLoaded()
{
    Fire(s_OnInterstitialWasLoaded);
}

void ADInterstitialAd::FireInterstitialWasViewed()
{
    Fire(s_OnInterstitialWasViewed);
}

void ADInterstitialAd::Native_DestroyInterstitial(void* interstitial)
{
    s_DestroyInterstitial(interstitial);
}

void ADInterstitialAd::Finalize()
{
    // Same order as for the banner, for the same reason.
    Native_DestroyInterstitial(m_Interstitial);
    m_Interstitial = nullptr;
}

// Drops the handlers of both classes. Static delegates outlive any single ad object, so they have
// to be emptied explicitly; afterwards the events do nothing until handlers are set again. A
// delegate added to either class needs a line here too.
void ResetAdvertisementDelegates()
{
    ADBannerView::s_OnBannerWasClicked = nullptr;
    ADBannerView::s_OnBannerWasLoaded = nullptr;
    ADBannerView::s_OnBannerFailedToLoad = nullptr;
    ADInterstitialAd::s_OnInterstitialWasLoaded = nullptr;
    ADInterstitialAd::s_OnInterstitialWasViewed = nullptr;
}
} // namespace OrvelEngine
