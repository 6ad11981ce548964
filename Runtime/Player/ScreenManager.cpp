/*
 * Owns the one screen manager, which the platform hooks create, and supplies the behaviour shared
 * by its platform versions. Resolution requests are parked in pending fields until
 * ApplyPendingResolution hands them to SetResolutionImmediate. Allowed orientations are kept as a
 * bit mask, where orientation n uses bit n - 1.
 */
#include "Runtime/Player/ScreenManager.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

#include <memory>

namespace
{
std::unique_ptr<ScreenManager> s_Manager;
LowerResBlitTextureMaker s_LowerResBlitTextureMaker = nullptr;
} // namespace

ScreenManager* GetScreenManagerPtr()
{
    return s_Manager.get();
}

ScreenManager& GetScreenManager()
{
    // Valid only between a successful CreateScreenManager and DestroyScreenManager; use
    // GetScreenManagerPtr where the manager may be absent.
    return *s_Manager;
}

void CreateScreenManager()
{
    if (s_Manager != nullptr)
        return;
    const PlayerPlatformHooks* platform = GetPlayerPlatformHooks();
    // Takes ownership of the object the hook returns. Without hooks the manager stays null, and a
    // later call can still create it.
    if (platform != nullptr)
        s_Manager.reset(platform->makeScreenManager());
}

void DestroyScreenManager()
{
    s_Manager.reset();
}

void SetLowerResBlitTextureMaker(LowerResBlitTextureMaker maker)
{
    s_LowerResBlitTextureMaker = maker;
}

ScreenManager::~ScreenManager() = default;

void ScreenManager::SetResolution(int32_t width, int32_t height, int32_t fullScreen, int32_t refreshRate)
{
    // All four fields are overwritten, so a later request replaces an earlier one entirely, even
    // where it passes kNotRequested.
    m_PendingWidth = width;
    m_PendingHeight = height;
    m_PendingFullScreen = fullScreen;
    m_PendingRefreshRate = refreshRate;
}

bool ScreenManager::HasPendingResolution() const
{
    return m_PendingWidth != kNotRequested || m_PendingHeight != kNotRequested ||
           m_PendingFullScreen != kNotRequested || m_PendingRefreshRate != kNotRequested;
}

// True means a request was taken up, not that the resolution changed. If only a width of 1280 is
// pending, height, full-screen state and refresh rate are filled in from the current values.
bool ScreenManager::ApplyPendingResolution()
{
    if (!HasPendingResolution())
        return false;
    const int32_t width = m_PendingWidth != kNotRequested ? m_PendingWidth : GetWidth();
    const int32_t height = m_PendingHeight != kNotRequested ? m_PendingHeight : GetHeight();
    const bool fullScreen = m_PendingFullScreen != kNotRequested ? m_PendingFullScreen == 1 : IsFullScreen();
    const int32_t refreshRate =
        m_PendingRefreshRate != kNotRequested ? m_PendingRefreshRate : GetCurrentResolution().refreshRate;
    // Cleared before the change is tried, so a refused request is not repeated, and one made
    // during the call stays pending.
    m_PendingWidth = m_PendingHeight = m_PendingFullScreen = m_PendingRefreshRate = kNotRequested;
    if (SetResolutionImmediate(width, height, fullScreen, refreshRate))
        m_FullScreen = fullScreen;
    return true;
}

bool ScreenManager::SetResolutionImmediate(int32_t /*width*/, int32_t /*height*/, bool /*fullScreen*/,
                                           int32_t /*refreshRate*/)
{
    // The base version refuses every change, which leaves m_FullScreen as it was.
    return false;
}

ScreenManager::Resolution ScreenManager::GetCurrentResolution() const
{
    return {GetWidth(), GetHeight(), 0};
}

void ScreenManager::SetCursorLock(int32_t mode)
{
    m_CursorLockMode = mode;
    if (IsCursorLockSupported() && GetCursorLockState() != 1)
        ApplyCursorLock(true);
}

void ScreenManager::SetAllowedOrientation(int32_t orientationBit, bool allowed)
{
    SetAllowedOrientationBits(orientationBit, allowed);
}

void ScreenManager::SetCursorVisible(bool visible)
{
    m_CursorVisible = visible ? 1 : 0;
    if (!visible)
        ApplyCursorVisible(false);
}

Object* ScreenManager::GetLowerResBlitTexture()
{
    // Held by instance ID: the object model may have destroyed it (engine
    // shutdown destroys every object), and a stale pointer must not be handed out.
    if (Object* texture = DereferenceInstanceID(m_LowerResBlitTextureID))
        return texture;
    // Without a maker, or when it returns null, the stored ID becomes 0 and the next call tries
    // again.
    Object* texture = s_LowerResBlitTextureMaker ? s_LowerResBlitTextureMaker() : nullptr;
    m_LowerResBlitTextureID = texture ? texture->GetInstanceID() : 0;
    return texture;
}

void ScreenManager::ApplyAllowedOrientationsFromSettings(const PlayerSettingsFields& settings)
{
    // The values are mask bits, not orientation numbers: landscape right is bit value 8
    // (orientation 4), landscape left is 4 (orientation 3).
    SetAllowedOrientation(1, settings.allowedAutorotateToPortrait);
    SetAllowedOrientation(2, settings.allowedAutorotateToPortraitUpsideDown);
    SetAllowedOrientation(8, settings.allowedAutorotateToLandscapeRight);
    SetAllowedOrientation(4, settings.allowedAutorotateToLandscapeLeft);
}

void ScreenManager::RequestDefaultOrientation(int32_t defaultOrientation)
{
    // Indexed by the setting, whose landscape values are swapped against the orientation numbers:
    // 2 requests 4 and 3 requests 3. Values outside 0 to 4 request nothing.
    constexpr int32_t kRequested[] = {1, 2, 4, 3, 5};
    if (defaultOrientation >= 0 && defaultOrientation <= 4)
        RequestOrientation(kRequested[defaultOrientation]);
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
    // The range keeps the shift within 0 to 31, as a 32-bit value requires. Orientation 3 shifts
    // by 2 and so tests mask value 4.
    if (orientation < 1 || orientation > 32)
        return false;
    return (m_AllowedOrientations >> uint32_t(orientation - 1)) & 1u;
}
