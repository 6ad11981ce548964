#pragma once

#include "Classes/LifeCycleListener.h"

#include <memory>
#include <vector>

struct OrvelDisplaySurfaceBase;
struct RenderingSurfaceParams;

// Bits of RenderPluginDelegate::AnsweredRenderCallbacks: the optional calls.
enum RenderPluginCallback : uint32_t
{
    kAnswersBeforeMainDisplaySurfaceRecreate = 1u << 0,
    kAnswersAfterMainDisplaySurfaceRecreate = 1u << 1,
    kAnswersFrameResolved = 1u << 2,
};

// A rendering plugin's hooks into the main display, installed as the
// application controller's render delegate: told once that the main
// display's surface exists, around every rebuild of it, and after each frame
// was resolved. Answers the lifecycle notifications it names from the
// moment the surface exists. Main thread only.
class RenderPluginDelegate : public LifeCycleListener
{
public:
    // Keeps the surface (not owned) and registers for lifecycle notifications.
    virtual void MainDisplayInited(OrvelDisplaySurfaceBase* surface);
    virtual void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* /*params*/) {}
    virtual void OnAfterMainDisplaySurfaceRecreate() {}
    virtual void OnFrameResolved() {}

    virtual uint32_t AnsweredRenderCallbacks() const { return 0; }
    uint32_t AnsweredLifeCycleCallbacks() const override { return 0; }
    OrvelDisplaySurfaceBase* GetMainDisplaySurface() const { return m_MainDisplaySurface; }

private:
    OrvelDisplaySurfaceBase* m_MainDisplaySurface = nullptr;
};

// Fans every call out to its delegates in their order, each that answers
// it; launching is not passed on (the array registers only once the surface
// exists, after launch).
class RenderPluginArrayDelegate : public RenderPluginDelegate
{
public:
    using Delegates = std::vector<std::shared_ptr<RenderPluginDelegate>>;
    const Delegates& GetDelegateArray() const { return m_Delegates; }
    void SetDelegateArray(Delegates delegates) { m_Delegates = std::move(delegates); }

    void MainDisplayInited(OrvelDisplaySurfaceBase* surface) override;
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override;
    void OnAfterMainDisplaySurfaceRecreate() override;
    void OnFrameResolved() override;
    void DidBecomeActive(const appkit::Notification& notification) override;
    void WillResignActive(const appkit::Notification& notification) override;
    void DidEnterBackground(const appkit::Notification& notification) override;
    void WillEnterForeground(const appkit::Notification& notification) override;
    void WillTerminate(const appkit::Notification& notification) override;

    uint32_t AnsweredRenderCallbacks() const override;
    uint32_t AnsweredLifeCycleCallbacks() const override;

private:
    Delegates m_Delegates;
};
