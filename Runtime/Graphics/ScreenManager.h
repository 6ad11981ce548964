#pragma once

#include <cstdint>

// The engine's view of the screen: its size, density and orientation, a
// resolution requested by scripts, the orientations automatic rotation may
// reach, and the screen-sleep timeout. The platform derives its own manager
// and makes the one instance at start-up (CreateScreenManager). Main thread.
class ScreenManager
{
public:
    struct Resolution
    {
        int32_t width = 0;
        int32_t height = 0;
        int32_t refreshRate = 0;
    };

    ScreenManager() = default;
    virtual ~ScreenManager() = default;
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // Records a resolution request that the next ApplyPendingResolution applies.
    virtual void SetResolution(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate);
    // Changes the resolution now; answers whether it changed. The base changes nothing.
    virtual bool SetResolutionImmediate(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate);
    // Per frame: a pending request is applied with SetResolutionImmediate (a
    // value not requested keeps the current one) and cleared.
    bool ApplyPendingResolution();
    bool HasPendingResolution() const { return m_PendingWidth != -1 || m_PendingHeight != -1; }

    virtual Resolution GetCurrentResolution() const = 0;
    virtual int32_t GetCurrentRefreshRate() const { return GetCurrentResolution().refreshRate; }
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    virtual float GetDPI() const = 0;
    virtual bool IsFullScreen() const { return m_FullScreen; }

    // Seconds before the screen may dim; -1 never.
    virtual int32_t GetSleepTimeout() const = 0;
    virtual void SetSleepTimeout(int32_t timeout) = 0;

    // Orientation codes: 1 portrait, 2 portrait upside down, 3 landscape
    // right, 4 landscape left; 5 asks for automatic rotation.
    virtual void RequestOrientation(int32_t orientation) { m_RequestedOrientation = orientation; }
    int32_t GetRequestedOrientation() const { return m_RequestedOrientation; }
    virtual int32_t GetScreenOrientation() const = 0;
    virtual void SetScreenOrientation(int32_t orientation) = 0;

    // Bit (code - 1) set: automatic rotation may reach orientation code.
    uint32_t GetAllowedOrientationMask() const { return m_AllowedOrientations; }
    // Turns the given bits on or off.
    void SetAllowedOrientationBits(int32_t bits, bool enable);
    bool IsOrientationEnabled(int32_t orientation) const;

    // A touch screen has no cursor: the lock mode is kept for scripts to read.
    void SetCursorLock(int32_t mode) { m_CursorLock = mode; }
    int32_t GetCursorLock() const { return m_CursorLock; }
    void SetCursorVisible(bool visible) { m_CursorVisible = visible; }
    bool GetCursorVisible() const { return m_CursorVisible; }
    // Whether the (emulated) mouse is over the screen, as the player loop sees it.
    void SetMouseInsideScreen(bool inside) { m_MouseInside = inside; }
    bool IsMouseInsideScreen() const { return m_MouseInside; }
    // The per-frame step of a display; nothing on a single touch screen.
    virtual void PerDisplayStep(int32_t /*displayIndex*/) {}
    virtual bool IsStereoOutput() const { return false; }

private:
    int32_t m_PendingWidth = -1;
    int32_t m_PendingHeight = -1;
    int32_t m_PendingFullScreen = -1;
    int32_t m_PendingRefreshRate = -1;
    int32_t m_RequestedOrientation = 1;
    uint32_t m_AllowedOrientations = 0;
    int32_t m_CursorLock = 0;
    bool m_CursorVisible = true;
    bool m_MouseInside = false;
    bool m_FullScreen = true;
};

// The process's screen manager: null before CreateScreenManager and after
// DestroyScreenManager (it is never made on demand).
ScreenManager* GetScreenManagerPtr();
ScreenManager& GetScreenManager();
// Makes the platform's manager (once; a second call keeps the first), as the
// platform layer's hooks make it (PlayerPlatformHooks); none without them.
void CreateScreenManager();
void DestroyScreenManager();
