/*
 * Connects listeners to the notification centre through two tables, one for view-controller events
 * and one for application life events. Each row ties an answer bit to a notification name and a
 * member callback. Registering walks the matching table with the listener's mask, adds one
 * observer per answered row and stores the tokens in the listener. Unregistering or destruction
 * hands those tokens back, which matters because the observers hold a plain pointer to the
 * listener.
 */
#include "Classes/LifeCycleListener.h"

#include "Platform/AppKitLinux/Application.h"

const char* const kOrvelViewDidDisappear = "kOrvelViewDidDisappear";
const char* const kOrvelViewWillDisappear = "kOrvelViewWillDisappear";
const char* const kOrvelViewDidAppear = "kOrvelViewDidAppear";
const char* const kOrvelViewWillAppear = "kOrvelViewWillAppear";
const char* const kOrvelInterfaceWillChangeOrientation = "kOrvelInterfaceWillChangeOrientation";
const char* const kOrvelInterfaceDidChangeOrientation = "kOrvelInterfaceDidChangeOrientation";

namespace
{
template <typename Listener> struct Subscription
{
    uint32_t bit;
    const char* name;
    void (Listener::*callback)(const appkit::Notification&);
};

using ViewSubscription = Subscription<OrvelViewControllerListener>;
// A mask of 5 (bits 0 and 2) selects the ViewDidDisappear and ViewDidAppear rows. An override
// whose bit is missing from the mask is not called from here.
const ViewSubscription kViewSubscriptions[] = {
    {kAnswersViewDidDisappear, kOrvelViewDidDisappear, &OrvelViewControllerListener::ViewDidDisappear},
    {kAnswersViewWillDisappear, kOrvelViewWillDisappear, &OrvelViewControllerListener::ViewWillDisappear},
    {kAnswersViewDidAppear, kOrvelViewDidAppear, &OrvelViewControllerListener::ViewDidAppear},
    {kAnswersViewWillAppear, kOrvelViewWillAppear, &OrvelViewControllerListener::ViewWillAppear},
    {kAnswersInterfaceWillChangeOrientation, kOrvelInterfaceWillChangeOrientation,
     &OrvelViewControllerListener::InterfaceWillChangeOrientation},
    {kAnswersInterfaceDidChangeOrientation, kOrvelInterfaceDidChangeOrientation,
     &OrvelViewControllerListener::InterfaceDidChangeOrientation},
};

using LifeSubscription = Subscription<LifeCycleListener>;
// Bits start again at 1 in this table, so a mask has meaning only for its own kind of listener: 1
// is ViewDidDisappear above and DidFinishLaunching here.
const LifeSubscription kLifeCycleSubscriptions[] = {
    {kAnswersDidFinishLaunching, appkit::kApplicationDidFinishLaunchingNotification,
     &LifeCycleListener::DidFinishLaunching},
    {kAnswersDidBecomeActive, appkit::kApplicationDidBecomeActiveNotification,
     &LifeCycleListener::DidBecomeActive},
    {kAnswersWillResignActive, appkit::kApplicationWillResignActiveNotification,
     &LifeCycleListener::WillResignActive},
    {kAnswersDidEnterBackground, appkit::kApplicationDidEnterBackgroundNotification,
     &LifeCycleListener::DidEnterBackground},
    {kAnswersWillEnterForeground, appkit::kApplicationWillEnterForegroundNotification,
     &LifeCycleListener::WillEnterForeground},
    {kAnswersWillTerminate, appkit::kApplicationWillTerminateNotification, &LifeCycleListener::WillTerminate},
};

// The mask is taken once, at registration, so a later change in the listener's answer does not
// affect observers already added.
template <typename Listener, size_t N>
void Subscribe(Listener* listener, uint32_t answered, const Subscription<Listener> (&table)[N],
               std::vector<appkit::NotificationCenter::Token>& tokens)
{
    appkit::NotificationCenter& center = appkit::NotificationCenter::Default();
    for (const Subscription<Listener>& row : table)
    {
        if ((answered & row.bit) == 0)
            continue;
        // The member pointer names the base method, but the call is virtual, so the listener's
        // override runs.
        const auto callback = row.callback;
        tokens.push_back(center.AddObserver(row.name, [listener, callback](const appkit::Notification& n)
                                            { (listener->*callback)(n); }));
    }
}

void Unsubscribe(std::vector<appkit::NotificationCenter::Token>& tokens)
{
    appkit::NotificationCenter& center = appkit::NotificationCenter::Default();
    for (const appkit::NotificationCenter::Token token : tokens)
        center.RemoveObserver(token);
    // Emptying the list makes a repeat harmless, as when a listener is unregistered and then
    // destroyed.
    tokens.clear();
}
} // namespace

OrvelViewControllerListener::~OrvelViewControllerListener()
{
    // The centre keeps no reference that could keep the listener alive: a
    // listener that goes must take its observations with it.
    Unsubscribe(m_ViewControllerObservers);
}

void OrvelRegisterViewControllerListener(OrvelViewControllerListener* listener)
{
    Subscribe(listener, listener->AnsweredViewControllerCallbacks(), kViewSubscriptions,
              listener->m_ViewControllerObservers);
}

void OrvelUnregisterViewControllerListener(OrvelViewControllerListener* listener)
{
    Unsubscribe(listener->m_ViewControllerObservers);
}

LifeCycleListener::~LifeCycleListener()
{
    Unsubscribe(m_LifeCycleObservers);
}

// These observations last until the listener is destroyed. A second call appends another set, so
// an answered callback would then run twice per notification.
void OrvelRegisterLifeCycleListener(LifeCycleListener* listener)
{
    Subscribe(listener, listener->AnsweredLifeCycleCallbacks(), kLifeCycleSubscriptions,
              listener->m_LifeCycleObservers);
}
