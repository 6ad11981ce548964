#pragma once

#include "Runtime/Input/InputEvent.h"

#include <cstddef>
#include <cstdint>
#include <deque>

// The first-in first-out queue of input events for one frame. The platform layer
// queues events between frames, the immediate-mode GUI and the scripts take them
// during the frame, and the player loop clears the queue at the end of it, so an
// event not taken within its frame is dropped. Main thread only.
class GUIEventManager
{
public:
    // Appends a copy, except events of the never-queued types (kIgnore, kNeverQueued).
    void QueueEvent(const InputEvent& event);
    // Copies the front event into out and removes it; false, with out untouched, when the queue is empty.
    bool PopEvent(InputEvent& out);
    void Clear() { m_Events.clear(); }

    int32_t GetEventCount() const { return static_cast<int32_t>(m_Events.size()); }
    // The event at index, 0 being the front; index must be below the count.
    InputEvent& GetEvent(int32_t index) { return m_Events[size_t(index)]; }
    // Erases the event at index; later events move up. An index outside the queue is ignored.
    void RemoveEvent(int32_t index);
    // The queued event nearest the back on that display, or null.
    InputEvent* FindLastEventForDisplay(int32_t displayIndex);

private:
    std::deque<InputEvent> m_Events;
};

// The process-wide queue, created by the engine's start-up initialisations and
// destroyed with its events at shutdown.
GUIEventManager& GetGUIEventManager();
