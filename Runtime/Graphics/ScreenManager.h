#pragma once

#include <cstdint>

// The engine's view of the screen: a pending resolution request, the
// requested orientation, the orientations automatic rotation may reach
// (bit n - 1 for orientation code n) and the cursor state. The platform's
// subclass answers the size, refresh rate and the platform operations.
// One instance, main thread only.
class ScreenManager
{
public:
    ScreenManager() = default;
    virtual ~ScreenManager() = default;
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    virtual int32_t GetWidth() const { return 0; }
    virtual int32_t GetHeight() const { return 0; }
    virtual int32_t GetCurrentRefreshRate() const { return 0; }
    virtual void RequestOrientation(int32_t orientation) { m_RequestedOrientation = orientation; }
    int32_t GetRequestedOrientation() const { return m_RequestedOrientation; }

    // ORs the bits in (enable) or removes them.
    void SetAllowedOrientationBits(int32_t mask, bool enable);
    int32_t GetAllowedOrientationMask() const { return m_AllowedOrientations; }

    // Applies a pending resolution request; true when the resolution changed.
    bool ApplyPendingResolution();

    void SetCursorLock(int32_t mode) { m_CursorLock = mode; }
    int32_t GetCursorLock() const { return m_CursorLock; }
    void SetCursorVisible(bool visible) { m_CursorVisible = visible; }
    bool GetCursorVisible() const { return m_CursorVisible; }

    void SetMouseInsideScreen(bool inside) { m_MouseInside = inside; }
    bool IsMouseInsideScreen() const { return m_MouseInside; }

    // The per-display step of the frame.
    virtual void PerDisplayStep(int32_t /*display*/) {}
    virtual bool IsStereoOutput() const { return false; }

protected:
    int32_t m_RequestedOrientation = 0;

private:
    int32_t m_AllowedOrientations = 0;
    int32_t m_CursorLock = 0;
    bool m_CursorVisible = true;
    bool m_MouseInside = false;
};

// Makes the platform's screen manager the process-wide one (once); destroyed at engine clean-up.
void CreateScreenManager();
void DestroyScreenManager();
// Null before CreateScreenManager and after DestroyScreenManager.
ScreenManager* GetScreenManagerPtr();
ScreenManager& GetScreenManager();
