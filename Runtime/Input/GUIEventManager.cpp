/*
 * Holds the process-wide input event queue and ties its lifetime to a registered pair of start-up
 * and shutdown callbacks. Producers append at the back, consumers take from the front, and lookups
 * by display search from the back.
 */
#include "Runtime/Input/GUIEventManager.h"

#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
GUIEventManager* s_GUIEventManager = nullptr;

void CreateGUIEventManager(void*)
{
    s_GUIEventManager = OrvelNew<GUIEventManager>(kMemInput);
}

void DestroyGUIEventManager(void*)
{
    OrvelDelete(s_GUIEventManager, kMemInput);
    s_GUIEventManager = nullptr;
}

InitializeAndCleanupRegistration s_Registration(&CreateGUIEventManager, &DestroyGUIEventManager, 0);
} // namespace

void GUIEventManager::QueueEvent(const InputEvent& event)
{
    if (event.type == InputEvent::kIgnore || event.type == InputEvent::kNeverQueued)
        return;
    m_Events.push_back(event);
}

bool GUIEventManager::PopEvent(InputEvent& out)
{
    if (m_Events.empty())
        return false;
    // The assignment duplicates the command name, so out stays valid after pop_front destroys the
    // queued event.
    out = m_Events.front();
    m_Events.pop_front();
    return true;
}

void GUIEventManager::RemoveEvent(int32_t index)
{
    if (index < 0 || index >= GetEventCount())
        return;
    m_Events.erase(m_Events.begin() + index);
}

InputEvent* GUIEventManager::FindLastEventForDisplay(int32_t displayIndex)
{
    for (auto it = m_Events.rbegin(); it != m_Events.rend(); ++it)
    {
        // The pointer refers into the queue, so it must not be used once that event is removed.
        if (it->displayIndex == displayIndex)
            return &*it;
    }
    return nullptr;
}

GUIEventManager& GetGUIEventManager()
{
    // Valid only between the create and destroy callbacks.
    return *s_GUIEventManager;
}
