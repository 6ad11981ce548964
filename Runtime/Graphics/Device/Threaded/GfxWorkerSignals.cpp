#include "Runtime/Graphics/Device/Threaded/GfxWorkerSignals.h"

void GfxWorkerSignals::SignalCPUFence()
{
    m_FencesExecuted.fetch_add(1, std::memory_order_release);
    m_FencesExecuted.notify_all();
}

void GfxWorkerSignals::WaitOnCPUFence(uint32_t fence)
{
    uint32_t executed = m_FencesExecuted.load(std::memory_order_acquire);
    while (int32_t(executed - fence) < 0)
    {
        m_FencesExecuted.wait(executed, std::memory_order_acquire);
        executed = m_FencesExecuted.load(std::memory_order_acquire);
    }
}
