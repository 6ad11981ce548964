/*
 * Holds the one screen manager and the platform-independent part of changing resolution.
 * SetResolution only stores a request; ApplyPendingResolution later fills its gaps from the
 * current state and hands the result to the virtual SetResolutionImmediate. The base version of
 * that call refuses, so a change takes effect only through a derived class.
 */
#include "Runtime/Graphics/ScreenManager.h"

#include "Runtime/Player/PlayerPlatformHooks.h"

#include <memory>

namespace
{
std::unique_ptr<ScreenManager> s_Manager;
} // namespace

ScreenManager* GetScreenManagerPtr()
{
    return s_Manager.get();
}

ScreenManager& GetScreenManager()
{
    // An instance must exist here, since the pointer is dereferenced unchecked.
    return *s_Manager;
}

void CreateScreenManager()
{
    if (s_Manager != nullptr)
        return;
    const PlayerPlatformHooks* platform = GetPlayerPlatformHooks();
    if (platform != nullptr)
        s_Manager.reset(platform->makeScreenManager());
}

void DestroyScreenManager()
{
    s_Manager.reset();
}

void ScreenManager::SetResolution(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate)
{
    m_PendingWidth = width;
    m_PendingHeight = height;
    m_PendingFullScreen = fullScreen ? 1 : 0;
    m_PendingRefreshRate = refreshRate;
}

bool ScreenManager::SetResolutionImmediate(int32_t /*width*/, int32_t /*height*/, bool /*fullScreen*/,
                                           int32_t /*refreshRate*/)
{
    return false;
}

bool ScreenManager::ApplyPendingResolution()
{
    if (!HasPendingResolution())
        return false;
    const Resolution current = GetCurrentResolution();
    // With a current size of 1920 x 1080, a request of 1280 x -1 becomes 1280 x 1080.
    const int32_t width = m_PendingWidth != -1 ? m_PendingWidth : current.width;
    const int32_t height = m_PendingHeight != -1 ? m_PendingHeight : current.height;
    const bool fullScreen = m_PendingFullScreen != -1 ? m_PendingFullScreen != 0 : IsFullScreen();
    const int32_t refreshRate = m_PendingRefreshRate != -1 ? m_PendingRefreshRate : current.refreshRate;
    // Cleared before the call, so a refused change is not retried on the next frame.
    m_PendingWidth = m_PendingHeight = m_PendingFullScreen = m_PendingRefreshRate = -1;
    const bool changed = SetResolutionImmediate(width, height, fullScreen, refreshRate);
    if (changed)
        m_FullScreen = fullScreen;
    return changed;
}

void ScreenManager::SetAllowedOrientationBits(int32_t bits, bool enable)
{
    if (enable)
        m_AllowedOrientations |= uint32_t(bits);
    else
        m_AllowedOrientations &= ~uint32_t(bits);
}

bool ScreenManager::IsOrientationEnabled(int32_t orientation) const
{
    // Keeps the shift below within 0 to 31; code 3, for example, tests bit 2.
    if (orientation < 1 || orientation > 32)
        return false;
    return (m_AllowedOrientations >> uint32_t(orientation - 1)) & 1u;
}
