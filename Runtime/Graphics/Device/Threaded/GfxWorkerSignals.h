#pragma once

#include "Runtime/Core/Threads/Semaphore.h"

#include <atomic>
#include <cstdint>

// What the render worker signals back to the threaded device client: the
// acknowledgement of a command the client waits for, the present of a frame
// the next BeginFrame waits for, and the number of CPU fences executed. The
// client owns it; whoever reads the client's main stream signals it.
class GfxWorkerSignals
{
public:
    void SignalAcknowledge() { m_Acknowledge.Signal(); }
    void WaitForAcknowledge();

    void SignalPresent();
    // Takes one present signal. The worker presents right after the last
    // command of a frame, which the client has just written: a short spin
    // mostly finds the signal and spares both threads a sleep and a wake-up.
    void WaitForPresent();
    static constexpr uint32_t kPresentSpins = 4096;

    // One more fence command executed.
    void SignalCPUFence();
    // Returns once at least `fence` fence commands were executed (counted modulo 2^32).
    void WaitOnCPUFence(uint32_t fence);
    uint32_t GetExecutedCPUFences() const { return m_FencesExecuted.load(std::memory_order_acquire); }

    // The reader can no longer follow the stream: from now on every wait
    // returns at once, so no thread blocks on answers that will never come.
    void Fail();
    bool HasFailed() const { return m_Failed.load(std::memory_order_acquire); }

    // Set by the client before its last command: a failed reader, which
    // only discards what arrives, stops once it sees it.
    void RequestStop() { m_StopRequested.store(true, std::memory_order_release); }
    bool IsStopRequested() const { return m_StopRequested.load(std::memory_order_acquire); }

private:
    Semaphore m_Acknowledge;
    std::atomic<uint32_t> m_PresentSignals{0}; // given and not yet taken
    std::atomic<uint32_t> m_FencesExecuted{0};
    std::atomic<bool> m_Failed{false};
    std::atomic<bool> m_StopRequested{false};
};
