#include "Platform/AppKitLinux/HeadlessBackend.h"

#include "Platform/ElapsedTime.h"
#include "Runtime/Core/Logging/ConsolePrint.h"

#include <atomic>
#include <thread>

namespace appkit
{
namespace
{
// The clock as the engine reads it, possibly from other threads. Only one
// headless back end drives it at a time.
std::atomic<uint64_t> s_Refreshes{0};
std::atomic<double> s_Rate{60.0};

double VirtualNow()
{
    return double(s_Refreshes.load(std::memory_order_acquire)) / s_Rate.load(std::memory_order_relaxed);
}
} // namespace

HeadlessBackend::HeadlessBackend(Config config) : m_Config(std::move(config))
{
    if (!(m_Config.refreshRate > 0.0))
        m_Config.refreshRate = 60.0;
}

HeadlessBackend::~HeadlessBackend()
{
    Stop();
}

bool HeadlessBackend::CreateGLESContext(int version)
{
    GLESStatus status = GLESStatus::Ok;
    std::unique_ptr<GLESContext> context = GLESContext::Create(version, nullptr, status);
    if (context == nullptr)
    {
        ConsolePrintf("OpenGL ES %d context: %s\n", version, DescribeGLESStatus(status));
        return false;
    }
    m_GLESContext = std::move(context);
    return true;
}

void HeadlessBackend::Start()
{
    s_Rate.store(m_Config.refreshRate, std::memory_order_relaxed);
    s_Refreshes.store(0, std::memory_order_release);
    SetElapsedTimeSource(&VirtualNow);
    m_ClockInstalled = true;
    m_WallStart = std::chrono::steady_clock::now();
}

void HeadlessBackend::Stop()
{
    if (!m_ClockInstalled)
        return;
    SetElapsedTimeSource(nullptr);
    m_ClockInstalled = false;
}

uint64_t HeadlessBackend::WaitForNextRefresh()
{
    const uint64_t refresh = s_Refreshes.load(std::memory_order_relaxed) + 1;
    if (m_Config.realTimePacing)
    {
        const auto due =
            m_WallStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(double(refresh) / m_Config.refreshRate));
        std::this_thread::sleep_until(due);
    }
    s_Refreshes.store(refresh, std::memory_order_release);
    return refresh;
}

double HeadlessBackend::GetRefreshTime() const
{
    return double(GetRefreshCount()) / m_Config.refreshRate;
}

uint64_t HeadlessBackend::GetRefreshCount() const
{
    return s_Refreshes.load(std::memory_order_acquire);
}

void HeadlessBackend::DeliverInput(uint64_t frame, Window& window)
{
    m_NextEvent = DeliverScriptedInput(m_Config.input, m_NextEvent, frame, GetRefreshTime(), window);
}
} // namespace appkit
