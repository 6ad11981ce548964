/*
 * Keeps the event a display's GUI state points at and brackets each OnGUI call with a reset of the
 * per-call values. It also decides which event type scripts get to see.
 */
#include "Runtime/GUI/DisplayGUIState.h"

#include "Runtime/Interfaces/IIMGUI.h"

DisplayGUIState::DisplayGUIState(int32_t display, GlobalGUIFlags* flags)
    : sharedFlags(flags), currentEvent(new InputEvent(display)), displayIndex(uint32_t(display))
{
}

DisplayGUIState::~DisplayGUIState()
{
    if (ownsCurrentEvent)
        delete currentEvent;
}

void DisplayGUIState::SetCurrentEvent(InputEvent* event)
{
    // Without this return, passing the owned event again would delete it below and then store the
    // dangling pointer.
    if (event == currentEvent)
        return;
    if (ownsCurrentEvent)
        delete currentEvent;
    // Null switches back to an owned event, made for this state's display; a caller's event is
    // never deleted here.
    ownsCurrentEvent = event == nullptr;
    currentEvent = event != nullptr ? event : new InputEvent(int32_t(displayIndex));
}

void BeginOnGUI(DisplayGUIState& state, BehaviourGUIRecord& record)
{
    state.behaviourRecord = &record;
    state.color = state.backgroundColor = state.contentColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    state.enabled = 1;
    state.changed = 0;
    state.depth = 1;
    record.Reset();
    ++state.onGUINesting;
}

void EndOnGUI(DisplayGUIState& state)
{
    state.behaviourRecord = nullptr;
    if (state.onGUINesting > 0)
        --state.onGUINesting;
}

Rectf GetGUIWindowRect(const DisplayGUIState& state, int32_t)
{
    (void)state.windowList; // never set: no window to look in
    return Rectf{0.0f, 0.0f, 0.0f, 0.0f};
}

void MoveGUIWindow(DisplayGUIState&, int32_t, const Rectf&)
{
}

int32_t GetEventTypeForScripts(const DisplayGUIState& state, const InputEvent& event)
{
    const int64_t type = event.type;
    if (state.enabled == 0)
    {
        if (type == InputEvent::kRepaint || type == InputEvent::kLayout || type == InputEvent::kUsed)
            return int32_t(type);
        return InputEvent::kIgnore;
    }
    // With the mouse outside the clip, type 1 reads as 11, while type 7 falls through and stays 7.
    if (state.mouseInClip != 0 || type > 16)
        return int32_t(type);
    if (type == 0 || type == 1 || type == 9 || type == 10 || type == 16)
        return InputEvent::kIgnore;
    return int32_t(type);
}
