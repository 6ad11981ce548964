#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace appkit
{
class Backend;
class DisplayLink;

// The main thread's loop. Each turn waits for the back end's next screen
// refresh, runs the work queued during the previous turn (the main thread's,
// then what other threads queued by then), takes the input
// waiting at the back end (a window's events) and fires the display links due
// at this refresh. Display links added during a turn first fire on the next.
// The input script is the application's to play: it hands the back end's
// input for each of its frames to the key window (Backend::DeliverInput).
class RunLoop
{
public:
    static RunLoop& Main();

    // Main thread: runs on the next turn, after everything queued before it.
    void PerformOnNextTurn(std::function<void()> work);
    // Any thread: runs on the main thread in the next turn, after what other
    // threads queued before it.
    void PerformFromAnyThread(std::function<void()> work);
    // Takes input that is already waiting without blocking.
    void AcceptInput();
    // One turn's queued work, without waiting for a refresh (tests turn the loop by hand).
    void RunPendingWork() { RunQueuedWork(); }

    // Turns until Stop. Returns at once when there is no back end.
    void Run(Backend& backend);
    void Stop() { m_Stopped = true; }
    bool IsStopped() const { return m_Stopped; }
    // Turns so far in which a display link fired.
    uint64_t GetFrameCount() const { return m_Frames; }
    // Forgets queued work, links and counts (for a second application run).
    void Reset();

private:
    friend class DisplayLink;
    void Add(DisplayLink* link);
    void Remove(DisplayLink* link);
    void RunQueuedWork();
    void FireDisplayLinks(const std::vector<DisplayLink*>& links, uint64_t refresh);

    Backend* m_Backend = nullptr;
    std::deque<std::function<void()>> m_Queued;
    std::mutex m_FromAnyThreadMutex;
    std::deque<std::function<void()>> m_FromAnyThread;
    std::vector<DisplayLink*> m_Links;
    uint64_t m_Frames = 0;
    bool m_Stopped = false;
};
} // namespace appkit
