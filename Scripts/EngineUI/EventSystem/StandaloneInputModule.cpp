/*
 * Turns the state of the input devices into UI events, through one module for mouse, touch, keys
 * and controllers and one for touch alone. Tick records the mouse position, ShouldActivate
 * compares it with the one before to tell whether the module wants control, and Process does the
 * frame's sending. In the standalone module a consumed selection update or move holds back the
 * navigation steps after it, while pointer input runs in any case. The standalone module picks a
 * selection in Activate, and both modules clear it in Deactivate.
 */
#include "Scripts/EngineUI/EventSystem/StandaloneInputModule.h"

#include "Platform/Calvex/FieldFormerNames.h"
#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Math/Mathf.h"
#include "Scripts/EngineUI/Core/UITexts.h"
#include "Scripts/EngineUI/EventSystem/EventDispatch.h"
#include "Scripts/EngineUI/EventSystem/EventSystem.h"

using calvex::Ref;

namespace OrvelEngine::UI
{
namespace
{
Vector2 MousePosition()
{
    const Vector3 mouse = Input::get_mousePosition();
    return Vector2{mouse.x, mouse.y};
}

bool MouseMoved(Vector2 now, Vector2 before)
{
    const float dx = now.x - before.x, dy = now.y - before.y;
    // The squared length is enough to tell movement from none, so no root is taken. There is no
    // threshold: a move of one pixel counts.
    return dx * dx + dy * dy > 0.0f;
}

bool IsZero(float v)
{
    // Compares with a tolerance, so an axis resting a hair off 0 counts as idle.
    return Mathf::Approximately(v, 0.0f);
}
} // namespace

bool AnyTouchHeld()
{
    for (int32_t i = 0; i < Input::get_touchCount(); ++i)
    {
        const TouchPhase phase = Input::GetTouch(i).get_phase();
        // Touches in other phases are passed over, so a finger that is just lifting does not
        // activate a module by itself.
        if (phase == TouchPhase::Began || phase == TouchPhase::Moved || phase == TouchPhase::Stationary)
            return true;
    }
    return false;
}

void StandaloneInputModule::Reflect(calvex::ClassBuilder<StandaloneInputModule>& r)
{
    using calvex::FA::NotSerialized;
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    // The NotSerialized fields are running state that Tick, Activate and SendMove rewrite; the
    // SerializeField ones below are the settings.
    r.Field("m_PreviousActionTime", &StandaloneInputModule::m_PreviousActionTime, Private | NotSerialized);
    r.Field("m_LastMoveVector", &StandaloneInputModule::m_LastMoveVector, Private | NotSerialized);
    r.Field("m_ConsecutiveMoveCount", &StandaloneInputModule::m_ConsecutiveMoveCount,
            Private | NotSerialized);
    r.Field("m_LastMousePosition", &StandaloneInputModule::m_LastMousePosition, Private | NotSerialized);
    r.Field("m_MousePosition", &StandaloneInputModule::m_MousePosition, Private | NotSerialized);
    r.Field("m_HorizontalAxis", &StandaloneInputModule::m_HorizontalAxis, Private).Attr<SerializeField>();
    r.Field("m_VerticalAxis", &StandaloneInputModule::m_VerticalAxis, Private).Attr<SerializeField>();
    r.Field("m_SubmitButton", &StandaloneInputModule::m_SubmitButton, Private).Attr<SerializeField>();
    r.Field("m_CancelButton", &StandaloneInputModule::m_CancelButton, Private).Attr<SerializeField>();
    r.Field("m_ActionsPerSecond", &StandaloneInputModule::m_ActionsPerSecond, Private).Attr<SerializeField>();
    r.Field("m_RepeatDelay", &StandaloneInputModule::m_RepeatDelay, Private).Attr<SerializeField>();
    r.Field("m_ForceModuleActive", &StandaloneInputModule::m_ForceModuleActive, Private)
        .Attr<SerializeField>();
    // The call names no field, so it has to stay right after m_ForceModuleActive, the field it
    // belongs to.
    calvex::FormerName(r, "m_AllowActivationOnMobileDevice");
    r.Method(".ctor", &StandaloneInputModule::Ctor);
    r.Method("Tick", &StandaloneInputModule::Tick, kVirtual);
    r.Method("IsSupported", &StandaloneInputModule::IsSupported, kVirtual);
    r.Method("ShouldActivate", &StandaloneInputModule::ShouldActivate, kVirtual);
    r.Method("Activate", &StandaloneInputModule::Activate, kVirtual);
    r.Method("Deactivate", &StandaloneInputModule::Deactivate, kVirtual);
    r.Method("Process", &StandaloneInputModule::Process, kVirtual);
    r.Property("horizontalAxis", &StandaloneInputModule::get_horizontalAxis,
               &StandaloneInputModule::set_horizontalAxis);
    r.Property("verticalAxis", &StandaloneInputModule::get_verticalAxis,
               &StandaloneInputModule::set_verticalAxis);
    r.Property("submitButton", &StandaloneInputModule::get_submitButton,
               &StandaloneInputModule::set_submitButton);
    r.Property("cancelButton", &StandaloneInputModule::get_cancelButton,
               &StandaloneInputModule::set_cancelButton);
    r.Property("actionsPerSecond", &StandaloneInputModule::get_actionsPerSecond,
               &StandaloneInputModule::set_actionsPerSecond);
    r.Property("repeatDelay", &StandaloneInputModule::get_repeatDelay,
               &StandaloneInputModule::set_repeatDelay);
    r.Property("forceModuleActive", &StandaloneInputModule::get_forceModuleActive,
               &StandaloneInputModule::set_forceModuleActive);
}

void StandaloneInputModule::Ctor()
{
    // The defaults are in place before the base constructor runs. With these numbers a held
    // direction repeats after 0.5 s and then every 0.1 s.
    m_HorizontalAxis = calvex::NewString(kDefaultHorizontalAxis);
    m_VerticalAxis = calvex::NewString(kDefaultVerticalAxis);
    m_SubmitButton = calvex::NewString(kDefaultSubmitButton);
    m_CancelButton = calvex::NewString(kDefaultCancelButton);
    m_ActionsPerSecond = 10.0f;
    m_RepeatDelay = 0.5f;
    PointerModuleBase::Ctor();
}

void StandaloneInputModule::Tick()
{
    // The old position has to be saved before the new one is read; the other way round both would
    // be equal and MouseMoved could never be true.
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = MousePosition();
}

bool StandaloneInputModule::IsSupported()
{
    return m_ForceModuleActive || Input::get_mousePresent() || Input::get_touchSupported();
}

bool StandaloneInputModule::ShouldActivate()
{
    // The base class has the first word: when it refuses, not even m_ForceModuleActive activates
    // the module.
    if (!PointerModuleBase::ShouldActivate())
        return false;
    // The button tests hold only in the frame of the press, while a pushed axis or a held touch
    // keeps asking for activation. The mouse test relies on Tick having run this frame.
    return m_ForceModuleActive || Input::GetButtonDown(m_SubmitButton) ||
           Input::GetButtonDown(m_CancelButton) || !IsZero(Input::GetAxisRaw(m_HorizontalAxis)) ||
           !IsZero(Input::GetAxisRaw(m_VerticalAxis)) || MouseMoved(m_MousePosition, m_LastMousePosition) ||
           Input::GetMouseButtonDown(0) || AnyTouchHeld();
}

void StandaloneInputModule::Activate()
{
    PointerModuleBase::Activate();
    // Both positions start out equal, so mouse travel from before the activation is not taken for
    // movement.
    m_MousePosition = MousePosition();
    m_LastMousePosition = m_MousePosition;
    Ref<GameObject> selection = m_EventSystem->get_currentSelection();
    // An existing selection is kept; the event system's first choice is used only when there is
    // none.
    if (selection == nullptr)
        selection = m_EventSystem->get_firstSelected();
    m_EventSystem->SetSelection(selection, BaseRecord());
}

void StandaloneInputModule::Deactivate()
{
    PointerModuleBase::Deactivate();
    ClearSelection();
}

void StandaloneInputModule::Process()
{
    // Only the keyboard and controller steps look at this flag. If the selected object consumes
    // its update, neither a move nor a submit or cancel follows this frame; if a move is consumed,
    // submit and cancel are skipped.
    bool used = SendSelectionUpdate();
    if (m_EventSystem->get_navigationEvents())
    {
        if (!used)
            used = SendMove();
        if (!used)
            SendSubmitCancel();
    }
    // The mouse is read only when ProcessTouches returns false, so one gesture is not handled both
    // as a touch and as a mouse action.
    if (!ProcessTouches())
        ProcessMouse(0);
}

bool StandaloneInputModule::SendSelectionUpdate()
{
    const Ref<GameObject> selection = m_EventSystem->get_currentSelection();
    if (selection == nullptr)
        return false;
    const Ref<SystemEventRecord> record = BaseRecord();
    EventDispatch::Send<ISelectionUpdatedHandler>(selection, record, &EventDispatch::selectionUpdated);
    // True lets a selected object that handles the keys itself stop Process from also navigating.
    return record->get_isConsumed();
}

// In the frame an axis button goes down, its value is snapped to a full push by sign: 0.3 becomes
// 1, -0.2 becomes -1 and 0 stays 0. A light first push thus counts fully, while in later frames
// the axis value passes through as read.
Vector2 StandaloneInputModule::RawMoveVector()
{
    Vector2 move{Input::GetAxisRaw(m_HorizontalAxis), Input::GetAxisRaw(m_VerticalAxis)};
    const auto snap = [](float v) { return v < 0.0f ? -1.0f : (v > 0.0f ? 1.0f : v); };
    if (Input::GetButtonDown(m_HorizontalAxis))
        move.x = snap(move.x);
    if (Input::GetButtonDown(m_VerticalAxis))
        move.y = snap(move.y);
    return move;
}

// Sends at most one move a frame and times the repeats. With a delay of 0.5 and 10 actions per
// second, a direction pressed at time 0 is sent at once with the count at 1, again in the first
// frame after 0.5, and from then on, with the count at 2 or more, whenever over 0.1 s has passed
// since the last move.
bool StandaloneInputModule::SendMove()
{
    // Unscaled time keeps the repeat going while the game's time scale is 0.
    const float time = Time::get_unscaledTime();
    const Vector2 move = RawMoveVector();
    if (IsZero(move.x) && IsZero(move.y))
    {
        // Letting go ends the run, so the next move counts as a first one.
        m_ConsecutiveMoveCount = 0;
        return false;
    }
    // A fresh press skips the wait below, so quick tapping is not held to the repeat rate.
    const bool pressedAgain = Input::GetButtonDown(m_HorizontalAxis) || Input::GetButtonDown(m_VerticalAxis);
    // The dot product is positive when the two directions are less than 90 degrees apart. After
    // (1, 0), a push of (1, 1) gives 1 and is similar; (0, 1) gives 0 and is not.
    const bool similar = move.x * m_LastMoveVector.x + move.y * m_LastMoveVector.y > 0.0f;
    if (!pressedAgain)
    {
        // The long delay stands only between the first and second move of a run. A changed
        // direction waits just the short interval, even when the count is 1.
        const float wait = similar && m_ConsecutiveMoveCount == 1 ? m_RepeatDelay : 1.0f / m_ActionsPerSecond;
        if (!(time > m_PreviousActionTime + wait))
            return false;
    }
    const Ref<AxisEventRecord> record = AxisRecordFor(move.x, move.y, 0.6f);
    // A push that yields no direction sends nothing. The time and vector of the last real move
    // stay as they were; only the count starts over.
    if (record->moveDirection == NavigationDirection::None)
        m_ConsecutiveMoveCount = 0;
    else
    {
        EventDispatch::Send<IMovedHandler>(m_EventSystem->get_currentSelection(), record,
                                           &EventDispatch::moved);
        // A new direction starts again at 1, which brings the long delay back before its first
        // repeat.
        m_ConsecutiveMoveCount = similar ? m_ConsecutiveMoveCount + 1 : 1;
        m_PreviousActionTime = time;
        m_LastMoveVector = move;
    }
    return record->get_isConsumed();
}

bool StandaloneInputModule::SendSubmitCancel()
{
    if (m_EventSystem->get_currentSelection() == nullptr)
        return false;
    const Ref<SystemEventRecord> record = BaseRecord();
    if (Input::GetButtonDown(m_SubmitButton))
        EventDispatch::Send<ISubmittedHandler>(m_EventSystem->get_currentSelection(), record,
                                               &EventDispatch::submitted);
    // The selection is read again because a submit handler may have changed it. Both events share
    // one record, so the result is true if either was consumed.
    if (Input::GetButtonDown(m_CancelButton))
        EventDispatch::Send<ICancelledHandler>(m_EventSystem->get_currentSelection(), record,
                                               &EventDispatch::cancelled);
    return record->get_isConsumed();
}

// Handles the left button first, then right and middle, each as press before drag, so that a drag
// sees the press of the same frame. Hover and scroll follow the left button's record alone, so
// they are processed once and not per button.
void StandaloneInputModule::ProcessMouse(int32_t id)
{
    const Ref<MouseFrameState> state = MouseFrameStateFor(id);
    const Ref<ButtonFrameState> left = state->GetEntry(PointerButton::Left)->frameState;
    const Ref<ButtonFrameState> right = state->GetEntry(PointerButton::Right)->frameState;
    const Ref<ButtonFrameState> middle = state->GetEntry(PointerButton::Middle)->frameState;
    ProcessMousePress(left);
    ProcessHover(left->record);
    ProcessDrag(left->record);
    ProcessMousePress(right);
    ProcessDrag(right->record);
    ProcessMousePress(middle);
    ProcessDrag(middle->record);
    const Vector2 scroll = left->record->scrollAmount;
    if (!IsZero(scroll.x * scroll.x + scroll.y * scroll.y))
    {
        // Looks up the object that takes scrolling from what is under the pointer now, not from
        // what was pressed.
        const Ref<GameObject> handler =
            EventDispatch::FindHandler<IScrolledHandler>(left->record->pointerCurrentRaycast.m_HitObject);
        EventDispatch::SendUpHierarchy<IScrolledHandler>(handler, left->record, &EventDispatch::scrolled);
    }
}

void StandaloneInputModule::ProcessMousePress(const Ref<ButtonFrameState>& state)
{
    const Ref<PointerEventRecord> record = state->record;
    const Ref<GameObject> over = record->pointerCurrentRaycast.m_HitObject;
    // Two separate tests, not an else: a click that begins and ends within one frame runs the
    // press steps and then the release steps.
    if (state->PressedThisFrame())
        PressSteps(record, over, false);
    if (state->ReleasedThisFrame())
    {
        ReleaseSteps(record, over);
        // When the hover target is no longer what lies under the pointer, the hover is first taken
        // down to nothing and then built up on the new object, instead of moving straight across.
        if (over != record->hoverTarget)
        {
            UpdateHover(record, nullptr);
            UpdateHover(record, over);
        }
    }
}

void TouchInputModule::Reflect(calvex::ClassBuilder<TouchInputModule>& r)
{
    using calvex::FA::NotSerialized;
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    r.Field("m_LastMousePosition", &TouchInputModule::m_LastMousePosition, Private | NotSerialized);
    r.Field("m_MousePosition", &TouchInputModule::m_MousePosition, Private | NotSerialized);
    r.Field("m_ForceModuleActive", &TouchInputModule::m_ForceModuleActive, Private).Attr<SerializeField>();
    // Like the field name above, this must directly follow the field it applies to.
    calvex::FormerName(r, "m_AllowActivationOnStandalone");
    r.Method("Tick", &TouchInputModule::Tick, kVirtual);
    r.Method("IsSupported", &TouchInputModule::IsSupported, kVirtual);
    r.Method("ShouldActivate", &TouchInputModule::ShouldActivate, kVirtual);
    r.Method("Deactivate", &TouchInputModule::Deactivate, kVirtual);
    r.Method("Process", &TouchInputModule::Process, kVirtual);
    r.Property("forceModuleActive", &TouchInputModule::get_forceModuleActive,
               &TouchInputModule::set_forceModuleActive);
}

void TouchInputModule::Tick()
{
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = MousePosition();
}

bool TouchInputModule::IsSupported()
{
    // Where touch is not supported, only m_ForceModuleActive makes this true.
    return m_ForceModuleActive || Input::get_touchSupported();
}

bool TouchInputModule::UsesMouseAsTouch()
{
    // Depends on the device alone; forcing the module does not switch a touch device over to the
    // mouse.
    return !Input::get_touchSupported();
}

bool TouchInputModule::ShouldActivate()
{
    if (!PointerModuleBase::ShouldActivate())
        return false;
    if (m_ForceModuleActive)
        return true;
    // The mouse activates the module by a press or by moving, a finger only by touching.
    if (UsesMouseAsTouch())
        return Input::GetMouseButtonDown(0) || MouseMoved(m_MousePosition, m_LastMousePosition);
    return AnyTouchHeld();
}

void TouchInputModule::Deactivate()
{
    PointerModuleBase::Deactivate();
    ClearSelection();
}

void TouchInputModule::Process()
{
    if (UsesMouseAsTouch())
        MouseAsTouch();
    else
        ProcessTouches();
}

void TouchInputModule::MouseAsTouch()
{
    const Ref<ButtonFrameState> left = MouseFrameStateFor(0)->GetEntry(PointerButton::Left)->frameState;
    // Movement that led up to the press is dropped, as a finger has no position before it lands;
    // otherwise it would count towards the touch.
    if (left->PressedThisFrame())
        left->record->delta = Vector2{0.0f, 0.0f};
    ProcessTouchPress(left->record, left->PressedThisFrame(), left->ReleasedThisFrame());
    // A lifted finger neither hovers nor drags, so both run only while the button is down. The
    // release itself has already gone through ProcessTouchPress.
    if (Input::GetMouseButton(0))
    {
        ProcessHover(left->record);
        ProcessDrag(left->record);
    }
}

Ref<calvex::String> TouchInputModule::ToString()
{
    std::string text;
    if (UsesMouseAsTouch())
    {
        text = std::string(kTouchModuleMouseLabel) + "\n";
        // Until the left button has a record, the text is the label alone.
        if (const Ref<PointerEventRecord> record = LastPointerRecord(kMouseLeftId); !record.IsNull())
            text += record->Text();
        return calvex::NewString(text);
    }
    text = std::string(kTouchModuleTouchLabel) + "\n";
    // Lists the kept pointer records by their ids and skips empty entries.
    for (int32_t i = 0; i < m_PointerRecords->Count(); ++i)
        if (!m_PointerRecords->ValueAt(i).IsNull())
            text += "Pointer: " + std::to_string(m_PointerRecords->KeyAt(i)) + "\n" +
                    m_PointerRecords->ValueAt(i)->Text() + "\n";
    return calvex::NewString(text);
}
} // namespace OrvelEngine::UI
