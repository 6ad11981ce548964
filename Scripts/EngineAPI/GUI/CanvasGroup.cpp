/*
 * Passes a canvas group's alpha and switches between scripts and engine internal calls, and
 * answers raycast filter queries from one of those switches. Nothing is cached, so each read asks
 * the engine again.
 */
#include "Scripts/EngineAPI/GUI/CanvasGroup.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/Core/ManagedResults.h"

namespace OrvelEngine
{
namespace
{
InternalCall<float(ObjectPtr)> s_GetAlpha{"OrvelEngine.CanvasGroup::get_alpha()"};
InternalCall<void(ObjectPtr, float)> s_SetAlpha{"OrvelEngine.CanvasGroup::set_alpha(System.Single)"};
InternalCall<bool(ObjectPtr)> s_GetInteractable{"OrvelEngine.CanvasGroup::get_interactable()"};
InternalCall<bool(ObjectPtr)> s_GetBlocksRaycasts{"OrvelEngine.CanvasGroup::get_blocksRaycasts()"};
InternalCall<bool(ObjectPtr)> s_GetIgnoreParentGroups{"OrvelEngine.CanvasGroup::get_ignoreParentGroups()"};
} // namespace

void CanvasGroup::Reflect(calvex::ClassBuilder<CanvasGroup>& r)
{
    r.Property("alpha", &CanvasGroup::get_alpha, &CanvasGroup::set_alpha);
    r.Property("interactable", &CanvasGroup::get_interactable);
    r.Property("blocksRaycasts", &CanvasGroup::get_blocksRaycasts);
    r.Property("ignoreParentGroups", &CanvasGroup::get_ignoreParentGroups);
    // Declares the interface to the script runtime as well; the C++ base class alone does not
    // register it, and the Virtual method below is its implementation.
    r.Implements<ICanvasRaycastFilter>();
    r.Method("IsRaycastLocationValid", &CanvasGroup::IsRaycastLocationValid,
             calvex::MA::Public | calvex::MA::Virtual);
}

float CanvasGroup::get_alpha()
{
    return s_GetAlpha(this);
}
// Passes the value on as given; no clamping to 0..1 happens in this wrapper.
void CanvasGroup::set_alpha(float value)
{
    s_SetAlpha(this, value);
}
bool CanvasGroup::get_interactable()
{
    return s_GetInteractable(this);
}
bool CanvasGroup::get_blocksRaycasts()
{
    return s_GetBlocksRaycasts(this);
}
bool CanvasGroup::get_ignoreParentGroups()
{
    return s_GetIgnoreParentGroups(this);
}
// The point and the camera are left unnamed because the answer does not depend on them: one group
// gives the same result for every location.
bool CanvasGroup::IsRaycastLocationValid(Vector2, calvex::Ref<Camera>)
{
    return get_blocksRaycasts();
}
} // namespace OrvelEngine
