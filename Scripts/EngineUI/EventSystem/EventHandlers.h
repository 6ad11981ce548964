/*
 * Declares the contracts between event senders and components. Each handler interface pairs one
 * pure virtual method with a static Reflect that describes it, and the method's parameter type
 * fixes which record a sender must supply. Eleven kinds take a pointer record, one takes an axis
 * record and five take the base record. The matching invoker in EventDispatch does the narrowing,
 * so an implementer receives the right type without casting.
 */
#pragma once

#include "Scripts/EngineUI/EventSystem/EventRecords.h"

// The seventeen kinds of UI event, one handler interface with one method each. A component receives a kind
// by implementing its interface (a game's class registers it with `r.Implements<I>()`); IUIEventHandler is
// the marker of them all. Which component gets an event, and in which order, is EventDispatch's.
namespace OrvelEngine::UI
{
class IUIEventHandler
{
public:
    static void Reflect(calvex::ClassBuilder<IUIEventHandler>& r);

protected:
    // Protected and non-virtual: outside code cannot delete an object through this type, so an
    // interface pointer never carries ownership. The handler interfaces below follow the same
    // pattern.
    ~IUIEventHandler() = default;
};

// A component may implement several of these interfaces at once. Each send looks for one interface
// and calls only that interface's method.
class IPointerEnteredHandler
{
public:
    // Send passes the same record to every handler in turn, so a change one handler makes to it is
    // seen by those that follow.
    virtual void OnPointerEntered(calvex::Ref<PointerEventRecord> record) = 0;
    static void Reflect(calvex::ClassBuilder<IPointerEnteredHandler>& r);

protected:
    ~IPointerEnteredHandler() = default;
};

class IPointerExitedHandler
{
public:
    virtual void OnPointerExited(calvex::Ref<PointerEventRecord> record) = 0;
    static void Reflect(calvex::ClassBuilder<IPointerExitedHandler>& r);

protected:
    ~IPointerExitedHandler() = default;
};

class IPointerPressedHandler
{
public:
    virtual void OnPointerPressed(calvex::Ref<PointerEventRecord> record) = 0;
    static void Reflect(calvex::ClassBuilder<IPointerPressedHandler>& r);

protected:
    ~IPointerPressedHandler() = default;
};

// Independent of IPointerPressedHandler: implementing one does not bring in the other, and
// eligibility is tested for each interface separately.
class IPointerReleasedHandler
{
public:
    virtual void OnPointerReleased(calvex::Ref<PointerEventRecord> record) = 0;
    static void Reflect(calvex::ClassBuilder<IPointerReleasedHandler>& r);

protected:
    ~IPointerReleasedHandler() = default;
};

class IPointerClickedHandler
{
public:
    virtual void OnPointerClicked(calvex::Ref<PointerEventRecord> record) = 0;
    static void Reflect(calvex::ClassBuilder<IPointerClickedHandler>& r);

protected:
    ~IPointerClickedHandler() = default;
};

class IDragPreparedHandler
{
public:
    virtual void OnDragPrepared(calvex::Ref<PointerEventRecord> record) = 0;
    static void Reflect(calvex::ClassBuilder<IDragPreparedHandler>& r);

protected:
    ~IDragPreparedHandler() = default;
};

// The four drag interfaces are also separate, so a component can take OnDragged without declaring
// OnDragStarted or OnDragEnded.
class IDragStartedHandler
{
public:
    virtual void OnDragStarted(calvex::Ref<PointerEventRecord> record) = 0;
    static void Reflect(calvex::ClassBuilder<IDragStartedHandler>& r);

protected:
    ~IDragStartedHandler() = default;
};

class IDraggedHandler
{
public:
    virtual void OnDragged(calvex::Ref<PointerEventRecord> record) = 0;
    static void Reflect(calvex::ClassBuilder<IDraggedHandler>& r);

protected:
    ~IDraggedHandler() = default;
};

class IDragEndedHandler
{
public:
    virtual void OnDragEnded(calvex::Ref<PointerEventRecord> record) = 0;
    static void Reflect(calvex::ClassBuilder<IDragEndedHandler>& r);

protected:
    ~IDragEndedHandler() = default;
};

class IDroppedHandler
{
public:
    virtual void OnDropped(calvex::Ref<PointerEventRecord> record) = 0;
    static void Reflect(calvex::ClassBuilder<IDroppedHandler>& r);

protected:
    ~IDroppedHandler() = default;
};

class IScrolledHandler
{
public:
    // Takes the pointer record, so a sender that passes an axis record does not reach this method.
    virtual void OnScrolled(calvex::Ref<PointerEventRecord> record) = 0;
    static void Reflect(calvex::ClassBuilder<IScrolledHandler>& r);

protected:
    ~IScrolledHandler() = default;
};

class ISelectionUpdatedHandler
{
public:
    // Declared with the base record, so a handler that wants more specific data has to test the
    // record's type itself.
    virtual void OnSelectionUpdated(calvex::Ref<SystemEventRecord> record) = 0;
    static void Reflect(calvex::ClassBuilder<ISelectionUpdatedHandler>& r);

protected:
    ~ISelectionUpdatedHandler() = default;
};

class ISelectedHandler
{
public:
    virtual void OnSelected(calvex::Ref<SystemEventRecord> record) = 0;
    static void Reflect(calvex::ClassBuilder<ISelectedHandler>& r);

protected:
    ~ISelectedHandler() = default;
};

class IDeselectedHandler
{
public:
    virtual void OnDeselected(calvex::Ref<SystemEventRecord> record) = 0;
    static void Reflect(calvex::ClassBuilder<IDeselectedHandler>& r);

protected:
    ~IDeselectedHandler() = default;
};

class IMovedHandler
{
public:
    // Needs an AxisEventRecord; the invoker raises for a record that is not one, before this
    // method is entered.
    virtual void OnMoved(calvex::Ref<AxisEventRecord> record) = 0;
    static void Reflect(calvex::ClassBuilder<IMovedHandler>& r);

protected:
    ~IMovedHandler() = default;
};

class ISubmittedHandler
{
public:
    // The base record again, which lets a sender use whatever record it has, with no type check on
    // the way.
    virtual void OnSubmitted(calvex::Ref<SystemEventRecord> record) = 0;
    static void Reflect(calvex::ClassBuilder<ISubmittedHandler>& r);

protected:
    ~ISubmittedHandler() = default;
};

class ICancelledHandler
{
public:
    virtual void OnCancelled(calvex::Ref<SystemEventRecord> record) = 0;
    static void Reflect(calvex::ClassBuilder<ICancelledHandler>& r);

protected:
    ~ICancelledHandler() = default;
};

// Registers the marker and the seventeen interfaces.
void RegisterEventHandlerInterfaces(calvex::AssemblyBuilder& a);
} // namespace OrvelEngine::UI
