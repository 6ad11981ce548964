#pragma once

#include <cstdint>
#include <vector>

class Object;
struct PlayerSettingsFields;

// The engine's view of the screen: a resolution requested by scripts, the
// full-screen flag, the cursor, the orientation shown and asked for, the
// orientations automatic rotation may reach, and the screen-sleep timeout.
// The base holds the state and the platform-independent logic; the platform
// derives its own manager and makes the one instance at start-up
// (CreateScreenManager). Main thread.
//
// Orientation codes: 1 portrait, 2 portrait upside down, 3 landscape right,
// 4 landscape left (the shell's naming); 5 asks for automatic rotation.
class ScreenManager
{
public:
    struct Resolution
    {
        int32_t width = 0;
        int32_t height = 0;
        int32_t refreshRate = 0;
    };

    static constexpr int32_t kNotRequested = -1;

    ScreenManager() = default;
    virtual ~ScreenManager();
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // Records a request the next ApplyPendingResolution applies; -1 in any
    // field leaves it not requested. fullScreen: 1 full screen, 0 windowed.
    virtual void SetResolution(int32_t width, int32_t height, int32_t fullScreen, int32_t refreshRate);
    // Per frame: with anything requested, completes the request from the
    // current state, hands it to SetResolutionImmediate, clears it and
    // answers true; with nothing requested answers false.
    virtual bool ApplyPendingResolution();
    // Changes the resolution now; answers whether it changed. The base changes nothing.
    virtual bool SetResolutionImmediate(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate);
    virtual void SetActiveDisplay(int32_t /*display*/) {}
    virtual std::vector<Resolution> GetResolutions() const { return {}; }
    virtual Resolution GetCurrentResolutionCopy() const { return GetCurrentResolution(); }
    // The base: (GetWidth, GetHeight, 0).
    virtual Resolution GetCurrentResolution() const;
    virtual bool IsCursorLockSupported() const { return true; }
    virtual void ApplyCursorLock(bool /*lock*/) {}
    virtual int32_t GetCursorLockState() const { return 0; }
    virtual void ApplyCursorVisible(bool /*visible*/) {}
    virtual bool HasCursor() const { return true; }
    virtual void UpdateCursor() {}
    // Seconds before the screen may dim; -1 never.
    virtual int32_t GetSleepTimeout() const { return -1; }
    virtual void SetSleepTimeout(int32_t /*timeout*/) {}
    virtual bool HasScreenFeatureA() const { return true; }
    virtual void ScreenHookA() {}
    virtual int32_t GetCursorLockMode() const { return m_CursorLockMode; }
    // Stores the mode, then applies a lock where one is supported and not held.
    virtual void SetCursorLock(int32_t mode);
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    virtual float GetDPI() const { return 0.0f; }
    virtual bool IsFullScreen() const { return m_FullScreen; }
    // When true each display is rendered twice, the second time for the right eye.
    virtual bool IsStereoscopic() const { return false; }
    virtual int32_t GetScreenValueC() const { return 0; }
    virtual void RequestOrientation(int32_t orientation) { m_RequestedOrientation = orientation; }
    virtual int32_t GetScreenOrientation() const { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int32_t orientation) { m_ScreenOrientation = orientation; }
    // The bit of an orientation is 1 << (code - 1); sets or clears it.
    virtual void SetAllowedOrientation(int32_t orientationBit, bool allowed);

    // Stores the flag; hiding also applies it.
    void SetCursorVisible(bool visible);
    bool GetCursorVisible() const { return m_CursorVisible != 0; }
    // The texture standing for the frame rendered at a lower resolution,
    // made on first use (null when the graphics layer installed no maker)
    // and made again if the object was destroyed.
    Object* GetLowerResBlitTexture();
    // Sets the four allowed-orientation bits from the player settings: bits
    // 1, 2, 8 and 4 from portrait, upside down, landscape right and left.
    void ApplyAllowedOrientationsFromSettings(const PlayerSettingsFields& settings);
    // The player settings' default orientation as a request: 0 requests 1,
    // 1 requests 2, 2 requests 4, 3 requests 3 and 4 (automatic) requests 5;
    // other values request nothing.
    void RequestDefaultOrientation(int32_t defaultOrientation);

    int32_t GetRequestedOrientation() const { return m_RequestedOrientation; }
    bool HasPendingResolution() const;
    int32_t GetCurrentRefreshRate() const { return GetCurrentResolution().refreshRate; }
    uint32_t GetAllowedOrientationMask() const { return m_AllowedOrientations; }
    // Turns the given bits on or off at once.
    void SetAllowedOrientationBits(int32_t bits, bool enable);
    bool IsOrientationEnabled(int32_t orientation) const;
    // Whether the (emulated) mouse is over the screen, as the player loop sees it.
    void SetMouseInsideScreen(bool inside) { m_MouseInside = inside; }
    bool IsMouseInsideScreen() const { return m_MouseInside; }
    // The per-frame step of a display; nothing on a single touch screen.
    virtual void PerDisplayStep(int32_t /*displayIndex*/) {}

protected:
    void SetFullScreenFlag(bool fullScreen) { m_FullScreen = fullScreen; }

private:
    int32_t m_PendingWidth = kNotRequested;
    int32_t m_PendingHeight = kNotRequested;
    int32_t m_PendingFullScreen = kNotRequested;
    int32_t m_PendingRefreshRate = kNotRequested;
    int32_t m_CursorLockMode = 0;
    uint8_t m_CursorVisible = 1;
    bool m_FullScreen = true;
    bool m_MouseInside = false;
    uint32_t m_AllowedOrientations = 0;
    int32_t m_ScreenOrientation = 1;
    int32_t m_RequestedOrientation = 1;
    int32_t m_LowerResBlitTextureID = 0;
};

// The graphics layer's maker of the lower-resolution blit texture: a new
// registered object, or null. Installed when that layer starts.
using LowerResBlitTextureMaker = Object* (*)();
void SetLowerResBlitTextureMaker(LowerResBlitTextureMaker maker);

// The process's screen manager: null before CreateScreenManager and after
// DestroyScreenManager (it is never made on demand).
ScreenManager* GetScreenManagerPtr();
ScreenManager& GetScreenManager();
// Makes the platform's manager (once; a second call keeps the first), as the
// platform layer's hooks make it (PlayerPlatformHooks); none without them.
void CreateScreenManager();
void DestroyScreenManager();
