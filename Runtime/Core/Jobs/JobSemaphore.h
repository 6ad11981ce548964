#pragma once

#include "Runtime/Core/Threads/Semaphore.h"

#include <atomic>
#include <cstdint>

// The semaphore idle workers sleep on. Its count is the number of stored
// wake-ups when positive and minus the number of sleeping workers when
// negative; it never stores more wake-ups than there are workers, so a burst
// of signals costs at most one platform wake per sleeper.
class JobSemaphore
{
public:
    explicit JobSemaphore(int32_t maximum) : m_Count(0), m_Maximum(maximum) {}

    void Signal();
    void Signal(uint32_t times);
    void Wait();
    int32_t GetCount() const { return m_Count.load(std::memory_order_relaxed); }

private:
    std::atomic<int32_t> m_Count;
    int32_t m_Maximum;
    Semaphore m_Semaphore;
};
