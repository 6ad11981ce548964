#pragma once

#include "Platform/AppKitLinux/Geometry.h"

#include <cstdint>
#include <string>

namespace mtl
{
class Device;
}

namespace appkit
{
class GLESContext;
struct LaunchOptions;
class Window;

// Where the application layer's time, screen and input come from. The
// headless back end ticks a virtual clock and plays an input script; a
// windowed one waits for the display and reads the window system's events.
class Backend
{
public:
    virtual ~Backend() = default;

    // The screen, in points, and its pixels per point.
    virtual Size GetScreenSize() const = 0;
    virtual float GetScreenScale() const = 0;
    // Screen refreshes per second.
    virtual double GetRefreshRate() const = 0;
    // Whether refreshes follow the wall clock, so that a frame waiting too
    // long for the display misses one; a virtual clock misses none.
    virtual bool RefreshesOnTheWallClock() const { return true; }

    // Before launch and after the run loop ended.
    virtual void Start() {}
    virtual void Stop() {}
    // Blocks until the next screen refresh; answers its number (1, 2, ...).
    virtual uint64_t WaitForNextRefresh() = 0;
    // Seconds of the latest refresh.
    virtual double GetRefreshTime() const = 0;
    // Hands the window the scripted input meant to arrive before the
    // application's frame `frame` (1 for its first); the application calls it
    // as each of its frames starts.
    virtual void DeliverInput(uint64_t frame, Window& window) = 0;
    // Input already waiting, without blocking (a windowed back end's events).
    virtual void PollInput(Window& /*window*/) {}
    // Before launch: the notification the application is launched by, if any.
    virtual void FillLaunchOptions(LaunchOptions& /*options*/) {}
    // Graphics: whether a context of that OpenGL ES version could be made,
    // whether a Metal device exists, and the presentation of a finished frame.
    // A failure leaves its reason in GetGraphicsFailure.
    virtual bool CreateGLESContext(int version)
    {
        m_GraphicsFailure = "OpenGL ES " + std::to_string(version) + " context: this back end makes none";
        return false;
    }
    // The context the last successful CreateGLESContext made; the back end
    // owns it. Null before.
    virtual GLESContext* GetGLESContext() const { return nullptr; }
    virtual bool CreateMetalDevice()
    {
        m_GraphicsFailure = "Metal is not available here";
        return false;
    }
    // The device the last successful CreateMetalDevice made; the back end
    // owns it. Null before.
    virtual mtl::Device* GetMetalDevice() const { return nullptr; }
    virtual void Present() {}
    // Opens a URL outside the application; false when nothing can.
    virtual bool OpenURL(const std::string& /*url*/) { return false; }
    // Why the latest CreateGLESContext or CreateMetalDevice failed; empty before a failure.
    const std::string& GetGraphicsFailure() const { return m_GraphicsFailure; }

protected:
    std::string m_GraphicsFailure;
};
} // namespace appkit
