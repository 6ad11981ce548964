/*
 * Hands accelerometer samples from the thread that delivers them to a handler on a worker thread.
 * DeliverSample queues and wakes Run, which takes samples out one at a time and calls the handler
 * without the lock. One mutex guards the state the threads share, and a joinable m_Thread is what
 * "active" means.
 */
#include "Platform/AppKitLinux/MotionManager.h"

namespace appkit
{
MotionManager& MotionManager::Shared()
{
    // Never deleted, so no destructor meets a thread still joinable at exit, which would end the
    // process through std::terminate.
    static MotionManager* s_Manager = new MotionManager();
    return *s_Manager;
}

bool MotionManager::IsAccelerometerAvailable() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Available;
}

void MotionManager::SetAccelerometerAvailable(bool available)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Available = available;
}

void MotionManager::StartAccelerometerUpdates(Handler handler, float interval)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Handler = std::move(handler);
    // Only stored for the getter; samples are handed on at the pace they are delivered.
    m_Interval = interval;
    if (!m_Thread.joinable())
    {
        m_Stop = false;
        m_Thread = std::thread([this] { Run(); });
    }
}

void MotionManager::StopAccelerometerUpdates()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Thread.joinable())
            return;
        m_Stop = true;
    }
    // The lock is released before the join because Run needs it to drain the queue and finish.
    m_Wake.notify_one();
    m_Thread.join();
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Handler = nullptr;
    m_Samples.clear();
}

bool MotionManager::IsAccelerometerActive() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Thread.joinable();
}

float MotionManager::GetAccelerometerUpdateInterval() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Interval;
}

void MotionManager::DeliverSample(const AccelerometerSample& sample)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Thread.joinable())
            return; // nobody listens: the sample is gone, as on a device
        m_Samples.push_back(sample);
    }
    m_Wake.notify_one();
}

void MotionManager::WaitForSamples()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // Run removes a sample before handling it, so an empty queue alone could mean the last handler
    // call is still running.
    m_Idle.wait(lock, [this] { return m_Samples.empty() && !m_Busy; });
}

void MotionManager::Run()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Wake.wait(lock, [this] { return m_Stop || !m_Samples.empty(); });
        // Checked instead of m_Stop so that samples queued before a stop are still handled.
        if (m_Samples.empty())
            break;
        const AccelerometerSample sample = m_Samples.front();
        m_Samples.pop_front();
        // A copy, so a start during the call can replace m_Handler; the current sample stays with
        // the old one.
        Handler handler = m_Handler;
        m_Busy = true;
        lock.unlock();
        if (handler)
            handler(sample);
        lock.lock();
        m_Busy = false;
        m_Idle.notify_all();
    }
    m_Idle.notify_all();
}
} // namespace appkit
