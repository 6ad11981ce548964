#pragma once

#include "Scripts/EngineAPI/Core/GenericEvents.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineUI/EventSystem/EventHandlers.h"

// UI events as configured callbacks, without code: the trigger handles all seventeen kinds (so its object
// stops every send up a hierarchy, whatever its entries) and fires, in list order, the callback of every
// entry of the kind received. Entries and their persistent listeners come with the scene. The stored kind
// numbers are their own, not the dispatch order.
namespace OrvelEngine::UI
{
enum class TriggerEventKind : int32_t
{
    PointerEntered = 0,
    PointerExited = 1,
    PointerPressed = 2,
    PointerReleased = 3,
    PointerClicked = 4,
    Dragged = 5,
    Dropped = 6,
    Scrolled = 7,
    SelectionUpdated = 8,
    Selected = 9,
    Deselected = 10,
    Moved = 11,
    DragPrepared = 12,
    DragStarted = 13,
    DragEnded = 14,
    Submitted = 15,
    Cancelled = 16,
};

// Invoked with the event's record.
class TriggerCallback : public ScriptEventOf<ReferenceArgument>
{
    CALVEX_CLASS(TriggerCallback, ScriptEventOf<ReferenceArgument>);

public:
    void Ctor();
};

class TriggerEntry : public calvex::MObject
{
    CALVEX_CLASS(TriggerEntry, calvex::MObject);

public:
    void Ctor();

    TriggerEventKind kind;
    calvex::Ref<TriggerCallback> callback;
};

class EventTrigger : public MonoBehaviour,
                     public IPointerEnteredHandler,
                     public IPointerExitedHandler,
                     public IDraggedHandler,
                     public IDroppedHandler,
                     public IPointerPressedHandler,
                     public IPointerReleasedHandler,
                     public IPointerClickedHandler,
                     public ISelectedHandler,
                     public IDeselectedHandler,
                     public IScrolledHandler,
                     public IMovedHandler,
                     public ISelectionUpdatedHandler,
                     public IDragPreparedHandler,
                     public IDragStartedHandler,
                     public IDragEndedHandler,
                     public ISubmittedHandler,
                     public ICancelledHandler
{
    CALVEX_CLASS(EventTrigger, MonoBehaviour);

public:
    using Entries = calvex::List<calvex::Ref<TriggerEntry>>;

    // The entry list, made empty on first read when the scene gave none.
    calvex::Ref<Entries> get_triggers();
    void set_triggers(calvex::Ref<Entries> value) { m_Triggers = std::move(value); }
    // Fires the entries of the kind present when it starts; entries added while firing wait.
    void Fire(TriggerEventKind kind, const calvex::Ref<SystemEventRecord>& record);

    void OnPointerEntered(calvex::Ref<PointerEventRecord> record) override;
    void OnPointerExited(calvex::Ref<PointerEventRecord> record) override;
    void OnDragged(calvex::Ref<PointerEventRecord> record) override;
    void OnDropped(calvex::Ref<PointerEventRecord> record) override;
    void OnPointerPressed(calvex::Ref<PointerEventRecord> record) override;
    void OnPointerReleased(calvex::Ref<PointerEventRecord> record) override;
    void OnPointerClicked(calvex::Ref<PointerEventRecord> record) override;
    void OnSelected(calvex::Ref<SystemEventRecord> record) override;
    void OnDeselected(calvex::Ref<SystemEventRecord> record) override;
    void OnScrolled(calvex::Ref<PointerEventRecord> record) override;
    void OnMoved(calvex::Ref<AxisEventRecord> record) override;
    void OnSelectionUpdated(calvex::Ref<SystemEventRecord> record) override;
    void OnDragPrepared(calvex::Ref<PointerEventRecord> record) override;
    void OnDragStarted(calvex::Ref<PointerEventRecord> record) override;
    void OnDragEnded(calvex::Ref<PointerEventRecord> record) override;
    void OnSubmitted(calvex::Ref<SystemEventRecord> record) override;
    void OnCancelled(calvex::Ref<SystemEventRecord> record) override;

    // Retired: stored data under this name loads into the entry list.
    [[deprecated("Please use triggers instead (OrvelUpgradable) -> triggers")]] calvex::Ref<Entries>
    get_delegates() = delete;

    calvex::Ref<Entries> m_Triggers;
};
} // namespace OrvelEngine::UI
