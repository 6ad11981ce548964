/*
 * Hands sounds to a worker thread through a mutex-guarded queue; m_Filling names the sound in hand
 * while the lock is released for the fill.
 */
#include "Platform/SoundKitLinux/SoundLoader.h"

#include <algorithm>

namespace skit
{
void SoundLoader::Enqueue(Sound* sound)
{
    std::lock_guard lock(m_Lock);
    if (!m_Thread.joinable())
    {
        m_Stopping = false;
        m_Thread = std::thread([this] { Run(); });
    }
    m_Queue.push_back(sound);
    m_Wake.notify_one();
}

void SoundLoader::Forget(Sound* sound)
{
    std::unique_lock lock(m_Lock);
    std::erase(m_Queue, sound);
    // Returns at once unless this very sound is in hand; Run clears m_Filling and then signals
    // m_Done.
    m_Done.wait(lock, [&] { return m_Filling != sound; });
}

void SoundLoader::Stop()
{
    {
        std::lock_guard lock(m_Lock);
        m_Stopping = true;
        m_Queue.clear();
        m_Wake.notify_one();
    }
    if (m_Thread.joinable())
        m_Thread.join();
}

void SoundLoader::Run()
{
    std::unique_lock lock(m_Lock);
    while (true)
    {
        m_Wake.wait(lock, [&] { return m_Stopping || !m_Queue.empty(); });
        if (m_Stopping)
            return;
        m_Filling = m_Queue.front();
        m_Queue.pop_front();
        // Unlocked, so Enqueue never waits for a fill in progress.
        lock.unlock();
        m_Fill(m_Filling);
        lock.lock();
        m_Filling = nullptr;
        m_Done.notify_all();
    }
}
} // namespace skit
