#pragma once

#include "Platform/AppKitLinux/NotificationCenter.h"

#include <cstdint>
#include <vector>

// Plugins and shell objects hear the application's life and the shell's
// view controllers without subclassing the application controller. A
// listener names the callbacks it answers in a mask; the register helpers
// observe only those notifications. A listener leaves the notification
// centre when it is destroyed, registered or not. Main thread only.

extern const char* const kOrvelViewDidDisappear;
extern const char* const kOrvelViewWillDisappear;
extern const char* const kOrvelViewDidAppear;
extern const char* const kOrvelViewWillAppear;
extern const char* const kOrvelInterfaceWillChangeOrientation;
extern const char* const kOrvelInterfaceDidChangeOrientation;

// Bits of OrvelViewControllerListener::AnsweredViewControllerCallbacks.
enum ViewControllerCallback : uint32_t
{
    kAnswersViewDidDisappear = 1u << 0,
    kAnswersViewWillDisappear = 1u << 1,
    kAnswersViewDidAppear = 1u << 2,
    kAnswersViewWillAppear = 1u << 3,
    kAnswersInterfaceWillChangeOrientation = 1u << 4,
    kAnswersInterfaceDidChangeOrientation = 1u << 5,
};

class OrvelViewControllerListener
{
public:
    OrvelViewControllerListener() = default;
    virtual ~OrvelViewControllerListener();
    OrvelViewControllerListener(const OrvelViewControllerListener&) = delete;
    OrvelViewControllerListener& operator=(const OrvelViewControllerListener&) = delete;

    virtual uint32_t AnsweredViewControllerCallbacks() const = 0;
    virtual void ViewDidDisappear(const appkit::Notification& /*notification*/) {}
    virtual void ViewWillDisappear(const appkit::Notification& /*notification*/) {}
    virtual void ViewDidAppear(const appkit::Notification& /*notification*/) {}
    virtual void ViewWillAppear(const appkit::Notification& /*notification*/) {}
    virtual void InterfaceWillChangeOrientation(const appkit::Notification& /*notification*/) {}
    virtual void InterfaceDidChangeOrientation(const appkit::Notification& /*notification*/) {}

private:
    friend void OrvelRegisterViewControllerListener(OrvelViewControllerListener* listener);
    friend void OrvelUnregisterViewControllerListener(OrvelViewControllerListener* listener);
    std::vector<appkit::NotificationCenter::Token> m_ViewControllerObservers;
};

// Observes each view-controller notification the listener answers; a second
// registration observes them a second time.
void OrvelRegisterViewControllerListener(OrvelViewControllerListener* listener);
// Stops every view-controller observation of the listener; harmless when none.
void OrvelUnregisterViewControllerListener(OrvelViewControllerListener* listener);

// Bits of LifeCycleListener::AnsweredLifeCycleCallbacks.
enum LifeCycleCallback : uint32_t
{
    kAnswersDidFinishLaunching = 1u << 0,
    kAnswersDidBecomeActive = 1u << 1,
    kAnswersWillResignActive = 1u << 2,
    kAnswersDidEnterBackground = 1u << 3,
    kAnswersWillEnterForeground = 1u << 4,
    kAnswersWillTerminate = 1u << 5,
};

class LifeCycleListener
{
public:
    LifeCycleListener() = default;
    virtual ~LifeCycleListener();
    LifeCycleListener(const LifeCycleListener&) = delete;
    LifeCycleListener& operator=(const LifeCycleListener&) = delete;

    virtual uint32_t AnsweredLifeCycleCallbacks() const = 0;
    virtual void DidFinishLaunching(const appkit::Notification& /*notification*/) {}
    virtual void DidBecomeActive(const appkit::Notification& /*notification*/) {}
    virtual void WillResignActive(const appkit::Notification& /*notification*/) {}
    virtual void DidEnterBackground(const appkit::Notification& /*notification*/) {}
    virtual void WillEnterForeground(const appkit::Notification& /*notification*/) {}
    virtual void WillTerminate(const appkit::Notification& /*notification*/) {}

private:
    friend void OrvelRegisterLifeCycleListener(LifeCycleListener* listener);
    std::vector<appkit::NotificationCenter::Token> m_LifeCycleObservers;
};

// Observes each application lifecycle notification the listener answers.
void OrvelRegisterLifeCycleListener(LifeCycleListener* listener);
