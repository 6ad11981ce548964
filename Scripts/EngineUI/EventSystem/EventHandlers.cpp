/*
 * Describes the event handler interfaces to the reflection system. Each Reflect registers its
 * interface's single method under a text name, and RegisterEventHandlerInterfaces adds the
 * interfaces themselves to an assembly under one namespace. EventDispatch later tests components
 * against the class info of these same types to decide who receives an event. A new kind of event
 * needs a Reflect here, a line in the registration function and an invoker in EventDispatch.
 */
#include "Scripts/EngineUI/EventSystem/EventHandlers.h"

#include "Scripts/EngineUI/Core/EngineUIAssembly.h"

namespace OrvelEngine::UI
{
namespace
{
// Flags shared by every interface method below: public, virtual and without a body, matching the
// pure virtual declarations in C++.
constexpr uint16_t kAbstractMethod = calvex::MA::Public | calvex::MA::Virtual | calvex::MA::Abstract;
} // namespace

// The marker has no methods, so there is nothing to add and the builder parameter is left unnamed.
void IUIEventHandler::Reflect(calvex::ClassBuilder<IUIEventHandler>&)
{
}

void IPointerEnteredHandler::Reflect(calvex::ClassBuilder<IPointerEnteredHandler>& r)
{
    // The text is the name reflection sees, while the member pointer supplies the signature.
    // Renaming the C++ method leaves the text unchanged, so the two have to be edited together.
    r.Method("OnPointerEntered", &IPointerEnteredHandler::OnPointerEntered, kAbstractMethod);
}

void IPointerExitedHandler::Reflect(calvex::ClassBuilder<IPointerExitedHandler>& r)
{
    r.Method("OnPointerExited", &IPointerExitedHandler::OnPointerExited, kAbstractMethod);
}

void IPointerPressedHandler::Reflect(calvex::ClassBuilder<IPointerPressedHandler>& r)
{
    r.Method("OnPointerPressed", &IPointerPressedHandler::OnPointerPressed, kAbstractMethod);
}

void IPointerReleasedHandler::Reflect(calvex::ClassBuilder<IPointerReleasedHandler>& r)
{
    r.Method("OnPointerReleased", &IPointerReleasedHandler::OnPointerReleased, kAbstractMethod);
}

void IPointerClickedHandler::Reflect(calvex::ClassBuilder<IPointerClickedHandler>& r)
{
    r.Method("OnPointerClicked", &IPointerClickedHandler::OnPointerClicked, kAbstractMethod);
}

void IDragPreparedHandler::Reflect(calvex::ClassBuilder<IDragPreparedHandler>& r)
{
    r.Method("OnDragPrepared", &IDragPreparedHandler::OnDragPrepared, kAbstractMethod);
}

void IDragStartedHandler::Reflect(calvex::ClassBuilder<IDragStartedHandler>& r)
{
    r.Method("OnDragStarted", &IDragStartedHandler::OnDragStarted, kAbstractMethod);
}

void IDraggedHandler::Reflect(calvex::ClassBuilder<IDraggedHandler>& r)
{
    r.Method("OnDragged", &IDraggedHandler::OnDragged, kAbstractMethod);
}

void IDragEndedHandler::Reflect(calvex::ClassBuilder<IDragEndedHandler>& r)
{
    r.Method("OnDragEnded", &IDragEndedHandler::OnDragEnded, kAbstractMethod);
}

void IDroppedHandler::Reflect(calvex::ClassBuilder<IDroppedHandler>& r)
{
    r.Method("OnDropped", &IDroppedHandler::OnDropped, kAbstractMethod);
}

void IScrolledHandler::Reflect(calvex::ClassBuilder<IScrolledHandler>& r)
{
    // Scrolling is registered with a pointer record, like the pointer and drag kinds above it, not
    // with the axis record that OnMoved takes.
    r.Method("OnScrolled", &IScrolledHandler::OnScrolled, kAbstractMethod);
}

void ISelectionUpdatedHandler::Reflect(calvex::ClassBuilder<ISelectionUpdatedHandler>& r)
{
    // The member pointer carries the base SystemEventRecord here, as it does for selected,
    // deselected, submitted and cancelled.
    r.Method("OnSelectionUpdated", &ISelectionUpdatedHandler::OnSelectionUpdated, kAbstractMethod);
}

void ISelectedHandler::Reflect(calvex::ClassBuilder<ISelectedHandler>& r)
{
    r.Method("OnSelected", &ISelectedHandler::OnSelected, kAbstractMethod);
}

void IDeselectedHandler::Reflect(calvex::ClassBuilder<IDeselectedHandler>& r)
{
    r.Method("OnDeselected", &IDeselectedHandler::OnDeselected, kAbstractMethod);
}

void IMovedHandler::Reflect(calvex::ClassBuilder<IMovedHandler>& r)
{
    // The only method here registered with an AxisEventRecord parameter.
    r.Method("OnMoved", &IMovedHandler::OnMoved, kAbstractMethod);
}

void ISubmittedHandler::Reflect(calvex::ClassBuilder<ISubmittedHandler>& r)
{
    r.Method("OnSubmitted", &ISubmittedHandler::OnSubmitted, kAbstractMethod);
}

void ICancelledHandler::Reflect(calvex::ClassBuilder<ICancelledHandler>& r)
{
    r.Method("OnCancelled", &ICancelledHandler::OnCancelled, kAbstractMethod);
}

void RegisterEventHandlerInterfaces(calvex::AssemblyBuilder& a)
{
    // All the interfaces share this namespace, so the names given below have to differ from one
    // another.
    const char* ns = kManagedNamespace;
    // The type argument selects the C++ interface and the string gives its registered name; the
    // compiler does not compare the two, so a copied line needs both changed.
    a.Interface<IUIEventHandler>(ns, "IUIEventHandler");
    a.Interface<IPointerEnteredHandler>(ns, "IPointerEnteredHandler");
    a.Interface<IPointerExitedHandler>(ns, "IPointerExitedHandler");
    a.Interface<IPointerPressedHandler>(ns, "IPointerPressedHandler");
    a.Interface<IPointerReleasedHandler>(ns, "IPointerReleasedHandler");
    a.Interface<IPointerClickedHandler>(ns, "IPointerClickedHandler");
    a.Interface<IDragPreparedHandler>(ns, "IDragPreparedHandler");
    a.Interface<IDragStartedHandler>(ns, "IDragStartedHandler");
    a.Interface<IDraggedHandler>(ns, "IDraggedHandler");
    a.Interface<IDragEndedHandler>(ns, "IDragEndedHandler");
    a.Interface<IDroppedHandler>(ns, "IDroppedHandler");
    a.Interface<IScrolledHandler>(ns, "IScrolledHandler");
    a.Interface<ISelectionUpdatedHandler>(ns, "ISelectionUpdatedHandler");
    a.Interface<ISelectedHandler>(ns, "ISelectedHandler");
    a.Interface<IDeselectedHandler>(ns, "IDeselectedHandler");
    a.Interface<IMovedHandler>(ns, "IMovedHandler");
    a.Interface<ISubmittedHandler>(ns, "ISubmittedHandler");
    a.Interface<ICancelledHandler>(ns, "ICancelledHandler");
}
} // namespace OrvelEngine::UI
