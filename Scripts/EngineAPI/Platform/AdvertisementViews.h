#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/Delegate.h"

// The scripts' handles of the shell's advertisement banner and interstitial.
// Scripts hear the ads' events through the static delegates; the engine
// calls the Fire methods by name at most once per kind and frame. A handle
// releases its shell object when it is finalized.
namespace OrvelEngine
{
class ADBannerView : public calvex::MObject
{
    CALVEX_CLASS(ADBannerView, calvex::MObject);

public:
    using BannerWasClickedDelegate = calvex::Delegate<void()>;
    using BannerWasLoadedDelegate = calvex::Delegate<void()>;
    using BannerFailedToLoadDelegate = calvex::Delegate<void()>;

    // Each invokes its delegate when one is set.
    static void FireBannerWasClicked();
    static void FireBannerWasLoaded();
    static void FireBannerFailedToLoad();
    static void Native_DestroyBanner(void* banner);
    void Finalize();

    static inline BannerWasClickedDelegate s_OnBannerWasClicked;
    static inline BannerWasLoadedDelegate s_OnBannerWasLoaded;
    static inline BannerFailedToLoadDelegate s_OnBannerFailedToLoad;

    void* m_BannerView;
};

class ADInterstitialAd : public calvex::MObject
{
    CALVEX_CLASS(ADInterstitialAd, calvex::MObject);

public:
    using InterstitialWasLoadedDelegate = calvex::Delegate<void()>;
    using InterstitialWasViewedDelegate = calvex::Delegate<void()>;

    static void FireInterstitialWasLoaded();
    static void FireInterstitialWasViewed();
    static void Native_DestroyInterstitial(void* interstitial);
    void Finalize();

    static inline InterstitialWasLoadedDelegate s_OnInterstitialWasLoaded;
    static inline InterstitialWasViewedDelegate s_OnInterstitialWasViewed;

    void* m_Interstitial;
};

// No delegates (a fresh domain).
void ResetAdvertisementDelegates();
} // namespace OrvelEngine
