/*
 * Fires ad events at a banner and an interstitial, then checks where the views land and what the
 * engine is told. The fixture's recording host keeps engine calls as strings in order, and AdCalls
 * cuts that list down to ad and pause calls. Rotation and the coming and going of the game view
 * are played by posting notifications. Some effects, such as an interstitial's reload, wait for
 * the next turn of the main run loop, so RunOneTurn has to come before their checks.
 */
#include "Tests/Classes/RecordingHost.h"

#include "Classes/OrvelADBanner.h"
#include "Classes/OrvelInterstitialAd.h"
#include "Platform/AppKitLinux/HeadlessBackend.h"
#include "Platform/AppKitLinux/NotificationCenter.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Platform/AppKitLinux/ViewController.h"

#include <gtest/gtest.h>

using appkit::AdType;
using Calls = std::vector<std::string>;

namespace
{
// One run-loop turn: the work queued so far runs.
void RunOneTurn()
{
    appkit::HeadlessBackend backend({});
    // The stop is queued behind the work already waiting, so that work runs first and the loop
    // then ends.
    appkit::RunLoop::Main().PerformOnNextTurn([] { appkit::RunLoop::Main().Stop(); });
    appkit::RunLoop::Main().Run(backend);
    appkit::RunLoop::Main().Reset();
}

class OrvelAdTest : public testing::Test
{
protected:
    Calls AdCalls() const
    {
        Calls kept;
        // An rfind at position 0 is a starts-with test. The second one is needed because
        // addTouchPassView also starts with "ad": it is dropped, while adBannerLoaded and
        // setPaused 1 are kept.
        for (const std::string& call : m_Host.calls)
            if ((call.rfind("ad", 0) == 0 && call.rfind("add", 0) != 0) || call.rfind("setPaused", 0) == 0)
                kept.push_back(call);
        return kept;
    }

    RecordingHost m_Host;
    appkit::View m_Parent{appkit::Rect{{0, 0}, {480, 320}}};
};
} // namespace

TEST_F(OrvelAdTest, BannerLayoutCodesPlaceTheBanner)
{
    struct Case
    {
        AdType type;
        int32_t layout;
        bool shown;
        appkit::Rect frame;
    };
    // A rectangle's code holds two pairs of bits, the low one vertical, the next horizontal, with
    // 2 for centre and 3 for manual. So 9, binary 10 01, gives x = (480 - 300) / 2 = 90 and y =
    // 320 - 250 = 70. The manual point (10, 30) is the ad's centre: 10 - 150 = -140, 30 - 125 =
    // -95. An ad not shown sits half its height below the parent: 320 + 25 = 345.
    const Case cases[] = {
        // Bottom, centred: the bottom edge on the parent's bottom.
        {AdType::kMediumRectangle, 9, true, {{90, 70}, {300, 250}}},
        {AdType::kBanner, 9, true, {{0, 270}, {480, 50}}},
        // Top left, right bottom, centre and manual fields of a rectangle.
        {AdType::kMediumRectangle, 0, true, {{0, 0}, {300, 250}}},
        {AdType::kMediumRectangle, 5, true, {{180, 70}, {300, 250}}},
        {AdType::kMediumRectangle, 10, true, {{90, 35}, {300, 250}}},
        {AdType::kMediumRectangle, 15, true, {{-140, -95}, {300, 250}}},
        // A plain banner reads bit 0 only: 2 is the top.
        {AdType::kBanner, 2, true, {{0, 0}, {480, 50}}},
        // Manual: a plain banner keeps the horizontal centre, a rectangle takes both.
        {AdType::kBanner, -1, true, {{0, 5}, {480, 50}}},
        {AdType::kMediumRectangle, -1, true, {{-140, -95}, {300, 250}}},
        // Not shown: below the parent's bottom edge, by the code's x.
        {AdType::kBanner, 9, false, {{0, 345}, {480, 50}}},
        {AdType::kMediumRectangle, 5, false, {{180, 445}, {300, 250}}},
    };
    for (const Case& c : cases)
    {
        OrvelADBanner banner(&m_Parent, c.layout, c.type);
        banner.PositionForUserLayout({10, 30});
        banner.ShowBanner(c.shown);
        const appkit::Rect frame = banner.GetView()->GetFrame();
        EXPECT_FALSE(banner.GetView()->hidden);
        EXPECT_EQ(frame.origin.x, c.frame.origin.x) << c.layout;
        EXPECT_EQ(frame.origin.y, c.frame.origin.y) << c.layout;
        EXPECT_EQ(frame.size.width, c.frame.size.width) << c.layout;
        EXPECT_EQ(frame.size.height, c.frame.size.height) << c.layout;
    }
    RunOneTurn();
    EXPECT_TRUE(m_Parent.GetSubviews().empty());
}

TEST_F(OrvelAdTest, BannerEventsAndActionsReachTheEngine)
{
    OrvelADBanner banner(&m_Parent, 9);
    banner.ShowBanner(true);
    appkit::BannerAdView* view = banner.GetView();
    view->FireLoaded();
    EXPECT_TRUE(view->FireActionBegins(true)); // leaves the application: no pause
    view->FireActionFinished();
    EXPECT_TRUE(view->FireActionBegins(false));
    view->FireActionFinished();
    view->FireFailed("no fill");
    EXPECT_FALSE(banner.IsAdVisible());
    // Each finished action sends setPaused 0, even the first, which sent no setPaused 1 when it
    // began; so the two are not paired.
    EXPECT_EQ(AdCalls(), (Calls{"adBannerLoaded", "setPaused 0", "adBannerActionFinished", "setPaused 1",
                                "setPaused 0", "adBannerActionFinished", "adBannerFailed"}));
    EXPECT_GT(view->GetFrame().origin.y, 320); // back below the parent's bottom edge
}

TEST_F(OrvelAdTest, RotationHidesTheBannerUntilItIsLaidOutAgain)
{
    OrvelADBanner banner(&m_Parent, 9);
    banner.ShowBanner(true);
    appkit::NotificationCenter::Default().Post(kOrvelInterfaceWillChangeOrientation, nullptr, {});
    EXPECT_TRUE(banner.GetView()->hidden);
    // The parent gets its new size between the two notifications, because the second lays the
    // banner out from it: y is 480 - 50 = 430 and the width becomes 320.
    m_Parent.SetFrame({{0, 0}, {320, 480}});
    appkit::NotificationCenter::Default().Post(kOrvelInterfaceDidChangeOrientation, nullptr, {});
    EXPECT_FALSE(banner.GetView()->hidden);
    EXPECT_EQ(banner.GetView()->GetFrame().origin.y, 430);
    EXPECT_EQ(banner.GetView()->GetFrame().size.width, 320);
}

TEST_F(OrvelAdTest, DestroyingNoBannerIsHarmless)
{
    Native_DestroyBanner(nullptr);
    Native_DestroyInterstitial(nullptr);
    Native_DestroyBanner(new OrvelADBanner(&m_Parent, 0));
    RunOneTurn();
    EXPECT_TRUE(m_Parent.GetSubviews().empty());
    EXPECT_EQ(m_Host.calls, (Calls{"addTouchPassView 1", "removeTouchPassView"}));
}

TEST_F(OrvelAdTest, InterstitialReloadsAfterAShownActionAndOnFailure)
{
    appkit::ViewController controller;
    auto ad = OrvelInterstitialAd::Create(&controller, true);
    appkit::InterstitialAd* first = ad->GetInterstitial();
    first->FireLoaded();
    EXPECT_TRUE(first->FireActionBegins(false));
    first->FireActionFinished(); // not shown: no reload
    RunOneTurn();
    EXPECT_EQ(ad->GetInterstitial(), first);

    ad->Show();
    EXPECT_EQ(first->GetPresentingController(), &controller);
    appkit::NotificationCenter::Default().Post(kOrvelViewDidDisappear, nullptr, {});
    first->FireActionFinished();
    appkit::NotificationCenter::Default().Post(kOrvelViewWillAppear, nullptr, {});
    appkit::NotificationCenter::Default().Post(kOrvelViewDidDisappear, nullptr, {}); // no longer listening
    EXPECT_EQ(ad->GetInterstitial(), first); // the reload waits for the next turn
    // The queued reload keeps the ad alive when its last owner lets go first.
    std::weak_ptr<OrvelInterstitialAd> weak = ad;
    // The handle is a shared_ptr on the heap, and the move leaves ad empty, so once the handle is
    // destroyed the queued reload is the owner that remains. The weak pointer watches without
    // counting.
    auto* handle = new std::shared_ptr<OrvelInterstitialAd>(std::move(ad));
    Native_DestroyInterstitial(handle);
    EXPECT_FALSE(weak.expired());
    RunOneTurn();
    EXPECT_TRUE(weak.expired());
    // kOrvelViewDidDisappear was posted twice, yet one setPaused 1 is expected, as the appearance
    // in between ended the listening.
    EXPECT_EQ(AdCalls(),
              (Calls{"adInterstitialLoaded", "adInterstitialActionBegins", "setPaused 1", "setPaused 0"}));
}

TEST_F(OrvelAdTest, InterstitialWithoutAutoReloadStaysUnloaded)
{
    appkit::ViewController controller;
    auto ad = OrvelInterstitialAd::Create(&controller, false);
    ad->GetInterstitial()->FireUnloaded();
    EXPECT_EQ(ad->GetInterstitial(), nullptr);
    // A second ad is needed because the first has no interstitial left to fire a failure on.
    auto reloading = OrvelInterstitialAd::Create(&controller, false);
    reloading->GetInterstitial()->FireFailed("no fill"); // a failure always reloads
    EXPECT_NE(reloading->GetInterstitial(), nullptr);
}
