#pragma once

#include "Platform/Calvex/List.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/EngineUI/EventSystem/RaycastEntry.h"

#include <string>

// The records UI events are delivered with. EventRecordBase carries the consumed flag a handler sets to
// stop further processing of the event; SystemEventRecord is bound to its event system (selection,
// submit, cancel, the selected object's per-frame update); AxisEventRecord a navigation move;
// PointerEventRecord the whole state of one pointer (a touch, or one mouse button). The input modules own
// the records and refill them every frame: a handler must not keep one beyond its event.
namespace OrvelEngine::UI
{
class EventSystem;
class InputModuleBase;

enum class NavigationDirection : int32_t
{
    Left = 0,
    Up = 1,
    Right = 2,
    Down = 3,
    None = 4,
};

enum class PointerButton : int32_t
{
    Left = 0,
    Right = 1,
    Middle = 2,
};

class EventRecordBase : public calvex::MObject
{
    CALVEX_CLASS(EventRecordBase, calvex::MObject);

public:
    void Ctor() { m_Consumed = false; }
    void ClearConsumed() { m_Consumed = false; }
    void Consume() { m_Consumed = true; }
    bool get_isConsumed() { return m_Consumed; }

    bool m_Consumed;
};

class SystemEventRecord : public EventRecordBase
{
    CALVEX_CLASS(SystemEventRecord, EventRecordBase);

public:
    void Ctor(calvex::Ref<EventSystem> eventSystem);
    calvex::Ref<EventSystem> get_eventSystem() { return m_EventSystem; }
    calvex::Ref<InputModuleBase> get_currentModule();
    calvex::Ref<GameObject> get_selection();
    // Asks the event system to select the object with this record; refused while a change runs.
    void set_selection(calvex::Ref<GameObject> value);

    calvex::Ref<EventSystem> m_EventSystem;
};

class AxisEventRecord : public SystemEventRecord
{
    CALVEX_CLASS(AxisEventRecord, SystemEventRecord);

public:
    void Ctor(calvex::Ref<EventSystem> eventSystem);

    Vector2 moveAxes;
    NavigationDirection moveDirection;
};

class PointerEventRecord : public SystemEventRecord
{
    CALVEX_CLASS(PointerEventRecord, SystemEventRecord);

public:
    void Ctor(calvex::Ref<EventSystem> eventSystem);

    calvex::Ref<GameObject> get_pressTarget() { return m_PressTarget; }
    // A different object (none included) moves the old one into previousPressTarget.
    void set_pressTarget(calvex::Ref<GameObject> value);
    bool IsMoving() { return delta.x * delta.x + delta.y * delta.y > 0.0f; }
    bool HasScroll() { return scrollAmount.x * scrollAmount.x + scrollAmount.y * scrollAmount.y > 0.0f; }
    // The camera of the raycaster that produced the current (respectively the press) hit, or none.
    calvex::Ref<Camera> get_hoverCamera();
    calvex::Ref<Camera> get_pressCamera();
    // Retired: nothing writes them.
    [[deprecated(
        "Use either pointerCurrentRaycast.worldPosition or pointerPressRaycast.worldPosition")]] Vector3
    get_worldPosition()
    {
        return Vector3{0.0f, 0.0f, 0.0f};
    }
    [[deprecated("Use either pointerCurrentRaycast.worldNormal or pointerPressRaycast.worldNormal")]] Vector3
    get_worldNormal()
    {
        return Vector3{0.0f, 0.0f, 0.0f};
    }
    std::string Text();
    calvex::Ref<calvex::String> ToString() { return calvex::NewString(Text()); }

    calvex::Ref<GameObject> m_PressTarget;
    calvex::Ref<calvex::List<calvex::Ref<GameObject>>> hoverChain;
    calvex::Ref<GameObject> hoverTarget;
    calvex::Ref<GameObject> previousPressTarget;
    calvex::Ref<GameObject> rawPressTarget;
    calvex::Ref<GameObject> dragTarget;
    RaycastEntry pointerCurrentRaycast;
    RaycastEntry pointerPressRaycast;
    bool clickEligible;
    int32_t pointerId;
    Vector2 position;
    Vector2 delta;
    Vector2 pressStartPosition;
    float lastClickTime;
    int32_t consecutiveClicks;
    Vector2 scrollAmount;
    bool applyDragThreshold;
    bool isDragging;
    PointerButton pressedButton;
};
} // namespace OrvelEngine::UI
