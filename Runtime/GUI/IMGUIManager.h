#pragma once

#include "Runtime/Input/InputEvent.h"
#include "Runtime/Interfaces/IIMGUI.h"

#include <cstdint>
#include <vector>

struct DisplayGUIState;

constexpr int32_t kGUIDisplayCount = 8;

// The GUI manager: the scripts that take part in the immediate-mode GUI (in registration order), and what
// carries over between events per display (keyboard control, last event, last input time) plus whether the
// last event used the mouse. It dispatches one event to every script of the event's display: scripts that
// lay out first get a layout pass, then input goes front to back by depth until one uses it, and a repaint
// draws back to front. Main thread only.
class IMGUIManager
{
public:
    IMGUIManager();
    ~IMGUIManager();
    IMGUIManager(const IMGUIManager&) = delete;
    IMGUIManager& operator=(const IMGUIManager&) = delete;

    void AddGUIScript(GUIScriptLink& link) { link.LinkBefore(m_Scripts); }
    bool HasScripts() const { return m_Scripts.next != &m_Scripts; }

    // Dispatches one event (isInput: a queued input event; else a repaint). On return event.type is the final
    // type (12 when used). An event of a display outside 0-7, or one nested deeper than the display stack
    // holds, is refused: not dispatched, its type left as it was.
    void DoGUIEvent(InputEvent& event, bool isInput);

    // The player-loop hooks: every queued non-move event once a frame, then one repaint per display.
    void ProcessInputEvents();
    void Repaint(int32_t displayIndex);

    uint32_t GetKeyboardControl(int32_t display) const { return m_KeyboardControl[display]; }
    void SetKeyboardControl(int32_t display, uint32_t id) { m_KeyboardControl[display] = id; }
    const InputEvent& GetLastEvent(int32_t display) const { return m_LastEvent[display]; }
    float GetLastInputTime(int32_t display) const { return m_LastInputTime[display]; }
    bool GetMouseUsed() const { return m_MouseUsed != 0; }

private:
    struct DepthEntry
    {
        int32_t depth;
        GUIScriptTarget* target;
        bool listed; // in the script list (the dialog component is not)
    };

    // Whether target is still a listed script: a call may destroy another script, whose entry must then
    // not be called.
    bool IsListed(const GUIScriptTarget* target) const;
    void CollectParticipants(int32_t display, InputEvent& current, std::vector<DepthEntry>& layout,
                             bool& used);

    GUIScriptLink m_Scripts;
    uint8_t m_MouseUsed = 0;
    float m_LastInputTime[kGUIDisplayCount] = {};
    InputEvent m_LastEvent[kGUIDisplayCount];
    uint32_t m_KeyboardControl[kGUIDisplayCount] = {};
};

// The focus cycle over the records of the scripts in depth order: forward (+1) or backward (-1) from the
// script holding the focused control; 0 when no record holds a control ID.
int32_t CycleKeyboardControl(const std::vector<BehaviourGUIRecord*>& records, bool forward);

// The display stack of nested dispatches (at most kGUIDisplayStackCapacity deep) and the current GUI state:
// the state of the display on top, display 0's when the stack is empty. Null before the module starts.
constexpr int32_t kGUIDisplayStackCapacity = 128;
DisplayGUIState* GetCurrentDisplayGUIState();
// The state of display 0-7; null outside them or before the module starts.
DisplayGUIState* GetDisplayGUIState(int32_t display);
IMGUIManager* GetIMGUIManagerPtr();

// Creates and destroys the manager and the eight display states (the module does at start and clean-up;
// tests may too).
void CreateIMGUIManager();
void DestroyIMGUIManager();
