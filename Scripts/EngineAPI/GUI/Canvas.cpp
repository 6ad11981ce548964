/*
 * Gives scripts the canvas properties by passing each instance getter and setter straight to an
 * engine internal call, and keeps the will-render event on the script side. Numbers and flags are
 * neither cached nor checked here, so their ranges and stored widths are settled behind the call.
 * The event is one static handler list shared by the whole class: adding and removing replace it,
 * and sending reads it and runs whatever it holds. Reflect publishes both halves by name.
 */
#include "Scripts/EngineAPI/GUI/Canvas.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/Core/ManagedResults.h"

using calvex::MObject;
using calvex::Ref;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<int32_t(ObjectPtr)> s_GetRenderMode{"OrvelEngine.Canvas::get_renderMode()"};
InternalCall<bool(ObjectPtr)> s_GetIsRootCanvas{"OrvelEngine.Canvas::get_isRootCanvas()"};
InternalCall<MObject*(ObjectPtr)> s_GetWorldCamera{"OrvelEngine.Canvas::get_worldCamera()"};
InternalCall<float(ObjectPtr)> s_GetScaleFactor{"OrvelEngine.Canvas::get_scaleFactor()"};
InternalCall<void(ObjectPtr, float)> s_SetScaleFactor{"OrvelEngine.Canvas::set_scaleFactor(System.Single)"};
InternalCall<float(ObjectPtr)> s_GetReferencePixelsPerUnit{
    "OrvelEngine.Canvas::get_referencePixelsPerUnit()"};
InternalCall<void(ObjectPtr, float)> s_SetReferencePixelsPerUnit{
    "OrvelEngine.Canvas::set_referencePixelsPerUnit(System.Single)"};
InternalCall<bool(ObjectPtr)> s_GetPixelPerfect{"OrvelEngine.Canvas::get_pixelPerfect()"};
InternalCall<int32_t(ObjectPtr)> s_GetRenderOrder{"OrvelEngine.Canvas::get_renderOrder()"};
InternalCall<bool(ObjectPtr)> s_GetOverrideSorting{"OrvelEngine.Canvas::get_overrideSorting()"};
InternalCall<void(ObjectPtr, bool)> s_SetOverrideSorting{
    "OrvelEngine.Canvas::set_overrideSorting(System.Boolean)"};
InternalCall<int32_t(ObjectPtr)> s_GetSortingOrder{"OrvelEngine.Canvas::get_sortingOrder()"};
InternalCall<void(ObjectPtr, int32_t)> s_SetSortingOrder{
    "OrvelEngine.Canvas::set_sortingOrder(System.Int32)"};
InternalCall<int32_t(ObjectPtr)> s_GetTargetDisplay{"OrvelEngine.Canvas::get_targetDisplay()"};
InternalCall<int32_t(ObjectPtr)> s_GetSortingLayerID{"OrvelEngine.Canvas::get_sortingLayerID()"};
InternalCall<void(ObjectPtr, int32_t)> s_SetSortingLayerID{
    "OrvelEngine.Canvas::set_sortingLayerID(System.Int32)"};
// No instance parameter, so this can be called without any canvas at hand.
InternalCall<MObject*()> s_GetDefaultCanvasMaterial{"OrvelEngine.Canvas::GetDefaultCanvasMaterial()"};

// The class's will-render event: null until a handler is added.
Ref<MObject> s_WillRenderCanvases;

// Wraps the stored list as a typed delegate. The field is a plain MObject reference, so the
// static_cast relies on the two handler methods below storing nothing but a delegate's list.
// Before the first handler the pointer is null and stays null through the cast.
Canvas::WillRenderCanvases CurrentWillRenderCanvases()
{
    return Canvas::WillRenderCanvases::FromList(
        Ref<calvex::DelegateList>(static_cast<calvex::DelegateList*>(s_WillRenderCanvases.Get())));
}
} // namespace

void Canvas::Reflect(calvex::ClassBuilder<Canvas>& r)
{
    r.Property("renderMode", &Canvas::get_renderMode);
    r.Property("isRootCanvas", &Canvas::get_isRootCanvas);
    r.Property("worldCamera", &Canvas::get_worldCamera);
    r.Property("scaleFactor", &Canvas::get_scaleFactor, &Canvas::set_scaleFactor);
    r.Property("referencePixelsPerUnit", &Canvas::get_referencePixelsPerUnit,
               &Canvas::set_referencePixelsPerUnit);
    r.Property("pixelPerfect", &Canvas::get_pixelPerfect);
    r.Property("renderOrder", &Canvas::get_renderOrder);
    r.Property("overrideSorting", &Canvas::get_overrideSorting, &Canvas::set_overrideSorting);
    r.Property("sortingOrder", &Canvas::get_sortingOrder, &Canvas::set_sortingOrder);
    r.Property("targetDisplay", &Canvas::get_targetDisplay);
    r.Property("sortingLayerID", &Canvas::get_sortingLayerID, &Canvas::set_sortingLayerID);
    r.Method("GetDefaultCanvasMaterial", &Canvas::GetDefaultCanvasMaterial, Public | Static);
    r.Method("AddWillRenderCanvasesHandler", &Canvas::AddWillRenderCanvasesHandler, Public | Static);
    r.Method("RemoveWillRenderCanvasesHandler", &Canvas::RemoveWillRenderCanvasesHandler, Public | Static);
    // Registered without Public, although the C++ method is public. The engine calls it by name,
    // so this string must not change on its own.
    r.Method("SendWillRenderCanvases", &Canvas::SendWillRenderCanvases, Static);
    r.Method("UpdateCanvasesNow", &Canvas::UpdateCanvasesNow, Public | Static);
}

// Combines the current delegate with the new handler and stores the resulting list. The assignment
// back to the field is what makes the handler part of later sends, including the first one, when
// the field was still null.
void Canvas::AddWillRenderCanvasesHandler(WillRenderCanvases handler)
{
    s_WillRenderCanvases =
        Ref<MObject>(WillRenderCanvases::Combine(CurrentWillRenderCanvases(), handler).List().Get());
}

void Canvas::RemoveWillRenderCanvasesHandler(WillRenderCanvases handler)
{
    s_WillRenderCanvases =
        Ref<MObject>(WillRenderCanvases::Remove(CurrentWillRenderCanvases(), handler).List().Get());
}

void Canvas::SendWillRenderCanvases()
{
    // The local keeps the list as read at this point, while a handler that adds or removes others
    // assigns the static field.
    const WillRenderCanvases handlers = CurrentWillRenderCanvases();
    if (!handlers.IsEmpty())
        handlers();
}

// Runs the handlers before returning to the caller. A handler that calls this again would start
// the whole list anew inside its own call.
void Canvas::UpdateCanvasesNow()
{
    SendWillRenderCanvases();
}

int32_t Canvas::get_renderMode()
{
    return s_GetRenderMode(this);
}
bool Canvas::get_isRootCanvas()
{
    return s_GetIsRootCanvas(this);
}
// The static_cast does no class check and relies on the call returning a Camera. A null result
// stays null, so the caller must be ready for an empty reference.
Ref<Camera> Canvas::get_worldCamera()
{
    return Ref<Camera>(static_cast<Camera*>(s_GetWorldCamera(this)));
}
float Canvas::get_scaleFactor()
{
    return s_GetScaleFactor(this);
}
void Canvas::set_scaleFactor(float value)
{
    s_SetScaleFactor(this, value);
}
float Canvas::get_referencePixelsPerUnit()
{
    return s_GetReferencePixelsPerUnit(this);
}
void Canvas::set_referencePixelsPerUnit(float value)
{
    s_SetReferencePixelsPerUnit(this, value);
}
bool Canvas::get_pixelPerfect()
{
    return s_GetPixelPerfect(this);
}
int32_t Canvas::get_renderOrder()
{
    return s_GetRenderOrder(this);
}
bool Canvas::get_overrideSorting()
{
    return s_GetOverrideSorting(this);
}
void Canvas::set_overrideSorting(bool value)
{
    s_SetOverrideSorting(this, value);
}
int32_t Canvas::get_sortingOrder()
{
    return s_GetSortingOrder(this);
}
// The full 32-bit value is passed on; the cut to 16 bits happens behind the call.
void Canvas::set_sortingOrder(int32_t value)
{
    s_SetSortingOrder(this, value);
}
int32_t Canvas::get_targetDisplay()
{
    return s_GetTargetDisplay(this);
}
int32_t Canvas::get_sortingLayerID()
{
    return s_GetSortingLayerID(this);
}
void Canvas::set_sortingLayerID(int32_t value)
{
    s_SetSortingLayerID(this, value);
}
Ref<Material> Canvas::GetDefaultCanvasMaterial()
{
    return Ref<Material>(static_cast<Material*>(s_GetDefaultCanvasMaterial()));
}
} // namespace OrvelEngine
