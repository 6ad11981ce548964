#pragma once

#include "Platform/AppKitLinux/View.h"

#include <cstdint>
#include <string>

namespace appkit
{
class ViewController;
class BannerAdView;
class InterstitialAd;

// The ad service's banner and full-screen ad. This machine has no ad
// network: nothing loads by itself. Tests play the network's part through the
// Fire... calls, which reach the delegate as the network's callbacks would.
enum class AdType : int32_t
{
    kBanner = 0,
    kMediumRectangle = 1,
};

class BannerAdViewDelegate
{
public:
    virtual void BannerViewDidLoadAd(BannerAdView& banner) = 0;
    virtual void BannerViewDidFailToReceiveAd(BannerAdView& banner, const std::string& description) = 0;
    // Answers whether the action may run.
    virtual bool BannerViewActionShouldBegin(BannerAdView& banner, bool willLeaveApplication) = 0;
    virtual void BannerViewActionDidFinish(BannerAdView& banner) = 0;

protected:
    ~BannerAdViewDelegate() = default;
};

class BannerAdView : public View
{
public:
    explicit BannerAdView(AdType type) : m_Type(type) {}
    AdType GetAdType() const { return m_Type; }
    // A banner spans the width it is given and is 50 points high; a medium
    // rectangle is always 300 by 250.
    Size SizeThatFits(Size size) const;
    bool hidden = false;
    BannerAdViewDelegate* delegate = nullptr;

    void FireLoaded();
    void FireFailed(const std::string& description);
    // The answer of the delegate (true without one).
    bool FireActionBegins(bool willLeaveApplication);
    void FireActionFinished();

private:
    AdType m_Type;
};

class InterstitialAdDelegate
{
public:
    virtual void InterstitialAdDidLoad(InterstitialAd& ad) = 0;
    virtual bool InterstitialAdActionShouldBegin(InterstitialAd& ad, bool willLeaveApplication) = 0;
    virtual void InterstitialAdDidFail(InterstitialAd& ad, const std::string& description) = 0;
    virtual void InterstitialAdDidUnload(InterstitialAd& ad) = 0;
    virtual void InterstitialAdActionDidFinish(InterstitialAd& ad) = 0;

protected:
    ~InterstitialAdDelegate() = default;
};

class InterstitialAd
{
public:
    InterstitialAdDelegate* delegate = nullptr;
    // Recorded only: the ad has nothing to show here.
    void PresentFromViewController(ViewController* controller) { m_PresentedFrom = controller; }
    ViewController* GetPresentingController() const { return m_PresentedFrom; }

    void FireLoaded();
    bool FireActionBegins(bool willLeaveApplication);
    void FireFailed(const std::string& description);
    void FireUnloaded();
    void FireActionFinished();

private:
    ViewController* m_PresentedFrom = nullptr;
};
} // namespace appkit
