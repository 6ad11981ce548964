#include "Runtime/Graphics/Device/Threaded/GfxWorkerSignals.h"

void GfxWorkerSignals::WaitForAcknowledge()
{
    if (!HasFailed())
        m_Acknowledge.WaitForSignal();
}

void GfxWorkerSignals::WaitForPresent()
{
    if (!HasFailed())
        m_Present.WaitForSignal();
}

void GfxWorkerSignals::SignalCPUFence()
{
    m_FencesExecuted.fetch_add(1, std::memory_order_release);
    m_FencesExecuted.notify_all();
}

void GfxWorkerSignals::WaitOnCPUFence(uint32_t fence)
{
    uint32_t executed = m_FencesExecuted.load(std::memory_order_acquire);
    while (int32_t(executed - fence) < 0 && !HasFailed())
    {
        m_FencesExecuted.wait(executed, std::memory_order_acquire);
        executed = m_FencesExecuted.load(std::memory_order_acquire);
    }
}

void GfxWorkerSignals::Fail()
{
    m_Failed.store(true, std::memory_order_release);
    // Wake whoever waits right now; later waits see the flag.
    m_Acknowledge.Signal();
    m_Present.Signal();
    m_FencesExecuted.fetch_add(1, std::memory_order_release);
    m_FencesExecuted.notify_all();
}
