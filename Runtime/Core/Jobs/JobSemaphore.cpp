/*
 * Lets an atomic count settle signals and waits where it can, and calls the platform semaphore
 * only to wake or park a worker. A burst leaves part of its wake-ups in m_Relayed, and Wait hands
 * them on through Signal before it returns.
 */
#include "Runtime/Core/Jobs/JobSemaphore.h"

#include <algorithm>
#include <climits>

void JobSemaphore::Signal()
{
    int32_t count = m_Count.load(std::memory_order_seq_cst);
    for (;;)
    {
        // A full store drops the signal.
        if (count >= m_Maximum)
            return;
        if (m_Count.compare_exchange_weak(count, count + 1, std::memory_order_seq_cst))
            break;
    }
    if (count < 0)
        m_Semaphore.Signal();
}

void JobSemaphore::Signal(uint32_t times)
{
    const int32_t wanted = static_cast<int32_t>(std::min<uint32_t>(times, std::max(m_Maximum, 0)));
    const int32_t sleepers = std::max(-m_Count.load(std::memory_order_seq_cst), 0);
    // Wake-ups beyond the sleepers are only stored, which is cheap: those
    // are done here. At least one is always done here, so a worker about to
    // sleep still finds it.
    const int32_t relayed = std::max(std::min(wanted, sleepers) - kWakeFanOut, 0);
    if (relayed > 0)
    {
        int32_t pending = m_Relayed.load(std::memory_order_relaxed);
        // A failed exchange reloads pending, so the capped sum is worked out afresh on each try.
        while (!m_Relayed.compare_exchange_weak(pending, std::min(pending + relayed, m_Maximum),
                                                std::memory_order_seq_cst))
        {
        }
    }
    for (int32_t i = relayed; i < wanted; ++i)
        Signal();
}

void JobSemaphore::Wait()
{
    int32_t count = m_Count.load(std::memory_order_seq_cst);
    for (;;)
    {
        // Keeps the count off INT_MIN, whose negation in Signal(times) would overflow.
        if (count == INT_MIN + 1)
            return;
        if (m_Count.compare_exchange_weak(count, count - 1, std::memory_order_seq_cst))
            break;
    }
    // count is the value before the decrement: 1 takes a stored wake-up and returns, 0 becomes -1
    // and sleeps.
    if (count <= 0)
        m_Semaphore.WaitForSignal();
    PassOnRelayed();
}

void JobSemaphore::PassOnRelayed()
{
    int32_t pending = m_Relayed.load(std::memory_order_relaxed);
    int32_t taken = 0;
    do
    {
        if (pending <= 0)
            return;
        taken = std::min(pending, kWakeFanOut);
    } while (!m_Relayed.compare_exchange_weak(pending, pending - taken, std::memory_order_seq_cst));
    // These were subtracted first, so no other worker passes on the same ones.
    for (int32_t i = 0; i < taken; ++i)
        Signal();
}
