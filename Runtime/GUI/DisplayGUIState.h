#pragma once

#include "Runtime/GUI/GUIClip.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Math/ColorRGBAf.h"

#include <cstdint>

struct BehaviourGUIRecord;

// What every display's GUI shares: the hot control (no code here sets one, so it stays 0) and whether
// styles may show their hover state (always).
struct GlobalGUIFlags
{
    int32_t firstWord = 1;
    int32_t hotControl = 0;
    uint8_t allowHover = 1;
};

// The GUI state of one display (0 to 7), which the GUI code of an OnGUI call reads and writes: keyboard
// control, colours, enabled and changed flags, the depth of the calling script, the current event and
// the clip stack. The dispatch loads the keyboard control and pixels per point for every event; every
// OnGUI call resets colours, enabled, changed and depth. Main thread only.
struct DisplayGUIState
{
    explicit DisplayGUIState(int32_t display, GlobalGUIFlags* flags);
    ~DisplayGUIState();
    DisplayGUIState(const DisplayGUIState&) = delete;
    DisplayGUIState& operator=(const DisplayGUIState&) = delete;

    uint32_t keyboardControl = 0;
    void* windowList = nullptr;
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf contentColor{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t enabled = 1;
    int32_t changed = 0;
    int32_t depth = 0;
    BehaviourGUIRecord* behaviourRecord = nullptr;
    GUIClipStack clips;
    Rectf visibleRect;
    int32_t mouseInClip = 0;
    int32_t mouseUsed = 0;
    GlobalGUIFlags* sharedFlags = nullptr;
    InputEvent* currentEvent = nullptr;
    bool ownsCurrentEvent = true;
    uint32_t onGUINesting = 0;
    float pixelsPerPoint = 1.0f;
    uint32_t displayIndex = 0;

    // Points the state at an event it does not own (freeing the owned one), or back at an owned fresh one
    // when event is null.
    void SetCurrentEvent(InputEvent* event);
};

void BeginOnGUI(DisplayGUIState& state, BehaviourGUIRecord& record);
void EndOnGUI(DisplayGUIState& state);

// The rectangle of the state's window with that ID, (0, 0, 0, 0) when it has none; moving a window stores
// its new rectangle. Nothing opens windows yet, so every ID reads as the zero rectangle and a move does
// nothing. These are the bodies of the layout's window calls.
Rectf GetGUIWindowRect(const DisplayGUIState& state, int32_t windowID);
void MoveGUIWindow(DisplayGUIState& state, int32_t windowID, const Rectf& rect);

// The event type scripts read: pointer-like types (0, 1, 9, 10, 16) outside the top clip read as ignore
// (11); under a disabled state only 7, 8 and 12 pass and everything else reads as 11.
int32_t GetEventTypeForScripts(const DisplayGUIState& state, const InputEvent& event);
