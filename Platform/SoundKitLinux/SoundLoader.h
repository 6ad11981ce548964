#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// The loader thread of a system's non-blocking opens on a real-time output:
// sounds queued here are filled one at a time, off the caller's thread, by
// the function the system gives. Forget removes a queued sound, or waits
// until the one being filled is done, so that a sound is never released
// under the loader. Started on the first Enqueue; Stop joins it.
namespace skit
{
class Sound;

class SoundLoader
{
public:
    explicit SoundLoader(std::function<void(Sound*)> fill) : m_Fill(std::move(fill)) {}
    ~SoundLoader() { Stop(); }

    void Enqueue(Sound* sound);
    void Forget(Sound* sound);
    void Stop();

private:
    void Run();

    std::function<void(Sound*)> m_Fill;
    std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    std::deque<Sound*> m_Queue;
    Sound* m_Filling = nullptr;
    bool m_Stopping = false;
    std::thread m_Thread;
};
} // namespace skit
