/*
 * Carries one GUI event from the input queue or the repaint hook through the participating scripts
 * and keeps what must survive between events. DoGUIEvent copies the event, keyboard control and
 * mouse flag into the display's shared state, lets the scripts change them there, and copies the
 * results back at the end. A static stack of display indices tells code called from a script which
 * state is current. CreateIMGUIManager must run before the states are used; until then lookups
 * give null and events are ignored.
 */
#include "Runtime/GUI/IMGUIManager.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/GUI/DisplayGUIState.h"
#include "Runtime/GUI/IMGUIClassCache.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Player/Settings/UserAuthorizationDialog.h"

#include <algorithm>

namespace
{
IMGUIManager* s_Manager = nullptr;
DisplayGUIState* s_States[kGUIDisplayCount] = {};
GlobalGUIFlags* s_Flags = nullptr;

int32_t s_DisplayStack[kGUIDisplayStackCapacity];
// Index of the top entry; -1 means that no dispatch is running.
int32_t s_DisplayTop = -1;

// Only tells that the key is a tab. The direction comes from the event's modifiers in DoGUIEvent,
// not from which of the two characters arrived.
bool IsTab(const InputEvent& event)
{
    return event.type == InputEvent::kKeyDown && (event.character == 9 || event.character == 25);
}

GUIScriptTarget* DialogParticipant()
{
    UserAuthorizationDialogRecord& record = GetUserAuthorizationDialogRecord();
    if (!record.wanted && record.instanceID == 0)
        return nullptr;
    Object* dialog = UpdateUserAuthorizationDialog(record);
    // The class is checked because the static_cast below verifies nothing.
    if (dialog == nullptr || dialog->GetClassID() != MonoBehaviour::kClassID)
        return nullptr;
    return static_cast<MonoBehaviour*>(dialog);
}
} // namespace

IMGUIManager::IMGUIManager()
{
    // The list is circular with m_Scripts as its head: a head linked to itself means empty, which
    // is what HasScripts tests.
    m_Scripts.previous = m_Scripts.next = &m_Scripts;
    for (int32_t display = 0; display < kGUIDisplayCount; ++display)
        m_LastEvent[display].displayIndex = display;
}

IMGUIManager::~IMGUIManager()
{
    // Scripts still listed keep their nodes; they must not point into a freed head.
    while (m_Scripts.next != &m_Scripts)
        m_Scripts.next->Unlink();
}

// Compares addresses without reading through target, so it can be asked about a script that has
// been destroyed.
bool IMGUIManager::IsListed(const GUIScriptTarget* target) const
{
    for (const GUIScriptLink* link = m_Scripts.next; link != &m_Scripts; link = link->next)
        if (link->target == target)
            return true;
    return false;
}

void IMGUIManager::CollectParticipants(int32_t display, InputEvent& current, std::vector<DepthEntry>& layout,
                                       bool& used)
{
    // The scripts are moved to a list of their own and each goes back before it is called, so a call may
    // add or remove scripts (those added wait for the next event).
    GUIScriptLink pending;
    pending.previous = pending.next = &pending;
    // Hands the whole chain over by relinking its two ends. An empty list must skip this: pending
    // would take over links to m_Scripts itself and the loop below would walk onto the head.
    if (HasScripts())
    {
        pending.next = m_Scripts.next;
        pending.previous = m_Scripts.previous;
        pending.next->previous = &pending;
        pending.previous->next = &pending;
        m_Scripts.previous = m_Scripts.next = &m_Scripts;
    }
    while (pending.next != &pending)
    {
        GUIScriptLink* link = pending.next;
        // Putting a node back takes it off pending, which is what ends the loop. The loop goes on
        // after the event is used, since the remaining scripts still have to return to the list.
        link->LinkBefore(m_Scripts);
        GUIScriptTarget* target = link->target;
        if (target == nullptr || (target->GetGUIDisplayMask() & (1u << display)) == 0)
            continue;
        // Scripts with layout wait for the depth sort, with 0 as a placeholder depth. The others
        // run right here in list order, ahead of all layout scripts, until one uses the event.
        if (target->UsesGUILayout())
            layout.push_back(DepthEntry{0, target, true});
        else if (!used)
            used = target->DoGUI(0, 0, display) || current.type == InputEvent::kUsed;
    }
}

void IMGUIManager::DoGUIEvent(InputEvent& event, bool isInput)
{
    const int32_t display = event.displayIndex;
    if (display < 0 || display >= kGUIDisplayCount || s_States[display] == nullptr)
        return;
    if (s_DisplayTop + 1 >= kGUIDisplayStackCapacity)
    {
        ORVEL_LOG_ERROR("GUI events nest too deeply; the nested event is not dispatched");
        return;
    }
    DisplayGUIState& state = *s_States[display];
    CallMakeMasterEventCurrent(display);
    *state.currentEvent = event;
    // Scripts change the event through this shared copy; the caller's event is not touched until
    // its type is written back at the end.
    InputEvent& current = *state.currentEvent;
    // From here on a return has to pop this entry, or GetCurrentDisplayGUIState would keep naming
    // this display.
    s_DisplayStack[++s_DisplayTop] = display;
    state.keyboardControl = m_KeyboardControl[display];
    state.pixelsPerPoint = 1.0f;

    GUIScriptTarget* dialog = DialogParticipant();
    if (dialog == nullptr && !HasScripts())
    {
        m_KeyboardControl[display] = state.keyboardControl;
        m_MouseUsed = 0;
        --s_DisplayTop;
        return;
    }
    // Remembered now because a script may change the type to kUsed, while the mouse checks below
    // need to know what came in. The tab direction is worked out early for the same reason.
    const int64_t incomingType = current.type;
    const int32_t tabDirection = IsTab(current) ? ((current.modifiers & 1) != 0 ? -1 : 1) : 0;

    std::vector<DepthEntry> depthList;
    bool used = false;
    if (dialog != nullptr)
        depthList.push_back(DepthEntry{0, dialog, false});
    else
        CollectParticipants(display, current, depthList, used);

    if (!depthList.empty())
    {
        // May already be kUsed if a script without layout took the event; the layout pass must not
        // lose that.
        const int64_t typeBeforeLayout = current.type;
        current.type = InputEvent::kLayout;
        for (DepthEntry& entry : depthList)
        {
            if (!entry.listed || IsListed(entry.target))
                entry.target->DoGUI(1, 0, display);
            // The call leaves the script's depth in the state, so it is read straight after. An
            // entry that is no longer listed gets a leftover value, but callable skips it later.
            entry.depth = state.depth;
        }
        BeginGUIClip(state, current);
        EndGUIClip(state, current);
        // Smaller depths come first and count as nearer the front. The sort is stable, so depths
        // 0, -5, 0 become -5 followed by the two zeros in their earlier order.
        std::stable_sort(depthList.begin(), depthList.end(),
                         [](const DepthEntry& a, const DepthEntry& b) { return a.depth < b.depth; });
        current.type = typeBeforeLayout;
    }
    // Asked again before each call, since the script called just before may have removed this one.
    auto callable = [this](const DepthEntry& entry) { return !entry.listed || IsListed(entry.target); };

    if (isInput)
    {
        // Starts from the value the previous event left, and the test below only adds to it, so a
        // used press is not forgotten when an unused release follows.
        state.mouseUsed = m_MouseUsed;
        if (!used)
            for (const DepthEntry& entry : depthList)
                if (callable(entry) &&
                    (entry.target->DoGUI(1, 0, display) || current.type == InputEvent::kUsed))
                {
                    used = true;
                    break;
                }
        // A press that no script took clears the keyboard focus.
        if (incomingType == InputEvent::kMouseDown && !used)
            state.keyboardControl = 0;
        if (incomingType == InputEvent::kMouseDown || incomingType == InputEvent::kMouseUp)
            state.mouseUsed |= used ? 1 : 0;
    }
    else
    {
        state.mouseUsed = 0;
        m_MouseUsed = 0;
        // Reverse order draws the front script last, on top. Results are ignored because a repaint
        // has to reach the scripts behind as well.
        for (auto entry = depthList.rbegin(); entry != depthList.rend(); ++entry)
            if (callable(*entry))
                entry->target->DoGUI(1, 0, display);
    }

    // Runs only when no script used the tab. Scripts without layout are not in depthList and so
    // take no part in the focus cycle.
    if (tabDirection != 0 && !used && !depthList.empty())
    {
        std::vector<BehaviourGUIRecord*> records;
        for (const DepthEntry& entry : depthList)
            if (callable(entry))
                records.push_back(&entry.target->GetGUIRecord());
        state.keyboardControl = uint32_t(CycleKeyboardControl(records, tabDirection > 0));
    }

    m_KeyboardControl[display] = state.keyboardControl;
    m_MouseUsed = state.mouseUsed != 0 ? 1 : 0;
    if (m_MouseUsed)
        CallSetMouseMoved();
    // Only the type goes back; ProcessInputEvents reads it to find used events.
    event.type = current.type;
    --s_DisplayTop;
}

void IMGUIManager::ProcessInputEvents()
{
    GUIEventManager& queue = GetGUIEventManager();
    // Saved before the dispatch, because used events leave the queue below and Repaint still needs
    // the newest one.
    for (int32_t display = 0; display < kGUIDisplayCount; ++display)
        if (InputEvent* newest = queue.FindLastEventForDisplay(display))
            m_LastEvent[display] = *newest;
    std::vector<int32_t> usedIndices;
    // The count is read again on each turn, as a script may change the queue. The event is copied
    // for the same reason.
    for (int32_t index = 0; index < queue.GetEventCount(); ++index)
    {
        InputEvent copy = queue.GetEvent(index);
        if (copy.type == InputEvent::kMouseMove)
            continue;
        const int32_t display = copy.displayIndex;
        if ((copy.type == InputEvent::kMouseDown || copy.type == InputEvent::kMouseUp ||
             copy.type == InputEvent::kKeyDown) &&
            display >= 0 && display < kGUIDisplayCount)
            if (TimeManager* time = GetTimeManagerPtr())
                m_LastInputTime[display] = float(time->GetRealtimeSinceStartup());
        DoGUIEvent(copy, true);
        if (copy.type == InputEvent::kUsed)
            usedIndices.push_back(index);
    }
    // Highest first, so the lower indices still name their events; an OnGUI that popped events itself may
    // have shortened the queue, and an index past its end is ignored.
    for (auto index = usedIndices.rbegin(); index != usedIndices.rend(); ++index)
        queue.RemoveEvent(*index);
}

void IMGUIManager::Repaint(int32_t displayIndex)
{
    if (displayIndex < 0 || displayIndex >= kGUIDisplayCount)
        return;
    // Borrows the remaining fields of the display's last input event, so the scripts repaint with
    // its data.
    InputEvent repaint = m_LastEvent[displayIndex];
    repaint.type = InputEvent::kRepaint;
    repaint.displayIndex = displayIndex;
    DoGUIEvent(repaint, false);
}

int32_t CycleKeyboardControl(const std::vector<BehaviourGUIRecord*>& records, bool forward)
{
    const int32_t count = int32_t(records.size());
    if (count == 0)
        return 0;
    // The first record that holds the focus wins; -1 means that none does. In the records a
    // control ID of -1 means there is no such control.
    int32_t focused = -1;
    for (int32_t index = 0; index < count; ++index)
        if (records[size_t(index)]->holdsKeyboardFocus)
        {
            focused = index;
            break;
        }
    if (forward)
    {
        if (focused >= 0 && records[size_t(focused)]->nextKeyboardControl != -1)
            return records[size_t(focused)]->nextKeyboardControl;
        // The search starts after the focused script and comes to it last: with 3 records and
        // focus in 2 the order is 0, 1, 2. A lone script thus wraps round to its own first
        // control.
        const int32_t start = focused >= 0 ? (focused + 1) % count : 0;
        for (int32_t step = 0; step < count; ++step)
        {
            const BehaviourGUIRecord& record = *records[size_t((start + step) % count)];
            if (record.firstKeyboardControl != -1)
                return record.firstKeyboardControl;
        }
        return 0;
    }
    if (focused >= 0 && records[size_t(focused)]->previousKeyboardControl != -1)
        return records[size_t(focused)]->previousKeyboardControl;
    // Adding count keeps the remainder from going negative: with 3 records and focus in 0 the
    // start is 2, and the order is 2, 1, 0.
    const int32_t start = focused >= 0 ? (focused - 1 + count) % count : count - 1;
    for (int32_t step = 0; step < count; ++step)
    {
        const BehaviourGUIRecord& record = *records[size_t((start - step + count) % count)];
        if (record.lastKeyboardControl != -1)
            return record.lastKeyboardControl;
    }
    return 0;
}

DisplayGUIState* GetCurrentDisplayGUIState()
{
    return s_States[s_DisplayTop >= 0 ? s_DisplayStack[s_DisplayTop] : 0];
}

DisplayGUIState* GetDisplayGUIState(int32_t display)
{
    return display >= 0 && display < kGUIDisplayCount ? s_States[display] : nullptr;
}

IMGUIManager* GetIMGUIManagerPtr()
{
    return s_Manager;
}

void CreateIMGUIManager()
{
    if (s_Manager != nullptr)
        return;
    // Created first because the display states all share this one object.
    s_Flags = new GlobalGUIFlags();
    for (int32_t display = 0; display < kGUIDisplayCount; ++display)
        s_States[display] = new DisplayGUIState(display, s_Flags);
    s_Manager = new IMGUIManager();
    s_DisplayTop = -1;
}

void DestroyIMGUIManager()
{
    if (s_Manager == nullptr)
        return;
    // The states go before the flags they were given. Deleting the manager also unlinks the
    // scripts that are still listed.
    for (DisplayGUIState*& state : s_States)
    {
        delete state;
        state = nullptr;
    }
    delete s_Manager;
    s_Manager = nullptr;
    delete s_Flags;
    s_Flags = nullptr;
    s_DisplayTop = -1;
}
