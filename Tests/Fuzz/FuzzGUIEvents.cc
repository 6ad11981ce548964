// Feeds queued GUI events of any type, display, position and modifiers through the GUI's input hook and
// repaints of any display index, to two scripts (one laying out, one plain) that push clips, take keyboard
// IDs, use events and draw styles: nothing may crash, every dispatch must leave the display stack empty and
// every state outside an OnGUI call, and unknown displays must never be dispatched.
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/GUI/DisplayGUIState.h"
#include "Runtime/GUI/GUIStyleDrawing.h"
#include "Runtime/GUI/IMGUIManager.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Interfaces/IIMGUI.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool Done() const { return m_At >= m_Size; }
    uint8_t Byte() { return m_At < m_Size ? m_Data[m_At++] : 0; }
    float Coordinate()
    {
        switch (Byte() % 6)
        {
        case 0:
            return std::numeric_limits<float>::quiet_NaN();
        case 1:
            return 1e30f;
        case 2:
            return -1e30f;
        case 3:
            return std::numeric_limits<float>::infinity();
        default:
            return float(int8_t(Byte())) * 4.0f;
        }
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

class FuzzScript final : public GUIScriptTarget
{
public:
    FuzzScript(bool layout, uint8_t behaviour) : m_Layout(layout), m_Behaviour(behaviour)
    {
        link.target = this;
    }
    ~FuzzScript() { link.Unlink(); }

    bool DoGUI(int32_t, int32_t, int32_t display) override
    {
        DisplayGUIState* state = GetDisplayGUIState(display);
        if (state == nullptr || GetCurrentDisplayGUIState() != state)
            std::abort(); // only displays 0-7 are dispatched, each on top of the display stack
        InputEvent& event = *state->currentEvent;
        BeginGUIClip(*state, event);
        BeginOnGUI(*state, record);
        record.firstKeyboardControl = (m_Behaviour & 1) != 0 ? 1 + (m_Behaviour >> 4) : -1;
        record.lastKeyboardControl = record.firstKeyboardControl;
        record.holdsKeyboardFocus = state->keyboardControl == uint32_t(record.firstKeyboardControl);
        state->depth = int32_t(m_Behaviour >> 5);
        // Unbalanced pushes are the script's fault; the end of the clip reports them.
        for (int32_t i = 0; i < ((m_Behaviour >> 1) & 3); ++i)
        {
            GUIClipEntry entry = MakeBaseGUIClipEntry();
            entry.absoluteRect = Rectf{event.mousePosition.x, event.mousePosition.y, 10.0f, 10.0f};
            state->clips.entries.push_back(entry);
            ApplyTopGUIClip(*state, event);
        }
        GUIStyle style;
        style.m_FixedHeight = float(m_Behaviour & 31);
        style.m_Alignment = m_Behaviour % 11;
        style.m_ImagePosition = m_Behaviour % 5;
        style.m_TextClipping = m_Behaviour & 8;
        DrawGUIStyleControl(style, *state, Rectf{event.mousePosition.x, 0.0f, 40.0f, 20.0f},
                            GetGUIContentRecord(), int32_t(m_Behaviour & 3), (m_Behaviour & 4) != 0);
        DoGUILabel(style, *state, Rectf{0.0f, event.mousePosition.y, 40.0f, 20.0f}, GetGUIContentRecord());
        if ((m_Behaviour & 8) != 0 && event.type == InputEvent::kMouseDown)
            event.type = InputEvent::kUsed;
        EndOnGUI(*state);
        EndGUIClip(*state, event);
        return event.type == InputEvent::kUsed;
    }
    BehaviourGUIRecord& GetGUIRecord() override { return record; }
    uint32_t GetGUIDisplayMask() const override { return 0xffu; }
    bool UsesGUILayout() const override { return m_Layout; }

    GUIScriptLink link;
    BehaviourGUIRecord record;

private:
    bool m_Layout;
    uint8_t m_Behaviour;
};

void CheckStates()
{
    for (int32_t display = 0; display < kGUIDisplayCount; ++display)
    {
        const DisplayGUIState& state = *GetDisplayGUIState(display);
        if (state.onGUINesting != 0 || state.behaviourRecord != nullptr || state.currentEvent == nullptr)
            std::abort();
    }
    if (GetCurrentDisplayGUIState() != GetDisplayGUIState(0))
        std::abort(); // the display stack is empty again
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    ExecuteInitializations(); // the GUI event queue among the process-wide services
    CreateIMGUIManager();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader input(data, size);
    FuzzScript layout(true, input.Byte());
    FuzzScript plain(false, input.Byte());
    IMGUIManager& manager = *GetIMGUIManagerPtr();
    manager.AddGUIScript(layout.link);
    manager.AddGUIScript(plain.link);
    GUIEventManager& queue = GetGUIEventManager();
    queue.Clear();
    while (!input.Done())
    {
        const uint8_t op = input.Byte();
        if ((op & 3) == 3)
        {
            manager.ProcessInputEvents();
            queue.Clear();
            CheckStates();
            continue;
        }
        if ((op & 3) == 2)
        {
            manager.Repaint(int32_t(input.Byte() % 11) - 1);
            CheckStates();
            continue;
        }
        InputEvent event(int32_t(input.Byte() % 11) - 1);
        event.type = input.Byte() % 17;
        event.mousePosition = Vector2f{input.Coordinate(), input.Coordinate()};
        event.delta = Vector2f{input.Coordinate(), input.Coordinate()};
        event.modifiers = input.Byte();
        event.character = (op & 4) != 0 ? 9 : input.Byte();
        if ((op & 8) != 0)
            event.SetCommandName("Copy");
        queue.QueueEvent(event);
    }
    manager.ProcessInputEvents();
    queue.Clear();
    CheckStates();
    return 0;
}
