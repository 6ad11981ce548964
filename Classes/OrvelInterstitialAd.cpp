/*
 * Keeps one interstitial ad loaded, shows it on request and passes its events to the engine. Each
 * ad object reports back through a raw delegate pointer, which is cut before the ad is dropped.
 * Show also registers for view controller events, and these pause the engine when the view
 * disappears and resume it when the view returns.
 */
#include "Classes/OrvelInterstitialAd.h"

#include "Classes/ShellEngine.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Runtime/Core/Logging/ConsolePrint.h"

// The object must be owned by a shared_ptr, since InterstitialAdActionDidFinish calls
// shared_from_this.
std::shared_ptr<OrvelInterstitialAd> OrvelInterstitialAd::Create(appkit::ViewController* controller,
                                                                 bool autoReload)
{
    return std::shared_ptr<OrvelInterstitialAd>(new OrvelInterstitialAd(controller, autoReload));
}

OrvelInterstitialAd::OrvelInterstitialAd(appkit::ViewController* controller, bool autoReload)
    : m_PresentController(controller), m_AutoReload(autoReload)
{
    LoadAD();
}

// Both the listener registration and the ad's delegate refer to this object, so both are undone
// before it goes.
OrvelInterstitialAd::~OrvelInterstitialAd()
{
    OrvelUnregisterViewControllerListener(this);
    UnloadAD();
}

void OrvelInterstitialAd::LoadAD()
{
    UnloadAD();
    m_Interstitial = std::make_unique<appkit::InterstitialAd>();
    m_Interstitial->delegate = this;
}

void OrvelInterstitialAd::UnloadAD()
{
    if (m_Interstitial != nullptr)
        m_Interstitial->delegate = nullptr;
    m_Interstitial.reset();
}

void OrvelInterstitialAd::ReloadAD()
{
    UnloadAD();
    LoadAD();
}

// Drops the used ad in either case; without auto-reload no ad is left afterwards.
void OrvelInterstitialAd::HandleReloadAD()
{
    UnloadAD();
    if (m_AutoReload)
        LoadAD();
}

// Registers before presenting, so that the disappearance the ad causes is already heard.
void OrvelInterstitialAd::Show()
{
    OrvelRegisterViewControllerListener(this);
    m_DidShowAd = true;
    if (m_Interstitial != nullptr)
        m_Interstitial->PresentFromViewController(m_PresentController);
}

uint32_t OrvelInterstitialAd::AnsweredViewControllerCallbacks() const
{
    return kAnswersViewDidDisappear | kAnswersViewWillAppear;
}

void OrvelInterstitialAd::ViewDidDisappear(const appkit::Notification&)
{
    GetShellEngine().setPausedAndSync(true);
}

// One showing needs one pause and one resume, so listening ends here until the next Show.
void OrvelInterstitialAd::ViewWillAppear(const appkit::Notification&)
{
    GetShellEngine().setPausedAndSync(false);
    OrvelUnregisterViewControllerListener(this);
}

void OrvelInterstitialAd::InterstitialAdDidLoad(appkit::InterstitialAd&)
{
    GetShellEngine().adInterstitialLoaded();
}

bool OrvelInterstitialAd::InterstitialAdActionShouldBegin(appkit::InterstitialAd&, bool)
{
    GetShellEngine().adInterstitialActionBegins();
    return true;
}

void OrvelInterstitialAd::InterstitialAdDidFail(appkit::InterstitialAd&, const std::string& description)
{
    ConsolePrintf("ADInterstitialAd error: %s\n", description.c_str());
    ReloadAD();
}

void OrvelInterstitialAd::InterstitialAdDidUnload(appkit::InterstitialAd&)
{
    HandleReloadAD();
}

void OrvelInterstitialAd::InterstitialAdActionDidFinish(appkit::InterstitialAd&)
{
    if (!m_DidShowAd)
        return;
    // Cleared first, so a repeated finish for the same showing queues no second reload. The reload
    // waits for the next turn because it destroys the ad that is making this call.
    m_DidShowAd = false;
    appkit::RunLoop::Main().PerformOnNextTurn([self = shared_from_this()] { self->HandleReloadAD(); });
}

// Deletes the heap-held reference, not necessarily the ad object: a queued reload may still own
// it.
void Native_DestroyInterstitial(std::shared_ptr<OrvelInterstitialAd>* interstitial)
{
    if (interstitial != nullptr)
        delete interstitial;
}
