/*
 * Blocks and wakes threads over counters that signals raise. A present signal is consumed by the
 * one waiter that takes it, while the fence count only grows, so several waiters can pass on the
 * same value. Failure raises the flag first and then touches each signal, so a woken waiter finds
 * it set.
 */
#include "Runtime/Graphics/Device/Threaded/GfxWorkerSignals.h"

#include "Runtime/Core/Jobs/CpuYield.h"

void GfxWorkerSignals::WaitForAcknowledge()
{
    if (!HasFailed())
        m_Acknowledge.WaitForSignal();
}

void GfxWorkerSignals::SignalPresent()
{
    m_PresentSignals.fetch_add(1, std::memory_order_release);
    m_PresentSignals.notify_one();
}

void GfxWorkerSignals::WaitForPresent()
{
    for (uint32_t spins = 0; !HasFailed(); ++spins)
    {
        uint32_t signals = m_PresentSignals.load(std::memory_order_acquire);
        if (signals != 0)
        {
            if (m_PresentSignals.compare_exchange_weak(signals, signals - 1, std::memory_order_acq_rel))
                return;
        }
        else if (spins < kPresentSpins)
            CpuYield();
        else
            m_PresentSignals.wait(0, std::memory_order_acquire);
    }
}

void GfxWorkerSignals::SignalCPUFence()
{
    m_FencesExecuted.fetch_add(1, std::memory_order_release);
    m_FencesExecuted.notify_all();
}

void GfxWorkerSignals::WaitOnCPUFence(uint32_t fence)
{
    uint32_t executed = m_FencesExecuted.load(std::memory_order_acquire);
    // The signed difference survives wrap-around: with executed 0xFFFFFFFF and fence 2 it is -3,
    // so the wait goes on until the count has wrapped to 2.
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
    SignalPresent();
    // An atomic wait returns only once the value differs, so a notify alone would leave fence
    // waiters asleep.
    m_FencesExecuted.fetch_add(1, std::memory_order_release);
    m_FencesExecuted.notify_all();
}
