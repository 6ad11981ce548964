#pragma once

#include "Runtime/BaseClasses/ScriptingHandles.h"
#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

// What the engine asks of the immediate-mode GUI module: running OnGUI of script components.
// Without a module (GetIIMGUI null) no script takes part in the GUI.

// The keyboard-control bookkeeping of one GUI script, reset at the start of each of its OnGUI calls.
// The focus cycle reads the four IDs (-1 = none) and whether the script holds the focused control.
struct BehaviourGUIRecord
{
    int32_t resetWord = 1;
    int32_t firstKeyboardControl = -1;
    int32_t lastKeyboardControl = -1;
    int32_t previousKeyboardControl = -1;
    int32_t nextKeyboardControl = -1;
    uint8_t holdsKeyboardFocus = 0;
    dynamic_array<int32_t> controlIDs;
    int32_t counter = 0;

    void Reset()
    {
        resetWord = 1;
        firstKeyboardControl = lastKeyboardControl = previousKeyboardControl = nextKeyboardControl = -1;
        holdsKeyboardFocus = 0;
        counter = 0;
    }
};

// A script component that takes part in the GUI, as the GUI manager calls it.
class GUIScriptTarget
{
public:
    // Runs OnGUI for the current event; true when the event came back used.
    virtual bool DoGUI(int32_t layoutFlag, int32_t skinMode, int32_t displayIndex) = 0;
    virtual BehaviourGUIRecord& GetGUIRecord() = 0;
    // Bit d set: the script draws on display d.
    virtual uint32_t GetGUIDisplayMask() const = 0;
    virtual bool UsesGUILayout() const = 0;

protected:
    ~GUIScriptTarget() = default;
};

// The intrusive node by which a GUI script sits in the manager's list, in registration order.
struct GUIScriptLink
{
    GUIScriptLink* previous = nullptr;
    GUIScriptLink* next = nullptr;
    GUIScriptTarget* target = nullptr;

    bool IsLinked() const { return next != nullptr; }
    void Unlink()
    {
        if (next == nullptr)
            return;
        previous->next = next;
        next->previous = previous;
        previous = next = nullptr;
    }
    // Links this node just before head (at the tail of head's circular list).
    void LinkBefore(GUIScriptLink& head)
    {
        if (&head == this)
            return;
        Unlink();
        previous = head.previous;
        next = &head;
        head.previous->next = this;
        head.previous = this;
    }
};

class IIMGUI
{
public:
    virtual ~IIMGUI() = default;
    // Runs one script's OnGUI (with the GUI's begin and end around it) for the current event of the display;
    // true when the event came back used.
    virtual bool DoGUI(int32_t displayIndex, BehaviourGUIRecord& record, int32_t layoutFlag, int32_t skinMode,
                       ScriptingMethodPtr onGUI, int32_t invocationFlag, int32_t instanceID)
    {
        (void)displayIndex, (void)record, (void)layoutFlag, (void)skinMode, (void)onGUI, (void)invocationFlag,
            (void)instanceID;
        return false;
    }
    // Links a script's node at the tail of the GUI scripts (relinking it when it is already in).
    virtual void AddGUIScript(GUIScriptLink& link) { (void)link; }
    // The managed GUIStyle class, whose script fields serialize as style records.
    virtual ScriptingClassPtr GetGUIStyleClass() { return nullptr; }
    // The displays a script class's OnGUI draws on, as a bit mask; 1 (display 0) when it says none.
    virtual uint32_t GetGUITargetDisplayMask(ScriptingClassPtr scriptClass)
    {
        (void)scriptClass;
        return 1;
    }
};
