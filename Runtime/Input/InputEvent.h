#pragma once

#include "Runtime/Math/Vector2f.h"

#include <cstdint>

// One pointer or key event for the immediate-mode GUI and the scripts' events.
// The command name, when there is one, belongs to the event: copies duplicate it.
struct InputEvent
{
    enum Type : int64_t
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kKeyDown = 4,
        kRepaint = 7, // made by the GUI once per display and frame; never queued
        kLayout = 8,  // the GUI's pass ahead of a layout script's event; never seen by callers
        kIgnore = 11, // a freshly constructed event; never queued
        kUsed = 12,   // set by the GUI on an event it consumed
        kNeverQueued = 16,
    };

    int64_t type = kIgnore;
    Vector2f mousePosition;
    Vector2f delta;
    int32_t button = 0;
    int32_t modifiers = 0;
    float pressure = 0.0f;
    int32_t clickCount = 0;
    uint16_t character = 0;
    uint16_t keyCode = 0;
    int32_t displayIndex = 0;
    char* commandName = nullptr;

    explicit InputEvent(int32_t display = 0) : displayIndex(display) {}
    InputEvent(const InputEvent& other);
    InputEvent& operator=(const InputEvent& other);
    ~InputEvent();

    // Replaces the command name with a copy of name (null for none).
    void SetCommandName(const char* name);
};
