#pragma once

#include "Scripts/EngineAPI/Core/Behaviour.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineUI/Core/ReusePool.h"
#include "Scripts/EngineUI/EventSystem/EventHandlers.h"

// Delivering UI events. For each kind an invoker checks the record's type and calls the handler's method;
// Send calls every eligible handler of a kind on one object, SendUpHierarchy the handlers of the nearest
// object on the way from an object to its root that has any. Eligible: a component implementing the
// kind's interface that, when it is a behaviour, is active and enabled, on an object active in the
// hierarchy. A raise in a handler is logged and the next handler runs: nothing escapes a send. Handlers
// may send again (each send takes its own list); main thread only.
namespace OrvelEngine::UI
{
class EventDispatch
{
public:
    template <class T>
    using EventInvoker = void (*)(T& handler, const calvex::Ref<SystemEventRecord>& record);
    using HandlerList = calvex::List<calvex::Ref<Component>>;

    static void pointerEntered(IPointerEnteredHandler& handler, const calvex::Ref<SystemEventRecord>& record);
    static void pointerExited(IPointerExitedHandler& handler, const calvex::Ref<SystemEventRecord>& record);
    static void pointerPressed(IPointerPressedHandler& handler, const calvex::Ref<SystemEventRecord>& record);
    static void pointerReleased(IPointerReleasedHandler& handler,
                                const calvex::Ref<SystemEventRecord>& record);
    static void pointerClicked(IPointerClickedHandler& handler, const calvex::Ref<SystemEventRecord>& record);
    static void dragPrepared(IDragPreparedHandler& handler, const calvex::Ref<SystemEventRecord>& record);
    static void dragStarted(IDragStartedHandler& handler, const calvex::Ref<SystemEventRecord>& record);
    static void dragged(IDraggedHandler& handler, const calvex::Ref<SystemEventRecord>& record);
    static void dragEnded(IDragEndedHandler& handler, const calvex::Ref<SystemEventRecord>& record);
    static void dropped(IDroppedHandler& handler, const calvex::Ref<SystemEventRecord>& record);
    static void scrolled(IScrolledHandler& handler, const calvex::Ref<SystemEventRecord>& record);
    static void selectionUpdated(ISelectionUpdatedHandler& handler,
                                 const calvex::Ref<SystemEventRecord>& record);
    static void selected(ISelectedHandler& handler, const calvex::Ref<SystemEventRecord>& record);
    static void deselected(IDeselectedHandler& handler, const calvex::Ref<SystemEventRecord>& record);
    static void moved(IMovedHandler& handler, const calvex::Ref<SystemEventRecord>& record);
    static void submitted(ISubmittedHandler& handler, const calvex::Ref<SystemEventRecord>& record);
    static void cancelled(ICancelledHandler& handler, const calvex::Ref<SystemEventRecord>& record);

    // The object's transform, then each ancestor's up to the root; empty for none.
    static void BuildChain(const calvex::Ref<GameObject>& object,
                           const calvex::Ref<calvex::List<calvex::Ref<Transform>>>& chain);
    // Whether the component implements the interface and, being a behaviour, is active and enabled.
    template <class T> static bool AcceptsEvent(const calvex::Ref<Component>& component)
    {
        if (!calvex::IsInstanceOf(component.Get(), calvex::ClassOf<T>()))
            return false;
        if (calvex::IsInstanceOf(component.Get(), calvex::ClassOf<Behaviour>()))
            return static_cast<Behaviour*>(component.Get())->get_isActiveAndEnabled();
        return true;
    }
    // Appends the eligible handlers of T on the object, in component order; a missing list raises.
    template <class T>
    static void CollectHandlers(const calvex::Ref<GameObject>& object,
                                const calvex::Ref<HandlerList>& results)
    {
        if (results.IsNull())
            RaiseMissingList();
        if (object == nullptr || !object->get_activeInHierarchy())
            return;
        const calvex::Ref<HandlerList> components = ComponentLists().Take();
        object->GetComponents<Component>(components);
        for (int32_t i = 0; i < components->Count(); ++i)
            if (AcceptsEvent<T>(components->At(i)))
                results->Add(components->At(i));
        ComponentLists().Return(components);
    }
    // Calls every eligible handler of T on the target; true when there was at least one.
    template <class T>
    static bool Send(const calvex::Ref<GameObject>& target, const calvex::Ref<SystemEventRecord>& record,
                     EventInvoker<T> invoker)
    {
        const calvex::Ref<HandlerList> handlers = handlerListPool().Take();
        CollectHandlers<T>(target, handlers);
        for (int32_t i = 0; i < handlers->Count(); ++i)
        {
            const calvex::Ref<Component> handler = handlers->At(i);
            if (handler == nullptr)
                continue; // destroyed by an earlier handler of this send
            Invoke(calvex::Ref<T>::FromObject(handler.Get()), record, invoker);
        }
        const bool handled = handlers->Count() > 0;
        handlerListPool().Return(handlers);
        return handled;
    }
    // The nearest object from the object up that had handlers of T (after calling them), or none.
    template <class T>
    static calvex::Ref<GameObject> SendUpHierarchy(const calvex::Ref<GameObject>& object,
                                                   const calvex::Ref<SystemEventRecord>& record,
                                                   EventInvoker<T> invoker)
    {
        BuildChain(object, chainScratch());
        // A handler that sends up a hierarchy again rebuilds the scratch list; it runs only once this
        // loop has found its object, which is kept before the send.
        for (int32_t i = 0; i < chainScratch()->Count(); ++i)
        {
            const calvex::Ref<GameObject> member = chainScratch()->At(i)->get_gameObject();
            if (Send<T>(member, record, invoker))
                return member;
        }
        return nullptr;
    }
    // The nearest object from the object up with an eligible handler of T, or none; calls nothing.
    template <class T> static calvex::Ref<GameObject> FindHandler(const calvex::Ref<GameObject>& object)
    {
        if (object == nullptr)
            return nullptr;
        for (calvex::Ref<Transform> t = object->get_transform(); t != nullptr; t = t->get_parent())
        {
            calvex::Ref<GameObject> member = t->get_gameObject();
            if (CanHandle<T>(member))
                return member;
        }
        return nullptr;
    }
    template <class T> static bool CanHandle(const calvex::Ref<GameObject>& object)
    {
        const calvex::Ref<HandlerList> handlers = handlerListPool().Take();
        CollectHandlers<T>(object, handlers);
        const bool any = handlers->Count() > 0;
        handlerListPool().Return(handlers);
        return any;
    }
    // The record as an R; a record of another type raises ArgumentException naming both, none
    // NullReferenceException.
    template <class R> static calvex::Ref<R> CastRecord(const calvex::Ref<SystemEventRecord>& record)
    {
        if (record.IsNull())
            calvex::RaiseNullReference("The event record is null.");
        if (!calvex::IsInstanceOf(record.Get(), calvex::ClassOf<R>()))
            RaiseWrongRecord(record->GetClass(), calvex::ClassOf<R>());
        return calvex::Ref<R>(static_cast<R*>(record.Get()));
    }

    static ReusePool<HandlerList>& handlerListPool();
    static const calvex::Ref<calvex::List<calvex::Ref<Transform>>>& chainScratch();

private:
    template <class T>
    static void Invoke(const calvex::Ref<T>& handler, const calvex::Ref<SystemEventRecord>& record,
                       EventInvoker<T> invoker)
    {
        try
        {
            invoker(*handler.Get(), record);
        }
        catch (const calvex::ManagedThrow& thrown)
        {
            Debug::LogException(thrown.exception);
        }
    }
    static ReusePool<HandlerList>& ComponentLists();
    [[noreturn]] static void RaiseMissingList();
    [[noreturn]] static void RaiseWrongRecord(const calvex::ClassInfo* actual,
                                              const calvex::ClassInfo* expected);
};
} // namespace OrvelEngine::UI
