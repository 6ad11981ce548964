#pragma once

#include "Platform/AppKitLinux/Backend.h"
#include "Platform/AppKitLinux/GLESContext.h"
#include "Platform/AppKitLinux/InputScript.h"
#include "Platform/MetalLinux/Device.h"

#include <chrono>
#include <cstddef>
#include <memory>

namespace appkit
{
// A screen without pixels, a virtual clock and scripted input. Refresh n
// happens at exactly n / rate seconds, and while the back end runs the
// engine's elapsed time reads that clock, so runs are deterministic. With real
// time pacing the loop also waits until the wall clock reaches each refresh,
// so a person watching sees the game at its speed; the times stay virtual.
class HeadlessBackend : public Backend
{
public:
    struct Config
    {
        Size screenSize{1136.0f, 640.0f};
        float screenScale = 1.0f;
        double refreshRate = 60.0;
        bool realTimePacing = false;
        // A Metal device exists (of our own Metal layer); off, Metal is never chosen.
        bool metal = false;
        InputScript input;
    };

    explicit HeadlessBackend(Config config);
    ~HeadlessBackend() override;

    Size GetScreenSize() const override { return m_Config.screenSize; }
    float GetScreenScale() const override { return m_Config.screenScale; }
    double GetRefreshRate() const override { return m_Config.refreshRate; }
    bool RefreshesOnTheWallClock() const override { return false; }
    // Installs the virtual clock as the engine's elapsed time; Stop removes it.
    void Start() override;
    void Stop() override;
    uint64_t WaitForNextRefresh() override;
    double GetRefreshTime() const override;
    void DeliverInput(uint64_t frame, Window& window) override;
    // The script's frame-0 local and remote notifications (the last of each).
    void FillLaunchOptions(LaunchOptions& options) override;
    // A surfaceless EGL context of OpenGL ES 2 or 3 (it renders into
    // framebuffer objects only); false, with the reason printed, when EGL
    // cannot make one.
    bool CreateGLESContext(int version) override;
    // Only when the configuration asks for Metal.
    bool CreateMetalDevice() override;
    mtl::Device* GetMetalDevice() const override { return m_MetalDevice.Get(); }
    GLESContext* GetGLESContext() const override { return m_GLESContext.get(); }
    void Present() override { ++m_Presents; }
    uint64_t GetPresentCount() const { return m_Presents; }

    uint64_t GetRefreshCount() const;
    // Scripted events not delivered yet.
    size_t GetPendingInputCount() const { return m_Config.input.events.size() - m_NextEvent; }

private:
    Config m_Config;
    std::unique_ptr<GLESContext> m_GLESContext;
    mtl::Ref<mtl::Device> m_MetalDevice;
    size_t m_NextEvent = 0;
    uint64_t m_Presents = 0;
    std::chrono::steady_clock::time_point m_WallStart;
    bool m_ClockInstalled = false;
    bool m_PadsInstalled = false; // the script's pads are the controller source
};
} // namespace appkit
