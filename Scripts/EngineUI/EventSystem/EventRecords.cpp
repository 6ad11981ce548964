/*
 * Registers the UI event records with the runtime's reflection and implements their constructors
 * and the accessors too long for the header. Each constructor runs its base's first, so the
 * consumed flag is cleared and the event system bound before a derived record sets its own
 * defaults. Module and selection queries are forwarded to that event system, which the record must
 * therefore have been given. The pointer record also tracks changes of its press target, finds
 * cameras through its two raycast entries and renders its state as text.
 */
#include "Scripts/EngineUI/EventSystem/EventRecords.h"

#include "Scripts/EngineUI/EventSystem/EventSystem.h"
#include "Scripts/EngineUI/EventSystem/RaycasterBase.h"
#include "Scripts/EngineUI/EventSystem/UIText.h"

using calvex::Ref;

namespace OrvelEngine::UI
{
void EventRecordBase::Reflect(calvex::ClassBuilder<EventRecordBase>& r)
{
    r.Field("m_Consumed", &EventRecordBase::m_Consumed, calvex::FA::Private);
    r.Method(".ctor", &EventRecordBase::Ctor);
    r.Method("ClearConsumed", &EventRecordBase::ClearConsumed);
    r.Method("Consume", &EventRecordBase::Consume);
    r.Property("isConsumed", &EventRecordBase::get_isConsumed);
}

void SystemEventRecord::Reflect(calvex::ClassBuilder<SystemEventRecord>& r)
{
    r.Field("m_EventSystem", &SystemEventRecord::m_EventSystem, calvex::FA::Private);
    r.Method(".ctor", &SystemEventRecord::Ctor);
    r.Property("eventSystem", &SystemEventRecord::get_eventSystem);
    r.Property("currentModule", &SystemEventRecord::get_currentModule);
    // The one property of this record with a setter; assigning it runs a selection change rather
    // than storing a value here.
    r.Property("selection", &SystemEventRecord::get_selection, &SystemEventRecord::set_selection);
}

void SystemEventRecord::Ctor(Ref<EventSystem> eventSystem)
{
    EventRecordBase::Ctor();
    m_EventSystem = std::move(eventSystem);
}

Ref<InputModuleBase> SystemEventRecord::get_currentModule()
{
    // Asked afresh on each call and not cached in the record, so a reused record follows the event
    // system's switches between modules.
    return m_EventSystem->get_currentModule();
}

Ref<GameObject> SystemEventRecord::get_selection()
{
    return m_EventSystem->get_currentSelection();
}

void SystemEventRecord::set_selection(Ref<GameObject> value)
{
    // The event system hands this same record to the deselected and selected handlers. Choosing
    // the object already selected sends neither event, and a call made from inside such a handler
    // is logged as an error and changes nothing.
    m_EventSystem->SetSelection(std::move(value), Ref<SystemEventRecord>(this));
}

void AxisEventRecord::Reflect(calvex::ClassBuilder<AxisEventRecord>& r)
{
    using calvex::FA::Public;
    r.Field("moveAxes", &AxisEventRecord::moveAxes, Public);
    r.Field("moveDirection", &AxisEventRecord::moveDirection, Public);
    r.Method(".ctor", &AxisEventRecord::Ctor);
}

void AxisEventRecord::Ctor(Ref<EventSystem> eventSystem)
{
    SystemEventRecord::Ctor(std::move(eventSystem));
    moveAxes = Vector2{0.0f, 0.0f};
    // Has to be set explicitly: None is 4, while a zero value would read as Left.
    moveDirection = NavigationDirection::None;
}

void PointerEventRecord::Reflect(calvex::ClassBuilder<PointerEventRecord>& r)
{
    using calvex::FA::Public;
    // Private, unlike the fields below, because writes must go through the pressTarget setter to
    // keep previousPressTarget in step.
    r.Field("m_PressTarget", &PointerEventRecord::m_PressTarget, calvex::FA::Private);
    r.Field("hoverChain", &PointerEventRecord::hoverChain, Public);
    r.Field("hoverTarget", &PointerEventRecord::hoverTarget, Public);
    r.Field("previousPressTarget", &PointerEventRecord::previousPressTarget, Public);
    r.Field("rawPressTarget", &PointerEventRecord::rawPressTarget, Public);
    r.Field("dragTarget", &PointerEventRecord::dragTarget, Public);
    r.Field("pointerCurrentRaycast", &PointerEventRecord::pointerCurrentRaycast, Public);
    r.Field("pointerPressRaycast", &PointerEventRecord::pointerPressRaycast, Public);
    r.Field("clickEligible", &PointerEventRecord::clickEligible, Public);
    r.Field("pointerId", &PointerEventRecord::pointerId, Public);
    r.Field("position", &PointerEventRecord::position, Public);
    r.Field("delta", &PointerEventRecord::delta, Public);
    r.Field("pressStartPosition", &PointerEventRecord::pressStartPosition, Public);
    r.Field("lastClickTime", &PointerEventRecord::lastClickTime, Public);
    r.Field("consecutiveClicks", &PointerEventRecord::consecutiveClicks, Public);
    r.Field("scrollAmount", &PointerEventRecord::scrollAmount, Public);
    r.Field("applyDragThreshold", &PointerEventRecord::applyDragThreshold, Public);
    r.Field("isDragging", &PointerEventRecord::isDragging, Public);
    r.Field("pressedButton", &PointerEventRecord::pressedButton, Public);
    r.Method(".ctor", &PointerEventRecord::Ctor);
    r.Property("pressTarget", &PointerEventRecord::get_pressTarget, &PointerEventRecord::set_pressTarget);
    r.Method("IsMoving", &PointerEventRecord::IsMoving);
    r.Method("HasScroll", &PointerEventRecord::HasScroll);
    r.Property("hoverCamera", &PointerEventRecord::get_hoverCamera);
    r.Property("pressCamera", &PointerEventRecord::get_pressCamera);
    r.Method("ToString", &PointerEventRecord::ToString, calvex::MA::Public | calvex::MA::Virtual);
}

void PointerEventRecord::Ctor(Ref<EventSystem> eventSystem)
{
    SystemEventRecord::Ctor(std::move(eventSystem));
    // Each record gets a list of its own, so pointers never share a hover chain.
    hoverChain = calvex::List<Ref<GameObject>>::New();
    pointerId = -1;
    applyDragThreshold = true;
    pressedButton = PointerButton::Left;
}

void PointerEventRecord::set_pressTarget(Ref<GameObject> value)
{
    // Without this return, assigning the same object twice would overwrite previousPressTarget
    // with the current one. Setting A, then none, leaves A as the previous target; setting none
    // again keeps it, and setting B then makes the previous target none.
    if (m_PressTarget == value)
        return;
    // The old target must be moved out before the next line replaces it.
    previousPressTarget = std::move(m_PressTarget);
    m_PressTarget = std::move(value);
}

namespace
{
Ref<Camera> CameraOf(const RaycastEntry& entry)
{
    // An entry without a raycaster has no camera to ask for, so the answer is none.
    if (entry.raycaster == nullptr)
        return nullptr;
    return entry.raycaster->get_eventCamera();
}
} // namespace

Ref<Camera> PointerEventRecord::get_hoverCamera()
{
    return CameraOf(pointerCurrentRaycast);
}

Ref<Camera> PointerEventRecord::get_pressCamera()
{
    return CameraOf(pointerPressRaycast);
}

std::string PointerEventRecord::Text()
{
    std::string text;
    // Appends to the captured text, so the order of the calls below is the order of the output; a
    // true clickEligible gives "Click eligible: True" and a line break.
    auto line = [&text](const char* label, const std::string& value) { text += label + value + "\n"; };
    auto flag = [](bool value) { return std::string(value ? "True" : "False"); };
    line("Position: ", ValueText(position));
    line("Delta: ", ValueText(delta));
    line("Click eligible: ", flag(clickEligible));
    line("Hover target: ", ObjectText(hoverTarget));
    line("Press target: ", ObjectText(m_PressTarget));
    line("Previous press target: ", ObjectText(previousPressTarget));
    line("Drag target: ", ObjectText(dragTarget));
    line("Apply drag threshold: ", flag(applyDragThreshold));
    // The raycast blocks bypass the line helper: their heading ends its own line, and any break
    // after the block must come from the entry's own text.
    text += "Current raycast:\n" + pointerCurrentRaycast.Text();
    text += "Press raycast:\n" + pointerPressRaycast.Text();
    return text;
}
} // namespace OrvelEngine::UI
