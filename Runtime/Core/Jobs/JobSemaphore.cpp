#include "Runtime/Core/Jobs/JobSemaphore.h"

#include <climits>

void JobSemaphore::Signal()
{
    int32_t count = m_Count.load(std::memory_order_seq_cst);
    for (;;)
    {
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
    uint32_t limit = m_Maximum > 0 ? static_cast<uint32_t>(m_Maximum) : 0;
    for (uint32_t i = 0; i < times && i < limit; ++i)
        Signal();
}

void JobSemaphore::Wait()
{
    int32_t count = m_Count.load(std::memory_order_seq_cst);
    for (;;)
    {
        if (count == INT_MIN + 1)
            return;
        if (m_Count.compare_exchange_weak(count, count - 1, std::memory_order_seq_cst))
            break;
    }
    if (count <= 0)
        m_Semaphore.WaitForSignal();
}
