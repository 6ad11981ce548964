#pragma once

#include "Classes/LifeCycleListener.h"
#include "Platform/AppKitLinux/AdKit.h"

#include <memory>

namespace appkit
{
class ViewController;
}

// A full-screen ad presented from a view controller. It loads at creation;
// after it was shown and its action finished, or after the system unloaded
// it, a fresh one replaces it when auto-reload is on; a failure always
// reloads. While the ad covers the game's view the engine is paused. Made
// with Create, as the reload it queues keeps it alive until it runs. Main
// thread only.
class OrvelInterstitialAd final : public appkit::InterstitialAdDelegate,
                                  public OrvelViewControllerListener,
                                  public std::enable_shared_from_this<OrvelInterstitialAd>
{
public:
    static std::shared_ptr<OrvelInterstitialAd> Create(appkit::ViewController* controller, bool autoReload);
    ~OrvelInterstitialAd() override;

    appkit::InterstitialAd* GetInterstitial() const { return m_Interstitial.get(); }
    void Show();
    void ReloadAD();

    uint32_t AnsweredViewControllerCallbacks() const override;
    void ViewDidDisappear(const appkit::Notification& notification) override;
    void ViewWillAppear(const appkit::Notification& notification) override;

    void InterstitialAdDidLoad(appkit::InterstitialAd& ad) override;
    bool InterstitialAdActionShouldBegin(appkit::InterstitialAd& ad, bool willLeaveApplication) override;
    void InterstitialAdDidFail(appkit::InterstitialAd& ad, const std::string& description) override;
    void InterstitialAdDidUnload(appkit::InterstitialAd& ad) override;
    void InterstitialAdActionDidFinish(appkit::InterstitialAd& ad) override;

private:
    OrvelInterstitialAd(appkit::ViewController* controller, bool autoReload);
    void LoadAD();
    void UnloadAD();
    void HandleReloadAD();

    std::unique_ptr<appkit::InterstitialAd> m_Interstitial;
    appkit::ViewController* m_PresentController;
    bool m_AutoReload;
    bool m_DidShowAd = false;
};

// The scripting interface's release of its reference to an interstitial;
// null is ignored.
void Native_DestroyInterstitial(std::shared_ptr<OrvelInterstitialAd>* interstitial);
