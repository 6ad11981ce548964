#pragma once

#include "Runtime/Core/Threads/Semaphore.h"

#include <atomic>
#include <cstdint>

// The semaphore idle workers sleep on. Its count is the number of stored
// wake-ups when positive and minus the number of sleeping workers when
// negative; it never stores more wake-ups than there are workers, so a burst
// of signals costs at most one platform wake per sleeper.
//
// Waking a sleeper costs the signalling thread several microseconds, so a
// burst wakes at most kWakeFanOut sleepers itself and leaves the others as
// relayed wake-ups: every worker returning from Wait passes up to
// kWakeFanOut of them on before it looks for work, so the wake-ups spread
// through the pool as a tree instead of holding up the scheduling thread.
class JobSemaphore
{
public:
    static constexpr int32_t kWakeFanOut = 2;

    explicit JobSemaphore(int32_t maximum) : m_Count(0), m_Relayed(0), m_Maximum(maximum) {}

    void Signal();
    void Signal(uint32_t times);
    void Wait();
    int32_t GetCount() const { return m_Count.load(std::memory_order_relaxed); }
    // Wake-ups waiting to be passed on by woken workers.
    int32_t GetRelayedCount() const { return m_Relayed.load(std::memory_order_relaxed); }

private:
    void PassOnRelayed();

    std::atomic<int32_t> m_Count;
    std::atomic<int32_t> m_Relayed;
    int32_t m_Maximum;
    Semaphore m_Semaphore;
};
