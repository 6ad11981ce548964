#pragma once

#include "Runtime/Core/Threads/DispatchSemaphore.h"

// A counting semaphore that starts at 0. Any thread may signal; waiting
// blocks without time limit until a signal is available and consumes it.
class Semaphore
{
public:
    Semaphore() { DispatchSemaphore::Create(m_Handle); }
    ~Semaphore() { DispatchSemaphore::Destroy(m_Handle); }
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void Signal() { DispatchSemaphore::Signal(m_Handle); }
    void WaitForSignal() { DispatchSemaphore::Wait(m_Handle); }
    // Drops pending signals; no thread may be waiting.
    void Reset() { DispatchSemaphore::Reset(m_Handle); }

private:
    DispatchSemaphoreRef m_Handle = nullptr;
};
