/*
 * Turns the UI events an object receives into calls on configured callbacks. Each handler override
 * passes its record to Fire with the matching kind, and Fire walks the entry list and invokes the
 * callbacks stored under that kind. The list is the state all handlers share, and a callback may
 * edit or replace it while Fire is running, so Fire fetches it again on every pass. The Reflect
 * methods describe the callback, the entry and the trigger to the runtime, including the list that
 * a scene stores.
 */
#include "Scripts/EngineUI/EventSystem/EventTrigger.h"

#include "Platform/Calvex/FieldFormerNames.h"
#include "Scripts/EngineAPI/Core/Attributes.h"

using calvex::Ref;

namespace OrvelEngine::UI
{
void TriggerCallback::Reflect(calvex::ClassBuilder<TriggerCallback>& r)
{
    r.Method(".ctor", &TriggerCallback::Ctor);
}

void TriggerCallback::Ctor()
{
    // The base is constructed before the argument types are declared on it. ReferenceArgument does
    // not say which class is passed, so the declared list names it: one argument, a
    // SystemEventRecord.
    ScriptEventOf<ReferenceArgument>::Ctor();
    SetDeclared({calvex::ClassOf<SystemEventRecord>()});
}

void TriggerEntry::Reflect(calvex::ClassBuilder<TriggerEntry>& r)
{
    r.Field("kind", &TriggerEntry::kind, calvex::FA::Public);
    r.Field("callback", &TriggerEntry::callback, calvex::FA::Public);
    r.Method(".ctor", &TriggerEntry::Ctor);
}

void TriggerEntry::Ctor()
{
    // A new entry starts as a click entry with an empty callback of its own, so code can add
    // listeners to it at once. Both fields are public and may be overwritten later, which is why
    // Fire still checks the callback for null.
    kind = TriggerEventKind::PointerClicked;
    callback = calvex::New<TriggerCallback>();
}

void EventTrigger::Reflect(calvex::ClassBuilder<EventTrigger>& r)
{
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    // The interfaces listed here mirror the base classes in the header. A new event kind needs an
    // enum value, a base class, an override that calls Fire, and both an Implements and a Method
    // line here.
    r.Implements<IPointerEnteredHandler>();
    r.Implements<IPointerExitedHandler>();
    r.Implements<IDraggedHandler>();
    r.Implements<IDroppedHandler>();
    r.Implements<IPointerPressedHandler>();
    r.Implements<IPointerReleasedHandler>();
    r.Implements<IPointerClickedHandler>();
    r.Implements<ISelectedHandler>();
    r.Implements<IDeselectedHandler>();
    r.Implements<IScrolledHandler>();
    r.Implements<IMovedHandler>();
    r.Implements<ISelectionUpdatedHandler>();
    r.Implements<IDragPreparedHandler>();
    r.Implements<IDragStartedHandler>();
    r.Implements<IDragEndedHandler>();
    r.Implements<ISubmittedHandler>();
    r.Implements<ICancelledHandler>();
    r.Field("m_Triggers", &EventTrigger::m_Triggers, calvex::FA::Private).Attr<SerializeField>();
    // The call names no field, so it has to stay directly behind the field it belongs to.
    calvex::FormerName(r, "delegates");
    r.Property("triggers", &EventTrigger::get_triggers, &EventTrigger::set_triggers);
    r.Method("OnPointerEntered", &EventTrigger::OnPointerEntered, kVirtual);
    r.Method("OnPointerExited", &EventTrigger::OnPointerExited, kVirtual);
    r.Method("OnDragged", &EventTrigger::OnDragged, kVirtual);
    r.Method("OnDropped", &EventTrigger::OnDropped, kVirtual);
    r.Method("OnPointerPressed", &EventTrigger::OnPointerPressed, kVirtual);
    r.Method("OnPointerReleased", &EventTrigger::OnPointerReleased, kVirtual);
    r.Method("OnPointerClicked", &EventTrigger::OnPointerClicked, kVirtual);
    r.Method("OnSelected", &EventTrigger::OnSelected, kVirtual);
    r.Method("OnDeselected", &EventTrigger::OnDeselected, kVirtual);
    r.Method("OnScrolled", &EventTrigger::OnScrolled, kVirtual);
    r.Method("OnMoved", &EventTrigger::OnMoved, kVirtual);
    r.Method("OnSelectionUpdated", &EventTrigger::OnSelectionUpdated, kVirtual);
    r.Method("OnDragPrepared", &EventTrigger::OnDragPrepared, kVirtual);
    r.Method("OnDragStarted", &EventTrigger::OnDragStarted, kVirtual);
    r.Method("OnDragEnded", &EventTrigger::OnDragEnded, kVirtual);
    r.Method("OnSubmitted", &EventTrigger::OnSubmitted, kVirtual);
    r.Method("OnCancelled", &EventTrigger::OnCancelled, kVirtual);
}

Ref<EventTrigger::Entries> EventTrigger::get_triggers()
{
    // Setting the list to null is therefore harmless to readers: the next read puts an empty list
    // in its place, and Fire can use the result without a null check.
    if (m_Triggers.IsNull())
        m_Triggers = Entries::New();
    return m_Triggers;
}

void EventTrigger::Fire(TriggerEventKind kind, const Ref<SystemEventRecord>& record)
{
    // The count is taken once, so an entry that a callback appends is not reached in this run.
    // With 2 entries at the start, a third one added by the first callback waits for the next
    // event.
    const int32_t count = get_triggers()->Count();
    for (int32_t i = 0; i < count; ++i)
    {
        // A callback may shorten the list: an entry past its end is gone.
        const Ref<Entries> entries = get_triggers();
        // If 3 entries were counted and the callback at index 0 cuts the list to 1, the pass for
        // index 1 finds 1 >= 1 and stops.
        if (i >= entries->Count())
            break;
        // The local reference keeps the entry alive while its callback runs, even if that callback
        // removes it from the list.
        const Ref<TriggerEntry> entry = entries->At(i);
        if (!entry.IsNull() && entry->kind == kind && !entry->callback.IsNull())
            entry->callback->Invoke(Ref<calvex::MObject>(record));
    }
}

void EventTrigger::OnPointerEntered(Ref<PointerEventRecord> record)
{
    Fire(TriggerEventKind::PointerEntered, record);
}

void EventTrigger::OnPointerExited(Ref<PointerEventRecord> record)
{
    Fire(TriggerEventKind::PointerExited, record);
}

void EventTrigger::OnDragged(Ref<PointerEventRecord> record)
{
    Fire(TriggerEventKind::Dragged, record);
}

void EventTrigger::OnDropped(Ref<PointerEventRecord> record)
{
    Fire(TriggerEventKind::Dropped, record);
}

void EventTrigger::OnPointerPressed(Ref<PointerEventRecord> record)
{
    Fire(TriggerEventKind::PointerPressed, record);
}

void EventTrigger::OnPointerReleased(Ref<PointerEventRecord> record)
{
    Fire(TriggerEventKind::PointerReleased, record);
}

void EventTrigger::OnPointerClicked(Ref<PointerEventRecord> record)
{
    Fire(TriggerEventKind::PointerClicked, record);
}

void EventTrigger::OnSelected(Ref<SystemEventRecord> record)
{
    Fire(TriggerEventKind::Selected, record);
}

void EventTrigger::OnDeselected(Ref<SystemEventRecord> record)
{
    Fire(TriggerEventKind::Deselected, record);
}

void EventTrigger::OnScrolled(Ref<PointerEventRecord> record)
{
    Fire(TriggerEventKind::Scrolled, record);
}

// Pointer and axis records are both passed on as SystemEventRecord references. The object itself
// is unchanged, so a listener can still cast it back to read the move direction.
void EventTrigger::OnMoved(Ref<AxisEventRecord> record)
{
    Fire(TriggerEventKind::Moved, record);
}

void EventTrigger::OnSelectionUpdated(Ref<SystemEventRecord> record)
{
    Fire(TriggerEventKind::SelectionUpdated, record);
}

void EventTrigger::OnDragPrepared(Ref<PointerEventRecord> record)
{
    Fire(TriggerEventKind::DragPrepared, record);
}

void EventTrigger::OnDragStarted(Ref<PointerEventRecord> record)
{
    Fire(TriggerEventKind::DragStarted, record);
}

void EventTrigger::OnDragEnded(Ref<PointerEventRecord> record)
{
    Fire(TriggerEventKind::DragEnded, record);
}

void EventTrigger::OnSubmitted(Ref<SystemEventRecord> record)
{
    Fire(TriggerEventKind::Submitted, record);
}

void EventTrigger::OnCancelled(Ref<SystemEventRecord> record)
{
    Fire(TriggerEventKind::Cancelled, record);
}
} // namespace OrvelEngine::UI
