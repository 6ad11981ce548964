/*
 * Supplies the non-template half of event sending: one invoker per event kind, the shared lists
 * and the raising helpers. A caller passes an invoker to Send or SendUpHierarchy, which picks the
 * handlers and runs the invoker on each inside a try block. The invoker narrows the record to the
 * type its interface method takes, then makes the call. The pools and the scratch chain are
 * function-local statics shared by all sends.
 */
#include "Scripts/EngineUI/EventSystem/EventDispatch.h"

#include "Scripts/EngineUI/Core/UITexts.h"

#include <string>

using calvex::Ref;

namespace OrvelEngine::UI
{
namespace
{
// Given to both pools to clear their lists. CollectHandlers only appends and Send takes a non-zero
// count as handled, so leftover entries would be called again and reported as handlers of the
// wrong object.
void EmptyList(const Ref<EventDispatch::HandlerList>& list)
{
    list->Clear();
}
} // namespace

void EventDispatch::pointerEntered(IPointerEnteredHandler& handler, const Ref<SystemEventRecord>& record)
{
    // CastRecord runs before the handler, so a null or wrongly typed record raises without
    // entering it. Inside a Send that raise is logged for each handler, and the send still returns
    // true.
    handler.OnPointerEntered(CastRecord<PointerEventRecord>(record));
}

void EventDispatch::pointerExited(IPointerExitedHandler& handler, const Ref<SystemEventRecord>& record)
{
    handler.OnPointerExited(CastRecord<PointerEventRecord>(record));
}

void EventDispatch::pointerPressed(IPointerPressedHandler& handler, const Ref<SystemEventRecord>& record)
{
    handler.OnPointerPressed(CastRecord<PointerEventRecord>(record));
}

void EventDispatch::pointerReleased(IPointerReleasedHandler& handler, const Ref<SystemEventRecord>& record)
{
    handler.OnPointerReleased(CastRecord<PointerEventRecord>(record));
}

void EventDispatch::pointerClicked(IPointerClickedHandler& handler, const Ref<SystemEventRecord>& record)
{
    handler.OnPointerClicked(CastRecord<PointerEventRecord>(record));
}

void EventDispatch::dragPrepared(IDragPreparedHandler& handler, const Ref<SystemEventRecord>& record)
{
    handler.OnDragPrepared(CastRecord<PointerEventRecord>(record));
}

void EventDispatch::dragStarted(IDragStartedHandler& handler, const Ref<SystemEventRecord>& record)
{
    handler.OnDragStarted(CastRecord<PointerEventRecord>(record));
}

void EventDispatch::dragged(IDraggedHandler& handler, const Ref<SystemEventRecord>& record)
{
    handler.OnDragged(CastRecord<PointerEventRecord>(record));
}

void EventDispatch::dragEnded(IDragEndedHandler& handler, const Ref<SystemEventRecord>& record)
{
    handler.OnDragEnded(CastRecord<PointerEventRecord>(record));
}

void EventDispatch::dropped(IDroppedHandler& handler, const Ref<SystemEventRecord>& record)
{
    handler.OnDropped(CastRecord<PointerEventRecord>(record));
}

void EventDispatch::scrolled(IScrolledHandler& handler, const Ref<SystemEventRecord>& record)
{
    handler.OnScrolled(CastRecord<PointerEventRecord>(record));
}

void EventDispatch::selectionUpdated(ISelectionUpdatedHandler& handler, const Ref<SystemEventRecord>& record)
{
    // No cast is needed, as the method takes the base record; a null record or one of any derived
    // type reaches the handler unchecked.
    handler.OnSelectionUpdated(record);
}

void EventDispatch::selected(ISelectedHandler& handler, const Ref<SystemEventRecord>& record)
{
    handler.OnSelected(record);
}

void EventDispatch::deselected(IDeselectedHandler& handler, const Ref<SystemEventRecord>& record)
{
    handler.OnDeselected(record);
}

void EventDispatch::moved(IMovedHandler& handler, const Ref<SystemEventRecord>& record)
{
    // The one invoker that asks for an AxisEventRecord.
    handler.OnMoved(CastRecord<AxisEventRecord>(record));
}

void EventDispatch::submitted(ISubmittedHandler& handler, const Ref<SystemEventRecord>& record)
{
    handler.OnSubmitted(record);
}

void EventDispatch::cancelled(ICancelledHandler& handler, const Ref<SystemEventRecord>& record)
{
    handler.OnCancelled(record);
}
void EventDispatch::BuildChain(const Ref<GameObject>& object, const Ref<calvex::List<Ref<Transform>>>& chain)
{
    // Cleared before the null test, so a null object leaves an empty chain and not the previous
    // one.
    chain->Clear();
    if (object == nullptr)
        return;
    // For an object two levels below its root the chain has three entries: itself, its parent, the
    // root.
    for (Ref<Transform> t = object->get_transform(); t != nullptr; t = t->get_parent())
        chain->Add(t);
}

ReusePool<EventDispatch::HandlerList>& EventDispatch::handlerListPool()
{
    static ReusePool<HandlerList> pool(nullptr, &EmptyList);
    return pool;
}

ReusePool<EventDispatch::HandlerList>& EventDispatch::ComponentLists()
{
    // CollectHandlers holds a list from this pool while Send or CanHandle holds one from
    // handlerListPool.
    static ReusePool<HandlerList> pool(nullptr, &EmptyList);
    return pool;
}

const Ref<calvex::List<Ref<Transform>>>& EventDispatch::chainScratch()
{
    // One list serves every call, so its contents last only until the next BuildChain on it.
    static const Ref<calvex::List<Ref<Transform>>> chain = calvex::List<Ref<Transform>>::New();
    return chain;
}

void EventDispatch::RaiseMissingList()
{
    calvex::Raise(
        calvex::NewException(calvex::SystemExceptionClass("ArgumentNullException"), kNoHandlerList));
}

void EventDispatch::RaiseWrongRecord(const calvex::ClassInfo* actual, const calvex::ClassInfo* expected)
{
    // The record's own class fills the first place in the message and the wanted class the second.
    // CastRecord has already ruled out a null record, so the actual class can be read.
    calvex::RaiseFormatted(calvex::SystemExceptionClass("ArgumentException"), kWrongEventRecord,
                           calvex::FullNameOf(actual).c_str(), calvex::FullNameOf(expected).c_str());
}
} // namespace OrvelEngine::UI
