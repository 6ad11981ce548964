/*
 * Ties rendering plugins to the main display and, for an array, repeats each call to its members
 * in order. The optional calls are filtered by the bit masks a member reports, while
 * MainDisplayInited reaches every member. The array reports all the bits it can forward, so the
 * decision is left to the members' own masks.
 */
#include "Classes/RenderPluginDelegate.h"

void RenderPluginDelegate::MainDisplayInited(OrvelDisplaySurfaceBase* surface)
{
    m_MainDisplaySurface = surface;
    OrvelRegisterLifeCycleListener(this);
}

void RenderPluginArrayDelegate::MainDisplayInited(OrvelDisplaySurfaceBase* surface)
{
    // The base call comes first, so the array keeps the surface and is registered before its
    // members are told.
    RenderPluginDelegate::MainDisplayInited(surface);
    for (const auto& delegate : m_Delegates)
        delegate->MainDisplayInited(surface);
}

void RenderPluginArrayDelegate::OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params)
{
    for (const auto& delegate : m_Delegates)
        if (delegate->AnsweredRenderCallbacks() & kAnswersBeforeMainDisplaySurfaceRecreate)
            delegate->OnBeforeMainDisplaySurfaceRecreate(params);
}

void RenderPluginArrayDelegate::OnAfterMainDisplaySurfaceRecreate()
{
    for (const auto& delegate : m_Delegates)
        if (delegate->AnsweredRenderCallbacks() & kAnswersAfterMainDisplaySurfaceRecreate)
            delegate->OnAfterMainDisplaySurfaceRecreate();
}

void RenderPluginArrayDelegate::OnFrameResolved()
{
    for (const auto& delegate : m_Delegates)
        if (delegate->AnsweredRenderCallbacks() & kAnswersFrameResolved)
            delegate->OnFrameResolved();
}

// Each use defines one forwarding method, which asks a member's mask anew on every notification.
#define ORVEL_FORWARD_LIFECYCLE(Method, Bit)                                                                 \
    void RenderPluginArrayDelegate::Method(const appkit::Notification& notification)                         \
    {                                                                                                        \
        for (const auto& delegate : m_Delegates)                                                             \
            if (delegate->AnsweredLifeCycleCallbacks() & (Bit))                                              \
                delegate->Method(notification);                                                              \
    }

ORVEL_FORWARD_LIFECYCLE(DidBecomeActive, kAnswersDidBecomeActive)
ORVEL_FORWARD_LIFECYCLE(WillResignActive, kAnswersWillResignActive)
ORVEL_FORWARD_LIFECYCLE(DidEnterBackground, kAnswersDidEnterBackground)
ORVEL_FORWARD_LIFECYCLE(WillEnterForeground, kAnswersWillEnterForeground)
ORVEL_FORWARD_LIFECYCLE(WillTerminate, kAnswersWillTerminate)
#undef ORVEL_FORWARD_LIFECYCLE

uint32_t RenderPluginArrayDelegate::AnsweredRenderCallbacks() const
{
    return kAnswersBeforeMainDisplaySurfaceRecreate | kAnswersAfterMainDisplaySurfaceRecreate |
           kAnswersFrameResolved;
}

uint32_t RenderPluginArrayDelegate::AnsweredLifeCycleCallbacks() const
{
    // Keep this in step with the methods forwarded above: without its bit here, a notification
    // would look unanswered to a caller that tests the mask, whatever the members answer.
    return kAnswersDidBecomeActive | kAnswersWillResignActive | kAnswersDidEnterBackground |
           kAnswersWillEnterForeground | kAnswersWillTerminate;
}
