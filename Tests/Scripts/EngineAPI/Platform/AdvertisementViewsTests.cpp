/*
 * Checks the events and releases of the ad handles with plain functions in place of script
 * delegates and shell callbacks. Each function appends a text to one shared list, and the tests
 * fire events or finalize handles and then compare the whole list. Delegates and release functions
 * are static state that outlives a test, so the fixture resets them before and after each one.
 */
#include "Scripts/EngineAPI/Platform/AdvertisementViews.h"

#include "Runtime/Platform/iOS/AdvertisementReleases.h"
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The ads' handles: their events reach the delegates a script set, and a
// finalized handle releases its shell object once.

using OrvelEngine::ADBannerView;
using OrvelEngine::ADInterstitialAd;

namespace
{
// Holds the texts in the order of the calls, so a comparison checks order and repeats as well as
// content.
std::vector<std::string> s_Heard;
void Heard(const char* what)
{
    s_Heard.push_back(what);
}
void OnClicked()
{
    Heard("clicked");
}
void OnLoaded()
{
    Heard("loaded");
}
void OnFailed()
{
    Heard("failed");
}
void OnInterstitialLoaded()
{
    Heard("interstitial loaded");
}
void OnViewed()
{
    Heard("viewed");
}
// Writes the handle as a decimal number and never dereferences it. Tests can therefore use small
// made-up handles: 8 is heard as "banner 8".
void ReleaseBanner(void* handle)
{
    Heard(("banner " + std::to_string(reinterpret_cast<uintptr_t>(handle))).c_str());
}
void ReleaseInterstitial(void* handle)
{
    Heard(("interstitial " + std::to_string(reinterpret_cast<uintptr_t>(handle))).c_str());
}

class AdvertisementViews : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        // A shell started earlier in the process leaves its releases installed.
        SetAdvertisementReleases(nullptr, nullptr);
        s_Heard.clear();
        OrvelEngine::ResetAdvertisementDelegates();
    }
    void TearDown() override
    {
        // The test's functions are taken out before the base fixture closes down, so a handle
        // finalized later can't add to the list.
        SetAdvertisementReleases(nullptr, nullptr);
        OrvelEngine::ResetAdvertisementDelegates();
        ScriptFixture::TearDown();
    }
};

TEST_F(AdvertisementViews, EachEventReachesItsOwnDelegateAndNoneWithoutOne)
{
    calvex::InvocationScope invocation;
    // Run twice: with no delegates set, each call must do nothing and not fail, and after the
    // binding each must reach its own. The order here is the order of the expected texts below.
    void (*const fires[])() = {&ADBannerView::FireBannerWasClicked, &ADBannerView::FireBannerWasLoaded,
                               &ADBannerView::FireBannerFailedToLoad,
                               &ADInterstitialAd::FireInterstitialWasLoaded,
                               &ADInterstitialAd::FireInterstitialWasViewed};
    for (auto fire : fires)
        fire();
    EXPECT_TRUE(s_Heard.empty());

    // Every delegate gets a function with a text of its own, so two events wired the wrong way
    // round would show up in the list.
    ADBannerView::s_OnBannerWasClicked = ADBannerView::BannerWasClickedDelegate::Bind<&OnClicked>();
    ADBannerView::s_OnBannerWasLoaded = ADBannerView::BannerWasLoadedDelegate::Bind<&OnLoaded>();
    ADBannerView::s_OnBannerFailedToLoad = ADBannerView::BannerFailedToLoadDelegate::Bind<&OnFailed>();
    ADInterstitialAd::s_OnInterstitialWasLoaded =
        ADInterstitialAd::InterstitialWasLoadedDelegate::Bind<&OnInterstitialLoaded>();
    ADInterstitialAd::s_OnInterstitialWasViewed =
        ADInterstitialAd::InterstitialWasViewedDelegate::Bind<&OnViewed>();
    for (auto fire : fires)
        fire();
    EXPECT_EQ(s_Heard,
              (std::vector<std::string>{"clicked", "loaded", "failed", "interstitial loaded", "viewed"}));
    EXPECT_TRUE(m_Log.empty()) << m_Log.front().message;
}

TEST_F(AdvertisementViews, AFinalizedHandleReleasesItsShellObjectOnce)
{
    calvex::InvocationScope invocation;
    calvex::Ref<ADBannerView> banner = calvex::New<ADBannerView>();
    calvex::Ref<ADInterstitialAd> interstitial = calvex::New<ADInterstitialAd>();
    // Before the shell installed its releases nothing is released.
    banner->m_BannerView = reinterpret_cast<void*>(uintptr_t{7});
    banner->Finalize();
    EXPECT_TRUE(s_Heard.empty());

    SetAdvertisementReleases(&ReleaseBanner, &ReleaseInterstitial);
    // A new value, so that a late release of the earlier 7 would be heard as a different text.
    banner->m_BannerView = reinterpret_cast<void*>(uintptr_t{8});
    interstitial->m_Interstitial = reinterpret_cast<void*>(uintptr_t{9});
    banner->Finalize();
    // The second call must find nothing left to release; a handle released twice would put its
    // text in the list twice.
    banner->Finalize();
    interstitial->Finalize();
    interstitial->Finalize();
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"banner 8", "interstitial 9"}));
    // A handle the shell never set releases nothing.
    s_Heard.clear();
    // The handle of a new view is still unset, and Finalize must skip the release even though the
    // release functions are installed.
    calvex::New<ADBannerView>()->Finalize();
    EXPECT_TRUE(s_Heard.empty());
    EXPECT_TRUE(m_Log.empty()) << m_Log.front().message;
}
} // namespace
