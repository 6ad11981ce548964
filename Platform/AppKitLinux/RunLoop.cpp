/*
 * Drives the main loop: each turn waits for a refresh, runs queued work, polls input and fires the
 * display links that are due. Work from the main thread and from other threads sits in separate
 * queues, and only the second is locked. The loop and its links point at each other, so
 * AddToRunLoop, Invalidate and Reset change both sides. m_Stopped is tested between the steps, so
 * a stop takes effect within the turn.
 */
#include "Platform/AppKitLinux/RunLoop.h"

#include "Platform/AppKitLinux/Application.h"
#include "Platform/AppKitLinux/Backend.h"
#include "Platform/AppKitLinux/DisplayLink.h"
#include "Platform/AppKitLinux/Window.h"

#include <algorithm>
#include <iterator>

namespace appkit
{
RunLoop& RunLoop::Main()
{
    static RunLoop s_Main;
    return s_Main;
}

void RunLoop::PerformOnNextTurn(std::function<void()> work)
{
    m_Queued.push_back(std::move(work));
}

void RunLoop::PerformFromAnyThread(std::function<void()> work)
{
    const std::lock_guard<std::mutex> lock(m_FromAnyThreadMutex);
    m_FromAnyThread.push_back(std::move(work));
}

void RunLoop::AcceptInput()
{
    Window* window = Application::Shared().GetKeyWindow();
    if (m_Backend != nullptr && window != nullptr)
        m_Backend->PollInput(*window);
}

void RunLoop::Run(Backend& backend)
{
    m_Backend = &backend;
    while (!m_Stopped)
    {
        const uint64_t refresh = backend.WaitForNextRefresh();
        // Copied before any work runs, so a link added during this turn waits for the next one.
        const std::vector<DisplayLink*> links = m_Links;
        RunQueuedWork();
        if (!m_Stopped)
            AcceptInput();
        if (!m_Stopped)
            FireDisplayLinks(links, refresh);
    }
    // Outside Run this is null, which makes AcceptInput do nothing.
    m_Backend = nullptr;
}

void RunLoop::Reset()
{
    m_Queued.clear();
    {
        const std::lock_guard<std::mutex> lock(m_FromAnyThreadMutex);
        m_FromAnyThread.clear();
    }
    // Cleared so that a later Invalidate doesn't reach back into this loop.
    for (DisplayLink* link : m_Links)
        link->m_Loop = nullptr;
    m_Links.clear();
    m_Frames = 0;
    m_Stopped = false;
}

void RunLoop::RunQueuedWork()
{
    // Work queued by this work waits for the next turn.
    std::deque<std::function<void()>> work;
    // The swap leaves m_Queued empty for new work, and items can add to it without disturbing the
    // loop below.
    work.swap(m_Queued);
    {
        const std::lock_guard<std::mutex> lock(m_FromAnyThreadMutex);
        // Work from other threads goes after the main thread's own. The lock ends before any item
        // runs, so an item may call PerformFromAnyThread.
        std::move(m_FromAnyThread.begin(), m_FromAnyThread.end(), std::back_inserter(work));
        m_FromAnyThread.clear();
    }
    for (auto& item : work)
    {
        // Items left after a stop are dropped with the local queue.
        if (m_Stopped)
            return;
        item();
    }
}

void RunLoop::FireDisplayLinks(const std::vector<DisplayLink*>& links, uint64_t refresh)
{
    bool counted = false;
    for (DisplayLink* link : links)
    {
        // A link invalidated by an earlier one in this turn does not fire.
        if (std::find(m_Links.begin(), m_Links.end(), link) == m_Links.end() || !link->IsDue(refresh))
            continue;
        // Counts a refresh once however many links fire: three due links add 1, none due adds 0.
        if (!counted)
        {
            counted = true;
            ++m_Frames;
        }
        link->Fire(m_Backend->GetRefreshTime());
        if (m_Stopped)
            return;
    }
}

void RunLoop::Add(DisplayLink* link)
{
    if (std::find(m_Links.begin(), m_Links.end(), link) == m_Links.end())
        m_Links.push_back(link);
}

void RunLoop::Remove(DisplayLink* link)
{
    std::erase(m_Links, link);
}

void DisplayLink::AddToRunLoop(RunLoop& loop)
{
    // Leaves the former loop first, so a link belongs to at most one. Adding it again to the same
    // loop moves it to the end.
    Invalidate();
    m_Loop = &loop;
    loop.Add(this);
}

void DisplayLink::Invalidate()
{
    if (m_Loop != nullptr)
        m_Loop->Remove(this);
    m_Loop = nullptr;
}

void DisplayLink::Fire(double timestamp)
{
    // Stored before the action runs, so the action sees this refresh's time.
    m_Timestamp = timestamp;
    m_Action();
}
} // namespace appkit
