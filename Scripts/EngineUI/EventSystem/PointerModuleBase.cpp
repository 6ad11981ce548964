/*
 * Turns raw mouse and touch input into pointer records and sends the press, release, click, drag
 * and hover events that follow from them. Each frame a record gets its new position, delta and
 * raycast first, since the later steps read the object under the pointer from it. ProcessTouches
 * runs the whole path for touches: press and release, then hover and drag for those still down.
 * For the mouse, MouseFrameStateFor only fills the records and button states, leaving the sending
 * of events to its caller. The records carry the press, hover and drag targets from one frame to
 * the next, so the order in which those are set and cleared matters throughout.
 */
#include "Scripts/EngineUI/EventSystem/PointerModuleBase.h"

#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineUI/EventSystem/EventDispatch.h"
#include "Scripts/EngineUI/EventSystem/EventSystem.h"
#include "Scripts/EngineUI/EventSystem/UIText.h"

using calvex::Ref;

namespace
{
// Presses on the same target closer together than this count as one more click in a row.
constexpr float kMultiClickSeconds = 0.3f;
constexpr int32_t kIndirectTouch = 1;
} // namespace

namespace OrvelEngine::UI
{
void ButtonFrameState::Reflect(calvex::ClassBuilder<ButtonFrameState>& r)
{
    r.Field("pressState", &ButtonFrameState::pressState, calvex::FA::Public);
    r.Field("record", &ButtonFrameState::record, calvex::FA::Public);
    r.Method("PressedThisFrame", &ButtonFrameState::PressedThisFrame);
    r.Method("ReleasedThisFrame", &ButtonFrameState::ReleasedThisFrame);
}

void ButtonEntry::Reflect(calvex::ClassBuilder<ButtonEntry>& r)
{
    r.Field("button", &ButtonEntry::button, calvex::FA::Public);
    r.Field("frameState", &ButtonEntry::frameState, calvex::FA::Public);
}

void MouseFrameState::Reflect(calvex::ClassBuilder<MouseFrameState>& r)
{
    r.Field("entries", &MouseFrameState::entries, calvex::FA::Private);
    r.Method(".ctor", &MouseFrameState::Ctor);
    r.Method("AnyPressedThisFrame", &MouseFrameState::AnyPressedThisFrame);
    r.Method("AnyReleasedThisFrame", &MouseFrameState::AnyReleasedThisFrame);
    r.Method("GetEntry", &MouseFrameState::GetEntry);
}

void MouseFrameState::Ctor()
{
    entries = calvex::List<Ref<ButtonEntry>>::New();
}

// Stops at the first pressed button. A press and release within one frame counts here and in
// AnyReleasedThisFrame alike.
bool MouseFrameState::AnyPressedThisFrame()
{
    for (int32_t i = 0; i < entries->Count(); ++i)
        if (entries->At(i)->frameState->PressedThisFrame())
            return true;
    return false;
}

bool MouseFrameState::AnyReleasedThisFrame()
{
    for (int32_t i = 0; i < entries->Count(); ++i)
        if (entries->At(i)->frameState->ReleasedThisFrame())
            return true;
    return false;
}

Ref<ButtonEntry> MouseFrameState::GetEntry(PointerButton button)
{
    for (int32_t i = 0; i < entries->Count(); ++i)
        if (entries->At(i)->button == button)
            return entries->At(i);
    Ref<ButtonEntry> entry = calvex::New<ButtonEntry>();
    entry->button = button;
    // The entry gets its frame state before it joins the list, which lets the loops above read it
    // without a null test.
    entry->frameState = calvex::New<ButtonFrameState>();
    entries->Add(entry);
    return entry;
}

// Reuses the button's entry and overwrites its state, so a state object held from an earlier frame
// shows the newest values.
void MouseFrameState::SetEntry(PointerButton button, FramePress pressState, Ref<PointerEventRecord> record)
{
    const Ref<ButtonEntry> entry = GetEntry(button);
    entry->frameState->pressState = pressState;
    entry->frameState->record = std::move(record);
}

void PointerModuleBase::Reflect(calvex::ClassBuilder<PointerModuleBase>& r)
{
    using calvex::FA::NotSerialized;
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    r.Field("m_PointerRecords", &PointerModuleBase::m_PointerRecords, Private | NotSerialized);
    r.Field("m_MouseFrameState", &PointerModuleBase::m_MouseFrameState, Private | NotSerialized);
    r.Method(".ctor", &PointerModuleBase::Ctor);
    // MouseFrameStateFor is overloaded; the cast picks the form without arguments.
    r.Method(
        "MouseFrameStateFor",
        static_cast<Ref<MouseFrameState> (PointerModuleBase::*)()>(&PointerModuleBase::MouseFrameStateFor),
        kVirtual);
    r.Method("ProcessHover", &PointerModuleBase::ProcessHover, kVirtual);
    r.Method("ProcessDrag", &PointerModuleBase::ProcessDrag, kVirtual);
    r.Method("ClearSelection", &PointerModuleBase::ClearSelection);
}

void PointerModuleBase::Ctor()
{
    m_PointerRecords = Records::New();
    m_MouseFrameState = calvex::New<MouseFrameState>();
    InputModuleBase::Ctor();
}

// False means either that the record was found or that there is none and none was asked for; the
// caller tells these apart by whether the record is null. Callers use true to seed the position of
// a new pointer.
bool PointerModuleBase::GetPointerRecord(int32_t id, Ref<PointerEventRecord>& record, bool create)
{
    if (m_PointerRecords->TryGetValue(id, record))
        return false;
    record = nullptr;
    if (!create)
        return false;
    record = calvex::New<PointerEventRecord>(m_EventSystem);
    record->pointerId = id;
    m_PointerRecords->Add(id, record);
    return true;
}

void PointerModuleBase::RemovePointerRecord(const Ref<PointerEventRecord>& record)
{
    // The record is found by the id it carries, so pointerId must stay the key it was added under.
    m_PointerRecords->Remove(record->pointerId);
}

// Looks up without creating: the result is null for a pointer that has no record.
Ref<PointerEventRecord> PointerModuleBase::LastPointerRecord(int32_t id)
{
    Ref<PointerEventRecord> record;
    GetPointerRecord(id, record, false);
    return record;
}

bool PointerModuleBase::IsPointerOverObject(int32_t pointerId)
{
    const Ref<PointerEventRecord> record = LastPointerRecord(pointerId);
    // Answers from the hover target last stored in the record; no new raycast is made.
    return !record.IsNull() && record->hoverTarget != nullptr;
}

FramePress PointerModuleBase::PressStateOf(int32_t button)
{
    const bool down = Input::GetMouseButtonDown(button);
    const bool up = Input::GetMouseButtonUp(button);
    // Tested first, because a click that begins and ends within one frame would otherwise be
    // reported as a press alone and its release lost.
    if (down && up)
        return FramePress::PressedAndReleased;
    if (down)
        return FramePress::Pressed;
    return up ? FramePress::Released : FramePress::NotChanged;
}

// The cache is a scratch list: it is filled, the winning hit is taken from it, and only then is it
// emptied. The record must already hold this frame's position.
void PointerModuleBase::RaycastFor(const Ref<PointerEventRecord>& record)
{
    m_EventSystem->CollectRaycasts(record, m_RaycastCache);
    record->pointerCurrentRaycast = FirstValidRaycast(m_RaycastCache);
    m_RaycastCache->Clear();
}

Ref<PointerEventRecord> PointerModuleBase::TouchRecordFor(const Touch& touch, bool& pressed, bool& released)
{
    Ref<PointerEventRecord> record;
    const bool created = GetPointerRecord(touch.get_fingerId(), record, true);
    record->ClearConsumed();
    const TouchPhase phase = touch.get_phase();
    // A touch first seen after its Began phase still counts as pressed, so its record passes
    // through the press steps before any drag or release.
    pressed = created || phase == TouchPhase::Began;
    released = phase == TouchPhase::Canceled || phase == TouchPhase::Ended;
    const Vector2 position = touch.get_position();
    if (created)
        record->position = position;
    // Needs the old position, so it comes before the update: from (100, 200) to (110, 205) the
    // delta is (10, 5). A touch that has just been pressed has no movement.
    record->delta = pressed ? Vector2{0.0f, 0.0f}
                            : Vector2{position.x - record->position.x, position.y - record->position.y};
    record->position = position;
    record->pressedButton = PointerButton::Left;
    // Done after the position is stored, so that the cast is made for where the finger is now.
    RaycastFor(record);
    return record;
}

Ref<MouseFrameState> PointerModuleBase::MouseFrameStateFor()
{
    return MouseFrameStateFor(0);
}

// Only the left button's record is raycast; the other two take over its result, so one cast serves
// all three buttons. The id argument is not used.
Ref<MouseFrameState> PointerModuleBase::MouseFrameStateFor(int32_t)
{
    Ref<PointerEventRecord> left;
    const bool created = GetPointerRecord(kMouseLeftId, left, true);
    left->ClearConsumed();
    const Vector3 mouse = Input::get_mousePosition();
    const Vector2 position{mouse.x, mouse.y};
    // A new record starts at the mouse's own position, which makes its first delta zero instead of
    // a jump from wherever the record began.
    if (created)
        left->position = position;
    left->delta = Vector2{position.x - left->position.x, position.y - left->position.y};
    left->position = position;
    left->scrollAmount = Input::get_mouseScrollDelta();
    left->pressedButton = PointerButton::Left;
    RaycastFor(left);
    Ref<PointerEventRecord> right;
    GetPointerRecord(kMouseRightId, right, true);
    // Copied after the raycast so that the hit is this frame's. The button is not part of the copy
    // and is set separately; press and drag targets are not copied either, so each button keeps
    // its own.
    CopyPointerState(left, right);
    right->pressedButton = PointerButton::Right;
    Ref<PointerEventRecord> middle;
    GetPointerRecord(kMouseMiddleId, middle, true);
    CopyPointerState(left, middle);
    middle->pressedButton = PointerButton::Middle;
    m_MouseFrameState->SetEntry(PointerButton::Left, PressStateOf(0), left);
    m_MouseFrameState->SetEntry(PointerButton::Right, PressStateOf(1), right);
    m_MouseFrameState->SetEntry(PointerButton::Middle, PressStateOf(2), middle);
    return m_MouseFrameState;
}

void PointerModuleBase::CopyPointerState(const Ref<PointerEventRecord>& from,
                                         const Ref<PointerEventRecord>& to)
{
    to->position = from->position;
    to->delta = from->delta;
    to->scrollAmount = from->scrollAmount;
    to->pointerCurrentRaycast = from->pointerCurrentRaycast;
    to->hoverTarget = from->hoverTarget;
}

// Compares squares, which needs no square root. With a threshold of 10, a move of (6, 8) gives 36
// + 64 = 100 and starts the drag, since reaching the threshold is enough; (6, 7) gives 85 and does
// not.
bool PointerModuleBase::DragShouldStart(Vector2 pressPosition, Vector2 position, float threshold,
                                        bool useThreshold)
{
    if (!useThreshold)
        return true;
    const float dx = pressPosition.x - position.x, dy = pressPosition.y - position.y;
    return dx * dx + dy * dy >= threshold * threshold;
}

void PointerModuleBase::ProcessHover(Ref<PointerEventRecord> record)
{
    // With nothing under the pointer the new target is null.
    UpdateHover(record, record->pointerCurrentRaycast.m_HitObject);
}

void PointerModuleBase::ProcessDrag(Ref<PointerEventRecord> record)
{
    // A pointer at rest neither starts a drag nor sends a dragged event, even while a drag is
    // under way.
    if (!record->IsMoving())
        return;
    if (record->dragTarget != nullptr && !record->isDragging &&
        DragShouldStart(record->pressStartPosition, record->position,
                        static_cast<float>(m_EventSystem->get_dragThreshold()), record->applyDragThreshold))
    {
        // The flag is set after the event, so the handler of the drag's start still sees
        // isDragging as false. The first dragged event follows in the same call.
        EventDispatch::Send<IDragStartedHandler>(record->dragTarget, record, &EventDispatch::dragStarted);
        record->isDragging = true;
    }
    if (record->isDragging && record->dragTarget != nullptr)
    {
        // Dragging an object other than the pressed one cancels the press: the pressed object is
        // told of the release, and with clickEligible false no click follows. When both are the
        // same object the press stays, and letting go over it can still click.
        if (record->get_pressTarget() != record->dragTarget)
        {
            EventDispatch::Send<IPointerReleasedHandler>(record->get_pressTarget(), record,
                                                         &EventDispatch::pointerReleased);
            record->clickEligible = false;
            record->set_pressTarget(nullptr);
            record->rawPressTarget = nullptr;
        }
        EventDispatch::Send<IDraggedHandler>(record->dragTarget, record, &EventDispatch::dragged);
    }
}

// Only clears the selection. Selecting the object now under the pointer is left to other code,
// such as its press handler.
void PointerModuleBase::DeselectIfChanged(const Ref<GameObject>& over, const Ref<SystemEventRecord>& record)
{
    const Ref<GameObject> handler = EventDispatch::FindHandler<ISelectedHandler>(over);
    if (handler != m_EventSystem->get_currentSelection())
        m_EventSystem->SetSelection(nullptr, record);
}

void PointerModuleBase::ClearSelection()
{
    const Ref<SystemEventRecord> record = BaseRecord();
    // Exit handlers may add or drop records: walk a count read on every pass.
    for (int32_t i = 0; i < m_PointerRecords->Count(); ++i)
        UpdateHover(m_PointerRecords->ValueAt(i), nullptr);
    // The records go only after the hover updates above, which need each record to know what its
    // pointer was over.
    m_PointerRecords->Clear();
    m_EventSystem->SetSelection(nullptr, record);
}

// Starts a press. State left from an earlier press is reset before any event goes out, because the
// handlers receive this same record.
void PointerModuleBase::PressSteps(const Ref<PointerEventRecord>& record, const Ref<GameObject>& over,
                                   bool hover)
{
    record->clickEligible = true;
    record->delta = Vector2{0.0f, 0.0f};
    record->isDragging = false;
    record->applyDragThreshold = true;
    record->pressStartPosition = record->position;
    // Keeps the hit of the moment of pressing; the current raycast is replaced as the pointer
    // moves on.
    record->pointerPressRaycast = record->pointerCurrentRaycast;
    DeselectIfChanged(over, record);
    // Brings hover up to date before the press event, so an object is entered before it is
    // pressed.
    if (hover && record->hoverTarget != over)
    {
        UpdateHover(record, over);
        record->hoverTarget = over;
    }
    Ref<GameObject> target =
        EventDispatch::SendUpHierarchy<IPointerPressedHandler>(over, record, &EventDispatch::pointerPressed);
    // When nothing takes the press, the click handler becomes the press target; without this, an
    // object that handles only clicks could not match in ReleaseSteps.
    if (target == nullptr)
        target = EventDispatch::FindHandler<IPointerClickedHandler>(over);
    // Unscaled time keeps click counting independent of slowed or paused game time.
    const float time = Time::get_unscaledTime();
    // The gap is measured from the previous press, not from the first of the row: presses on one
    // target at 10.0, 10.2 and 10.6 seconds count 1, 2 and 1. The comparison comes before the new
    // target is stored.
    if (target == record->previousPressTarget)
        record->consecutiveClicks =
            time - record->lastClickTime < kMultiClickSeconds ? record->consecutiveClicks + 1 : 1;
    else
        record->consecutiveClicks = 1;
    record->set_pressTarget(target);
    record->rawPressTarget = over;
    record->lastClickTime = time;
    record->dragTarget = EventDispatch::FindHandler<IDraggedHandler>(over);
    // Sent before any movement. The threshold flag was set earlier in this method, so a handler
    // that turns it off here makes the drag start with the first move.
    if (record->dragTarget != nullptr)
        EventDispatch::Send<IDragPreparedHandler>(record->dragTarget, record, &EventDispatch::dragPrepared);
}

// Ends a press. The release goes to the object that was pressed, even if the pointer is now over
// another one.
void PointerModuleBase::ReleaseSteps(const Ref<PointerEventRecord>& record, const Ref<GameObject>& over)
{
    EventDispatch::Send<IPointerReleasedHandler>(record->get_pressTarget(), record,
                                                 &EventDispatch::pointerReleased);
    const Ref<GameObject> clickHandler = EventDispatch::FindHandler<IPointerClickedHandler>(over);
    // A click needs the object now under the pointer to lead to the same handler as the press.
    // Click and drop exclude each other: a drop is sent only when no click was due and a drag is
    // running.
    if (record->get_pressTarget() == clickHandler && record->clickEligible)
        EventDispatch::Send<IPointerClickedHandler>(record->get_pressTarget(), record,
                                                    &EventDispatch::pointerClicked);
    else if (record->dragTarget != nullptr && record->isDragging)
        EventDispatch::SendUpHierarchy<IDroppedHandler>(over, record, &EventDispatch::dropped);
    record->clickEligible = false;
    record->set_pressTarget(nullptr);
    record->rawPressTarget = nullptr;
    // The drag's end comes after the drop, and its handler still sees isDragging and the drag
    // target, which are cleared only afterwards.
    if (record->dragTarget != nullptr && record->isDragging)
        EventDispatch::Send<IDragEndedHandler>(record->dragTarget, record, &EventDispatch::dragEnded);
    record->isDragging = false;
    record->dragTarget = nullptr;
}

void PointerModuleBase::ProcessTouchPress(const Ref<PointerEventRecord>& record, bool pressed, bool released)
{
    const Ref<GameObject> over = record->pointerCurrentRaycast.m_HitObject;
    // Both branches run for a tap within one frame, and the release relies on the targets the
    // press has just stored.
    if (pressed)
        PressSteps(record, over, true);
    if (released)
    {
        ReleaseSteps(record, over);
        // A lifted finger is over nothing, so the hover target is told of the exit before the
        // record forgets it.
        EventDispatch::SendUpHierarchy<IPointerExitedHandler>(record->hoverTarget, record,
                                                              &EventDispatch::pointerExited);
        record->hoverTarget = nullptr;
    }
}

bool PointerModuleBase::ProcessTouches()
{
    for (int32_t i = 0; i < Input::get_touchCount(); ++i)
    {
        const Touch touch = Input::GetTouch(i);
        if (touch.get_type() == kIndirectTouch)
            continue;
        bool pressed = false, released = false;
        const Ref<PointerEventRecord> record = TouchRecordFor(touch, pressed, released);
        // Comes before hover and drag because the press sets the drag target and the start
        // position that ProcessDrag reads.
        ProcessTouchPress(record, pressed, released);
        // Dropping the record lets a later touch with the same finger id start afresh, without old
        // targets or a false delta.
        if (released)
            RemovePointerRecord(record);
        else
        {
            ProcessHover(record);
            ProcessDrag(record);
        }
    }
    return Input::get_touchCount() > 0;
}

// Writes the module's class name, then each pointer's id and the text of its record.
Ref<calvex::String> PointerModuleBase::ToString()
{
    std::string text = "Module: " + calvex::FullNameOf(GetClass()) + "\n";
    for (int32_t i = 0; i < m_PointerRecords->Count(); ++i)
    {
        const Ref<PointerEventRecord>& record = m_PointerRecords->ValueAt(i);
        if (record.IsNull())
            continue;
        text += "Pointer: " + std::to_string(m_PointerRecords->KeyAt(i)) + "\n";
        text += record->Text() + "\n";
    }
    return calvex::NewString(text);
}
} // namespace OrvelEngine::UI
